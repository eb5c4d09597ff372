// Design elements: point controls of the field with a position, a type code
// and a decay; regular elements carry a direction, singular ones a strength.
#pragma once

#include <cmath>

#include "mesh/types.h"

// The vector v = (x, y) turned by the corner pattern of type code 2 to 5:
// 2 gives (-x, -y), 3 (x, -y), 4 (-y, x), 5 (y, -x); any other code keeps v.
// Shared by the singular element's field and the element constraint.
template <typename T>
RowVector<T> turn_by_pattern(const RowVector<T>& v, int type) {
  const T x = v(0), y = v(1);
  RowVector<T> r = v;
  switch (type) {
    case 2: r << -x, -y; break;
    case 3: r << x, -y; break;
    case 4: r << -y, x; break;
    case 5: r << y, -x; break;
    default: break;
  }
  return r;
}

template <typename T>
class Sorvane_Element {
 public:
  RowVector<T> position;  // domain point (x, y)
  int type;               // pattern code, see the element constraint
  T decay;                // w of exp(-w d^2) in field_at

  Sorvane_Element(RowVector<T> position_, T decay_, int type_)
      : position(position_), type(type_), decay(decay_) {}
  Sorvane_Element(const Sorvane_Element&) = default;

  // The element's own field at p; M supplies only the domain dimension (its
  // column count), and only dimension 2 is defined: otherwise a zero vector.
  virtual RowVector<T> field_at(const DenseMatrix<T>& M, const RowVector<T>& p) const = 0;

 protected:
  // exp(-decay * |p - position|^2) and the offset p - position.
  T gaussian_weight(const RowVector<T>& p, RowVector<T>& p0p) const {
    p0p = p - position;
    const T d2 = p0p.dot(p0p);
    return std::exp(-decay * d2);
  }
};

template <typename T>
class Sorvane_ResularElement : public Sorvane_Element<T> {
 public:
  RowVector<T> direction;

  Sorvane_ResularElement(const RowVector<T>& position_, T decay_, int type_, const RowVector<T>& direction_)
      : Sorvane_Element<T>(position_, decay_, type_), direction(direction_) {}
  Sorvane_ResularElement(const Sorvane_ResularElement&) = default;

  // exp(-decay d^2) * direction.
  RowVector<T> field_at(const DenseMatrix<T>& M, const RowVector<T>& p) const override {
    if (M.cols() != 2) return RowVector<T>::Zero(p.size());
    RowVector<T> p0p;
    return this->gaussian_weight(p, p0p) * direction;
  }
};

template <typename T>
class Sorvane_SingularElement : public Sorvane_Element<T> {
 public:
  T strength;

  Sorvane_SingularElement(const RowVector<T>& position_, T decay_, int type_, T strength_)
      : Sorvane_Element<T>(position_, decay_, type_), strength(strength_) {}
  Sorvane_SingularElement(const Sorvane_SingularElement&) = default;

  // strength * exp(-decay d^2) * (p - position), turned by the type.
  RowVector<T> field_at(const DenseMatrix<T>& M, const RowVector<T>& p) const override {
    if (M.cols() != 2) return RowVector<T>::Zero(p.size());
    RowVector<T> p0p;
    const T s = strength * this->gaussian_weight(p, p0p);
    return turn_by_pattern<T>(s * p0p, this->type);
  }
};
