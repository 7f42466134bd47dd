// The library's process entry. Kept alone in its object so that programs
// with a main of their own (the unit tests, or an application that calls
// rt_main itself) do not pull it in.
#include "runtime.h"

int main(int argc, char** argv) { return rt_main(argc, argv, &progrm); }
