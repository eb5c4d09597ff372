#include "tests/support/gl_context.h"

#include <cstdlib>

// gtest before Xlib: Xlib's macros (None, Bool) break gtest's headers.
#include <gtest/gtest.h>

#include <GL/freeglut.h>
#include <X11/Xlib.h>

namespace {

bool display_available() {
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || *name == '\0') return false;
  Display* display = XOpenDisplay(name);
  if (display == nullptr) return false;
  XCloseDisplay(display);
  return true;
}

void display_nothing() {}

}  // namespace

bool ensure_gl_context() {
  static int window = 0;
  if (window != 0) {
    glutSetWindow(window);
    return true;
  }
  if (!display_available()) {
    ADD_FAILURE() << "no X display: run the tests through scripts/test.sh (it starts Xvfb)";
    return false;
  }
  int argc = 1;
  char name[] = "sorvane-test";
  char* argv[] = {name, nullptr};
  glutInit(&argc, argv);
  glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB);
  glutInitWindowSize(512, 512);
  window = glutCreateWindow("sorvane-test");
  glutDisplayFunc(display_nothing);
  set_unit_square_view(512, 512);
  return true;
}

void set_unit_square_view(int w, int h) {
  glViewport(0, 0, w, h);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, 1, 0, 1, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}
