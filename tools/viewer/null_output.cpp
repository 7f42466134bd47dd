/*
 * Filters console bytes through text_ and writes the result to descriptor 1.
 */
#include "output.h"
#include "write_fully.h"

namespace viewer {

void null_output::console(std::string_view bytes) { write_fully(1, text_.feed(bytes)); }

}  // namespace viewer
