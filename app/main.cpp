/*
 * Hands the command line to run_glut and returns its result as the exit status.
 */
#include "app/window.h"

int main(int argc, char** argv) { return run_glut(argc, argv); }
