// STUB: replaced by the stroke constraint.
#include "design/sorvanedata.h"

bool less_by_distance(const std::pair<int, float>& a, const std::pair<int, float>& b) { return a.second < b.second; }

template <typename T>
void SingleFrameDesignData<T>::apply_sketch_constraint(int) {}

template void SingleFrameDesignData<float>::apply_sketch_constraint(int);
