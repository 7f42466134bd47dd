#include "gif_recorder.h"

#include <gif_lib.h>

#include <algorithm>
#include <unordered_map>

#include "platform/pixel/placement.h"
#include "scale.h"

namespace viewer {
namespace {

int table_bits(size_t colours) {
  int bits = 1;
  while ((size_t{1} << bits) < colours) ++bits;
  return bits;
}

// A fixed 6 x 7 x 6 colour cube for frames with more than 255 colours.
uint8_t cube_index(uint32_t rgb) {
  // Red counts in steps of 42 (7 x 6), green in steps of 6, blue in ones: white gives 5 * 42 + 6 *
  // 6 + 5 = 251, the last of 252 entries.
  return static_cast<uint8_t>((red(rgb) * 6 / 256) * 42 + (green(rgb) * 7 / 256) * 6 +
                              blue(rgb) * 6 / 256);
}
uint32_t cube_colour(int i) {
  auto level = [](int v, int n) { return static_cast<uint32_t>(v * 255 / (n - 1)); };
  return level(i / 42, 6) << 16 | level(i / 6 % 7, 7) << 8 | level(i % 6, 6);
}

int write_to(GifFileType* gif, const GifByteType* bytes, int count) {
  return static_cast<int>(
      std::fwrite(bytes, 1, static_cast<size_t>(count), static_cast<std::FILE*>(gif->UserData)));
}

}  // namespace

const bool gif_built = true;

gif_recorder::gif_recorder(const std::string& path, int width, int height)
    : width_(width), height_(height) {
  if (width <= 0 || height <= 0 || width > 65535 || height > 65535) return;
  if (!out_.open(path)) return;
  file_ = out_.stream();
  // giflib encodes into the file through write_to; the file stays ours.
  int error = 0;
  gif_ = EGifOpen(file_, write_to, &error);
  if (!gif_) {
    file_ = nullptr;  // out_ removes its private file
    return;
  }
  // No global colour table: every frame brings its own.
  EGifSetGifVersion(gif_, true);
  if (EGifPutScreenDesc(gif_, width, height, 8, 0, nullptr) == GIF_ERROR) failed_ = true;
  // Loop for ever.
  static const GifByteType loop[] = {1, 0, 0};
  if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
      EGifPutExtensionBlock(gif_, 11, "NETSCAPE2.0") == GIF_ERROR ||
      EGifPutExtensionBlock(gif_, sizeof loop, loop) == GIF_ERROR ||
      EGifPutExtensionTrailer(gif_) == GIF_ERROR)
    failed_ = true;
  previous_ = {width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height, 0)};
}

gif_recorder::~gif_recorder() {
  // The end time is unknown here, so the last frame lasts 100 ms.
  if (file_) finish(pending_.start_ms + 100);
}

picture gif_recorder::fitted(const picture& screen) const {
  if (screen.width == width_ && screen.height == height_) return screen;
  const rt::pixel::placement p =
      rt::pixel::place(static_cast<uint32_t>(screen.width), static_cast<uint32_t>(screen.height),
                       static_cast<uint32_t>(width_), static_cast<uint32_t>(height_));
  const int w = static_cast<int>(p.width), h = static_cast<int>(p.height);
  const picture shown = resample(screen, w, h);
  picture out{width_, height_, std::vector<uint32_t>(static_cast<size_t>(width_) * height_, 0)};
  for (int y = 0; y < h; ++y)
    std::copy_n(&shown.rgb[static_cast<size_t>(y) * w], w,
                &out.rgb[(static_cast<size_t>(y) + p.y) * width_ + p.x]);
  return out;
}

gif_recorder::frame gif_recorder::difference(const picture& now) const {
  // The first frame is the whole screen: nothing lies under it but the
  // page the picture is shown on.
  const bool whole = !have_pending_;
  // Starts as a box turned inside out, so the first differing pixel sets all four sides; x1 still
  // at -1 means that no pixel differed.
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
      // Stopping at 255 colours leaves one of the 256 table entries for the transparent index.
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
    // With too many colours the whole rectangle is drawn from the cube, unchanged pixels included,
    // since no transparent index is set.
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
  if (failed_) return;
  // Leave the frame in place, transparency when used.
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;
  control.DelayTime =
      static_cast<int>(std::clamp<int64_t>((end_ms - f.start_ms + 5) / 10, 2, 65535));
  control.TransparentColor = f.transparent >= 0 ? f.transparent : NO_TRANSPARENT_COLOR;
  GifByteType extension[4];
  const size_t length = EGifGCBToExtension(&control, extension);
  // A local colour table of a power of two entries, the rest black.
  std::vector<GifColorType> colours(size_t{1} << table_bits(f.palette.size()),
                                    GifColorType{0, 0, 0});
  for (size_t i = 0; i < f.palette.size(); ++i)
    colours[i] = {red(f.palette[i]), green(f.palette[i]), blue(f.palette[i])};
  ColorMapObject* map = GifMakeMapObject(static_cast<int>(colours.size()), colours.data());
  if (!map ||
      EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) ==
          GIF_ERROR ||
      EGifPutImageDesc(gif_, f.left, f.top, f.width, f.height, false, map) == GIF_ERROR ||
      // giflib only reads the line.
      EGifPutLine(gif_, const_cast<GifPixelType*>(f.indices.data()),
                  static_cast<int>(f.indices.size())) == GIF_ERROR)
    failed_ = true;
  GifFreeMapObject(map);
}

bool gif_recorder::finish(int64_t end_ms) {
  if (!file_) return false;
  if (have_pending_) write_frame(pending_, end_ms);
  have_pending_ = false;
  // Writes the trailer and frees the encoder, also after a failed write.
  int error = 0;
  if (EGifCloseFile(gif_, &error) == GIF_ERROR) failed_ = true;
  gif_ = nullptr;
  failed_ = failed_ || !out_.keep();  // a broken recording leaves the path alone
  file_ = nullptr;
  return !failed_;
}

}  // namespace viewer
