// The LIC picture: the convolution, its fast form against the per-pixel one,
// the field sampling in a real GL context and the image helpers.
#include <gtest/gtest.h>

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

#include "design/design_mesh.h"
#include "design/lic.h"
#include "design/lic_sampling.h"
#include "tests/support/clock_noise.h"
#include "tests/support/gl_context.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Noise with no repeats along a row, so a wrong sample shows in the average.
Bytes pattern_noise(int w, int h) {
  Bytes noise(static_cast<size_t>(w * h));
  for (int k = 0; k < w * h; ++k) noise[static_cast<size_t>(k)] = static_cast<unsigned char>((k * 37 + 11) % 256);
  return noise;
}

// Integer mean of the noise at the given columns of row y.
int row_average(const Bytes& noise, int w, int y, const std::vector<int>& columns) {
  int sum = 0;
  for (int x : columns) sum += noise[static_cast<size_t>(y * w + x)];
  return sum / static_cast<int>(columns.size());
}

std::vector<int> column_range(int from, int to) {
  std::vector<int> columns(static_cast<size_t>(to - from + 1));
  std::iota(columns.begin(), columns.end(), from);
  return columns;
}

int lic_at(const Bytes& noise, const std::vector<float>& vx, const std::vector<float>& vy, int x, int y, int w,
           int h) {
  return lic_pixel(noise.data(), vx.data(), vy.data(), static_cast<float>(x), static_cast<float>(y), w, h,
                   StopCriteria(10, 7), 1e-10f);
}

TEST(Lic, StopCriteriaTakesMaxStepsFirst) {
  const StopCriteria tc(10, 7);
  EXPECT_EQ(tc.max_steps, 10);
  EXPECT_EQ(tc.flags, 7);
}

