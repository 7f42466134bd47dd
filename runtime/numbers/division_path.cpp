// The choice of division at start-up. The constructor runs before main and
// before any test, so every division of the process takes one path.
#include "numbers/division_path.h"

#include <sys/auxv.h>

#include <cstdlib>
#include <cstring>

namespace {

// Tests and benchmarks run the software division on a processor that has a
// divider by setting RT_DIVISION=software.
bool software_asked() {
  const char* setting = std::getenv("RT_DIVISION");
  return setting && std::strcmp(setting, "software") == 0;
}

// Every x86-64 and AArch64 processor divides; on 32-bit ARM the kernel
// tells (Cortex-A7 and later do, the ARM1176 of the Pi Zero and Pi 1 does
// not).
bool processor_divides() {
#if defined(__arm__)
  return (getauxval(AT_HWCAP) & HWCAP_ARM_IDIVA) != 0;
#elif defined(__x86_64__) || defined(__aarch64__)
  return true;
#else
  return false;
#endif
}

}  // namespace

extern "C" {

// Software until the constructor below has chosen.
#if defined(__arm__)
rt_division_entries rt_division = {rt_udivmod_software, rt_sdivx_software};
#else
bool rt_division_in_software = true;
#endif

}  // extern "C"

[[gnu::constructor]] static void choose_division() {
  const bool hardware = processor_divides() && !software_asked();
#if defined(__arm__)
  if (hardware) rt_division = {rt_udivmod_hardware, rt_sdivx_hardware};
#else
  rt_division_in_software = !hardware;
#endif
}

namespace rt {

bool division_in_hardware() {
#if defined(__arm__)
  return rt_division.udivmod == rt_udivmod_hardware;
#else
  return !rt_division_in_software;
#endif
}

}  // namespace rt
