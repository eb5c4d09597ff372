// The stroke constraint on the design grid (16 x 16 vertices over the unit
// square): the window file, the nearest stroke points per vertex, the cyclic
// tangents, which vertices get constrained, and a stroke end to end.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "design/sorvanedata.h"
#include "tests/support/files.h"
#include "tests/support/gl_context.h"
#include "tests/support/meshes.h"

namespace {

using Points = std::vector<std::vector<float>>;

const char* const kWindowFile = "k_points_indies_.txt";

// Vertex (7, 7) of the grid, at (7/15, 7/15); triangles 224 = (119, 136, 135)
// and 225 = (119, 120, 136) are the two halves of the cell above and right of it.
constexpr int kVertex = 119;
constexpr int kUpperLeft = 224;
constexpr int kLowerRight = 225;

// Stores a sketch with the given walk results and constrains it.
void constrain(SingleFrameDesignData<float>& frame, const Points& points, const std::vector<int>& triangles,
               const std::vector<int>& entries) {
  frame.sketches.push_back(stroke_of(points));
  frame.sketch_triangles.push_back(triangles);
  frame.sketch_nearest_point_indices.push_back(entries);
  frame.apply_sketch_constraint(static_cast<int>(frame.sketches.size()) - 1);
}

// n points around a circle of radius 0.3 about the centre of the square.
Points circle(int n) {
  Points points;
  for (int i = 0; i < n; ++i) {
    const double angle = 2.0 * M_PI * i / n;
    points.push_back({static_cast<float>(0.5 + 0.3 * std::cos(angle)), static_cast<float>(0.5 + 0.3 * std::sin(angle))});
  }
  return points;
}

// Points at the given offsets from vertex kVertex.
Points around_vertex(const TriangleMesh<float>& mesh, const Points& offsets) {
  Points points;
  for (const auto& o : offsets) points.push_back({mesh.V(kVertex, 0) + o[0], mesh.V(kVertex, 1) + o[1]});
  return points;
}

std::set<int> corners_of(const TriangleMesh<float>& mesh, const std::vector<int>& triangles) {
  std::set<int> corners;
  for (int t : triangles)
    for (int k = 0; k < 3; ++k) corners.insert(mesh.F(t, k));
  return corners;
}

class SketchConstraint : public ::testing::Test {
 protected:
  TriangleMesh<float> mesh = design_mesh();
  SingleFrameDesignData<float> frame{&mesh, 8, 8};
};

struct WindowCase {
  int n;
  std::vector<int> entries;
  std::string expected;
};

TEST_F(SketchConstraint, WritesTheCyclicWindowOfEveryEntry) {
  for (const WindowCase& c : {WindowCase{5, {0}, "0 1 2 3 4 0 1 2 3 4 0 \n"},
                              WindowCase{20, {0, 3}, "15 16 17 18 19 0 1 2 3 4 5 \n18 19 0 1 2 3 4 5 6 7 8 \n"},
                              WindowCase{20, {19}, "14 15 16 17 18 19 0 1 2 3 4 \n"}}) {
    constrain(frame, circle(c.n), std::vector<int>(c.entries.size(), kUpperLeft), c.entries);
    EXPECT_EQ(read_file(kWindowFile), c.expected) << c.n << " points";
  }
}

TEST_F(SketchConstraint, FivePointStrokeGivesEveryCornerAllFivePoints) {
  constrain(frame, circle(5), {kUpperLeft}, {0});
  ASSERT_EQ(frame.sketch_nearest_k_points_dists.size(), 1u);
  const auto& nearest = frame.sketch_nearest_k_points_dists[0];
  ASSERT_EQ(nearest.size(), 3u);
  for (const auto& [vid, pairs] : nearest) {
    std::set<int> used;
    for (size_t k = 0; k < pairs.size(); ++k) {
      used.insert(pairs[k].first);
      if (k > 0) {
        EXPECT_LE(pairs[k - 1].second, pairs[k].second) << "vertex " << vid;
      }
    }
    EXPECT_EQ(pairs.size(), 5u) << "vertex " << vid;
    EXPECT_EQ(used, (std::set<int>{0, 1, 2, 3, 4})) << "vertex " << vid;
  }
}

// One stroke point lies on the vertex, the others at least 0.5 away (weight
// below 1.4e-11), so the vertex takes that point's tangent: between the last
// point and point 1 for point 0, between the one before it and point 0 for the
// last point. Both give the direction (2, -1) / sqrt(5).
TEST_F(SketchConstraint, TangentsWrapAroundTheEnds) {
  struct Case {
    std::string name;
    Points offsets;
    int entry;
  };
  const Case cases[] = {
      {"FirstPoint", {{0, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 0.6f}, {-0.5f, 0.5f}}, 0},
      {"LastPoint", {{0.5f, 0}, {0.5f, 0.5f}, {0, 0.6f}, {-0.5f, 0.5f}, {0, 0}}, 4},
  };
  for (const Case& c : cases) {
    constrain(frame, around_vertex(mesh, c.offsets), {kUpperLeft}, {c.entry});
    EXPECT_NEAR(mesh.VF(kVertex, 0), 2.0 / std::sqrt(5.0), 1e-6) << c.name;
    EXPECT_NEAR(mesh.VF(kVertex, 1), -1.0 / std::sqrt(5.0), 1e-6) << c.name;
  }
}

// A spiral about the vertex: point i at distance 0.05 + 0.01 i, turning 0.4
// per point. Two windows give the vertex 22 candidates; only the 11 nearest,
// points 0 to 10, shape its direction.
TEST_F(SketchConstraint, MoreThanElevenCandidatesUseTheElevenNearest) {
  const int n = 22;
  Points offsets;
  for (int i = 0; i < n; ++i) {
    const double r = 0.05 + 0.01 * i, angle = 0.4 * i;
    offsets.push_back({static_cast<float>(r * std::cos(angle)), static_cast<float>(r * std::sin(angle))});
  }
  const Points points = around_vertex(mesh, offsets);
  constrain(frame, points, {kUpperLeft, kUpperLeft}, {5, 16});

  const auto& pairs = frame.sketch_nearest_k_points_dists[0].at(kVertex);
  ASSERT_EQ(pairs.size(), 11u);
  for (int k = 0; k < 11; ++k) {
    EXPECT_EQ(pairs[k].first, k);
    const double r = 0.05 + 0.01 * k;
    EXPECT_NEAR(pairs[k].second, r * r, 1e-6);
  }

  // Weighted sums of the cyclic tangents over the first `used` points.
  auto direction = [&](int used) {
    double x = 0, y = 0;
    for (int l = 0; l < used; ++l) {
      const auto& next = points[(l + 1) % n];
      const auto& prev = points[(l + n - 1) % n];
      const double tx = next[0] - prev[0], ty = next[1] - prev[1], len = std::hypot(tx, ty);
      const double r = 0.05 + 0.01 * l, w = std::exp(-100.0 * r * r);
      x += w * tx / len;
      y += w * ty / len;
    }
    const double len = std::hypot(x, y);
    return std::vector<double>{x / len, y / len};
  };
  const std::vector<double> nearest = direction(11), all = direction(n);
  ASSERT_GT(std::hypot(nearest[0] - all[0], nearest[1] - all[1]), 0.01) << "the fixture must tell the two apart";
  EXPECT_NEAR(mesh.VF(kVertex, 0), nearest[0], 1e-4);
  EXPECT_NEAR(mesh.VF(kVertex, 1), nearest[1], 1e-4);
}

// Exactly the corners of the entered triangles are constrained, to unit
// vectors along the stroke; a second stroke over them overwrites their rows,
// and the window file then holds its lines only.
TEST_F(SketchConstraint, ConstrainsTheCornersOfEnteredTrianglesOnly) {
  const std::vector<int> triangles = {kUpperLeft, kLowerRight};
  const std::set<int> corners = corners_of(mesh, triangles);
  ASSERT_EQ(corners, (std::set<int>{119, 120, 135, 136}));

  constrain(frame, {{0.3f, 0.5f}, {0.4f, 0.5f}, {0.5f, 0.5f}, {0.6f, 0.5f}, {0.7f, 0.5f}}, triangles, {1, 2});
  EXPECT_EQ(frame.constrained_vertices, corners);
  for (int v = 0; v < mesh.VF.rows(); ++v) {
    if (corners.count(v) == 0) {
      EXPECT_EQ(mesh.VF.row(v).norm(), 0.0f) << "vertex " << v;
      continue;
    }
    EXPECT_NEAR(std::fabs(mesh.VF(v, 0)), 1.0f, 1e-6) << "vertex " << v;
    EXPECT_NEAR(mesh.VF(v, 1), 0.0f, 1e-6) << "vertex " << v;
  }

  constrain(frame, {{0.5f, 0.3f}, {0.5f, 0.4f}, {0.5f, 0.5f}, {0.5f, 0.6f}, {0.5f, 0.7f}, {0.5f, 0.8f}}, triangles,
            {3, 3});
  EXPECT_EQ(frame.constrained_vertices, corners);
  for (int v : corners) {
    EXPECT_NEAR(mesh.VF(v, 0), 0.0f, 1e-6) << "vertex " << v;
    EXPECT_NEAR(std::fabs(mesh.VF(v, 1)), 1.0f, 1e-6) << "vertex " << v;
  }
  EXPECT_EQ(read_lines(kWindowFile).size(), 2u);
  EXPECT_EQ(frame.sketch_nearest_k_points_dists.size(), 2u);
}

TEST_F(SketchConstraint, EmptyWalkConstrainsNothing) {
  std::ofstream(kWindowFile) << "old\n";
  constrain(frame, circle(6), {}, {});
  EXPECT_EQ(read_file(kWindowFile), "");
  ASSERT_EQ(frame.sketch_nearest_k_points_dists.size(), 1u);
  EXPECT_TRUE(frame.sketch_nearest_k_points_dists[0].empty());
  EXPECT_TRUE(frame.constrained_vertices.empty());
  EXPECT_EQ(mesh.VF.norm(), 0.0f);
}

// A stroke that goes back and forth between two points has a zero tangent at
// every point: no direction, so no vertex is constrained and VF stays finite.
TEST_F(SketchConstraint, ZeroTangentsConstrainNothing) {
  const Points back_and_forth = {{0.45f, 0.5f}, {0.5f, 0.5f}, {0.45f, 0.5f},
                                 {0.5f, 0.5f},  {0.45f, 0.5f}, {0.5f, 0.5f}};
  constrain(frame, back_and_forth, {kUpperLeft, kLowerRight}, {0, 1});
  EXPECT_TRUE(frame.constrained_vertices.empty());
  EXPECT_EQ(mesh.VF.norm(), 0.0f);
  EXPECT_EQ(frame.sketch_nearest_k_points_dists[0].size(), 4u);
}

// Point 2 lies between two equal neighbours, so its tangent has zero length;
// it adds nothing, and every constrained row is still a finite unit vector.
TEST_F(SketchConstraint, AZeroTangentContributesNothing) {
  const Points stroke = {{0.45f, 0.45f}, {0.5f, 0.5f}, {0.55f, 0.48f}, {0.5f, 0.5f}, {0.45f, 0.52f}};
  constrain(frame, stroke, {kUpperLeft, kLowerRight}, {2, 2});
  EXPECT_EQ(frame.constrained_vertices, corners_of(mesh, {kUpperLeft, kLowerRight}));
  for (int v : frame.constrained_vertices) {
    EXPECT_TRUE(mesh.VF.row(v).allFinite()) << "vertex " << v;
    EXPECT_NEAR(mesh.VF.row(v).norm(), 1.0f, 1e-6) << "vertex " << v;
  }
}

// The window file cannot be opened (a directory has its name) or cannot take
// its bytes (a link to the full device): the failure is reported once on
// standard error and the stroke still constrains the field.
TEST_F(SketchConstraint, UnwritableWindowFileStillConstrains) {
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    bool (*block)();
  };
  const Case cases[] = {
      {"directory", [] { return fs::create_directory(kWindowFile); }},
      {"full device", [] { return link_to_full_device(kWindowFile); }},
  };
  for (const Case& c : cases) {
    fs::remove(kWindowFile);
    ASSERT_TRUE(c.block()) << c.what;
    mesh.VF.setZero();
    SingleFrameDesignData<float> fresh{&mesh, 8, 8};
    ::testing::internal::CaptureStderr();
    constrain(fresh, {{0.3f, 0.5f}, {0.4f, 0.5f}, {0.5f, 0.5f}, {0.6f, 0.5f}, {0.7f, 0.5f}}, {kUpperLeft}, {2});
    const std::string err = ::testing::internal::GetCapturedStderr();
    fs::remove(kWindowFile);
    EXPECT_EQ(err, "cannot write file \"k_points_indies_.txt\"\n") << c.what;
    EXPECT_EQ(fresh.constrained_vertices, corners_of(mesh, {kUpperLeft})) << c.what;
    EXPECT_EQ(fresh.sketch_nearest_k_points_dists.size(), 1u) << c.what;
    EXPECT_NEAR(std::fabs(mesh.VF(kVertex, 0)), 1.0f, 1e-6) << c.what;
  }
}

