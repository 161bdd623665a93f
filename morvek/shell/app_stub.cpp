/*
 * Writes a notice to stderr and returns 1 without creating any window.
 */
#include <cstdio>

#include "morvek/shell/app.h"

namespace morvek {

int RunWindowed(int, char**) {
  std::fputs("morvek: the main window is not built yet\n", stderr);
  return 1;
}

}  // namespace morvek
