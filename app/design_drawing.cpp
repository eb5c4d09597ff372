// The design data's drawing members (declared in design/sorvanedata.h): the
// frame's texture and points, and the wireframe. They live beside the drawing
// helpers they call, so the design library needs nothing from the app.
#include <GL/gl.h>

#include "app/drawing.h"
#include "design/sorvanedata.h"

template <typename T>
void SingleFrameDesignData<T>::draw_frame() {
  draw_texture();
  draw_sketches(*this, 4);
  draw_elements(*this, 8);
  draw_singularities(*this);
}

template <typename T>
void SingleFrameDesignData<T>::draw_texture() {
  glEnable(GL_TEXTURE_2D);
  glShadeModel(GL_FLAT);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb_img.data());
  glBegin(GL_QUAD_STRIP);
  glTexCoord2f(0, 0);
  glVertex2f(0, 0);
  glTexCoord2f(0, 1);
  glVertex2f(0, 1);
  glTexCoord2f(1, 0);
  glVertex2f(1, 0);
  glTexCoord2f(1, 1);
  glVertex2f(1, 1);
  glEnd();
  glDisable(GL_TEXTURE_2D);
}

template void SingleFrameDesignData<float>::draw_frame();
template void SingleFrameDesignData<float>::draw_texture();

void MultiFrameDesignData::draw_design() {
  frames[static_cast<size_t>(cur_frame)].draw_frame();
  if (show_wireframe) draw_wireframe();
}

void MultiFrameDesignData::draw_wireframe() {
  const TriangleMesh<float>& mesh = *mesh_ptr;
  glColor3f(0, 0, 0);
  glLineWidth(2);
  glPolygonMode(GL_FRONT, GL_LINE);
  glBegin(GL_TRIANGLES);
  for (int i = 0; i < mesh.F.rows(); ++i)
    for (int j = 0; j < 3; ++j) glVertex2f(mesh.V(mesh.F(i, j), 0), mesh.V(mesh.F(i, j), 1));
  glEnd();
  glPolygonMode(GL_FRONT, GL_FILL);
  glLineWidth(1);
}
