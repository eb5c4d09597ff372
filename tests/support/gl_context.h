// A real OpenGL context for tests: one GLX window per process.
#pragma once

#include "app/unit_square_view.h"  // set_unit_square_view: the tool's view of the unit square

// Creates the window on first use (512 x 512, double-buffered RGB, like the
// tool's) and makes its context current. Fails the calling test when there is
// no X display; run the suite through scripts/test.sh, which starts Xvfb.
bool ensure_gl_context();
