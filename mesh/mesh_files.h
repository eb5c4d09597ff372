// The mesh and field text files shared by the design tool and the tracing
// demonstration: "python_ex/points.txt" (x y vx vy per vertex) and
// "python_ex/triangles.txt" (three vertex numbers per triangle), in the
// stream's default number format.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "mesh/file_report.h"
#include "mesh/types.h"

// The folder the mesh files go to, relative to the working directory.
inline const char* mesh_output_folder() { return "python_ex"; }

// Path of `name` inside the output folder; creates the folder when missing.
inline std::string mesh_output_path(const std::string& name) {
  std::error_code ignored;
  std::filesystem::create_directories(mesh_output_folder(), ignored);
  return std::string(mesh_output_folder()) + "/" + name;
}

// Opens `path` for writing (truncating); reports on standard error when it cannot.
inline bool open_output_file(std::ofstream& out, const std::string& path) {
  out.open(path);
  if (out.is_open()) return true;
  report_unwritable_file(path);
  return false;
}

// One line per row of V: x y of the vertex, then the first two field components.
template <typename T>
void write_points_file(const std::string& path, const DenseMatrix<T>& V, const DenseMatrix<T>& VF) {
  std::ofstream oF;
  if (!open_output_file(oF, path)) return;
  for (Eigen::Index i = 0; i < V.rows(); ++i)
    oF << V(i, 0) << " " << V(i, 1) << " " << VF(i, 0) << " " << VF(i, 1) << "\n";
}

// One line per triangle: its three vertex numbers.
inline void write_triangles_file(const std::string& path, const Eigen::MatrixXi& F) {
  std::ofstream oFt;
  if (!open_output_file(oFt, path)) return;
  for (Eigen::Index i = 0; i < F.rows(); ++i) oFt << F(i, 0) << " " << F(i, 1) << " " << F(i, 2) << "\n";
}
