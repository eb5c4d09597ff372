// The CPU side of the LIC picture: normalising the sampled field, the noise,
// the convolution itself and the byte-image helpers.
#include "design/lic.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "design/lic_sampling.h"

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
constexpr int kSamples = kMaxSteps + 1;  // per walk, at most

// What the walks of compute_lic read: the image framed by a border one pixel
// wide, so every clamped position has a cell. Per cell, the step to take (the
// field vector, or NaN where the field is (near) zero, so the walk is dead
// after its sample there) and the sample word: the noise byte plus 1 << 16,
// which sums noise and count in one add. Border cells step by NaN and add 0:
// a walk that reaches one has left the image and stays dead.
struct LicStep {
  float x;
  float y;
};

constexpr std::uint32_t kCountUnit = 1u << 16;

struct LicGrid {
  int w = 0;
  int h = 0;
  int stride = 0;  // w + 2
  std::vector<LicStep> steps;
  std::vector<std::uint32_t> words;

  // Cell of pixel (x, y); x and y may be -1 or w and h for the border.
  int cell(int x, int y) const { return (y + 1) * stride + (x + 1); }
};

// Fills g for the given image (its vectors keep their memory when the size stays).
void fill_grid(LicGrid& g, const unsigned char* noise, const float* vx, const float* vy, int w, int h) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  g.w = w;
  g.h = h;
  g.stride = w + 2;
  const size_t cells = static_cast<size_t>(g.stride) * static_cast<size_t>(h + 2);
  g.steps.resize(cells);
  g.words.resize(cells);
  LicStep* steps = g.steps.data();
  std::uint32_t* words = g.words.data();
  for (int c = g.cell(-1, -1); c <= g.cell(w, -1); ++c) steps[c] = LicStep{nan, nan}, words[c] = 0;
  for (int y = 0; y < h; ++y) {
    steps[g.cell(-1, y)] = steps[g.cell(w, y)] = LicStep{nan, nan};
    words[g.cell(-1, y)] = words[g.cell(w, y)] = 0;
    for (int x = 0; x < w; ++x) {
      const int k = y * w + x, c = g.cell(x, y);
      const bool zero = std::fabs(vx[k]) < kThreshold && std::fabs(vy[k]) < kThreshold;
      steps[c] = zero ? LicStep{nan, nan} : LicStep{vx[k], vy[k]};
      words[c] = noise[k] + kCountUnit;
    }
  }
  for (int c = g.cell(-1, h); c <= g.cell(w, h); ++c) steps[c] = LicStep{nan, nan}, words[c] = 0;
}

// The integer mean sum / count of a summed sample word, by a reciprocal
// multiply that is exact for every sum and count two walks can reach.
constexpr int kMaxCount = 2 * kSamples;
constexpr std::uint32_t kMaxSum = 255u * kMaxCount;

struct Reciprocals {
  std::uint64_t of[kMaxCount + 1] = {};
};

constexpr Reciprocals make_reciprocals() {
  Reciprocals r;
  for (int c = 1; c <= kMaxCount; ++c) r.of[c] = (std::uint64_t{1} << 32) / static_cast<std::uint64_t>(c) + 1;
  return r;
}

constexpr Reciprocals kReciprocals = make_reciprocals();

constexpr bool reciprocals_exact() {
  for (std::uint64_t c = 1; c <= kMaxCount; ++c)
    for (std::uint64_t s = 0; s <= kMaxSum; ++s)
      if (((s * kReciprocals.of[c]) >> 32) != s / c) return false;
  return true;
}
static_assert(reciprocals_exact(), "the reciprocal mean must equal integer division");

inline unsigned char mean_of(std::uint32_t word) {
  const std::uint64_t sum = word & (kCountUnit - 1);
  return static_cast<unsigned char>((sum * kReciprocals.of[word >> 16]) >> 32);
}

// Pixels whose forward and backward walks advance together. With SSE2 the
// fourteen positions stay in the sixteen vector registers.
constexpr int kBlock = 7;

// Cell read at position (X, Y): X + 0.5 and Y + 0.5 clamped to [-1, w] and
// [-1, h] (NaN to -1), then truncated. Inside the image this is the pixel
// that truncation toward zero gives; everywhere else it is a border cell.
inline int clamped_cell(const LicGrid& g, double X, double Y) {
  double qx = X + 0.5, qy = Y + 0.5;
  qx = qx > -1.0 ? qx : -1.0;
  qx = qx < g.w ? qx : g.w;
  qy = qy > -1.0 ? qy : -1.0;
  qy = qy < g.h ? qy : g.h;
  return g.cell(static_cast<int>(qx), static_cast<int>(qy));
}

