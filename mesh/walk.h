// Walking a polyline through the float mesh: one step at a time, leaving a
// triangle through an edge or passing through a corner the segment runs through.
#pragma once

#include <vector>

#include "mesh/triangle_mesh.h"
#include "mesh/types.h"

// One step from p towards q out of `cur_triangle` (points as {x, y}).
// Returns 1: entered a triangle holding q (p = q); 0: entered a triangle not
// holding q (p = the edge crossing or the vertex passed); -1: no way on
// (nothing changed); -2 - v: the segment's line meets corner v beyond q.
int walk_step(const TriangleMesh<float>& mesh, int& cur_triangle, std::vector<float>& p, const std::vector<float>& q);

// Parameter a > 1e-8 of the first corner (slot order) of `triangle` on the
// line through P0 and P1 (corner = P0 + a (P1 - P0)), its vertex in vert_id;
// -1 and vert_id -1 when there is none. A vertical segment is measured along y;
// a segment of zero length has no line and no corner on it.
float corner_on_segment(const TriangleMesh<float>& mesh, int triangle, const std::vector<float>& P0,
                        const std::vector<float>& P1, int& vert_id);

// Edge (0..2) through which the segment P -> Q leaves `triangle`: of the edges
// Q lies strictly beyond and the segment crosses, the one Q lies farthest
// beyond. Writes t = {along P->Q, along the edge} for it; -1 when none.
int crossing_edge(const TriangleMesh<float>& mesh, int triangle, const RowVector<float>& P, const RowVector<float>& Q,
                  std::vector<float>& t);

// Writes into `triangle` the first triangle around `vertex` whose two edges
// at the vertex lie within 90 degrees of `dir`; leaves it when none does.
void next_triangle_by_direction(const TriangleMesh<float>& mesh, int vertex, int& triangle,
                                const RowVector<float>& dir);
