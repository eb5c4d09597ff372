// Memory over a long session: the resident memory of the process after many
// edits in a real GL context grows only by what the design stores.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "tests/design_fixture.h"
#include "tests/support/process_memory.h"

namespace {

// Growth of resident memory in KiB over `count` calls of `step`, after
// `warm_up` calls that let caches and buffers reach their size.
template <typename Step>
long growth_kib(int warm_up, int count, Step step) {
  for (int i = 0; i < warm_up; ++i) step(i);
  const long before = resident_kib();
  for (int i = 0; i < count; ++i) step(warm_up + i);
  const long growth = resident_kib() - before;
  std::printf("resident memory grew by %ld KiB over %d calls\n", growth, count);
  return growth;
}

// The shortest stroke the tool takes, 5 samples on a small circle around (x, y).
void short_stroke(float x, float y, std::vector<float>& xs, std::vector<float>& ys) {
  xs.clear();
  ys.clear();
  for (int k = 0; k < 5; ++k) {
    const float angle = 6.2831853f * static_cast<float>(k) / 5.0f;
    xs.push_back(x + 0.03f * std::cos(angle));
    ys.push_back(y + 0.03f * std::sin(angle));
  }
}

// What a session may grow by beyond what the design stores: the heap and the
// GL driver take memory in steps of half a MiB now and then, which is no leak.
// The leaks these tests guard against cost tens of MiB here.
constexpr long kSlackKib = 4096;

// Pointer positions spread over the design, so every edit works on a field of its own.
float spread(int i, int modulus) { return 0.2f + 0.6f * static_cast<float>(i % modulus) / static_cast<float>(modulus); }

class Memory : public DesignTest {
 protected:
  void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "resident memory under AddressSanitizer holds its quarantine and shadow";
#endif
    DesignTest::SetUp();
    ASSERT_GT(resident_kib(), 0);
  }
};

}  // namespace

// Picking runs once per element: 2,000 picks of the 450-triangle mesh.
TEST_F(Memory, PickingKeepsNothing) {
  const long growth = growth_kib(100, 2000, [&](int i) { mesh().locate_triangle(spread(i, 37), spread(i, 23)); });
  EXPECT_LT(growth, kSlackKib) << "KiB";
}

// The LIC texture is rebuilt once per edit: 300 rebuilds.
TEST_F(Memory, LicTextureKeepsNothing) {
  add_singular(0.4f, 0.4f, 1);
  std::vector<unsigned char> rgb;
  const long growth = growth_kib(20, 300, [&](int) { build_lic_texture(mesh(), rgb, 512, 512); });
  EXPECT_LT(growth, kSlackKib) << "KiB";
}

// 1,000 key presses (each a whole edit: picking, solve, mesh files, LIC,
// singular points). The design keeps each element, about 150 bytes.
TEST_F(Memory, ThousandElementEditsGrowByTheElementsAlone) {
  const long growth = growth_kib(50, 1000, [&](int i) {
    if (i % 2 == 0)
      design->add_regular_element(vec2(spread(i, 41), spread(i, 29)), vec2(1, 0), 0, 100.0f);
    else
      add_singular(spread(i, 31), spread(i, 43), 1 + i % 5);
  });
  EXPECT_LT(growth, kSlackKib) << "KiB";
}

// 1,000 short strokes; each keeps its samples, the triangles it entered and
// the nearest stroke points of the vertices near it, well under 1 KiB.
TEST_F(Memory, StrokeSessionGrowsByTheStrokesAlone) {
  std::vector<float> xs, ys;
  const long growth = growth_kib(20, 1000, [&](int i) {
    short_stroke(spread(i, 17), spread(i, 13), xs, ys);
    design->add_sketch(xs, ys);
  });
  EXPECT_LT(growth, kSlackKib) << "KiB";
}
