// Point location by OpenGL selection picking, in a real GL context.
#include <gtest/gtest.h>

#include <algorithm>

#include <GL/gl.h>

#include "design/design_mesh.h"
#include "mesh/mesh.h"
#include "tests/support/gl_context.h"

namespace {

// The design mesh: 16 x 16 grid over the unit square.
class LocateTriangle : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ensure_gl_context());
    set_unit_square_view(512, 512);
    DenseMatrix<float> V;
    Eigen::MatrixXi F;
    unit_square_grid(16, 16, V, F);
    testing::internal::CaptureStdout();
    mesh = std::make_unique<TriangleMesh<float>>(V, F, DenseMatrix<float>(), 0);
    testing::internal::GetCapturedStdout();
  }
  std::unique_ptr<TriangleMesh<float>> mesh;
};

}  // namespace

TEST_F(LocateTriangle, FindsTheLowestTriangleMeetingThePoint) {
  const float h = 1.0f / 15.0f;
  struct Case {
    const char* what;
    float x, y;
    int triangle;
  };
  const Case cases[] = {
      {"inside the lower-right half of cell (0, 0)", 0.7f * h, 0.2f * h, 1},
      {"inside the upper-left half of cell (0, 0)", 0.2f * h, 0.7f * h, 0},
      {"inside the last triangle", 14.8f * h, 14.5f * h, 449},
      {"on the diagonal of cell (0, 0)", 0.5f * h, 0.5f * h, 0},
      {"on the diagonal of cell (7, 7)", 0.5f, 0.5f, 224},
      {"on the corner vertex 0", 0.0f, 0.0f, 0},
      {"on the corner vertex 255", 1.0f, 1.0f, 448},
      {"on the left border", 0.0f, 0.5f * h, 0},
      {"right of the square", 1.5f, 0.5f, -1},
      {"left of the square", -0.1f, 0.2f, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(mesh->locate_triangle(c.x, c.y), c.triangle) << c.what;
}

// On grid lines that float cannot hold exactly (k/15), the pick square of
// 1e-8 lies below the float precision of the GL pipeline, so any triangle
// meeting the point may come first; it must still be one that meets it.
TEST_F(LocateTriangle, PointOnAnInteriorEdgeOrVertexGetsATriangleThatMeetsIt) {
  const float h = 1.0f / 15.0f;
  struct Case {
    const char* what;
    float x, y;
    std::vector<int> candidates;
  };
  const Case cases[] = {
      {"edge x = 1/15 between triangles 1 and 2", h, 0.2f * h, {1, 2}},
      {"vertex 17", mesh->V(17, 0), mesh->V(17, 1), {0, 1, 2, 31, 32, 33}},
      {"vertex 18", mesh->V(18, 0), mesh->V(18, 1), {2, 3, 4, 33, 34, 35}},
  };
  for (const Case& c : cases) {
    const int t = mesh->locate_triangle(c.x, c.y);
    EXPECT_NE(std::find(c.candidates.begin(), c.candidates.end(), t), c.candidates.end()) << c.what << ": " << t;
  }
}

TEST_F(LocateTriangle, RestoresViewportAndProjectionInAnyWindowSize) {
  set_unit_square_view(300, 200);
  GLdouble before[16], after[16];
  glGetDoublev(GL_PROJECTION_MATRIX, before);
  EXPECT_EQ(mesh->locate_triangle(0.5f, 0.5f), 224);
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[0], 0);
  EXPECT_EQ(viewport[1], 0);
  EXPECT_EQ(viewport[2], 300);
  EXPECT_EQ(viewport[3], 200);
  glGetDoublev(GL_PROJECTION_MATRIX, after);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(after[i], before[i]);
  GLint mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(mode, GL_PROJECTION);
  GLint render_mode = 0;
  glGetIntegerv(GL_RENDER_MODE, &render_mode);
  EXPECT_EQ(render_mode, GL_RENDER);
}
