// A library that exports names a program could also choose, beside allowed
// ones: the check of exported names must list exactly the foreign ones.
#include <cstdint>

uint8_t inbuf[16];
namespace vscreen {
int32_t magic = 1;
}
extern "C" int32_t intr7(int32_t device) { return device + inbuf[0] + vscreen::magic; }
namespace rt {
int32_t allowed;
}
