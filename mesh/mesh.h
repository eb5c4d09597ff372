// The mesh subsystem: TriangleMesh and the plane geometry on it.
#pragma once

#include "mesh/barycentric.h"
#include "mesh/check.h"
#include "mesh/connectivity.h"
#include "mesh/field_interpolation.h"
#include "mesh/grid.h"
#include "mesh/mesh_files.h"
#include "mesh/segment.h"
#include "mesh/triangle_around_vertex.h"
#include "mesh/triangle_mesh.h"
#include "mesh/walk.h"
