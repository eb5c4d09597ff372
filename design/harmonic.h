// Harmonic interpolation of the field at the free vertices.
#pragma once

#include <set>
#include <vector>

#include "mesh/triangle_mesh.h"

// Numbers the vertices: with in_set false the vertices outside `set` get ids
// 0, 1, ... in ascending order and the members -1; with in_set true the
// members are numbered instead. Returns the number of ids handed out.
int assign_variable_ids(std::vector<int>& ids, const std::set<int>& set, bool in_set);

// Solves, column by column, for the rows of mesh.VF whose id is not -1: each
// becomes the mean of its neighbours' vectors, the other rows held fixed.
void harmonic_interpolation(TriangleMesh<float>& mesh, const std::vector<int>& ids, int nUnknowns);
