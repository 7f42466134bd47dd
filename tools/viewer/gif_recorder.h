// Records pictures as an animated GIF that loops. The first frame holds
// the whole picture, opaque; each later one stores only the rectangle that
// changed, with unchanged pixels transparent, so a run of small changes
// stays small and every frame still shows the whole screen. Pictures of another size than the first
// are fitted into the first one's size, centred.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "output_file.h"
#include "picture.h"

struct GifFileType;  // giflib's encoder state

namespace viewer {

// Whether this vscreen can record: builds without giflib link no_gif.cpp,
// whose recorder opens nothing.
extern const bool gif_built;

class gif_recorder {
 public:
  // Opens path for writing; ok() tells whether that worked.
  gif_recorder(const std::string& path, int width, int height);
  ~gif_recorder();
  gif_recorder(const gif_recorder&) = delete;
  gif_recorder& operator=(const gif_recorder&) = delete;

  bool ok() const { return file_ != nullptr; }
  // Adds a picture shown from time_ms on (milliseconds from any fixed start).
  void add(const picture& screen, int64_t time_ms);
  // Writes the last frame and the trailer; the destructor does it too.
  // False when a write failed.
  bool finish(int64_t end_ms);

 private:
  struct frame {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<uint32_t> palette;
    std::vector<uint8_t> indices;
    int transparent = -1;
    int64_t start_ms = 0;
  };
  picture fitted(const picture& screen) const;
  frame difference(const picture& now) const;
  void write_frame(const frame& f, int64_t end_ms);

  output_file out_;
  std::FILE* file_ = nullptr;   // out_'s stream while the recording is open
  GifFileType* gif_ = nullptr;  // giflib's encoder, writing into file_
  int width_, height_;
  picture previous_;  // the last picture added, fitted
  frame pending_;     // waits for its length, known when the next one comes
  bool have_pending_ = false;
  bool failed_ = false;
};

}  // namespace viewer
