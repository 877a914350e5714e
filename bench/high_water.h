// The most a bench process has held resident, from the kernel's own count
// (VmHWM), so switches and short peaks count too. Plain C, for the plain
// SDL2 yardsticks as well as the engine's benches.
#pragma once

#include <cstdio>

inline double HighWaterMb() {
  long kb = 0;
  if (FILE* f = std::fopen("/proc/self/status", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, f))
      if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) break;
    std::fclose(f);
  }
  return kb / 1024.0;
}
