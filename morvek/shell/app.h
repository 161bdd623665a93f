#pragma once
// The program with its Qt main window (TMorvekApp). Returns the exit status.
namespace morvek {

int RunWindowed(int argc, char** argv);

}  // namespace morvek
