// libFuzzer target (option MORVEK_FUZZ, clang). See tests/codec/README.md.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz_check.h"

// libFuzzer takes a crash as a finding, hence the abort; returning 0 lets it go on to the next
// input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string fault = morvek::test::CheckQrzInput({data, size});
  if (!fault.empty()) {
    std::fprintf(stderr, "qrz fuzz: %s\n", fault.c_str());
    std::abort();
  }
  return 0;
}
