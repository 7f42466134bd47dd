// Reads an animated GIF back through giflib and composes its frames as a
// viewer shows them (frames left in place, transparent pixels showing what
// was there), so the tests can check what the recorder wrote. A pixel no
// frame has painted yet shows the page behind the picture: the reader notes
// whether any is left.
#pragma once

#include <gif_lib.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "picture.h"

namespace tools_test {

struct gif_frame {
  viewer::picture screen;  // the whole canvas after the frame
  bool opaque = false;     // every pixel of the canvas painted by now
  int delay_cs = 0;
  int left = 0, top = 0, width = 0, height = 0;  // the part the frame stored
};

struct gif_file {
  std::string version;  // "GIF89a"
  int width = 0, height = 0;
  bool loops = false;  // for ever
  std::vector<gif_frame> frames;
};

// The application extension "NETSCAPE2.0" with a loop count of 0.
inline bool loops_for_ever(const SavedImage& first) {
  for (int i = 0; i + 1 < first.ExtensionBlockCount; ++i) {
    const ExtensionBlock& b = first.ExtensionBlocks[i];
    const ExtensionBlock& data = first.ExtensionBlocks[i + 1];
    if (b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount == 11 &&
        std::memcmp(b.Bytes, "NETSCAPE2.0", 11) == 0 && data.Function == CONTINUE_EXT_FUNC_CODE &&
        data.ByteCount == 3 && data.Bytes[0] == 1 && data.Bytes[1] == 0 && data.Bytes[2] == 0)
      return true;
  }
  return false;
}

inline gif_file read_gif(const std::string& path) {
  gif_file g;
  {
    std::ifstream in(path, std::ios::binary);
    char signature[6] = {};
    in.read(signature, sizeof signature);
    g.version.assign(signature, static_cast<size_t>(in.gcount()));
  }
  int error = 0;
  auto close = [](GifFileType* f) { DGifCloseFile(f, nullptr); };
  std::unique_ptr<GifFileType, decltype(close)> gif(DGifOpenFileName(path.c_str(), &error), close);
  if (!gif)
    throw std::runtime_error(std::string("giflib cannot open the file: ") + GifErrorString(error));
  if (DGifSlurp(gif.get()) == GIF_ERROR)
    throw std::runtime_error(std::string("giflib cannot read the file: ") +
                             GifErrorString(gif->Error));
  g.width = gif->SWidth;
  g.height = gif->SHeight;
  g.loops = gif->ImageCount > 0 && loops_for_ever(gif->SavedImages[0]);
  viewer::picture canvas{g.width, g.height,
                         std::vector<uint32_t>(static_cast<size_t>(g.width) * g.height, 0)};
  std::vector<bool> painted(canvas.rgb.size(), false);
  size_t unpainted = painted.size();
  for (int n = 0; n < gif->ImageCount; ++n) {
    const SavedImage& image = gif->SavedImages[n];
    const GifImageDesc& d = image.ImageDesc;
    GraphicsControlBlock control{};
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(gif.get(), n, &control);
    const ColorMapObject* colours = d.ColorMap ? d.ColorMap : gif->SColorMap;
    if (!colours) throw std::runtime_error("a frame without a colour table");
    if (d.Left + d.Width > g.width || d.Top + d.Height > g.height)
      throw std::runtime_error("a frame outside the picture");
    gif_frame f;
    f.left = d.Left, f.top = d.Top, f.width = d.Width, f.height = d.Height;
    for (int i = 0; i < d.Width * d.Height; ++i) {
      const int index = image.RasterBits[i];
      if (index == control.TransparentColor) continue;
      if (index >= colours->ColorCount)
        throw std::runtime_error("an index outside the colour table");
      const GifColorType& c = colours->Colors[index];
      const size_t at = static_cast<size_t>(d.Top + i / d.Width) * g.width + d.Left + i % d.Width;
      canvas.rgb[at] = uint32_t{c.Red} << 16 | uint32_t{c.Green} << 8 | c.Blue;
      if (!painted[at]) painted[at] = true, --unpainted;
    }
    f.screen = canvas;
    f.opaque = unpainted == 0;
    f.delay_cs = control.DelayTime;
    g.frames.push_back(f);
  }
  return g;
}

}  // namespace tools_test
