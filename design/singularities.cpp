// STUB: replaced by the singular-point search.
#include "design/sorvanedata.h"

template <>
void TriangleMesh<float>::find_singularities(std::vector<Singularity<float>>& singularities) const {
  singularities.clear();
}
