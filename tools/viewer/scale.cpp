/*
 * Maps output pixels back to the source pixels they cover and copies or averages those. The span
 * arithmetic comes from rt::pixel; resample_area does all the pixel work, and the other resampling
 * functions choose the rectangle it works on. The scale is taken from the sizes of the two
 * pictures, so out must have its final size before any of them runs.
 */
#include "scale.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/pixel/placement.h"

namespace viewer {

size fit_inside(int width, int height, int room_width, int room_height) {
  // Checked while still signed: a negative size would turn into a huge one in the casts below. The
  // answer is then 0 x 0.
  if (width <= 0 || height <= 0 || room_width <= 0 || room_height <= 0) return {};
  const rt::pixel::extent e =
      rt::pixel::fit_inside(static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                            static_cast<uint32_t>(room_width), static_cast<uint32_t>(room_height));
  return {static_cast<int>(e.width), static_cast<int>(e.height)};
}

span source_span(int i, int in_size, int out_size) {
  const rt::pixel::span s = rt::pixel::covered(
      static_cast<uint32_t>(i), static_cast<uint32_t>(in_size), static_cast<uint32_t>(out_size));
  return {static_cast<int>(s.first), static_cast<int>(s.end)};
}

void resample_area(const picture& in, picture& out, int first, int end, int left, int right) {
  if (in.empty() || out.empty()) return;
  // Ranges may reach past the picture's edges, as the widened ones from resample_changed do; they
  // are cut to it here.
  first = std::max(first, 0), end = std::min(end, out.height);
  left = std::max(left, 0), right = std::min(right, out.width);
  if (left >= right) return;
  // The column spans are the same for every row, so they are worked out once.
  std::vector<span> columns(static_cast<size_t>(right - left));
  for (int x = left; x < right; ++x)
    columns[static_cast<size_t>(x - left)] = source_span(x, in.width, out.width);
  for (int y = first; y < end; ++y) {
    const span ys = source_span(y, in.height, out.height);
    uint32_t* to = &out.rgb[static_cast<size_t>(y) * out.width + left];
    // Decided row by row: where the width grows but the height shrinks, a row that covers several
    // source rows goes on to the averaging below.
    if (ys.end - ys.first == 1 && out.width >= in.width) {
      // Enlarging: every output pixel is one source pixel.
      const uint32_t* from = &in.rgb[static_cast<size_t>(ys.first) * in.width];
      for (const span& xs : columns) *to++ = from[xs.first];
      continue;
    }
    for (const span& xs : columns) {
      uint32_t r = 0, g = 0, b = 0;
      for (int sy = ys.first; sy < ys.end; ++sy)
        for (int sx = xs.first; sx < xs.end; ++sx) {
          const uint32_t p = in.at(sx, sy);
          r += red(p);
          g += green(p);
          b += blue(p);
        }
      // Adding n / 2 rounds to the nearest value: 255 and 254 sum to 509, and (509 + 1) / 2 gives
      // 255 where plain division gives 254.
      const uint32_t n = static_cast<uint32_t>((ys.end - ys.first) * (xs.end - xs.first));
      *to++ = ((r + n / 2) / n) << 16 | ((g + n / 2) / n) << 8 | (b + n / 2) / n;
    }
  }
}

void resample_rows(const picture& in, picture& out, int first, int end) {
  resample_area(in, out, first, end, 0, out.width);
}

span resample_changed(const picture& in, picture& out, int first, int end, uint64_t blocks,
                      int block_width) {
  // Starts inside out, so that the first run sets both ends through min and max; with no block set
  // it is returned like this, first beyond end.
  span done{out.width, 0};
  if (in.empty() || out.empty()) return done;
  // Each run of changed blocks, widened by a pixel on either side, as the
  // output columns that may take pixels from it.
  for (int b = 0; b < 64; ++b) {
    if (!(blocks >> b & 1)) continue;
    int run_end = b + 1;
    while (run_end < 64 && (blocks >> run_end & 1)) ++run_end;
    // The products are 64-bit so that they cannot overflow int. With blocks 2 and 3 of width 10,
    // and 100 columns reduced to 50, the run is [20, 40) and the output columns are [9, 21).
    const int64_t from = int64_t{b} * block_width, to = int64_t{run_end} * block_width;
    const int left = static_cast<int>(from * out.width / in.width) - 1;
    const int right = static_cast<int>((to * out.width + in.width - 1) / in.width) + 1;
    resample_area(in, out, first, end, left, right);
    // One span around all the runs, so it can also take in columns between them that were not
    // recomputed.
    done = {std::min(done.first, std::max(left, 0)),
            std::max(done.end, std::min(right, out.width))};
    // The loop's own increment then skips run_end, which is either a clear bit or 64.
    b = run_end;
  }
  return done;
}

picture resample(const picture& in, int width, int height) {
  picture out;
  if (in.empty() || width <= 0 || height <= 0) return out;
  out.width = width;
  out.height = height;
  out.rgb.resize(static_cast<size_t>(width) * height);
  resample_rows(in, out, 0, height);
  return out;
}

}  // namespace viewer
