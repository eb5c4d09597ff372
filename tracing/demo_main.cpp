// sorvane-demo: runs one of the tracing demonstrations, chosen by name.
// Exit status: 0; 1 when a file the demonstration writes could not be written
// (each such file is reported on standard error); 2 for a usage error.
#include <cstring>
#include <iostream>

#include "tracing/tracing.h"

namespace {

void print_usage() {
  std::cerr << "usage: sorvane-demo circle|barycentric\n"
               "  circle       trace a streamline of the circle field; writes python_ex/points.txt,\n"
               "               python_ex/triangles.txt, python_ex/trajectory.txt and VTT.txt\n"
               "  barycentric  print the barycentric coordinates of the centre of a triangle in space\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "circle") == 0) {
    const int reports_before = unwritable_file_reports();
    circle_trace_demo();
    return unwritable_file_reports() == reports_before ? 0 : 1;
  }
  if (argc == 2 && std::strcmp(argv[1], "barycentric") == 0) {
    barycentric_demo();
    return 0;
  }
  print_usage();
  return 2;
}
