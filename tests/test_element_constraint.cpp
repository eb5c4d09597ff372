// Element constraint: corner vectors by type, the centroid move, failure off the mesh.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "tests/design_fixture.h"
#include "tests/support/files.h"

namespace {

// Fixture over DesignTest; towards gives the unit vector each corner is compared against before a
// case applies its own turn.
class ElementConstraint : public DesignTest {
 protected:
  // Unit vector from (x, y) to vertex v.
  RowVector<float> towards(int v, float x, float y) {
    // The difference runs from the point to the vertex, so the vector points away from the
    // element; a point exactly on vertex v would give a zero norm, so callers pass points off the
    // vertices.
    RowVector<float> d = mesh().V.row(v) - vec2(x, y);
    return d / d.norm();
  }
};

// The grid has 16 vertices per row and 15 cells, so vertex 17 is one step of kH right and up from
// vertex 0.
const float kH = 1.0f / 15.0f;

}  // namespace

TEST_F(ElementConstraint, CornerVectorsFollowTheTypeTable) {
  // Well inside triangle 1 = (0, 1, 17) of the first cell.
  const float x = 0.6f * kH, y = 0.25f * kH;
  using Turn = RowVector<float> (*)(const RowVector<float>&);
  struct Case {
    int type;
    Turn turn;
  };
  // Types 0 and 1 keep the outward vector, 2 reverses it, 3 mirrors y, 4 turns it a quarter
  // counter-clockwise and 5 clockwise. Types 6 to 9 set a fixed axis whatever the position, and
  // the unknown type 42 is expected to act like 0 and 1.
  static const Case cases[] = {
      {0, [](const RowVector<float>& u) { return u; }},
      {1, [](const RowVector<float>& u) { return u; }},
      {2, [](const RowVector<float>& u) { return RowVector<float>(-u); }},
      {3, [](const RowVector<float>& u) { return vec2(u(0), -u(1)); }},
      {4, [](const RowVector<float>& u) { return vec2(-u(1), u(0)); }},
      {5, [](const RowVector<float>& u) { return vec2(u(1), -u(0)); }},
      {6, [](const RowVector<float>&) { return vec2(1, 0); }},
      {7, [](const RowVector<float>&) { return vec2(-1, 0); }},
      {8, [](const RowVector<float>&) { return vec2(0, 1); }},
      {9, [](const RowVector<float>&) { return vec2(0, -1); }},
      {42, [](const RowVector<float>& u) { return u; }},
  };
  // Every case puts a new element at the same point, so it overwrites the same three corners; each
  // check therefore sees only that case's type.
  for (const Case& c : cases) {
    frame().elements.push_back(new Sorvane_SingularElement<float>(vec2(x, y), 100.0f, c.type, 512.0f));
    // The element just pushed has index size - 1.
    frame().apply_element_constraint(static_cast<int>(frame().elements.size()) - 1);
    // The point is far above the 1e-8 edge threshold, so the element must not be moved.
    EXPECT_EQ(frame().elements.back()->position, vec2(x, y)) << "type " << c.type << " moved";
    for (int v : {0, 1, 17}) {
      const RowVector<float> expected = c.turn(towards(v, x, y));
      EXPECT_NEAR((mesh().VF.row(v) - expected).norm(), 0.0f, 1e-6) << "type " << c.type << ", vertex " << v;
    }
  }
  // Eleven constraints on the same three corners still leave a set of three, with no repeats.
  EXPECT_EQ(frame().constrained_vertices, (std::set<int>{0, 1, 17}));
}

