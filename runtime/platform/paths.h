// Where the run-time finds the operating system's devices. Each path has a
// default and can be replaced through the environment, so that tests feed a
// file or pipe where the device would be and users can pick another device.
#pragma once

namespace rt {

const char* framebuffer_path();  // FRAMEBUFFER, default /dev/fb0
const char* input_folder();      // RT_INPUT_DIR, default /dev/input: where keyboards are sought
const char* mouse_path();        // RT_MOUSE, default /dev/input/mice
const char* printer_path();      // RT_PRINTER, default /dev/usb/lp0

}  // namespace rt
