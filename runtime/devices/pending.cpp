// PLACEHOLDER until the console and keyboard devices land: delete this
// file then.
#include "devices/devices.h"
#include "runtime.h"

namespace rt {
void openi0() {}                             // PLACEHOLDER
void openi1() {}                             // PLACEHOLDER
int32_t chin0() { return readstd(); }        // PLACEHOLDER
int32_t chin1() { return readstd(); }        // PLACEHOLDER
void conout(int32_t ch) { putcharnow(ch); }  // PLACEHOLDER
}  // namespace rt
