// The GLUT window, its OpenGL state and the input callbacks.
#pragma once

// GLUT set-up, window "Sorvane" of 512 x 512, callbacks, main loop; returns 0.
int run_glut(int argc, char** argv);

// The start state: the unit-square projection on a 512 x 512 viewport (matrix
// mode left at GL_PROJECTION), a cleared black buffer, texture parameters,
// GL_TEXTURE_2D on, flat shading, stencil test off.
void init_gl();
void on_display();
void on_reshape(int w, int h);
void on_mouse(int button, int state, int x, int y);
void on_motion(int x, int y);
void on_passive_motion(int x, int y);
void on_special_key(int key, int x, int y);
void on_keyboard(unsigned char key, int x, int y);

// Window pixel (x, y from the top) to domain point through the current
// viewport and matrices, at window depth 0.
void unproject(int x, int y, double* ox, double* oy, double* oz);

void request_redisplay();
// The design, then the current stroke.
void draw_scene();
