/*
 * Hands the command line to VERedavMain and returns its result as the exit status.
 */
#include "veredav/admin/app/Program.h"

int main(int argc, char** argv) { return vrd::VERedavMain(argc, argv); }