// A coordinate below 1e-8 (on an edge or a vertex) moves the element to the
// centroid of the triangle found, and the vectors point from there.
TEST_F(ElementConstraint, ElementOnAnEdgeOrVertexMovesToTheCentroid) {
  struct Case {
    const char* what;
    float x, y;
  };
  // Vertex 34 is (2, 2) on the 16-wide grid: 2 * 16 + 2 = 34.
  const Case cases[] = {{"left border", 0.0f, 0.4f}, {"grid vertex 0", 0.0f, 0.0f}, {"grid vertex 34", 2 * kH, 2 * kH}};
  for (const Case& c : cases) {
    add_singular(c.x, c.y, 1);
    Sorvane_Element<float>& e = *frame().elements.back();
    const int t = mesh().locate_triangle(c.x, c.y);
    // A negative index means no triangle; the assert ends the case before F(t, k) is read.
    ASSERT_GE(t, 0) << c.what;
    RowVector<float> centroid = (mesh().V.row(mesh().F(t, 0)) + mesh().V.row(mesh().F(t, 1)) + mesh().V.row(mesh().F(t, 2))) / 3.0f;
    EXPECT_NEAR((e.position - centroid).norm(), 0.0f, 1e-6) << c.what;
    for (int k = 0; k < 3; ++k) {
      const int v = mesh().F(t, k);
      // The vectors are measured from the moved position, not from the point the element was
      // placed at.
      EXPECT_NEAR((mesh().VF.row(v) - towards(v, e.position(0), e.position(1))).norm(), 0.0f, 1e-6) << c.what;
    }
  }
  // At the centroid no corner is at zero distance, so no NaN or infinity can reach the field.
  EXPECT_TRUE(mesh().VF.allFinite());
}

TEST_F(ElementConstraint, NewestElementWinsASharedCorner) {
  // Triangles 1 = (0, 1, 17) and 2 = (1, 18, 17) share vertices 1 and 17.
  add_singular(0.7f * kH, 0.2f * kH, 1);
  // Type 2 reverses the outward vector, so row 17 plus towards must cancel to zero.
  add_singular(1.2f * kH, 0.6f * kH, 2);
  ASSERT_EQ(mesh().locate_triangle(1.2f * kH, 0.6f * kH), 2);
  EXPECT_NEAR((mesh().VF.row(17) + towards(17, 1.2f * kH, 0.6f * kH)).norm(), 0.0f, 1e-6);
  // The set is the union of triangle 1 (0, 1, 17) and triangle 2 (1, 18, 17).
  EXPECT_EQ(frame().constrained_vertices, (std::set<int>{0, 1, 17, 18}));
  // The same place twice: the second element overwrites the same corners.
  add_singular(1.2f * kH, 0.6f * kH, 1);
  EXPECT_EQ(frame().constrained_vertices.size(), 4u);
  // The type 1 element now owns vertex 17, so the vector is outward again.
  EXPECT_NEAR((mesh().VF.row(17) - towards(17, 1.2f * kH, 0.6f * kH)).norm(), 0.0f, 1e-6);
}

TEST_F(ElementConstraint, RegularElementsImposeTheRadialPatternWhateverTheirDirection) {
  design->add_regular_element(vec2(0.5f, 0.3f), vec2(1, 0), 0, 100.0f);
  const DenseMatrix<float> first = mesh().VF;
  design->add_regular_element(vec2(0.5f, 0.3f), vec2(-1, 0), 0, 100.0f);
  // Flipping the direction leaves the field bit for bit the same, so type 0 ignores the direction.
  EXPECT_EQ(mesh().VF, first);
  const auto* e = static_cast<const Sorvane_ResularElement<float>*>(frame().elements.back());
  EXPECT_EQ(e->type, 0);
  EXPECT_EQ(e->direction, vec2(-1, 0));
}

TEST_F(ElementConstraint, ElementOffTheMeshConstrainsNothingButStaysAndRecomputes) {
  add_singular(0.3f, 0.3f, 1);
  const DenseMatrix<float> before = mesh().VF;
  // Removing the file first means the 256 lines checked below can only come from this call.
  std::filesystem::remove("python_ex/points.txt");
  add_singular(1.4f, 0.5f, 3);
  EXPECT_EQ(frame().elements.size(), 2u);
  EXPECT_EQ(frame().elements.back()->position, vec2(1.4f, 0.5f));
  // Only the three corners of the first element are constrained; x = 1.4 lies outside the unit
  // square.
  EXPECT_EQ(frame().constrained_vertices.size(), 3u);
  EXPECT_EQ(mesh().VF, before);
  // 256 lines are 16 x 16 vertices, one per line.
  EXPECT_EQ(read_lines("python_ex/points.txt").size(), 256u);  // recompute still ran
}