// LIC bytes of pixels x0 .. x0 + n - 1 of row y, any image size.
void lic_block_scalar(unsigned char* lic, const LicGrid& g, int x0, int y, int n) {
  for (int i = 0; i < n; ++i) {
    std::uint32_t word = 0;
    const double x = static_cast<float>(x0 + i), yy = static_cast<float>(y);
    double FX = x, FY = yy, BX = x, BY = yy;
    for (int s = 0; s < kSamples; ++s) {
      const int f = clamped_cell(g, FX, FY), b = clamped_cell(g, BX, BY);
      word += g.words[static_cast<size_t>(f)] + g.words[static_cast<size_t>(b)];
      FX += static_cast<double>(g.steps[static_cast<size_t>(f)].x);
      FY += static_cast<double>(g.steps[static_cast<size_t>(f)].y);
      BX -= static_cast<double>(g.steps[static_cast<size_t>(b)].x);
      BY -= static_cast<double>(g.steps[static_cast<size_t>(b)].y);
    }
    lic[y * g.w + x0 + i] = mean_of(word);
  }
}

#if defined(__SSE2__)
// Side limit of the SSE2 walk: the clamped pixel coordinates and the stride
// are 16-bit lanes.
constexpr int kSse2MaxSide = 32765;

// The SSE2 walk of lic_block_scalar, kBlock pixels at a time, each position a
// vector (X, Y). The cell index comes from the truncated position (out of
// range and NaN give INT_MIN), saturated to 16 bits, clamped to the border and
// combined with the stride by one multiply-add.
class Sse2Walker {
 public:
  explicit Sse2Walker(const LicGrid& g)
      : steps_(g.steps.data() + g.cell(0, 0)),
        words_(g.words.data() + g.cell(0, 0)),
        half_(_mm_set1_pd(0.5)),
        low_(_mm_set1_epi16(-1)),
        high_(_mm_set_epi16(0, 0, 0, 0, 0, 0, static_cast<short>(g.h), static_cast<short>(g.w))),
        stride_(_mm_set_epi16(0, 0, 0, 0, 0, 0, static_cast<short>(g.stride), 1)) {}

  // Cell offset from pixel (0, 0) read at position p.
  int cell(__m128d p) const {
    const __m128i t = _mm_cvttpd_epi32(_mm_add_pd(p, half_));
    const __m128i c = _mm_min_epi16(_mm_max_epi16(_mm_packs_epi32(t, t), low_), high_);
    return _mm_cvtsi128_si32(_mm_madd_epi16(c, stride_));
  }
  __m128d step(int k) const {
    return _mm_cvtps_pd(_mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(steps_ + k))));
  }
  std::uint32_t word(int k) const { return words_[k]; }

 private:
  const LicStep* steps_;
  const std::uint32_t* words_;
  __m128d half_;
  __m128i low_, high_, stride_;
};

void lic_block_sse2(unsigned char* lic, const LicGrid& g, const Sse2Walker& walk, int x0, int y, int n) {
  __m128d F[kBlock], B[kBlock];
  std::uint32_t word[kBlock];
  // The first sample of both walks is the pixel itself.
  for (int i = 0; i < kBlock; ++i) {
    const int x = x0 + (i < n ? i : n - 1);
    const __m128d p = _mm_set_pd(static_cast<float>(y), static_cast<float>(x));
    const int k = y * g.stride + x;
    F[i] = _mm_add_pd(p, walk.step(k));
    B[i] = _mm_sub_pd(p, walk.step(k));
    word[i] = 2 * walk.word(k);
  }
  for (int s = 1; s < kSamples - 1; ++s) {
    for (int i = 0; i < kBlock; ++i) {
      const int f = walk.cell(F[i]), b = walk.cell(B[i]);
      word[i] += walk.word(f) + walk.word(b);
      F[i] = _mm_add_pd(F[i], walk.step(f));
      B[i] = _mm_sub_pd(B[i], walk.step(b));
    }
  }
  // The last sample needs no step.
  for (int i = 0; i < n; ++i)
    lic[y * g.w + x0 + i] = mean_of(word[i] + walk.word(walk.cell(F[i])) + walk.word(walk.cell(B[i])));
}
#endif

