// Segment intersection codes and the tolerant point-in-triangle test.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "mesh/mesh.h"

namespace {

struct SegmentCase {
  const char* name;
  double A[2], B[2], C[2], D[2];
  int code;
  bool written;  // out written (codes 0 and 1)
  // t is the fraction along AB and s along CD where the lines meet; AB from (0, 0) to (2, 0)
  // crossed at (1, 0) gives t = 0.5.
  double t, s;
};

// Along AB a hit may start up to 1e-8 before A and still give code 1, while 2e-8 before gives 0;
// past B even 1e-7 misses. Codes 2 to 5 cover parallel and collinear pairs, which leave out
// untouched.
const SegmentCase kSegmentCases[] = {
    {"cross in the middle", {0, 0}, {2, 0}, {1, -1}, {1, 1}, 1, true, 0.5, 0.5},
    {"end point on the other segment", {0, 0}, {1, 0}, {1, -1}, {1, 1}, 1, true, 1, 0.5},
    {"just behind the start, within 1e-8", {0, 0}, {1, 0}, {-1e-9, -1}, {-1e-9, 1}, 1, true, -1e-9, 0.5},
    {"behind the start, beyond 1e-8", {0, 0}, {1, 0}, {-2e-8, -1}, {-2e-8, 1}, 0, true, -2e-8, 0.5},
    {"past the end, no tolerance", {0, 0}, {1, 0}, {1.0000001, -1}, {1.0000001, 1}, 0, true, 1.0000001, 0.5},
    {"parallel apart", {0, 0}, {1, 0}, {0, 1}, {1, 1}, 2, false, 0, 0},
    {"collinear disjoint", {0, 0}, {1, 0}, {2, 0}, {3, 0}, 3, false, 0, 0},
    {"collinear touching", {0, 0}, {1, 0}, {1, 0}, {2, 0}, 4, false, 0, 0},
    {"collinear overlapping", {0, 0}, {1, 0}, {0.5, 0}, {2, 0}, 5, false, 0, 0},
    {"collinear identical", {0, 0}, {1, 0}, {0, 0}, {1, 0}, 5, false, 0, 0},
    {"vertical collinear by y", {0, 0}, {0, 1}, {0, 1}, {0, 3}, 4, false, 0, 0},
    {"zero-length AB compared by y", {5, 5}, {5, 5}, {0, 0}, {1, 10}, 5, false, 0, 0},
};

template <typename T>
void check_segment_case(const SegmentCase& c) {
  SCOPED_TRACE(c.name);
  const T A[2] = {T(c.A[0]), T(c.A[1])}, B[2] = {T(c.B[0]), T(c.B[1])};
  const T C[2] = {T(c.C[0]), T(c.C[1])}, D[2] = {T(c.D[0]), T(c.D[1])};
  // 42 and 43 are sentinels, so an out that was never written still shows them.
  T out[2] = {T(42), T(43)};
  EXPECT_EQ(segment_intersection(A, B, C, D, out), c.code);
  if (c.written) {
    // The bound scales with t so that an expected t of -1e-9 is really checked; the 1e-15 keeps
    // the bound above zero when t is 0.
    EXPECT_NEAR(out[0], T(c.t), 1e-6 * std::abs(c.t) + 1e-15);
    EXPECT_NEAR(out[1], T(c.s), 1e-6);
  } else {
    EXPECT_EQ(out[0], T(42));
    EXPECT_EQ(out[1], T(43));
  }
  RowVector<T> rA(3), rB(3), rC(3), rD(3);  // extra components are ignored
  rA << A[0], A[1], 9;
  rB << B[0], B[1], 9;
  rC << C[0], C[1], 9;
  rD << D[0], D[1], 9;
  T out_rows[2] = {T(42), T(43)};
  // The row form must return the same code although every row carries a third component of 9.
  EXPECT_EQ(segment_intersection_rows<T>(rA, rB, rC, rD, out_rows), c.code);
  if (c.written) {
    // Only t is compared, and it must match the array form exactly.
    EXPECT_EQ(out_rows[0], out[0]);
  }
}

}  // namespace

TEST(SegmentIntersection, CasesInFloat) {
  for (const auto& c : kSegmentCases) check_segment_case<float>(c);
}

TEST(SegmentIntersection, CasesInDouble) {
  for (const auto& c : kSegmentCases) check_segment_case<double>(c);
}

TEST(PointInTriangle, ToleranceAndOrientation) {
  struct Case {
    float x, y;
    bool inside;
  };
  const float A[2] = {0, 0}, B[2] = {1, 0}, C[2] = {0, 1};
  const Case cases[] = {
      {0.25f, 0.25f, true},
      {0.5f, 0.5f, true},  // on edge BC
      {0, 0, true},        // a corner
      {1, 1, false},
      {0.5f, -std::ldexp(1.0f, -27), true},  // within the 9e-9 margin on the product
      {0.5f, -std::ldexp(1.0f, -26), false},
  };
  for (const Case& c : cases) {
    const float P[2] = {c.x, c.y};
    EXPECT_EQ(point_in_triangle(P, A, B, C), c.inside) << c.x << ", " << c.y;
    // Swapping B and C reverses the corner order, so each case must hold for both windings.
    EXPECT_EQ(point_in_triangle(P, A, C, B), c.inside) << "clockwise " << c.x << ", " << c.y;
  }
}

// With collinear corners the triangle has no area, and every point counts as inside, even (5, -3)
// off the line.
TEST(PointInTriangle, CollinearCornersHoldEveryPoint) {
  const float A[2] = {0, 0}, B[2] = {1, 1}, C[2] = {2, 2};
  for (const auto& p : {std::array<float, 2>{5, -3}, std::array<float, 2>{0.5f, 0.5f}})
    EXPECT_TRUE(point_in_triangle(p.data(), A, B, C));
}

TEST(PointInTriangle, NotANumberIsOutside) {
  const float A[2] = {0, 0}, B[2] = {1, 0}, C[2] = {0, 1};
  // A NaN coordinate fails every comparison and must come out as outside.
  const float P[2] = {std::nanf(""), 0.2f};
  EXPECT_FALSE(point_in_triangle(P, A, B, C));
}
