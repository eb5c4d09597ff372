// The CPU side of the LIC picture: normalising the sampled field, the noise,
// the convolution itself and the byte-image helpers.
#include "design/lic.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>

namespace {

// Pixel index nearest to the position p: p + 0.5 truncated toward zero.
// Positions past +-1e9 (and NaN) give +-1e9, outside any image, instead of an
// int conversion out of range.
inline int nearest_pixel(double p) {
  double q = p + 0.5;
  q = q > -1e9 ? q : -1e9;
  q = q < 1e9 ? q : 1e9;
  return static_cast<int>(q);
}

// One walk from (X, Y) through the field, forwards for sign 1 and backwards
// for sign -1: adds the noise of every sample to sum and returns the count.
int lic_walk(const unsigned char* noise, const float* vx, const float* vy, double X, double Y, int w, int h,
             StopCriteria criteria, float threshold, double sign, int& sum) {
  int n = 0;
  for (;;) {
    const int ix = nearest_pixel(X);
    const int iy = nearest_pixel(Y);
    if ((criteria.flags & 2) && (ix < 0 || iy < 0 || ix >= w || iy >= h)) break;
    const int k = iy * w + ix;
    sum += noise[k];
    ++n;
    if ((criteria.flags & 1) && std::fabs(vx[k]) < threshold && std::fabs(vy[k]) < threshold) break;
    X += sign * static_cast<double>(vx[k]);
    Y += sign * static_cast<double>(vy[k]);
    if ((criteria.flags & 4) && n > criteria.max_steps) break;
  }
  return n;
}

// The stop rules that compute_lic uses.
constexpr int kMaxSteps = 10;
constexpr int kFlags = 7;
constexpr float kThreshold = 1e-10f;
constexpr int kMaxSamples = kMaxSteps + 1;  // per walk

// Pixels whose forward and backward walks advance together.
constexpr int kBlock = 32;

// What one walk step reads at a pixel: its noise and the step to take. A pixel
// whose field is (near) zero steps by NaN, so the walk ends after its sample
// there; one entry past the image (noise 0, NaN step) is where walks that have
// left the image read.
struct LicCell {
  float sx;
  float sy;
  int noise;
};

std::vector<LicCell> make_cells(const unsigned char* noise, const float* vx, const float* vy, int n) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<LicCell> cells(static_cast<size_t>(n) + 1);
  for (int k = 0; k < n; ++k) {
    const bool zero = std::fabs(vx[k]) < kThreshold && std::fabs(vy[k]) < kThreshold;
    cells[static_cast<size_t>(k)] = {zero ? nan : vx[k], zero ? nan : vy[k], noise[k]};
  }
  cells[static_cast<size_t>(n)] = {nan, nan, 0};
  return cells;
}

// The walks of one block of pixels in lock-step: position, noise sum and sample count each.
struct WalkBlock {
  double X[2 * kBlock];
  double Y[2 * kBlock];
  int sum[2 * kBlock];
  int count[2 * kBlock];
};

// One sample of walk j: a position inside the image (p + 0.5 in (-1, w) on both
// axes, which is where truncation gives a pixel of the image) reads its cell;
// any other position, NaN included, reads the end cell, which adds nothing
// and keeps the walk outside.
inline void advance(WalkBlock& b, int j, double sign, const LicCell* cells, int w, double wd, double hd, int end) {
  const double qx = b.X[j] + 0.5;
  const double qy = b.Y[j] + 0.5;
  const bool inside = (qx > -1.0) & (qx < wd) & (qy > -1.0) & (qy < hd);
  const int k = inside ? static_cast<int>(qy) * w + static_cast<int>(qx) : end;
  const LicCell& c = cells[k];
  b.sum[j] += c.noise;
  b.count[j] += inside;
  b.X[j] += sign * static_cast<double>(c.sx);
  b.Y[j] += sign * static_cast<double>(c.sy);
}

// LIC bytes of the pixels x0 .. x0 + n - 1 of row y (n <= kBlock).
void lic_block(unsigned char* lic, const LicCell* cells, int x0, int y, int n, int w, int h) {
  WalkBlock b;
  for (int i = 0; i < 2 * kBlock; ++i) {
    b.X[i] = static_cast<double>(static_cast<float>(x0 + (i >> 1 < n ? i >> 1 : 0)));
    b.Y[i] = static_cast<double>(static_cast<float>(y));
    b.sum[i] = 0;
    b.count[i] = 0;
  }
  const double wd = w, hd = h;
  const int end = w * h;
  for (int s = 0; s < kMaxSamples; ++s) {
    for (int i = 0; i < kBlock; ++i) {
      advance(b, 2 * i, 1.0, cells, w, wd, hd, end);
      advance(b, 2 * i + 1, -1.0, cells, w, wd, hd, end);
    }
  }
  for (int i = 0; i < n; ++i) {
    const int sum = b.sum[2 * i] + b.sum[2 * i + 1];
    const int total = b.count[2 * i] + b.count[2 * i + 1];
    lic[y * w + x0 + i] = static_cast<unsigned char>(sum / total);
  }
}

}  // namespace

