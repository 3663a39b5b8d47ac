// Timing of whole processes for the benchmark programs.
#pragma once
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

// The shortest wall time of runs runs of command (a shell command line).
inline double BestSeconds(const std::string& command, int runs) {
  double best = 1e30;
  for (int i = 0; i < runs; i++) {
    auto start = std::chrono::steady_clock::now();
    int status = std::system(command.c_str());
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (status != 0) std::fprintf(stderr, "failed (%d): %s\n", status, command.c_str());
    if (s < best) best = s;
  }
  return best;
}
