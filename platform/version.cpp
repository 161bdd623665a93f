/*
 * Gives and prints the version the build defines as MORVEK_VERSION, or "unknown" without one.
 */
#include "platform/version.h"

#ifndef MORVEK_VERSION
#define MORVEK_VERSION "unknown"
#endif

namespace platform {

const char* ProgramVersion() { return MORVEK_VERSION; }

void PrintVersion(const char* program, std::FILE* to) {
  std::fprintf(to, "%s %s\n", program, ProgramVersion());
}

}  // namespace platform
