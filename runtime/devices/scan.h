// Character input for the number readers.
#pragma once

#include <cstdint>

namespace rt {

inline constexpr int32_t end_of_input = 26;

// The next character of the current device for a number reader. A device
// without input (its handler is dumio) or out of range gives the
// end-of-input mark at once, so that a reader ends instead of waiting for a
// digit that never comes; out of range still raises run-time error 3.
int32_t scan_char();

}  // namespace rt