// A uniform (1, 0) field: 22 samples in the middle of a row, 14 at column
// w - 3 where the forward walk leaves the image after 3.
TEST(Lic, UniformRowFieldAveragesAlongTheRow) {
  const int w = 40, h = 5, y = 2;
  const Bytes noise = pattern_noise(w, h);
  const std::vector<float> vx(w * h, 1.0f), vy(w * h, 0.0f);
  Bytes lic(w * h, 0);
  compute_lic(lic.data(), noise.data(), vx.data(), vy.data(), w, h);

  struct Case {
    int x;
    std::vector<int> columns;  // the pixel itself twice
    int samples;               // of both walks together
  };
  const Case cases[] = {
      {20, [] { auto c = column_range(10, 30); c.push_back(20); return c; }(), 22},
      {w - 3, [] { auto c = column_range(27, 39); c.push_back(37); return c; }(), 14},
      // Backward: 2, 1, 0, then -1 is still pixel 0 (truncation toward zero).
      {2, [] { auto c = column_range(0, 12); c.push_back(2); c.push_back(0); return c; }(), 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    const int expected = row_average(noise, w, y, c.columns);
    EXPECT_EQ(lic_at(noise, vx, vy, c.x, y, w, h), expected);
    EXPECT_EQ(lic[static_cast<size_t>(y * w + c.x)], expected);
    // Noise that is zero but at the start, which both walks read once: the
    // mean shows the number of samples.
    Bytes spike(w * h, 0);
    spike[static_cast<size_t>(y * w + c.x)] = 231;
    EXPECT_EQ(lic_at(spike, vx, vy, c.x, y, w, h), 2 * 231 / c.samples);
  }
}

TEST(Lic, ZeroFieldKeepsTheNoise) {
  const int w = 17, h = 9;
  const Bytes noise = pattern_noise(w, h);
  const std::vector<float> zero(w * h, 0.0f);
  Bytes lic(w * h, 0);
  compute_lic(lic.data(), noise.data(), zero.data(), zero.data(), w, h);
  EXPECT_EQ(lic, noise);
}

// A zero pixel ends a walk that reaches it, after its sample.
TEST(Lic, WalkEndsAtAZeroPixel) {
  const int w = 40, h = 3, y = 1;
  const Bytes noise = pattern_noise(w, h);
  std::vector<float> vx(w * h, 1.0f), vy(w * h, 0.0f);
  vx[y * w + 23] = 0.0f;
  std::vector<int> columns = column_range(10, 23);  // forward 20..23, backward 20..10
  columns.push_back(20);
  EXPECT_EQ(lic_at(noise, vx, vy, 20, y, w, h), row_average(noise, w, y, columns));
}

// Positions from -1.5 to -0.5 still read pixel 0 (truncation toward zero).
TEST(Lic, TruncationTowardZeroKeepsColumnZero) {
  const int w = 30, h = 1;
  const Bytes noise = pattern_noise(w, h);
  const std::vector<float> vx(w, 0.75f), vy(w, 0.0f);
  // Backward from 1: 1, 0.25, -0.5, -1.25 (all pixel 0 but the first), then -2 leaves.
  // Forward: 1, 1.75, ..., 8.5 rounds to 1, 2, 3, 3, 4, 5, 6, 6, 7, 8, 9.
  const std::vector<int> columns = {1, 0, 0, 0, 1, 2, 3, 3, 4, 5, 6, 6, 7, 8, 9};
  EXPECT_EQ(lic_at(noise, vx, vy, 1, 0, w, h), row_average(noise, w, 0, columns));
}

// A start with no sample at all reads its own pixel only when it is inside.
TEST(Lic, StartOutsideTheImageGivesZero) {
  const int w = 4, h = 4;
  const Bytes noise(w * h, 200);
  const std::vector<float> vx(w * h, 1.0f), vy(w * h, 0.0f);
  EXPECT_EQ(lic_pixel(noise.data(), vx.data(), vy.data(), -3.0f, 1.0f, w, h, StopCriteria(10, 7), 1e-10f), 0);
  EXPECT_EQ(lic_pixel(noise.data(), vx.data(), vy.data(), 1.0f, 1e12f, w, h, StopCriteria(10, 7), 1e-10f), 0);
  EXPECT_EQ(lic_pixel(noise.data(), vx.data(), vy.data(), 3.7f, 1.0f, w, h, StopCriteria(10, 7), 1e-10f), 200);
}

// Random fields with zero and tiny vectors, long vectors that leave the image,
// NaN and infinity: the lock-step walks give the per-pixel bytes exactly.
TEST(Lic, FastConvolutionMatchesPerPixelWalks) {
  // The last size is past the 16-bit lanes of the vector walk.
  const int sizes[][2] = {{37, 23}, {64, 64}, {1, 50}, {129, 3}, {32800, 2}};
  std::mt19937 rng(12345);
  std::uniform_real_distribution<float> component(-1.0f, 1.0f);
  std::uniform_int_distribution<int> kind(0, 19), byte(0, 255);
  for (const auto& size : sizes) {
    const int w = size[0], h = size[1];
    for (int round = 0; round < 4; ++round) {
      std::vector<float> vx(w * h), vy(w * h);
      Bytes noise(w * h);
      for (int k = 0; k < w * h; ++k) {
        noise[k] = static_cast<unsigned char>(byte(rng));
        float x = component(rng), y = component(rng);
        switch (kind(rng)) {
          case 0: x = y = 0.0f; break;
          case 1: x = 1e-11f; y = -5e-11f; break;                        // below the threshold
          case 2: x = 1e-10f; y = 0.0f; break;                            // at it: not zero
          case 3: x *= 40.0f; y *= 40.0f; break;                          // leaves the image
          case 4: x = std::numeric_limits<float>::quiet_NaN(); break;
          case 5: y = std::numeric_limits<float>::infinity(); break;
          case 6: x = 3e38f; break;
          default: if (round % 2 == 0) normalize_pair(x, y); break;       // unit or short
        }
        vx[k] = x;
        vy[k] = y;
      }
      Bytes fast(w * h, 0), reference(w * h, 1);
      compute_lic(fast.data(), noise.data(), vx.data(), vy.data(), w, h);
      compute_lic_per_pixel(reference.data(), noise.data(), vx.data(), vy.data(), w, h);
      ASSERT_EQ(fast, reference) << w << " x " << h << ", round " << round;
    }
  }
}

TEST(Lic, NormalizePairTable) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float x, y, ex, ey;
  };
  const Case cases[] = {
      {3.0f, 4.0f, 0.6f, 0.8f},
      {0.0f, 0.0f, 0.0f, 0.0f},  // zero stays zero
      {0.0f, -2.0f, 0.0f, -1.0f},
      {3e20f, 4e20f, 0.6f, 0.8f},       // squared length past float's range
      {1e-30f, 0.0f, 1e-30f, 0.0f},     // squared length underflows to 0: left alone
      {inf, 1.0f, nan, 0.0f},
      {nan, 1.0f, nan, 1.0f},
  };
  std::vector<float> vx, vy;
  for (const Case& c : cases) {
    float x = c.x, y = c.y;
    normalize_pair(x, y);
    const auto same = [](float a, float b) { return (std::isnan(a) && std::isnan(b)) || a == b; };
    EXPECT_TRUE(same(x, c.ex) || std::fabs(x - c.ex) < 1e-6f) << c.x << ", " << c.y << " gave x " << x;
    EXPECT_TRUE(same(y, c.ey) || std::fabs(y - c.ey) < 1e-6f) << c.x << ", " << c.y << " gave y " << y;
    vx.push_back(c.x);
    vy.push_back(c.y);
  }
  // The image-wide pass gives the same bits as the pair, pixel by pixel.
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> component(-5.0f, 5.0f);
  for (int k = 0; k < 1000; ++k) {
    vx.push_back(component(rng));
    vy.push_back(k % 7 == 0 ? 0.0f : component(rng));
  }
  std::vector<float> px = vx, py = vy;
  normalize_pixel_field(px, py);
  for (size_t k = 0; k < vx.size(); ++k) {
    float x = vx[k], y = vy[k];
    normalize_pair(x, y);
    EXPECT_EQ(std::memcmp(&x, &px[k], sizeof x), 0) << k;
    EXPECT_EQ(std::memcmp(&y, &py[k], sizeof y), 0) << k;
  }
}

