/*
 * Keeps one process-wide pointer, not owned, which InjectRuns replaces and CurrentRuns checks
 * before handing it out.
 */
#include "morvek/service/runs.h"

#include <cstdio>
#include <cstdlib>

namespace morvek {

namespace {
Runs* injected = nullptr;
}  // namespace

void InjectRuns(Runs* runs) { injected = runs; }

Runs& CurrentRuns() {
  if (injected == nullptr) {
    std::fputs("morvek: no runs injected\n", stderr);
    std::abort();
  }
  return *injected;
}

}  // namespace morvek
