// Design elements: constructors and their own field.
#include <gtest/gtest.h>

#include <cmath>

#include "design/sorvanedata.h"

namespace {

// Builds a two-entry row vector for positions and expected fields.
RowVector<float> vec2(float x, float y) {
  RowVector<float> r(2);
  r << x, y;
  return r;
}

const DenseMatrix<float> kPlane = DenseMatrix<float>::Zero(1, 2);

}  // namespace

// The argument order is position, decay, type, then direction or strength.
TEST(Elements, ConstructorsTakeDecayBeforeType) {
  Sorvane_ResularElement<float> r(vec2(0.1f, 0.2f), 100.0f, 0, vec2(-1, 0));
  EXPECT_EQ(r.position, vec2(0.1f, 0.2f));
  EXPECT_EQ(r.decay, 100.0f);
  EXPECT_EQ(r.type, 0);
  EXPECT_EQ(r.direction, vec2(-1, 0));
  Sorvane_SingularElement<float> s(vec2(0.3f, 0.4f), 50.0f, 3, 512.0f);
  EXPECT_EQ(s.decay, 50.0f);
  EXPECT_EQ(s.type, 3);
  EXPECT_EQ(s.strength, 512.0f);
}

TEST(Elements, RegularFieldIsTheGaussianWeightedDirection) {
  Sorvane_ResularElement<float> r(vec2(0.5f, 0.5f), 100.0f, 0, vec2(1, 0));
  const Sorvane_Element<float>& e = r;
  EXPECT_EQ(e.field_at(kPlane, vec2(0.5f, 0.5f)), vec2(1, 0));
  // The weight is exp(-decay * d^2): for d = 0.1, 100 * 0.01 = 1 gives e^-1, and for d = 0.3, 100
  // * 0.09 = 9 gives e^-9.
  EXPECT_NEAR(e.field_at(kPlane, vec2(0.6f, 0.5f))(0), std::exp(-1.0), 1e-5);
  EXPECT_NEAR(e.field_at(kPlane, vec2(0.5f, 0.8f))(0), std::exp(-9.0), 1e-7);
}

TEST(Elements, SingularFieldTurnsTheWeightedOffsetByType) {
  // 512 * e^-1 is about 188.4, so each expected component is about 18.8.
  const float w = 512.0f * std::exp(-100.0f * 0.01f);  // offset (0.1, 0) from the element
  struct Case {
    int type;
    float x, y;
  };
  // Types 1 and 3 keep the x offset, 2 reverses it, 4 turns it to +y and 5 to -y.
  const Case cases[] = {{1, 0.1f * w, 0}, {2, -0.1f * w, 0}, {3, 0.1f * w, 0}, {4, 0, 0.1f * w}, {5, 0, -0.1f * w}};
  for (const Case& c : cases) {
    Sorvane_SingularElement<float> s(vec2(0.5f, 0.5f), 100.0f, c.type, 512.0f);
    const RowVector<float> f = s.field_at(kPlane, vec2(0.6f, 0.5f));
    EXPECT_NEAR(f(0), c.x, 1e-3) << "type " << c.type;
    EXPECT_NEAR(f(1), c.y, 1e-3) << "type " << c.type;
    // At the element itself the offset is zero, so every type gives a zero field.
    EXPECT_EQ(s.field_at(kPlane, vec2(0.5f, 0.5f)), vec2(0, 0)) << "type " << c.type;
  }
  // The saddle mirrors y: an offset along y comes back reversed.
  Sorvane_SingularElement<float> saddle(vec2(0.5f, 0.5f), 100.0f, 3, 512.0f);
  EXPECT_LT(saddle.field_at(kPlane, vec2(0.5f, 0.6f))(1), 0.0f);
}

TEST(Elements, FieldOutsideThePlaneIsZero) {
  Sorvane_SingularElement<float> s(vec2(0.5f, 0.5f), 100.0f, 1, 512.0f);
  EXPECT_EQ(s.field_at(DenseMatrix<float>::Zero(1, 3), vec2(0.6f, 0.5f)), vec2(0, 0));
}
