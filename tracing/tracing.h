// Streamline tracing on a double-precision planar mesh: fixed-step
// fourth-order Runge-Kutta steps in the linear field of the current triangle,
// handed on through a vertex or across an edge when a step leaves it; and the
// circle-field and barycentric demonstrations.
#pragma once

#include <string>
#include <vector>

#include "mesh/mesh.h"

using Trajectory = std::vector<RowVector<double>>;

// Traces the streamline of mesh.VF (its negation when `forward` is false)
// from `seed` in `triangle`, at most 700 steps; appends the seed and one point
// per completed step to `trajectory` and prints each step's end point.
// Returns 0, or -3 when the field vanishes at the start of a step.
int trace_trajectory(const TriangleMesh<double>& mesh, int triangle, const RowVector<double>& seed,
                     Trajectory& trajectory, bool forward);

// One integration step from P; see rk4_step.
bool integrate_step(const TriangleMesh<double>& mesh, int triangle, const RowVector<double>& P,
                    RowVector<double>& next, const std::vector<double>& alpha, const double& step, bool forward);

// Classic Runge-Kutta step of size step / 2 from P (barycentric alpha in
// `triangle`) in the triangle's linear field; prints the field length at P.
// Returns false, leaving `next` alone, when that length is below 1e-13.
bool rk4_step(const TriangleMesh<double>& mesh, int triangle, const RowVector<double>& P, RowVector<double>& next,
              const std::vector<double>& alpha, const double& step, bool forward);

// Hands the step P->N (alpha: coordinates of N in `triangle`) on to the next
// triangle, moving N onto the vertex or edge it leaves through. Returns the
// vertex or the new triangle, or -1 (triangle unchanged) when there is none.
int leave_triangle(const TriangleMesh<double>& mesh, int& triangle, const RowVector<double>& P, RowVector<double>& N,
                   bool forward, const std::vector<double>& alpha);

// A corner of `triangle` lying exactly on the segment P->N around which the
// field picks another triangle: returns that corner (triangle set to the
// choice), or -1.
int pass_through_vertex(const TriangleMesh<double>& mesh, int& triangle, const RowVector<double>& N,
                        const RowVector<double>& P, bool forward);

// Edge (0..2) through which P->N leaves `triangle`, tried on the edges opposite
// corners with negative alpha: sets which_edge and moves N onto the crossing.
// Leaves both alone when no such edge is crossed.
void find_exit_edge(const TriangleMesh<double>& mesh, int triangle, const RowVector<double>& P, RowVector<double>& N,
                    const std::vector<double>& alpha, int& which_edge);

// Unit field turning counter-clockwise about (W / 2, H / 2) on the W x H grid:
// vx, vy[j + W * i] for the vertex at (j, i).
void make_circle_field(double* vx, double* vy, int W, int H);

// VF (W * H rows) from the component arrays; vz (optional) adds a third column.
void field_from_arrays(DenseMatrix<double>& VF, int W, int H, const double* vx, const double* vy, const double* vz);

// One line "x y" per trajectory point; reports a file it cannot open or write.
void write_trajectory_file(const std::string& path, const Trajectory& trajectory);

// Traces the circle field on a 21 x 18 grid from (10.5, 8.2) and writes
// python_ex/points.txt, triangles.txt and trajectory.txt (and VTT.txt).
void circle_trace_demo();

// Prints the barycentric coordinates of the centre of the triangle
// (1, 0, 0), (0, 1, 0), (0, 0, 1).
void barycentric_demo();
