/*
 * Traces a streamline across a planar triangle mesh one fixed Runge-Kutta step at a time.
 * trace_trajectory takes the barycentric coordinates of the current point and gets the next point
 * from integrate_step, which uses the current triangle's linear field. When that point falls
 * outside the triangle, leave_triangle hands the step on, first through pass_through_vertex and
 * then through find_exit_edge and the neighbour table. The triangle index is passed by reference
 * and only these hand-over functions change it. The demos build a circular field on a grid, trace
 * it and write the results.
 */
#include "tracing/tracing.h"

#include <cmath>
#include <iostream>

namespace {

const double kStepSize = 0.02;   // htry: twice the Runge-Kutta step
// Running out of steps also returns 0, just as leaving the mesh does, so a caller cannot tell the
// two apart.
const int kMaxSteps = 700;
const double kVanishingField = 1e-13;

// The field of `triangle` at point P (linear, extended beyond the triangle),
// negated when tracing backward. `alpha` is scratch space.
RowVector<double> stage_field(const TriangleMesh<double>& mesh, int triangle, const RowVector<double>& P,
                              std::vector<double>& alpha, bool forward) {
  // Overwrites alpha even when P lies outside the triangle, so stages that overshoot an edge still
  // use this triangle's field.
  mesh.barycentric_in_triangle(triangle, P, alpha);
  const RowVector<double> field = mesh.interpolate_field(triangle, alpha);
  return forward ? field : RowVector<double>(-field);
}

// Is the corner (x, y), already known to lie on the line P N, within the
// segment P->N? The parameter is taken along x, along y when P and N share
// their x; a segment of zero length holds P alone.
bool corner_within_segment(const RowVector<double>& P, const RowVector<double>& N, double x, double y) {
  double s;
  // With P = (0, 0) and N = (2, 1), the corner (1, 0.5) gives s = 0.5 and is within; (3, 1.5)
  // gives s = 1.5 and is not.
  if (P(0) != N(0))
    s = (x - P(0)) / (N(0) - P(0));
  else if (P(1) != N(1))
    s = (y - P(1)) / (N(1) - P(1));
  else
    return x == P(0) && y == P(1);
  return s >= 0.0 && s <= 1.0;
}

// Edges opposite the corners with a negative coordinate, in corner order.
std::vector<int> candidate_exit_edges(const std::vector<double>& alpha) {
  std::vector<int> edges;
  for (int k = 0; k < 3; ++k)
    if (alpha[static_cast<size_t>(k)] < 0.0) edges.push_back((k + 1) % 3);
  return edges;
}

}  // namespace

int trace_trajectory(const TriangleMesh<double>& mesh, int triangle, const RowVector<double>& seed,
                     Trajectory& trajectory, bool forward) {
  SORVANE_ASSERT(triangle >= 0 && triangle < mesh.F.rows());
  SORVANE_ASSERT(mesh.V.cols() == 2 && mesh.VF.cols() == 2 && seed.size() == 2);
  const double htry = kStepSize;
  RowVector<double> p = seed, next_p = seed;
  std::vector<double> alpha(3, 0.0);
  trajectory.push_back(seed);
  for (int step = 0; step < kMaxSteps; ++step) {
    // Recomputed because the previous iteration left alpha holding next_p's coordinates, and the
    // triangle may have changed since.
    mesh.barycentric_in_triangle(triangle, p, alpha);
    if (!integrate_step(mesh, triangle, p, next_p, alpha, htry, forward)) return -3;
    std::cout << next_p(0) << " " << next_p(1) << "\n";
    // Refreshes alpha to next_p's coordinates, which find_exit_edge uses to pick its candidate
    // edges.
    const bool inside = mesh.barycentric_in_triangle(triangle, next_p, alpha);
    // After a hand-over, next_p has been moved onto the vertex or edge crossing, and that point is
    // stored; with no hand-over the trace ends without storing it.
    if (!inside && leave_triangle(mesh, triangle, p, next_p, forward, alpha) < 0) break;
    trajectory.push_back(next_p);
    p = next_p;
  }
  return 0;
}

bool integrate_step(const TriangleMesh<double>& mesh, int triangle, const RowVector<double>& P,
                    RowVector<double>& next, const std::vector<double>& alpha, const double& step, bool forward) {
  return rk4_step(mesh, triangle, P, next, alpha, step, forward);
}

bool rk4_step(const TriangleMesh<double>& mesh, int triangle, const RowVector<double>& P, RowVector<double>& next,
              const std::vector<double>& alpha, const double& step, bool forward) {
  // With htry = 0.02, h = 0.01, so a unit field advances about 0.01 per step and 700 steps cover
  // about 7 units.
  const double h = step * 0.5;
  std::vector<double> stage_alpha = alpha;
  // k1 reuses the caller's coordinates of P; the copy exists because stage_field overwrites it.
  RowVector<double> pV1 = mesh.interpolate_field(triangle, stage_alpha);
  const double length = pV1.norm();
  std::cout << "pV1.norm():=" << length << "\n";
  // A field that is not a number has no direction either.
  if (!(length >= kVanishingField)) return false;
  if (!forward) pV1 = -pV1;
  const RowVector<double> k1 = h * pV1;
  const RowVector<double> k2 = h * stage_field(mesh, triangle, P + k1 / 2.0, stage_alpha, forward);
  const RowVector<double> k3 = h * stage_field(mesh, triangle, P + k2 / 2.0, stage_alpha, forward);
  const RowVector<double> k4 = h * stage_field(mesh, triangle, P + k3, stage_alpha, forward);
  // The factor is 1/6, giving the usual (k1 + 2 k2 + 2 k3 + k4) / 6 weighting.
  next = P + 0.16666666666666666 * (((k1 + 2.0 * k2) + 2.0 * k3) + k4);
  return true;
}

