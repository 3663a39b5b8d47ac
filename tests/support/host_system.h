// What the system the tests run on does its own way, for the expectations
// that depend on it.
#pragma once
#include <cstddef>

#ifdef _WIN32
constexpr bool kWindows = true;
// Windows matches file names without regard to case: discovery finds a file
// under the first case form it tries, whatever the case of the name on disk.
constexpr bool kFileNamesIgnoreCase = true;
// The longest path the file calls accept (MAX_PATH without its NUL).
constexpr size_t kLongestPath = 259;
#else
constexpr bool kWindows = false;
constexpr bool kFileNamesIgnoreCase = false;
constexpr size_t kLongestPath = 4095;
#endif
