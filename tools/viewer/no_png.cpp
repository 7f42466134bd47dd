// A build without libpng: no PNG file is written (the options refuse --png).
#include "png_file.h"

namespace viewer {

const bool png_built = false;

bool write_png(const picture&, const std::string&) { return false; }

}  // namespace viewer
