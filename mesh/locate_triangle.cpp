// Point location by OpenGL selection: every triangle is drawn under its own
// name through a 1e-8 pick square around the point; the first hit wins.
#include <GL/gl.h>
#include <GL/glu.h>

#include "mesh/triangle_mesh.h"

template <>
int TriangleMesh<float>::locate_triangle(float x, float y) const {
  GLuint selectBuffer[512];
  GLint viewport[4];
  GLint vp[4] = {0, 0, 1, 1};

  glSelectBuffer(512, selectBuffer);
  glRenderMode(GL_SELECT);
  glInitNames();
  glPushName(0);

  glGetIntegerv(GL_VIEWPORT, viewport);
  glViewport(vp[0], vp[1], vp[2], vp[3]);

  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  gluPickMatrix(static_cast<double>(x), static_cast<double>(y), 1e-8, 1e-8, vp);
  glOrtho(0.0, 1.0, 0.0, 1.0, 0.0, 50.0);

  for (int i = 0; i < F.rows(); ++i) {
    glLoadName(static_cast<GLuint>(i));
    glBegin(GL_POLYGON);
    for (int j = 0; j < 3; ++j) {
      const int v = F(i, j);
      glVertex2f(V(v, 0), V(v, 1));
    }
    glEnd();
  }

  const GLint hits = glRenderMode(GL_RENDER);
  const int result = hits > 0 ? static_cast<int>(selectBuffer[3]) : -1;

  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  return result;
}