TEST(Lic, NoiseOfOneSecondIsTheSame) {
  const int w = 64, h = 32;
  Bytes a(w * h), b(w * h);
  within_one_second([&] {
    make_noise(a.data(), w, h);
    make_noise(b.data(), w, h);
  });
  EXPECT_EQ(a, b);
  // White noise, not a constant.
  EXPECT_NE(std::count(a.begin(), a.end(), a[0]), static_cast<long>(a.size()));
}

TEST(Lic, NoiseIsRandModulo256SeededWithTheTime) {
  const int w = 61, h = 7;
  Bytes noise(w * h);
  const std::time_t second = within_one_second([&] { make_noise(noise.data(), w, h); });
  EXPECT_EQ(noise, noise_of_second(second, noise.size()));
}

TEST(Lic, GrayToRgbRepeatsEachByte) {
  const Bytes gray = {0, 255};
  Bytes rgb(6, 7);
  gray_to_rgb(rgb.data(), gray.data(), 2, 1);
  EXPECT_EQ(rgb, (Bytes{0, 0, 0, 255, 255, 255}));
}

// Coloured pixels of a 10 x 8 image after one line, as (x, y) pairs.
std::vector<std::pair<int, int>> line_pixels(int x0, int y0, int x1, int y1) {
  const int w = 10, h = 8;
  const unsigned char colour[3] = {10, 20, 30};
  Bytes rgb(3 * w * h, 0);
  rasterize_line(rgb.data(), x0, y0, x1, y1, colour, w);
  std::vector<std::pair<int, int>> pixels;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const unsigned char* p = &rgb[static_cast<size_t>(3 * (x + y * w))];
      if (p[0] == 0) continue;
      EXPECT_TRUE(p[0] == 10 && p[1] == 20 && p[2] == 30);
      pixels.emplace_back(x, y);
    }
  return pixels;
}

TEST(Lic, RasterizeLineTable) {
  using P = std::vector<std::pair<int, int>>;
  struct Case {
    int x0, y0, x1, y1;
    P pixels;  // in row order
  };
  const Case cases[] = {
      {1, 1, 5, 3, P{{1, 1}, {2, 2}, {3, 2}, {4, 3}, {5, 3}}},  // y moves half a pixel a step
      {5, 3, 1, 1, P{{1, 1}, {2, 2}, {3, 2}, {4, 3}, {5, 3}}},  // halves round up either way
      {2, 0, 2, 4, P{{2, 0}, {2, 1}, {2, 2}, {2, 3}, {2, 4}}},
      {0, 7, 9, 7, [] { P p; for (int x = 0; x <= 9; ++x) p.emplace_back(x, 7); return p; }()},
      {4, 4, 4, 4, P{{4, 4}}},
  };
  for (const Case& c : cases) EXPECT_EQ(line_pixels(c.x0, c.y0, c.x1, c.y1), c.pixels) << c.x0 << "," << c.y0;
}

