// Fuzz target: the input as a POI file.
#include "fuzz/harness.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzSetUp(fuzzset::Kind::kPoi);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzRun(fuzzset::Kind::kPoi, data, size);
}
