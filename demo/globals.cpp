// The global variables of the application, in the level-0 frame.
#include "demo.h"

namespace demo {

void makeglobals() {
  intr3(global::words * 4);
  rt::mkarray(100, 1, 4, rt::level<0>() + global::values);
}

}  // namespace demo
