// Reads an animated GIF back into its frames, as a viewer composes them
// (frames left in place, transparent pixels showing what was there), so
// the tests can check what the recorder wrote. A pixel no frame has
// painted yet shows the page behind the picture: the reader notes whether
// any is left.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "picture.h"

namespace tools_test {

// Decodes a GIF into full pictures, one for each stored frame. The constructor loads the file, and
// read walks through it once from front to back: header and global colours, then blocks until the
// trailer. Control extensions set the delay and transparent index for the image that follows; lzw
// unpacks the image's indices, which are painted onto a canvas shared by all frames. Every reader
// method advances the same position, so calls must follow the order of the file, and malformed
// data ends in an exception.
struct gif_frame {
  viewer::picture screen;  // the whole canvas after the frame
  bool opaque = false;     // every pixel of the canvas painted by now
  int delay_cs = 0;
  int left = 0, top = 0, width = 0, height = 0;  // the part the frame stored
};

struct gif_file {
  int width = 0, height = 0;
  bool loops = false;
  std::vector<gif_frame> frames;
};

class gif_reader {
 public:
  // A file that cannot be opened leaves no bytes, and read then throws at its first one.
  explicit gif_reader(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    bytes_.assign(std::istreambuf_iterator<char>(in), {});
  }

  gif_file read() {
    gif_file g;
    if (take(6) != "GIF89a") throw std::runtime_error("not a GIF89a file");
    g.width = u16();
    g.height = u16();
    const int flags = u8();
    // Skips the background colour and the pixel aspect ratio.
    u8(), u8();
    std::vector<uint32_t> global;
    if (flags & 0x80) global = table(flags & 7);
    viewer::picture canvas{g.width, g.height,
                           std::vector<uint32_t>(static_cast<size_t>(g.width) * g.height, 0)};
    std::vector<bool> painted(canvas.rgb.size(), false);
    // Counts down as pixels are first painted, so telling whether a frame is opaque needs no scan.
    size_t unpainted = painted.size();
    int delay = 0, transparent = -1;
    for (;;) {
      const int kind = u8();
      if (kind == 0x3B) return g;
      if (kind == 0x21) {
        const int label = u8();
        // Read for every label, so that extensions of no interest are skipped too.
        std::string data = blocks();
        if (label == 0xF9 && data.size() == 4) {
          delay = static_cast<uint8_t>(data[1]) | static_cast<uint8_t>(data[2]) << 8;
          // -1 equals no index, so without the flag every pixel of the frame is painted.
          transparent = (data[0] & 1) ? static_cast<uint8_t>(data[3]) : -1;
        }
        if (label == 0xFF && data.rfind("NETSCAPE2.0", 0) == 0) g.loops = true;
        continue;
      }
      if (kind != 0x2C) throw std::runtime_error("unknown block");
      gif_frame f;
      // The comma operator fixes the order of these reads, which must match the file.
      f.left = u16(), f.top = u16(), f.width = u16(), f.height = u16();
      const int iflags = u8();
      const std::vector<uint32_t> colours = (iflags & 0x80) ? table(iflags & 7) : global;
      const int min_bits = u8();
      const std::vector<uint8_t> indices = lzw(blocks(), min_bits, f.width * f.height);
      for (int i = 0; i < f.width * f.height; ++i) {
        if (indices[i] == transparent) continue;
        // Turns an index within the frame into one on the canvas: for a frame 1 wide at (7, 10) on
        // 40 columns, i = 3 is row 13, column 7, so 527.
        const size_t at = static_cast<size_t>(f.top + i / f.width) * g.width + f.left + i % f.width;
        // at() throws for a position past the canvas before painted is touched.
        canvas.rgb.at(at) = colours.at(indices[i]);
        if (!painted[at]) painted[at] = true, --unpainted;
      }
      // A copy, as later frames go on painting the same canvas.
      f.screen = canvas;
      f.opaque = unpainted == 0;
      f.delay_cs = delay;
      g.frames.push_back(f);
    }
  }

 private:
  int u8() {
    if (at_ >= bytes_.size()) throw std::runtime_error("file ends early");
    // Through uint8_t, or bytes from 0x80 up could come out negative.
    return static_cast<uint8_t>(bytes_[at_++]);
  }
  int u16() { return u8() | u8() << 8; }
  std::string take(size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += static_cast<char>(u8());
    return s;
  }
  std::vector<uint32_t> table(int bits) {
    std::vector<uint32_t> t;
    // The size field n stands for 2 << n colours: 0 gives 2 and 7 gives 256.
    for (int i = 0; i < (2 << bits); ++i) {
      uint32_t r = u8(), gr = u8(), b = u8();
      t.push_back(r << 16 | gr << 8 | b);
    }
    return t;
  }
  std::string blocks() {
    std::string data;
    // Each block starts with its length, and a length of zero ends the chain.
    for (int n = u8(); n; n = u8()) data += take(n);
    return data;
  }
  static std::vector<uint8_t> lzw(const std::string& data, int min_bits, int count) {
    const int clear = 1 << min_bits, end = clear + 1;
    std::vector<std::vector<uint8_t>> dict;
    int bits = min_bits + 1;
    auto reset = [&] {
      // Two empty entries hold the places of the clear and end codes, so with min_bits 8 the first
      // new string gets code 258.
      dict.assign(clear + 2, {});
      for (int i = 0; i < clear; ++i) dict[i] = {static_cast<uint8_t>(i)};
      bits = min_bits + 1;
    };
    reset();
    std::vector<uint8_t> out;
    size_t bit = 0;
    int previous = -1;
    while (bit + bits <= data.size() * 8) {
      int code = 0;
      // Codes are packed from the lowest bit up and may cross byte borders.
      for (int i = 0; i < bits; ++i, ++bit)
        code |= ((static_cast<uint8_t>(data[bit / 8]) >> (bit % 8)) & 1) << i;
      if (code == clear) {
        reset();
        // The first code after a clear has no forerunner and so adds no entry.
        previous = -1;
        continue;
      }
      if (code == end) break;
      std::vector<uint8_t> entry;
      if (code < static_cast<int>(dict.size())) {
        entry = dict[code];
      } else if (code == static_cast<int>(dict.size()) && previous >= 0) {
        // The code names the entry about to be added, which is the previous string plus its own
        // first index. With min_bits 2, three pixels of 1 come as codes 1 and 6: 6 is the table
        // size, and stands for {1, 1}.
        entry = dict[previous];
        entry.push_back(dict[previous][0]);
      } else {
        throw std::runtime_error("bad LZW code");
      }
      // A full table of 4096 stays as it is until the next clear code.
      if (previous >= 0 && dict.size() < 4096) {
        std::vector<uint8_t> added = dict[previous];
        added.push_back(entry[0]);
        dict.push_back(added);
      }
      // Codes widen once the table has used up the current width, from 9 to 10 bits at 512
      // entries, and stay at 12. One step early or late would misread all that follows.
      if (static_cast<int>(dict.size()) == (1 << bits) && bits < 12) ++bits;
      out.insert(out.end(), entry.begin(), entry.end());
      previous = code;
    }
    // Guarantees read one index for each pixel of the frame.
    if (static_cast<int>(out.size()) != count) throw std::runtime_error("wrong pixel count");
    return out;
  }

  std::string bytes_;
  size_t at_ = 0;
};

}  // namespace tools_test