TEST(Lic, SetPixelWritesThreeBytesAtItsOffset) {
  Bytes rgb(3 * 4 * 2, 0);
  const unsigned char colour[3] = {1, 2, 3};
  set_pixel(rgb.data(), 2, 1, colour, 4);
  Bytes expected(rgb.size(), 0);
  expected[18] = 1;
  expected[19] = 2;
  expected[20] = 3;
  EXPECT_EQ(rgb, expected);
}

// ---- field sampling in a real GL context ----

// A grid mesh over the unit square with field f(x, y) at every vertex.
template <typename Field>
TriangleMesh<float> grid_mesh(int n, Field f) {
  DenseMatrix<float> V;
  Eigen::MatrixXi F;
  unit_square_grid(n, n, V, F);
  DenseMatrix<float> VF(V.rows(), 2);
  for (Eigen::Index v = 0; v < V.rows(); ++v) {
    const auto value = f(V(v, 0), V(v, 1));
    VF(v, 0) = value.first;
    VF(v, 1) = value.second;
  }
  return TriangleMesh<float>(V, F, VF, 0);
}

// A linear field is sampled exactly at the pixel centres, up to the 8-bit
// colour steps; the grid is w x h whatever the window's size.
TEST(LicSampling, LinearFieldAtPixelCentres) {
  ASSERT_TRUE(ensure_gl_context());
  const TriangleMesh<float> mesh =
      grid_mesh(4, [](float x, float y) { return std::make_pair(2.0f * x - y + 0.5f, -3.0f * y + 1.0f); });
  const int sizes[][2] = {{16, 8}, {700, 600}};  // the second one is larger than the window
  for (const auto& size : sizes) {
    const int w = size[0], h = size[1];
    std::vector<float> vx(3, 9.0f), vy;
    sample_field(mesh, vx, vy, w, h);
    ASSERT_EQ(vx.size(), static_cast<size_t>(w * h));
    ASSERT_EQ(vy.size(), static_cast<size_t>(w * h));
    const float range_x = 3.0f, range_y = 3.0f;  // x in [-0.5, 2.5], y in [-2, 1]
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const float cx = (x + 0.5f) / w, cy = (y + 0.5f) / h;
        const size_t k = static_cast<size_t>(y * w + x);
        ASSERT_NEAR(vx[k], 2.0f * cx - cy + 0.5f, range_x / 255.0f) << w << " x " << h << " at " << x << ", " << y;
        ASSERT_NEAR(vy[k], -3.0f * cy + 1.0f, range_y / 255.0f) << w << " x " << h << " at " << x << ", " << y;
      }
  }
}

TEST(LicSampling, ConstantComponentIsSampledAsItsValue) {
  ASSERT_TRUE(ensure_gl_context());
  const TriangleMesh<float> mesh = grid_mesh(3, [](float x, float) { return std::make_pair(x, 0.0f); });
  std::vector<float> vx, vy;
  sample_field(mesh, vx, vy, 32, 32);
  EXPECT_EQ(vy, std::vector<float>(32 * 32, 0.0f));
  const TriangleMesh<float> shifted = grid_mesh(3, [](float, float y) { return std::make_pair(-0.75f, y); });
  sample_field(shifted, vx, vy, 32, 32);
  EXPECT_EQ(vx, std::vector<float>(32 * 32, -0.75f));
}

// What the display relies on, read back from GL.
struct DisplayState {
  GLint viewport[4];
  GLfloat clear[4];
  GLint matrix_mode, draw_buffer, read_buffer, shade_model, framebuffer, polygon_mode[2];
  GLboolean texturing, blending;
  GLfloat modelview[16], projection[16], colour[4];

  static DisplayState read() {
    DisplayState s{};
    glGetIntegerv(GL_VIEWPORT, s.viewport);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, s.clear);
    glGetIntegerv(GL_MATRIX_MODE, &s.matrix_mode);
    glGetIntegerv(GL_DRAW_BUFFER, &s.draw_buffer);
    glGetIntegerv(GL_READ_BUFFER, &s.read_buffer);
    glGetIntegerv(GL_SHADE_MODEL, &s.shade_model);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &s.framebuffer);
    glGetIntegerv(GL_POLYGON_MODE, s.polygon_mode);
    s.texturing = glIsEnabled(GL_TEXTURE_2D);
    s.blending = glIsEnabled(GL_BLEND);
    glGetFloatv(GL_MODELVIEW_MATRIX, s.modelview);
    glGetFloatv(GL_PROJECTION_MATRIX, s.projection);
    glGetFloatv(GL_CURRENT_COLOR, s.colour);
    return s;
  }
};

