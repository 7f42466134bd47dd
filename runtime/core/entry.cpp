// The library's process entry. Kept alone in its object so that programs
// with a main of their own (the unit tests) do not pull it in.
#include "core/core.h"
#include "runtime.h"

int main(int argc, char** argv) { return rt::run(argc, argv, &progrm); }
