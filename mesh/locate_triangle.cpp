// Point location by OpenGL selection: every triangle is drawn under its own
// name through a 1e-8 pick square around the point; the first hit wins.
#include <GL/gl.h>
#include <GL/glu.h>

#include <vector>

#include "mesh/triangle_mesh.h"

namespace {

// The corners of every triangle in order, (x, y) each: 6 floats per triangle.
std::vector<GLfloat> triangle_corners(const DenseMatrix<float>& V, const Eigen::MatrixXi& F) {
  std::vector<GLfloat> corners;
  corners.reserve(static_cast<size_t>(F.rows()) * 6);
  for (int i = 0; i < F.rows(); ++i)
    for (int j = 0; j < 3; ++j) {
      const int v = F(i, j);
      corners.push_back(V(v, 0));
      corners.push_back(V(v, 1));
    }
  return corners;
}

}  // namespace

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

  // The corners reach the driver from a client array: Mesa leaks about 23
  // bytes per glBegin/glEnd polygon in selection mode, none per glDrawArrays.
  const std::vector<GLfloat> corners = triangle_corners(V, F);
  glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(2, GL_FLOAT, 0, corners.data());
  for (int i = 0; i < F.rows(); ++i) {
    glLoadName(static_cast<GLuint>(i));
    glDrawArrays(GL_POLYGON, 3 * i, 3);
  }
  glPopClientAttrib();

  const GLint hits = glRenderMode(GL_RENDER);
  const int result = hits > 0 ? static_cast<int>(selectBuffer[3]) : -1;

  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  return result;
}
