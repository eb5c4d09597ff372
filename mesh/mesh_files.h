// The mesh and field text files shared by the design tool and the tracing
// demonstration: "python_ex/points.txt" (x y vx vy per vertex) and
// "python_ex/triangles.txt" (three vertex numbers per triangle), in the
// stream's default number format.
#pragma once

#include <cstdio>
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

// Closes `out`, written to `path`; reports on standard error when a write or
// the close failed (a full disk). True when every byte went through.
inline bool close_output_file(std::ofstream& out, const std::string& path) {
  out.close();
  if (!out.fail()) return true;
  report_unwritable_file(path);
  return false;
}

// Appends a number as the stream's default format writes it (six significant
// digits, "%g"), then `end` (a blank or a newline).
inline void append_number(std::string& text, double value, char end) {
  char buffer[32];
  const int n = std::snprintf(buffer, sizeof buffer, "%g", value);
  text.append(buffer, static_cast<size_t>(n));
  text += end;
}

inline void append_number(std::string& text, int value, char end) {
  char buffer[16];
  const int n = std::snprintf(buffer, sizeof buffer, "%d", value);
  text.append(buffer, static_cast<size_t>(n));
  text += end;
}

// Writes `text` to `path` (truncating); reports on standard error, once, when
// the file cannot be opened or written.
inline void write_text_file(const std::string& path, const std::string& text) {
  std::ofstream out;
  if (!open_output_file(out, path)) return;
  out << text;
  close_output_file(out, path);
}

// One line per row of V: x y of the vertex, then the first two field components.
template <typename T>
void write_points_file(const std::string& path, const DenseMatrix<T>& V, const DenseMatrix<T>& VF) {
  std::string text;
  text.reserve(static_cast<size_t>(V.rows()) * 48);
  for (Eigen::Index i = 0; i < V.rows(); ++i) {
    append_number(text, static_cast<double>(V(i, 0)), ' ');
    append_number(text, static_cast<double>(V(i, 1)), ' ');
    append_number(text, static_cast<double>(VF(i, 0)), ' ');
    append_number(text, static_cast<double>(VF(i, 1)), '\n');
  }
  write_text_file(path, text);
}

// One line per triangle: its three vertex numbers.
inline void write_triangles_file(const std::string& path, const Eigen::MatrixXi& F) {
  std::string text;
  text.reserve(static_cast<size_t>(F.rows()) * 16);
  for (Eigen::Index i = 0; i < F.rows(); ++i) {
    append_number(text, F(i, 0), ' ');
    append_number(text, F(i, 1), ' ');
    append_number(text, F(i, 2), '\n');
  }
  write_text_file(path, text);
}
