// What the processor and kernel give the run-time: the page size of its
// mappings and the division it chose at start-up.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "checks.h"
#include "numbers/division_path.h"

namespace check {

void check_processor(report& r) {
  const long page = sysconf(_SC_PAGESIZE);
  r.found("page size", std::to_string(page) + " bytes" +
                           (page > 4096 ? ", as on the Pi 5: the run-time maps by it" : ""));
  if (rt::division_in_hardware()) {
    r.found("division", "the processor's divide instruction");
    return;
  }
  const char* setting = std::getenv("RT_DIVISION");
  if (setting && std::strcmp(setting, "software") == 0)
    r.found("division", "in software, as RT_DIVISION=software asks");
  else
    r.found("division",
            "in software: this processor has no divide instruction (as the ARM1176 "
            "of the Pi Zero and Pi 1)");
}

}  // namespace check