void expect_same_state(const DisplayState& a, const DisplayState& b) {
  EXPECT_TRUE(std::equal(a.viewport, a.viewport + 4, b.viewport));
  EXPECT_TRUE(std::equal(a.clear, a.clear + 4, b.clear));
  EXPECT_EQ(a.matrix_mode, b.matrix_mode);
  EXPECT_EQ(a.draw_buffer, b.draw_buffer);
  EXPECT_EQ(a.read_buffer, b.read_buffer);
  EXPECT_EQ(a.shade_model, b.shade_model);
  EXPECT_EQ(a.framebuffer, b.framebuffer);
  EXPECT_TRUE(std::equal(a.polygon_mode, a.polygon_mode + 2, b.polygon_mode));
  EXPECT_EQ(a.texturing, b.texturing);
  EXPECT_EQ(a.blending, b.blending);
  EXPECT_TRUE(std::equal(a.modelview, a.modelview + 16, b.modelview));
  EXPECT_TRUE(std::equal(a.projection, a.projection + 16, b.projection));
  EXPECT_TRUE(std::equal(a.colour, a.colour + 4, b.colour));
}

// The sampling leaves the display's state and the window's back buffer alone.
TEST(LicSampling, RestoresTheDisplayState) {
  ASSERT_TRUE(ensure_gl_context());
  const TriangleMesh<float> mesh = grid_mesh(3, [](float x, float y) { return std::make_pair(x, y); });
  set_unit_square_view(300, 200);
  glMatrixMode(GL_MODELVIEW);
  glTranslatef(0.25f, 0.0f, 0.0f);
  glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
  glEnable(GL_TEXTURE_2D);
  glShadeModel(GL_FLAT);
  glColor3f(0.5f, 0.25f, 0.125f);
  glDrawBuffer(GL_BACK);
  glReadBuffer(GL_BACK);
  glClear(GL_COLOR_BUFFER_BIT);
  while (glGetError() != GL_NO_ERROR) {
  }

  const DisplayState before = DisplayState::read();
  std::vector<float> vx, vy;
  sample_field(mesh, vx, vy, 512, 512);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  expect_same_state(before, DisplayState::read());

  unsigned char pixel[3] = {0, 0, 0};
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(100, 100, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, pixel);
  EXPECT_EQ(pixel[0], 0);
  EXPECT_EQ(pixel[1], 255);

  glDisable(GL_TEXTURE_2D);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  set_unit_square_view(512, 512);
}

// The grey LIC of `noise` along a uniform (1, 0) field, straight from the
// walks' rules: forward columns x .. x + 10 up to the right edge, backward
// positions x .. x - 10 down to -1 (which still reads column 0), integer mean.
Bytes row_lic(const Bytes& noise, int w, int h) {
  Bytes lic(noise.size());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const unsigned char* row = &noise[static_cast<size_t>(y * w)];
      int sum = 0, n = 0;
      for (int k = 0; k <= 10 && x + k < w; ++k, ++n) sum += row[x + k];
      for (int k = 0; k <= 10 && x - k >= -1; ++k, ++n) sum += row[std::max(x - k, 0)];
      lic[static_cast<size_t>(y * w + x)] = static_cast<unsigned char>(sum / n);
    }
  return lic;
}

// The whole pass on a (1, 0) field: the picture is the row convolution of
// the noise of this second, in grey, at exactly 3 * w * h bytes.
TEST(LicSampling, BuildTextureOfAUniformField) {
  ASSERT_TRUE(ensure_gl_context());
  const TriangleMesh<float> mesh = grid_mesh(3, [](float, float) { return std::make_pair(1.0f, 0.0f); });
  const int w = 64, h = 48;
  Bytes rgb(5, 0);
  const std::time_t second = within_one_second([&] { build_lic_texture(mesh, rgb, w, h); });
  ASSERT_EQ(rgb.size(), static_cast<size_t>(3 * w * h));
  const Bytes grey = row_lic(noise_of_second(second, static_cast<size_t>(w * h)), w, h);
  for (size_t k = 0; k < grey.size(); ++k) {
    ASSERT_EQ(rgb[3 * k], grey[k]) << "pixel " << k;
    ASSERT_EQ(rgb[3 * k + 1], grey[k]) << "pixel " << k;
    ASSERT_EQ(rgb[3 * k + 2], grey[k]) << "pixel " << k;
  }
}

}  // namespace
