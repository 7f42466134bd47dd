/*
 * Draws pictures and a status row on standard output, between the enter sequence of the
 * constructor and the leave sequence of the destructor. Console bytes and state texts are kept in
 * members, and status() builds the row from both, writing it only when its text differs from the
 * one shown.
 */
#include "terminal_output.h"

#include <algorithm>

#include "status_row.h"
#include "write_fully.h"

namespace viewer {
namespace {

constexpr const char enter[] = "\x1b[?1049h\x1b[?25l\x1b[2J";  // alternate screen, no cursor
constexpr const char leave[] = "\x1b[0m\x1b[?25h\x1b[?1049l";

// The picture keeps one row free for the status line.
int picture_rows(int rows) { return std::max(1, rows - 1); }

}  // namespace

terminal_output::terminal_output(int columns, int rows)
    : columns_(columns), rows_(rows), renderer_(columns, picture_rows(rows)) {
  write_fully(1, enter);
}

terminal_output::~terminal_output() { write_fully(1, leave); }

void terminal_output::show(const picture& screen, const changed_rows& changed) {
  write_fully(1, renderer_.frame(screen, changed));
  // After a clear the remembered text no longer matches the row, so it is dropped to force a
  // rewrite.
  if (renderer_.cleared()) {
    shown_status_.clear();
    status();
  }
}

void terminal_output::console(std::string_view bytes) {
  line_.feed(bytes);
  status();
}

void terminal_output::state(const std::string& text) {
  state_ = text;
  status();
}

void terminal_output::status() {
  const std::string text = status_row(state_, line_.text(), columns_);
  if (text == shown_status_) return;
  shown_status_ = text;
  // Cursor rows count from 1: of 24 rows the picture gets 23, and this writes row 24.
  write_fully(1, "\x1b[" + std::to_string(rows_) + ";1H\x1b[0m\x1b[2K" + text);
}

void terminal_output::resized(int columns, int rows) {
  columns_ = columns;
  rows_ = rows;
  renderer_ = halfblock_renderer(columns, picture_rows(rows));
  shown_status_.clear();
  write_fully(1, "\x1b[0m\x1b[2J");
  status();
}

}  // namespace viewer
