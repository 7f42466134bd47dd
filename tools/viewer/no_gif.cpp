// A build without giflib: the recorder opens nothing (the options refuse
// --record).
#include "gif_recorder.h"

namespace viewer {

const bool gif_built = false;

gif_recorder::gif_recorder(const std::string&, int width, int height)
    : width_(width), height_(height) {}
gif_recorder::~gif_recorder() = default;
void gif_recorder::add(const picture&, int64_t) {}
bool gif_recorder::finish(int64_t) { return false; }

}  // namespace viewer
