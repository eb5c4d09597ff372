// A real OpenGL context for tests: one GLX window per process.
#pragma once

// Creates the window on first use (512 x 512, double-buffered RGB, like the
// tool's) and makes its context current. Fails the calling test when there is
// no X display; run the suite through scripts/test.sh, which starts Xvfb.
bool ensure_gl_context();

// Resizes the test window's viewport and projection the way the tool's
// reshape callback does (unit square over w x h pixels).
void set_unit_square_view(int w, int h);
