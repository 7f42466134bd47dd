// Hello: a greeting on the console, then a framed one on an 800 x 600,
// 256-colour screen. After the body returns, the run-time waits for a key and
// gives the screen its start-up mode back.
#include <pirt/runtime.h>

extern "C" int32_t progrm() {
  // Before the mode set clears the terminal.
  intr12a(0, "Hello from device 0, pirt " PIRT_VERSION "\r\n");
  intr45(0x103);
  intr43(300, 280);  // the pen; each line runs from it to the point given
  intr42(500, 280, 14);
  intr42(500, 320, 14);
  intr42(300, 320, 14);
  intr42(300, 280, 14);
  intr43(348, 294);
  intr12a(6, "Hello, screen");  // device 6: text at the pen
  return 0;
}
