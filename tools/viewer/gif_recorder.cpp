#include "gif_recorder.h"

#include <algorithm>
#include <unordered_map>

#include "fb_convert.h"
#include "scale.h"

namespace viewer {
namespace {

constexpr int max_codes = 4096;

void put16(std::vector<uint8_t>& out, int v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

int table_bits(size_t colours) {
  int bits = 1;
  while ((size_t{1} << bits) < colours) ++bits;
  return bits;
}

// GIF's variable-length LZW, codes packed from the low bit up into blocks
// of at most 255 bytes.
class lzw_writer {
 public:
  lzw_writer(std::vector<uint8_t>& out, int min_bits) : out_(out), min_bits_(min_bits) {
    out_.push_back(static_cast<uint8_t>(min_bits));
    reset();
    emit(clear_code());
  }
  void add(uint8_t index) {
    if (prefix_ < 0) {
      prefix_ = index;
      return;
    }
    const uint32_t key = static_cast<uint32_t>(prefix_) << 8 | index;
    if (auto it = table_.find(key); it != table_.end()) {
      prefix_ = it->second;
      return;
    }
    emit(prefix_);
    if (next_ < max_codes) {
      table_[key] = next_++;
      if (next_ > (1 << bits_) && bits_ < 12) ++bits_;
    } else {
      emit(clear_code());
      reset();
    }
    prefix_ = index;
  }
  void finish() {
    if (prefix_ >= 0) emit(prefix_);
    // The decoder adds its entry for that last code before it reads the end
    // code, and may widen its codes for it.
    if (next_ == (1 << bits_) && bits_ < 12) ++bits_;
    emit(clear_code() + 1);  // end of information
    if (nbits_ > 0) block_.push_back(static_cast<uint8_t>(acc_));
    flush_block();
    out_.push_back(0);
  }

 private:
  int clear_code() const { return 1 << min_bits_; }
  void reset() {
    table_.clear();
    next_ = clear_code() + 2;
    bits_ = min_bits_ + 1;
  }
  void emit(int code) {
    acc_ |= static_cast<uint32_t>(code) << nbits_;
    nbits_ += bits_;
    while (nbits_ >= 8) {
      block_.push_back(static_cast<uint8_t>(acc_));
      acc_ >>= 8;
      nbits_ -= 8;
      if (block_.size() == 255) flush_block();
    }
  }
  void flush_block() {
    if (block_.empty()) return;
    out_.push_back(static_cast<uint8_t>(block_.size()));
    out_.insert(out_.end(), block_.begin(), block_.end());
    block_.clear();
  }
  std::vector<uint8_t>& out_;
  std::vector<uint8_t> block_;
  std::unordered_map<uint32_t, int> table_;
  int min_bits_, bits_ = 0, next_ = 0, prefix_ = -1;
  uint32_t acc_ = 0;
  int nbits_ = 0;
};

// A fixed 6 x 7 x 6 colour cube for frames with more than 255 colours.
uint8_t cube_index(uint32_t rgb) {
  return static_cast<uint8_t>((red(rgb) * 6 / 256) * 42 + (green(rgb) * 7 / 256) * 6 +
                              blue(rgb) * 6 / 256);
}
uint32_t cube_colour(int i) {
  auto level = [](int v, int n) { return static_cast<uint32_t>(v * 255 / (n - 1)); };
  return level(i / 42, 6) << 16 | level(i / 6 % 7, 7) << 8 | level(i % 6, 6);
}

}  // namespace

gif_recorder::gif_recorder(const std::string& path, int width, int height)
    : width_(width), height_(height) {
  if (width <= 0 || height <= 0 || width > 65535 || height > 65535) return;
  if (!out_.open(path)) return;
  file_ = out_.stream();
  std::vector<uint8_t> head = {'G', 'I', 'F', '8', '9', 'a'};
  put16(head, width);
  put16(head, height);
  head.insert(head.end(), {0x00, 0, 0});  // no global colour table
  // Loop for ever.
  head.insert(head.end(), {0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3,
                           1, 0, 0, 0});
  failed_ = std::fwrite(head.data(), 1, head.size(), file_) != head.size();
  previous_ = {width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height, 0)};
}

gif_recorder::~gif_recorder() {
  if (file_) finish(pending_.start_ms + 100);
}

picture gif_recorder::fitted(const picture& screen) const {
  if (screen.width == width_ && screen.height == height_) return screen;
  const placement p = place_centred(screen.width, screen.height, width_, height_);
  const picture shown = resample(screen, p.width, p.height);
  picture out{width_, height_, std::vector<uint32_t>(static_cast<size_t>(width_) * height_, 0)};
  for (int y = 0; y < p.height; ++y)
    std::copy_n(&shown.rgb[static_cast<size_t>(y) * p.width], p.width,
                &out.rgb[static_cast<size_t>(y + p.top) * width_ + p.left]);
  return out;
}

gif_recorder::frame gif_recorder::difference(const picture& now) const {
  // The first frame is the whole screen: nothing lies under it but the
  // page the picture is shown on.
  const bool whole = !have_pending_;
  int x0 = whole ? 0 : width_, y0 = whole ? 0 : height_;
  int x1 = whole ? width_ - 1 : -1, y1 = whole ? height_ - 1 : -1;
  for (int y = 0; y < height_ && !whole; ++y)
    for (int x = 0; x < width_; ++x)
      if (now.at(x, y) != previous_.at(x, y)) {
        x0 = std::min(x0, x), x1 = std::max(x1, x);
        y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
  frame f;
  if (x1 < 0) return f;  // nothing changed
  // Unchanged pixels are left transparent, over the frames before.
  auto unchanged = [&](int x, int y) { return !whole && now.at(x, y) == previous_.at(x, y); };
  f.left = x0, f.top = y0, f.width = x1 - x0 + 1, f.height = y1 - y0 + 1;

  std::unordered_map<uint32_t, uint8_t> index;
  bool exact = true;
  for (int y = y0; y <= y1 && exact; ++y)
    for (int x = x0; x <= x1; ++x) {
      const uint32_t c = now.at(x, y);
      if (unchanged(x, y) || index.count(c)) continue;
      if (index.size() == 255) {
        exact = false;
        break;
      }
      index[c] = static_cast<uint8_t>(f.palette.size());
      f.palette.push_back(c);
    }
  if (exact && !whole) {
    f.transparent = static_cast<int>(f.palette.size());
    f.palette.push_back(0);
  } else if (!exact) {
    f.palette.clear();
    for (int i = 0; i < 252; ++i) f.palette.push_back(cube_colour(i));
  }
  f.indices.reserve(static_cast<size_t>(f.width) * f.height);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const uint32_t c = now.at(x, y);
      if (!exact)
        f.indices.push_back(cube_index(c));
      else
        f.indices.push_back(unchanged(x, y) ? static_cast<uint8_t>(f.transparent) : index[c]);
    }
  return f;
}

void gif_recorder::add(const picture& screen, int64_t time_ms) {
  if (!file_ || screen.empty()) return;
  picture now = fitted(screen);
  frame f = difference(now);
  if (f.width == 0) return;  // the pending frame just lasts longer
  f.start_ms = time_ms;
  if (have_pending_) write_frame(pending_, time_ms);
  pending_ = std::move(f);
  have_pending_ = true;
  previous_ = std::move(now);
}

void gif_recorder::write_frame(const frame& f, int64_t end_ms) {
  std::vector<uint8_t> out;
  const int delay = static_cast<int>(std::clamp<int64_t>((end_ms - f.start_ms + 5) / 10, 2, 65535));
  // Graphic control: leave the frame in place, transparency when used.
  for (int b : {0x21, 0xF9, 4, 4 | (f.transparent >= 0 ? 1 : 0)})
    out.push_back(static_cast<uint8_t>(b));
  put16(out, delay);
  out.push_back(static_cast<uint8_t>(std::max(f.transparent, 0)));
  out.push_back(0);
  // Image descriptor with a local colour table.
  const int bits = table_bits(f.palette.size());
  out.push_back(0x2C);
  put16(out, f.left);
  put16(out, f.top);
  put16(out, f.width);
  put16(out, f.height);
  out.push_back(static_cast<uint8_t>(0x80 | (bits - 1)));
  for (int i = 0; i < (1 << bits); ++i) {
    const uint32_t c = i < static_cast<int>(f.palette.size()) ? f.palette[i] : 0;
    out.insert(out.end(), {red(c), green(c), blue(c)});
  }
  lzw_writer lzw(out, std::max(2, bits));
  for (uint8_t i : f.indices) lzw.add(i);
  lzw.finish();
  if (std::fwrite(out.data(), 1, out.size(), file_) != out.size()) failed_ = true;
}

bool gif_recorder::finish(int64_t end_ms) {
  if (!file_) return false;
  if (have_pending_) write_frame(pending_, end_ms);
  have_pending_ = false;
  if (std::fputc(0x3B, file_) == EOF) failed_ = true;
  failed_ = failed_ || !out_.keep();  // a broken recording leaves the path alone
  file_ = nullptr;
  return !failed_;
}

}  // namespace viewer