void normalize_pair(float& x, float& y) {
  const float s = x * x + y * y;
  if (!(s > 0.0f)) return;
  if (std::isinf(s) && std::isfinite(x) && std::isfinite(y)) {
    // The squared length overflows float: take the length in double.
    const double r = std::hypot(static_cast<double>(x), static_cast<double>(y));
    x = static_cast<float>(x / r);
    y = static_cast<float>(y / r);
    return;
  }
  const float r = std::sqrt(s);
  x /= r;
  y /= r;
}

void normalize_pixel_field(std::vector<float>& vx, std::vector<float>& vy) {
  const size_t n = vx.size() < vy.size() ? vx.size() : vy.size();
  for (size_t k = 0; k < n; ++k) normalize_pair(vx[k], vy[k]);
}

void make_noise(unsigned char* bytes, int w, int h) {
  srand(static_cast<unsigned>(time(nullptr)));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) bytes[y * w + x] = static_cast<unsigned char>(rand() % 256);
}

int lic_pixel(const unsigned char* noise, const float* vx, const float* vy, float x, float y, int w, int h,
              StopCriteria criteria, float threshold) {
  int sum = 0;
  int total = lic_walk(noise, vx, vy, x, y, w, h, criteria, threshold, 1.0, sum);
  total += lic_walk(noise, vx, vy, x, y, w, h, criteria, threshold, -1.0, sum);
  if (total > 0) return sum / total;
  // No sample at all: the start lies outside the image. Its own pixel is read
  // only when it is inside after all.
  const bool inside = x >= 0.0f && y >= 0.0f && x < static_cast<float>(w) && y < static_cast<float>(h);
  return inside ? noise[static_cast<int>(y) * w + static_cast<int>(x)] : 0;
}

void compute_lic_per_pixel(unsigned char* lic, const unsigned char* noise, const float* vx, const float* vy, int w,
                           int h) {
  const StopCriteria tc(kMaxSteps, kFlags);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      lic[y * w + x] = static_cast<unsigned char>(
          lic_pixel(noise, vx, vy, static_cast<float>(x), static_cast<float>(y), w, h, tc, kThreshold));
}

void compute_lic(unsigned char* lic, const unsigned char* noise, const float* vx, const float* vy, int w, int h) {
  if (w <= 0 || h <= 0) return;
  const std::vector<LicCell> cells = make_cells(noise, vx, vy, w * h);
  for (int y = 0; y < h; ++y)
    for (int x0 = 0; x0 < w; x0 += kBlock) lic_block(lic, cells.data(), x0, y, w - x0 < kBlock ? w - x0 : kBlock, w, h);
}

void build_lic_texture(const TriangleMesh<float>& mesh, std::vector<unsigned char>& rgb, int w, int h) {
  std::vector<float> vx, vy;
  sample_field(mesh, vx, vy, w, h);
  normalize_pixel_field(vx, vy);
  const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
  std::vector<unsigned char> noise_img(n, 0), lic_img(n, 0);
  rgb.resize(3 * n);
  make_noise(noise_img.data(), w, h);
  compute_lic(lic_img.data(), noise_img.data(), vx.data(), vy.data(), w, h);
  gray_to_rgb(rgb.data(), lic_img.data(), w, h);
}

void gray_to_rgb(unsigned char* rgb, const unsigned char* gray, int w, int h) {
  for (int k = 0; k < w * h; ++k) rgb[3 * k] = rgb[3 * k + 1] = rgb[3 * k + 2] = gray[k];
}

void set_pixel(unsigned char* rgb, int x, int y, const unsigned char colour[3], int width) {
  unsigned char* p = rgb + 3 * (x + y * width);
  p[0] = colour[0];
  p[1] = colour[1];
  p[2] = colour[2];
}

void rasterize_line(unsigned char* rgb, int x0, int y0, int x1, int y1, const unsigned char colour[3], int width) {
  const int steps = std::max(std::abs(x0 - x1), std::abs(y0 - y1));
  const float dx = steps > 0 ? static_cast<float>(x1 - x0) / static_cast<float>(steps) : 0.0f;
  const float dy = steps > 0 ? static_cast<float>(y1 - y0) / static_cast<float>(steps) : 0.0f;
  float x = static_cast<float>(x0);
  float y = static_cast<float>(y0);
  set_pixel(rgb, x0, y0, colour, width);
  for (int i = 0; i <= steps; ++i) {
    set_pixel(rgb, static_cast<int>(std::floor(x + 0.5f)), static_cast<int>(std::floor(y + 0.5f)), colour, width);
    x += dx;
    y += dy;
  }
}