// add_sketch end to end: walk, constrain, solve. A horizontal stroke
// constrains the corners of the triangles it enters to (+-1, 0), (1, 0) away
// from its ends, and the solve fills every other row.
TEST(SketchEndToEnd, HorizontalStrokeSetsTheFieldAlongIt) {
  ASSERT_TRUE(ensure_gl_context());
  TriangleMesh<float> mesh = design_mesh();
  SingleFrameDesignData<float> frame(&mesh, 512, 512);
  std::vector<float> xs, ys;
  for (int i = 0; i <= 30; ++i) {
    xs.push_back(0.21f + 0.02f * static_cast<float>(i));
    ys.push_back(0.5f);
  }
  frame.add_sketch(xs, ys);

  ASSERT_EQ(frame.sketch_triangles.size(), 1u);
  ASSERT_FALSE(frame.sketch_triangles[0].empty());
  const std::set<int> corners = corners_of(mesh, frame.sketch_triangles[0]);
  EXPECT_EQ(frame.constrained_vertices, corners);
  for (int v : corners) {
    EXPECT_NEAR(std::fabs(mesh.VF(v, 0)), 1.0f, 1e-6) << "vertex " << v;
    EXPECT_NEAR(mesh.VF(v, 1), 0.0f, 1e-6) << "vertex " << v;
    if (mesh.V(v, 0) > 0.35f && mesh.V(v, 0) < 0.65f) {
      EXPECT_NEAR(mesh.VF(v, 0), 1.0f, 1e-6) << "vertex " << v;
    }
  }
  int filled = 0;
  for (int v = 0; v < mesh.VF.rows(); ++v) {
    if (corners.count(v) != 0) continue;
    EXPECT_TRUE(mesh.VF.row(v).allFinite()) << "vertex " << v;
    if (mesh.VF.row(v).norm() > 1e-3f) ++filled;
  }
  EXPECT_EQ(filled, mesh.VF.rows() - static_cast<int>(corners.size()));
  EXPECT_TRUE(frame.VF.isApprox(mesh.VF));
}

}  // namespace
