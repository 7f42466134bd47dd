// The device table: five tables of nine handlers, one entry per device
// number, and the no-operation handler that fills the unused entries.
#pragma once

#include <array>
#include <cstdint>
#include <type_traits>

namespace rt {

using open_handler = void (*)();  // open for input, open for output, close
using in_handler = int32_t (*)();
using out_handler = void (*)(int32_t);

inline constexpr int device_count = 9;

// Does nothing and gives 0; one instance per handler signature.
template <typename Result = void, typename... Args>
Result dumio(Args...) {
  if constexpr (!std::is_void_v<Result>) return Result{};
}

extern const std::array<open_handler, device_count> openit;
extern const std::array<open_handler, device_count> openot;
extern const std::array<in_handler, device_count> chint;
extern const std::array<out_handler, device_count> choutt;
extern const std::array<open_handler, device_count> closet;

// True when the current device is in range for input and its input
// handler delivers characters (is not dumio).
bool has_input();

// Run-time error 3, the common failure of the dispatch; gives 3 when the
// application has switched the trap off.
int32_t ioerr();

}  // namespace rt
