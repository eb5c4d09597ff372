/*
 * Draws a frame's points and the live stroke as immediate-mode GL points and segments, in the
 * domain coordinates of the unit-square view. Colours come from the global palette through
 * set_palette_colour, which reads three floats per code, so code k starts at palette[3k].
 * draw_singularities sets no point size of its own, so its points keep whatever size the last call
 * left, which is 8 after draw_elements in draw_frame.
 */
#include "app/drawing.h"

#include <GL/gl.h>

#include "app/globals.h"

namespace {

// Sets palette colour k (0..7); other codes keep the current colour.
void set_palette_colour(int k) {
  // Codes outside 0..7 do nothing, so the colour of the previous draw carries over; code 3 reads
  // palette[9..11], yellow.
  if (k >= 0 && k < 8) glColor3fv(&palette[static_cast<size_t>(3 * k)]);
}

// A segment from p - s to p + s.
void draw_segment(const std::vector<float>& p, const std::vector<float>& s) {
  glVertex2f(p[0] - s[0], p[1] - s[1]);
  glVertex2f(p[0] + s[0], p[1] + s[1]);
}

}  // namespace

void draw_sketches(const SingleFrameDesignData<float>& frame, int point_size) {
  glPointSize(static_cast<float>(point_size));
  set_palette_colour(0);
  glBegin(GL_POINTS);
  for (const auto& sketch : frame.sketches)
    for (Eigen::Index i = 0; i < sketch.rows(); ++i) glVertex2f(sketch(i, 0), sketch(i, 1));
  glEnd();
}

void draw_elements(const SingleFrameDesignData<float>& frame, int point_size) {
  glPointSize(static_cast<float>(point_size));
  glBegin(GL_POINTS);
  // glColor may be called between glBegin and glEnd, so each point takes its own colour. Element
  // types 8 and 9 fall outside the palette and take the previous element's colour.
  for (const auto* e : frame.elements) {
    set_palette_colour(e->type);
    glVertex2f(e->position(0), e->position(1));
  }
  glEnd();
}

void draw_singularities(const SingleFrameDesignData<float>& frame) {
  set_palette_colour(2);
  glBegin(GL_POINTS);
  for (const auto& s : frame.singularities) glVertex2f(s.position[0], s.position[1]);
  glEnd();
  for (const auto& s : frame.singularities) {
    if (s.type != 3) continue;
    // The first segment is 0.1 times eigen_vector1 each way and the second is 0.05 times
    // eigen_vector2, so unit eigenvectors give segments 0.2 and 0.1 long.
    float factor = 0.1f;
    std::vector<float> sV = {factor * s.eigen_vector1[0], factor * s.eigen_vector1[1]};
    set_palette_colour(3);
    glBegin(GL_LINES);
    draw_segment(s.position, sV);
    glEnd();
    factor *= 0.5f;
    sV = {factor * s.eigen_vector2[0], factor * s.eigen_vector2[1]};
    set_palette_colour(4);
    glBegin(GL_LINES);
    draw_segment(s.position, sV);
    glEnd();
  }
}

void draw_current_stroke() {
  glPointSize(4);
  glColor3f(1, 0, 0);
  glBegin(GL_POINTS);
  // Reads both lists with one index, so it relies on them having the same length; on_motion pushes
  // one x and one y per sample.
  for (size_t i = 0; i < stroke_xs.size(); ++i) glVertex2f(stroke_xs[i], stroke_ys[i]);
  glEnd();
}
