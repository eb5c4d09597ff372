// Line integral convolution of white noise along the mesh's field, and the
// byte-image helpers around it (the CPU side; the GL field sampling is in
// design/lic_sampling.h). Images are row-major, row 0 at the bottom.
#pragma once

#include <vector>

#include "mesh/triangle_mesh.h"

// Stop rules of one LIC walk: flags 1 = zero field, 2 = left the image,
// 4 = more than max_steps samples.
struct StopCriteria {
  int flags;
  int max_steps;
  StopCriteria(int max_steps_, int flags_) : flags(flags_), max_steps(max_steps_) {}
};

// Fills `rgb` (resized to 3*w*h) with the LIC picture of mesh.VF: the field
// sampled by sample_field (design/lic_sampling.h), then the CPU steps below.
// Needs a current GL context.
void build_lic_texture(const TriangleMesh<float>& mesh, std::vector<unsigned char>& rgb, int w, int h);

// Unit vectors per pixel; zero vectors stay zero.
void normalize_pixel_field(std::vector<float>& vx, std::vector<float>& vy);
void normalize_pair(float& x, float& y);

// w*h bytes of rand() % 256, seeded from time() on every call.
void make_noise(unsigned char* bytes, int w, int h);

// LIC of `noise` along (vx, vy) into w*h bytes of `lic`: byte for byte the
// low byte of lic_pixel with StopCriteria(10, 7) and threshold 1e-10, but with
// many walks advanced together.
void compute_lic(unsigned char* lic, const unsigned char* noise, const float* vx, const float* vy, int w, int h);

// The same image by one lic_pixel call per pixel (the reference for compute_lic).
void compute_lic_per_pixel(unsigned char* lic, const unsigned char* noise, const float* vx, const float* vy, int w,
                           int h);

// Box-filter LIC value (0..255) of pixel (x, y): the integer mean of the noise
// along a forward and a backward walk of unit steps through the field.
int lic_pixel(const unsigned char* noise, const float* vx, const float* vy, float x, float y, int w, int h,
              StopCriteria criteria, float threshold);

// Each grey byte written as R, G and B.
void gray_to_rgb(unsigned char* rgb, const unsigned char* gray, int w, int h);

// Unused image routines: a straight line of a three-byte colour, and one pixel.
// Neither checks the image bounds.
void rasterize_line(unsigned char* rgb, int x0, int y0, int x1, int y1, const unsigned char colour[3], int width);
void set_pixel(unsigned char* rgb, int x, int y, const unsigned char colour[3], int width);
