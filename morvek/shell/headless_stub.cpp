/*
 * Writes a notice to stderr and returns 1, ignoring its arguments.
 */
#include <cstdio>

#include "morvek/shell/headless.h"

namespace morvek {

int RunHeadless(int, char**) {
  std::fputs("morvek: the headless program is not built yet\n", stderr);
  return 1;
}

}  // namespace morvek
