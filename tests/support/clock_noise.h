// The clock-seeded noise of the tool, rebuilt from the C library for tests.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <ctime>
#include <vector>

// Runs `make` until two clock readings around it agree; returns that second.
template <typename Make>
std::time_t within_one_second(Make make) {
  for (;;) {
    const std::time_t before = std::time(nullptr);
    make();
    if (std::time(nullptr) == before) return before;
  }
}

// The noise of that second: n bytes of rand() % 256 after srand(second).
inline std::vector<unsigned char> noise_of_second(std::time_t second, size_t n) {
  srand(static_cast<unsigned>(second));
  std::vector<unsigned char> noise(n);
  for (auto& byte : noise) byte = static_cast<unsigned char>(rand() % 256);
  return noise;
}
