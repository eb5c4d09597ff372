// Connectivity of a triangle list and its text cache "VTT.txt".
#pragma once

#include <vector>

#include <Eigen/Dense>

using IndexLists = std::vector<std::vector<int>>;

// Fills the incident triangles of every vertex and the triangle across every
// edge; prints one line after each half. False (and nothing touched) for an
// empty F.
bool build_connectivity(const Eigen::MatrixXi& F, IndexLists& vertex_triangles,
                        Eigen::MatrixXi& triangle_neighbors);

// For each vertex 0..max(F), the triangles that have it as a corner, ascending.
void build_vertex_triangles(const Eigen::MatrixXi& F, IndexLists& lists);

// For each vertex 0..max(F), its edge neighbours, ascending, each once.
void build_vertex_neighbors(const Eigen::MatrixXi& F, IndexLists& lists);

// neighbors(t, e): the triangle across edge e = (corner e, corner e+1) of t, or -1.
// Built by sorting the edge records once.
void build_triangle_neighbors(const Eigen::MatrixXi& F, Eigen::MatrixXi& neighbors);

// Writes the cache file; false when it cannot be opened or written.
bool write_vtt(const char* name, const IndexLists& vertex_triangles,
               const Eigen::MatrixXi& triangle_neighbors);

// Reads the cache file. The outputs are replaced only when the whole file
// parsed with non-negative counts; false otherwise. Counts are read as ints
// and storage grows only with the numbers that follow, so no count can
// overflow or ask for memory by itself.
bool read_vtt(const char* name, IndexLists& vertex_triangles, Eigen::MatrixXi& triangle_neighbors);

// Reads the cache file for the triangles F: it must hold exactly max(F) + 1
// vertex lists and F.rows() neighbour rows (checked before anything is read
// for them) and fit F (connectivity_fits). The outputs are replaced only then;
// false otherwise.
bool read_vtt_for_mesh(const char* name, const Eigen::MatrixXi& F, IndexLists& vertex_triangles,
                       Eigen::MatrixXi& triangle_neighbors);

// True when the connectivity can be F's: one list per vertex 0..max(F), one
// neighbour row of three per triangle, every listed triangle has the vertex as
// a corner, and every neighbour is -1 or another triangle that has both ends
// of the edge.
bool connectivity_fits(const Eigen::MatrixXi& F, const IndexLists& vertex_triangles,
                       const Eigen::MatrixXi& triangle_neighbors);
