// Fuzz target: the input as a map file.
#include "fuzz/harness.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzSetUp(fuzzset::Kind::kMap);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzRun(fuzzset::Kind::kMap, data, size);
}
