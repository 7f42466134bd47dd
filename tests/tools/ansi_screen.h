// A small terminal for the tests: plays back cursor placement, 24-bit
// colours and half-block characters, and tells which colours every cell
// shows, so that the viewer's terminal output can be read back as pixels.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tools_test {

// Replays a stream of terminal bytes into a grid of cells that a test can then look up. play
// splits the bytes into control sequences, half blocks, line controls and plain characters;
// control moves the cursor or sets the current colours, and put stores a cell with those colours
// at the cursor. Cursor, colours and cells last from one play to the next, so an update lands on
// the screen that earlier ones left.
class ansi_screen {
 public:
  struct cell {
    uint32_t top = 0, bottom = 0;  // foreground and background of a half block
    bool half_block = false;
    char text = ' ';
  };

  ansi_screen(int columns, int rows) : columns_(columns), rows_(rows) { clear(); }

  void play(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size();) {
      const unsigned char c = static_cast<unsigned char>(bytes[i]);
      if (c == 0x1B && i + 1 < bytes.size() && bytes[i + 1] == '[') {
        size_t end = i + 2;
        while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7E)) ++end;
        // A sequence without its final byte is dropped, not kept for the next call, so each
        // sequence must arrive whole.
        if (end == bytes.size()) return;
        control(bytes.substr(i + 2, end - i - 2), bytes[end]);
        i = end + 1;
      } else if (bytes.substr(i, 3) == "\u2580") {
        put(cell{fg_, bg_, true, ' '});
        // The half block takes three bytes in UTF-8 but fills one cell.
        i += 3;
      } else if (c == '\r') {
        column_ = 0, ++i;
      } else if (c == '\n') {
        ++row_, ++i;
      } else {
        if (c >= 0x20 && c < 0x7F) put(cell{fg_, bg_, false, static_cast<char>(c)});
        ++i;
      }
    }
  }

  // Unchecked: column and row must lie within the screen.
  const cell& at(int column, int row) const { return cells_[row * columns_ + column]; }
  std::string text(int row) const {
    std::string line;
    for (int x = 0; x < columns_; ++x) line += at(x, row).text;
    // On a blank row the search gives npos, and npos + 1 is 0, so the result is empty.
    return line.substr(0, line.find_last_not_of(' ') + 1);
  }

 private:
  static std::vector<int> numbers(std::string_view params) {
    // Starts with one zero, so n[0] exists even without parameters; "5;10" gives {5, 10}.
    std::vector<int> out{0};
    for (char ch : params) {
      if (ch == ';')
        out.push_back(0);
      else if (ch >= '0' && ch <= '9')
        out.back() = out.back() * 10 + (ch - '0');
    }
    return out;
  }
  void control(std::string_view params, char final) {
    if (!params.empty() && params[0] == '?') return;  // modes: cursor, alternate screen
    const std::vector<int> n = numbers(params);
    switch (final) {
      case 'H':
        // Positions count from 1 on the wire and from 0 here; a missing or zero one means the
        // first.
        row_ = std::max(1, n[0]) - 1;
        column_ = n.size() > 1 ? std::max(1, n[1]) - 1 : 0;
        break;
      case 'J':
        if (n[0] == 2) clear();
        break;
      case 'K':
        for (int x = 0; x < columns_; ++x) cells_[row_ * columns_ + x] = cell{};
        break;
      case 'm':
        for (size_t k = 0; k < n.size(); ++k) {
          if (n[k] == 0) fg_ = 0xC0C0C0, bg_ = 0;
          if ((n[k] == 38 || n[k] == 48) && k + 4 < n.size() && n[k + 1] == 2) {
            const uint32_t rgb = uint32_t(n[k + 2]) << 16 | uint32_t(n[k + 3]) << 8 | n[k + 4];
            (n[k] == 38 ? fg_ : bg_) = rgb;
            // Steps over the colour's numbers, or a component of 0 would be taken for a reset.
            k += 4;
          }
        }
        break;
      default:
        break;
    }
  }
  void put(const cell& c) {
    // Cells beyond the right or bottom edge are dropped; nothing wraps or scrolls.
    if (row_ < rows_ && column_ < columns_) cells_[row_ * columns_ + column_] = c;
    ++column_;
  }
  void clear() { cells_.assign(static_cast<size_t>(columns_) * rows_, cell{}); }

  int columns_, rows_;
  int row_ = 0, column_ = 0;
  uint32_t fg_ = 0xC0C0C0, bg_ = 0;
  std::vector<cell> cells_;
};

}  // namespace tools_test
