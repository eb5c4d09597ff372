#include "tests/support/gl_context.h"

#include <cstdlib>

// gtest before Xlib: Xlib's macros (None, Bool) break gtest's headers.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <chrono>
#include <thread>

namespace {

// Opens the X display, retrying for a few seconds: a server busy with many
// clients starting at once may turn a connection away for a moment.
Display* open_display() {
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || *name == '\0') return nullptr;
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (Display* display = XOpenDisplay(name)) return display;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return nullptr;
}

// A 512 x 512 double-buffered RGB window with a current GL context.
bool create_gl_window(Display* display) {
  int attributes[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, 0};
  XVisualInfo* visual = glXChooseVisual(display, DefaultScreen(display), attributes);
  if (visual == nullptr) return false;
  const Window root = RootWindow(display, visual->screen);
  XSetWindowAttributes window_attributes{};
  window_attributes.colormap = XCreateColormap(display, root, visual->visual, AllocNone);
  const Window window = XCreateWindow(display, root, 0, 0, 512, 512, 0, visual->depth, InputOutput, visual->visual,
                                      CWColormap, &window_attributes);
  XMapWindow(display, window);
  GLXContext context = glXCreateContext(display, visual, nullptr, True);
  XFree(visual);
  return context != nullptr && glXMakeCurrent(display, window, context);
}

}  // namespace

bool ensure_gl_context() {
  static bool ready = false;
  if (ready) return true;
  Display* display = open_display();
  if (display == nullptr) {
    ADD_FAILURE() << "no X display: run the tests through scripts/test.sh (it starts Xvfb)";
    return false;
  }
  ready = create_gl_window(display);
  if (!ready) {
    ADD_FAILURE() << "no GL context on this display";
    return false;
  }
  set_unit_square_view(512, 512);
  return true;
}
