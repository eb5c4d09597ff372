/*
 * Maps the unit square onto the whole viewport, so points in [0, 1] are drawn without further
 * transformation.
 */
#include "app/unit_square_view.h"

#include <GL/gl.h>

void set_unit_square_projection(int w, int h) {
  glViewport(0, 0, w, h);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, 1, 0, 1, -1, 1);
}

void set_unit_square_view(int w, int h) {
  set_unit_square_projection(w, h);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}
