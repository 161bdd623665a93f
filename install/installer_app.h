#pragma once
// The installer program: the welcome window on the application's loop until Abort, a
// close of the window or the end of Proceed ends it.
#include <QApplication>

namespace install {

// Shows the welcome window and runs the loop; returns the exit status: 0 after
// "Installation complete.", 1 otherwise (aborted or incomplete, with one line on
// standard error).
int RunInstaller(QApplication& app);

}  // namespace install