// Working memory of the LIC pass, kept from one picture to the next: every
// picture has the same size, and fresh multi-megabyte buffers would cost a
// page fault per 4 KiB on first touch. It holds nothing a picture depends on.
struct LicScratch {
  std::vector<float> vx, vy;
  std::vector<unsigned char> noise, lic;
  LicGrid grid;
};

LicScratch& scratch() {
  thread_local LicScratch buffers;
  return buffers;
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
  float* x = vx.data();
  float* y = vy.data();
  // normalize_pair for every finite, non-zero squared length; a vector left
  // alone is divided by 1.
  size_t k = 0;
#if defined(__SSE2__)
  const __m128 zero = _mm_setzero_ps(), largest = _mm_set1_ps(std::numeric_limits<float>::max());
  const __m128 one = _mm_set1_ps(1.0f);
  for (; k + 4 <= n; k += 4) {
    const __m128 px = _mm_loadu_ps(x + k), py = _mm_loadu_ps(y + k);
    const __m128 s = _mm_add_ps(_mm_mul_ps(px, px), _mm_mul_ps(py, py));
    const __m128 scaled = _mm_and_ps(_mm_cmpgt_ps(s, zero), _mm_cmple_ps(s, largest));
    const __m128 r = _mm_or_ps(_mm_and_ps(scaled, _mm_sqrt_ps(s)), _mm_andnot_ps(scaled, one));
    _mm_storeu_ps(x + k, _mm_div_ps(px, r));
    _mm_storeu_ps(y + k, _mm_div_ps(py, r));
  }
#endif
  for (; k < n; ++k) {
    const float s = x[k] * x[k] + y[k] * y[k];
    const float r = s > 0.0f && s <= std::numeric_limits<float>::max() ? std::sqrt(s) : 1.0f;
    x[k] /= r;
    y[k] /= r;
  }
  // What is left above 2 in size had an infinite squared length.
  for (k = 0; k < n; ++k)
    if (std::fabs(x[k]) > 2.0f || std::fabs(y[k]) > 2.0f) normalize_pair(x[k], y[k]);
}

void make_noise(unsigned char* bytes, int w, int h) {
  const unsigned seed = static_cast<unsigned>(time(nullptr));
  srand(seed);
#if defined(__GLIBC__)
  // glibc's rand() is random() on a locked 128-byte state; the same generator
  // on a state of our own, seeded alike, gives the same numbers without a lock
  // per call (a quarter of a million calls per picture). The state is an
  // array of int32_t to random_r, hence its alignment.
  alignas(std::int32_t) char state[128];
  random_data data{};
  initstate_r(seed, state, sizeof state, &data);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::int32_t r = 0;
      random_r(&data, &r);
      bytes[y * w + x] = static_cast<unsigned char>(r % 256);
    }
#else
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) bytes[y * w + x] = static_cast<unsigned char>(rand() % 256);
#endif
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
  LicGrid& g = scratch().grid;
  fill_grid(g, noise, vx, vy, w, h);
#if defined(__SSE2__)
  if (w <= kSse2MaxSide && h <= kSse2MaxSide) {
    const Sse2Walker walk(g);
    for (int y = 0; y < h; ++y)
      for (int x0 = 0; x0 < w; x0 += kBlock) lic_block_sse2(lic, g, walk, x0, y, std::min(kBlock, w - x0));
    return;
  }
#endif
  for (int y = 0; y < h; ++y)
    for (int x0 = 0; x0 < w; x0 += kBlock) lic_block_scalar(lic, g, x0, y, std::min(kBlock, w - x0));
}

void build_lic_texture(const TriangleMesh<float>& mesh, std::vector<unsigned char>& rgb, int w, int h) {
  LicScratch& buffers = scratch();
  sample_field(mesh, buffers.vx, buffers.vy, w, h);
  normalize_pixel_field(buffers.vx, buffers.vy);
  const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
  buffers.noise.resize(n);  // both filled in full below
  buffers.lic.resize(n);
  rgb.resize(3 * n);
  make_noise(buffers.noise.data(), w, h);
  compute_lic(buffers.lic.data(), buffers.noise.data(), buffers.vx.data(), buffers.vy.data(), w, h);
  gray_to_rgb(rgb.data(), buffers.lic.data(), w, h);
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
