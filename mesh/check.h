// Always-on assertions: a failed one prints its text with file and line and
// ends the program, in every build type.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace sorvane {

[[noreturn]] inline void assertion_failed(const char* text, const char* file, int line) {
  std::fflush(stdout);
  std::fprintf(stderr, "Assertion failed: %s, file %s, line %d\n", text, file, line);
  std::fflush(stderr);
  std::abort();
}

}  // namespace sorvane

// Checks `cond`; the report shows `text` (used where the condition as written
// in C++ needs casts the message should not show).
#define SORVANE_ASSERT_TEXT(cond, text) \
  ((cond) ? static_cast<void>(0) : ::sorvane::assertion_failed(text, __FILE__, __LINE__))

// Checks `cond`; the report shows the condition itself.
#define SORVANE_ASSERT(cond) SORVANE_ASSERT_TEXT(cond, #cond)
