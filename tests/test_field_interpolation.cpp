// Field inside a triangle and the field-directed choice of a triangle around a vertex.
#include <gtest/gtest.h>

#include <vector>

#include "mesh/mesh.h"

namespace {

// The 3 x 3 grid (vertices k at (k mod 3, k div 3), eight triangles), its field
// zero except `field` at `vertex`; `columns` 3 adds a zero z column to V and VF.
TriangleMesh<double> grid3_with_field(int vertex, const std::vector<double>& field, int columns = 2) {
  DenseMatrix<double> V;
  Eigen::MatrixXi F;
  generate_grid(3, 3, V, F);
  V.conservativeResize(V.rows(), columns);
  V.rightCols(columns - 2).setZero();
  DenseMatrix<double> VF = DenseMatrix<double>::Zero(V.rows(), columns);
  for (int c = 0; c < columns; ++c) VF(vertex, c) = field[static_cast<size_t>(c)];
  return TriangleMesh<double>(V, F, VF, 0);
}

TriangleMesh<double> grid3_with_distinct_field() {
  TriangleMesh<double> mesh = grid3_with_field(0, {0.0, 0.0});
  for (int v = 0; v < mesh.VF.rows(); ++v) mesh.VF.row(v) << 0.5 + v, 3.0 - 0.25 * v * v;
  return mesh;
}

TEST(InterpolateField, CornerWeightsGiveTheCornerRows) {
  const TriangleMesh<double> mesh = grid3_with_distinct_field();
  const int t = 5;  // (3, 4, 7)
  EXPECT_EQ(mesh.interpolate_field(t, {1.0, 0.0, 0.0}), mesh.VF.row(3));
  EXPECT_EQ(mesh.interpolate_field(t, {0.0, 1.0, 0.0}), mesh.VF.row(4));
  EXPECT_EQ(mesh.interpolate_field(t, {0.0, 0.0, 1.0}), mesh.VF.row(7));
}

TEST(InterpolateField, CentroidIsTheMeanAndOutsideIsExtrapolated) {
  const TriangleMesh<double> mesh = grid3_with_distinct_field();
  const int t = 5;
  const double third = 1.0 / 3.0;
  const RowVector<double> mean = (mesh.VF.row(3) + mesh.VF.row(4) + mesh.VF.row(7)) / 3.0;
  EXPECT_TRUE(mesh.interpolate_field(t, {third, third, third}).isApprox(mean, 1e-15));
  const RowVector<double> extrapolated = 2.0 * mesh.VF.row(3) - mesh.VF.row(4);
  EXPECT_EQ(mesh.interpolate_field(t, {2.0, -1.0, 0.0}), extrapolated);
}

TEST(InterpolateField, WorksOnTheFloatMesh) {
  DenseMatrix<float> V;
  Eigen::MatrixXi F;
  generate_grid(2, 2, V, F);
  DenseMatrix<float> VF(4, 2);
  VF << 1, 0, 0, 1, 2, 2, 4, -4;
  const TriangleMesh<float> mesh(V, F, VF, 0);
  const RowVector<float> field = mesh.interpolate_field(1, {0.5f, 0.25f, 0.25f});  // (0, 1, 3)
  EXPECT_FLOAT_EQ(field(0), 1.5f);
  EXPECT_FLOAT_EQ(field(1), -0.75f);
}

struct ChoiceCase {
  const char* name;
  int vertex;
  std::vector<double> field;
  bool forward;
  int columns;
  int expected;  // kStart: no triangle fits, the argument keeps its value
};

const int kStart = -7;

// Names the case in test listings.
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class NextTriangleByField : public testing::TestWithParam<ChoiceCase> {};

TEST_P(NextTriangleByField, ChoosesTheFirstFittingTriangle) {
  const ChoiceCase& c = GetParam();
  const TriangleMesh<double> mesh = grid3_with_field(c.vertex, c.field, c.columns);
  int triangle = kStart;
  next_triangle_by_field(mesh, c.vertex, triangle, c.forward);
  EXPECT_EQ(triangle, c.expected);
}

// Vertex 4 lies in triangles 0, 1, 2, 5, 6, 7. The plane test takes the first
// triangle whose two edges at the vertex are within 90 degrees of the field;
// the spatial test (three columns) only the triangle whose angle holds it.
INSTANTIATE_TEST_SUITE_P(
    Grid3, NextTriangleByField,
    testing::Values(ChoiceCase{"EastForward", 4, {1.0, 0.0}, true, 2, 2},
                    ChoiceCase{"EastBackward", 4, {1.0, 0.0}, false, 2, 0},
                    ChoiceCase{"PlaneTestTakesAnEarlierTriangle", 4, {1.0, 0.2}, true, 2, 6},
                    ChoiceCase{"SpatialTestTakesTheEnclosingAngle", 4, {1.0, 0.2, 0.0}, true, 3, 7},
                    ChoiceCase{"ZeroFieldFitsTheFirst", 4, {0.0, 0.0}, true, 2, 0},
                    ChoiceCase{"OutOfTheMeshKeepsTheTriangle", 0, {-1.0, -1.0}, true, 2, kStart},
                    ChoiceCase{"BackwardIntoTheMesh", 0, {-1.0, -1.0}, false, 2, 0}),
    [](const testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

TEST(NextTriangleByFieldDegenerate, ZeroLengthEdgeNeverFits) {
  // Triangle 0 has a zero-length edge at vertex 0 (vertex 1 sits on it).
  DenseMatrix<double> V(4, 2);
  V << 0, 0, 0, 0, 1, 0, 0, 1;
  Eigen::MatrixXi F(2, 3);
  F << 0, 1, 3, 0, 2, 3;
  const TriangleMesh<double> mesh(V, F, DenseMatrix<double>::Zero(4, 2), 0);
  int triangle = kStart;
  next_triangle_by_field(mesh, 0, triangle, true);
  EXPECT_EQ(triangle, 1);
}

}  // namespace
