#pragma once
// The version of the project's programs (morvek, qrz, quarn-sim): the build's project
// version, compiled into version.cpp alone.
#include <cstdio>

namespace platform {

// The version, as "3.3".
const char* ProgramVersion();
// "--version": "program version" and a newline on to.
void PrintVersion(const char* program, std::FILE* to);

}  // namespace platform