int leave_triangle(const TriangleMesh<double>& mesh, int& triangle, const RowVector<double>& P, RowVector<double>& N,
                   bool forward, const std::vector<double>& alpha) {
  const int v = pass_through_vertex(mesh, triangle, N, P, forward);
  if (v >= 0) {
    N = mesh.V.row(v);
    return v;
  }
  int which_edge = -1;
  find_exit_edge(mesh, triangle, P, N, alpha, which_edge);
  if (which_edge < 0) return -1;
  const int n = mesh.triangle_neighbors(triangle, which_edge);
  if (n < 0) return -1;
  triangle = n;
  return n;
}

int pass_through_vertex(const TriangleMesh<double>& mesh, int& triangle, const RowVector<double>& N,
                        const RowVector<double>& P, bool forward) {
  // The line a x + b y + c = 0 passes through P and N. When P equals N, all three are zero and
  // every corner passes, leaving corner_within_segment to accept only P itself.
  const double a = P(1) - N(1);
  const double b = N(0) - P(0);
  const double c = P(0) * N(1) - N(0) * P(1);
  for (int i = 0; i < 3; ++i) {
    const int w = mesh.F(triangle, i);
    const double x = mesh.V(w, 0), y = mesh.V(w, 1);
    // The comparison is exact, so only corners lying exactly on the line in floating point are
    // considered.
    if ((a * x + b * y) + c != 0.0) continue;
    if (!corner_within_segment(P, N, x, y)) continue;
    const int before = triangle;
    // A corner on the path counts only if next_triangle_by_field moves to another triangle;
    // otherwise the remaining corners are tried.
    next_triangle_by_field(mesh, w, triangle, forward);
    if (triangle != before) return w;
  }
  return -1;
}

void find_exit_edge(const TriangleMesh<double>& mesh, int triangle, const RowVector<double>& P, RowVector<double>& N,
                    const std::vector<double>& alpha, int& which_edge) {
  // Candidates are tried in corner order, and the first edge that intersects wins.
  for (int e : candidate_exit_edges(alpha)) {
    const RowVector<double> from = mesh.V.row(mesh.F(triangle, e));
    const RowVector<double> to = mesh.V.row(mesh.F(triangle, (e + 1) % 3));
    double out[2];
    if (segment_intersection_rows<double>(P, N, from, to, out) == 1) {
      which_edge = e;
      // out[1] is used as the parameter along from->to, so N lands on the edge itself.
      N = from + out[1] * (to - from);
      return;
    }
  }
}

void make_circle_field(double* vx, double* vy, int W, int H) {
  for (int i = 0; i < H; ++i) {
    for (int j = 0; j < W; ++j) {
      const double bx = W * 0.5 - j;
      const double by = H * 0.5 - i;
      // The 1e-9 keeps d nonzero at a vertex exactly at the centre; elsewhere the vector's length
      // is just under 1.
      const double d = std::sqrt(bx * bx + by * by) + 1e-9;
      vx[j + W * i] = by / d;
      vy[j + W * i] = -bx / d;
    }
  }
}

void field_from_arrays(DenseMatrix<double>& VF, int W, int H, const double* vx, const double* vy, const double* vz) {
  SORVANE_ASSERT(vx);
  SORVANE_ASSERT(vy);
  // Row k = j + W * i matches the layout make_circle_field writes.
  VF.resize(static_cast<Eigen::Index>(W) * H, vz ? 3 : 2);
  for (int i = 0; i < H; ++i) {
    for (int j = 0; j < W; ++j) {
      const int k = j + W * i;
      VF(k, 0) = vx[k];
      VF(k, 1) = vy[k];
      if (vz) VF(k, 2) = vz[k];
    }
  }
}

void write_trajectory_file(const std::string& path, const Trajectory& trajectory) {
  std::string text;
  for (const RowVector<double>& q : trajectory) {
    append_number(text, q(0), ' ');
    append_number(text, q(1), '\n');
  }
  write_text_file(path, text);
}

void circle_trace_demo() {
  const int W = 21, H = 18;
  RowVector<double> p(2);
  p << 10.5, 8.2;
  const int start_triangle = 341;

  DenseMatrix<double> V;
  Eigen::MatrixXi F;
  generate_grid(W, H, V, F);
  std::vector<double> vx(static_cast<size_t>(W * H)), vy(static_cast<size_t>(W * H));
  std::cout << "generate circle field!\n";
  make_circle_field(vx.data(), vy.data(), W, H);
  DenseMatrix<double> VF;
  field_from_arrays(VF, W, H, vx.data(), vy.data(), nullptr);
  const TriangleMesh<double> vField(V, F, VF, 0);

  Trajectory trajectory;
  trace_trajectory(vField, start_triangle, p, trajectory, true);  // files are written whatever it returns

  write_points_file(mesh_output_path("points.txt"), V, VF);
  write_triangles_file(mesh_output_path("triangles.txt"), F);
  write_trajectory_file(mesh_output_path("trajectory.txt"), trajectory);
}

void barycentric_demo() {
  RowVector<double> a(3), b(3), c(3), p(3);
  a << 1.0, 0.0, 0.0;
  b << 0.0, 1.0, 0.0;
  c << 0.0, 0.0, 1.0;
  p << 1.0 / 3.0, 1.0 / 3.0, 1.0 / 3.0;
  std::vector<double> alpha(3);
  barycentric<double>(p, a, b, c, alpha);
  // p is the triangle's centroid, so each printed coordinate is about 1/3.
  std::cout << alpha[0] << ", " << alpha[1] << ", " << alpha[2] << "\n";
}
