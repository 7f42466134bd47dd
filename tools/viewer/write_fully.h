// Writes all of a text to a descriptor, giving up when the descriptor does.
#pragma once

#include <string_view>

namespace viewer {

void write_fully(int fd, std::string_view bytes);

}  // namespace viewer
