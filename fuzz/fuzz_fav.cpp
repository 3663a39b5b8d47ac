// Fuzz target: the input as a favourites file (dumped as whatever its first bytes make it).
#include "fuzz/harness.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzSetUp(fuzzset::Kind::kFav);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzRun(fuzzset::Kind::kFav, data, size);
}
