// The GL side of the LIC picture: the mesh's field drawn with smooth vertex
// colours into an off-screen buffer and read back as one vector per pixel.
// Every function needs a current GL context.
#pragma once

#include <vector>

#include "mesh/triangle_mesh.h"

// Samples the piecewise-linear field at the w*h pixel centres by drawing it
// with vertex colours into an off-screen w x h buffer and reading the colours
// back; vx, vy are resized to w*h. The matrices (16 floats, column-major) replace
// the identity model-view and the unit-square projection when given. The GL
// state the display relies on is left as it was. Needs a current GL context.
void sample_field(const TriangleMesh<float>& mesh, std::vector<float>& vx, std::vector<float>& vy, int w, int h,
                  const float* modelview = nullptr, const float* projection = nullptr);

// Draws the field as colours (component - min) / range and reads the red and
// green channels back as floats, rescaled to range * c + min.
void render_and_read_field(std::vector<float>& vx, std::vector<float>& vy, const TriangleMesh<float>& mesh,
                           float range_x, float range_y, float min_x, float min_y, int w, int h,
                           const float* modelview = nullptr, const float* projection = nullptr);

// Every triangle as a smooth-shaded polygon coloured by its corners' field;
// a component with zero range is drawn as 0. Blue is 1.
void draw_field_colors(const TriangleMesh<float>& mesh, float range_x, float range_y, float min_x, float min_y);
