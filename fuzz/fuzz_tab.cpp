// Fuzz target: the input as a TAB file.
#include "fuzz/harness.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzSetUp(fuzzset::Kind::kTab);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzRun(fuzzset::Kind::kTab, data, size);
}
