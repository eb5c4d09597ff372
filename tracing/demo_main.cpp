// sorvane-demo: runs one of the tracing demonstrations, chosen by name.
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
    circle_trace_demo();
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "barycentric") == 0) {
    barycentric_demo();
    return 0;
  }
  print_usage();
  return 2;
}
