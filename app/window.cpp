/*
 * Creates the GLUT window and turns its input into design edits. A left-button drag collects
 * unprojected samples into the global stroke lists, and the release hands a long enough stroke to
 * the design and to the current sketch history. Key presses add elements at the cursor, and F12
 * toggles the wireframe. Each edit posts a redisplay, and on_display clears, draws the design and
 * then the live stroke, and swaps buffers. unproject reads the current viewport and matrices, so
 * it depends on the unit-square view set by init_gl and on_reshape.
 */
#include "app/window.h"

#include <GL/freeglut.h>
#include <GL/glu.h>

#include "app/drawing.h"
#include "app/globals.h"
#include "app/unit_square_view.h"

int run_glut(int argc, char** argv) {
  glutInit(&argc, argv);
  glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB);
  glutInitWindowSize(512, 512);
  glutCreateWindow("Sorvane");
  glutDisplayFunc(on_display);
  glutReshapeFunc(on_reshape);
  glutMouseFunc(on_mouse);
  glutMotionFunc(on_motion);
  glutPassiveMotionFunc(on_passive_motion);
  glutSpecialFunc(on_special_key);
  glutKeyboardFunc(on_keyboard);
  init_gl();
  glutMainLoop();
  return 0;
}

void init_gl() {
  set_unit_square_projection(512, 512);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  glEnable(GL_TEXTURE_2D);
  glShadeModel(GL_FLAT);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_STENCIL_TEST);
}

void on_display() {
  glClear(GL_COLOR_BUFFER_BIT);
  draw_scene();
  glutSwapBuffers();
  glFlush();
}

void on_reshape(int w, int h) {
  // A zero height is raised to 1 so the viewport never gets a zero height.
  if (h == 0) h = 1;
  set_unit_square_view(w, h);
}

void on_mouse(int button, int state, int x, int y) {
  (void)x;
  (void)y;
  if (button != GLUT_LEFT_BUTTON) return;
  if (state == GLUT_DOWN) {
    is_drawing = true;
    stroke_xs.clear();
    stroke_ys.clear();
  } else if (state == GLUT_UP) {
    // Strokes of four samples or fewer are not added and post no redisplay. Their samples stay in
    // the lists and are still drawn until the next press clears them.
    if (stroke_xs.size() > 4) {
      design_data->add_sketch(stroke_xs, stroke_ys);
      sketching_list[static_cast<size_t>(cur_sketch)].xs_list.push_back(stroke_xs);
      sketching_list[static_cast<size_t>(cur_sketch)].ys_list.push_back(stroke_ys);
      request_redisplay();
    }
    is_drawing = false;
  }
}

void on_motion(int x, int y) {
  mouse_x = x;
  mouse_y = y;
  if (!is_drawing) return;
  double ox = 0, oy = 0, oz = 0;
  // Samples are taken only while the button is held, each one mapped from window pixels to domain
  // coordinates.
  unproject(x, y, &ox, &oy, &oz);
  stroke_xs.push_back(static_cast<float>(ox));
  stroke_ys.push_back(static_cast<float>(oy));
  request_redisplay();
}

void on_passive_motion(int x, int y) {
  mouse_x = x;
  mouse_y = y;
}

void on_special_key(int key, int x, int y) {
  (void)x;
  (void)y;
  if (key == GLUT_KEY_F12) design_data->show_wireframe = !design_data->show_wireframe;
  request_redisplay();
}

void on_keyboard(unsigned char key, int x, int y) {
  double ox = 0, oy = 0, oz = 0;
  unproject(x, y, &ox, &oy, &oz);
  RowVector<float> pos(2);
  pos << static_cast<float>(ox), static_cast<float>(oy);
  RowVector<float> vec(2);
  vec << 1.0f, 0.0f;
  const float decay = 100.0f;
  const float strength = 512.0f;
  // Keys '1' to '5' add a singular element whose type is the digit, so '3' gives type 3. Any other
  // key adds a regular element with direction (1, 0), or (-1, 0) for '6'.
  if (key >= '1' && key <= '5') {
    design_data->add_singular_element(pos, key - '0', strength, decay);
  } else {
    if (key == '6') vec << -1.0f, 0.0f;
    design_data->add_regular_element(pos, vec, 0, decay);
  }
  request_redisplay();
}

void unproject(int x, int y, double* ox, double* oy, double* oz) {
  GLint viewport[4];
  GLdouble modelview[16], projection[16];
  const float winX = static_cast<float>(x);
  glGetIntegerv(GL_VIEWPORT, viewport);
  // GLUT counts y down from the top and GL counts it up from the bottom, so on a 512-high viewport
  // y = 12 becomes 500.
  y = viewport[3] - y;
  const float winY = static_cast<float>(y);
  glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  const float wz = 0.0f;  // no depth buffer is asked for
  gluUnProject(winX, winY, wz, modelview, projection, viewport, ox, oy, oz);
}

void request_redisplay() { glutPostRedisplay(); }

void draw_scene() {
  design_data->draw_design();
  draw_current_stroke();
}
