// The screen in a desktop window (SDL2), enlarged by a whole factor, with
// the window's keys, mouse and held keys handed to the program, and the
// program's console output written to the user's terminal.
#pragma once

#include <SDL2/SDL.h>

#include <memory>
#include <string>

#include "output.h"

namespace viewer {

class window_output : public output {
 public:
  // Null, with the reason in why, when no window can be opened (no
  // display, no SDL video driver, or only SDL's offscreen or dummy one).
  // zoom 0 picks the largest factor up to 4 that keeps the window on the
  // desktop.
  static std::unique_ptr<window_output> open(const std::string& title, int zoom, std::string& why);
  ~window_output() override;

  void show(const picture& screen, const changed_rows& changed) override;
  void console(std::string_view bytes) override;
  bool pump(program_input& input) override;
  int input_fd() const override { return input_fd_; }
  // In the window's title, after the program's name.
  void state(const std::string& text) override;

 private:
  window_output(SDL_Window* w, SDL_Renderer* r, int zoom) : window_(w), renderer_(r), zoom_(zoom) {}
  int zoom_for(int width, int height) const;
  void present();

  SDL_Window* window_;
  std::string title_;
  console_text text_;  // what of the console reaches the terminal behind the window
  SDL_Renderer* renderer_;
  SDL_Texture* texture_ = nullptr;
  int input_fd_ = -1;   // the display connection, where SDL says which it is
  int zoom_;            // 0: chosen per screen size
  int shown_zoom_ = 1;  // the factor in use
  int width_ = 0, height_ = 0;
  unsigned buttons_ = 0;
  int remainder_x_ = 0, remainder_y_ = 0;  // window pixels not yet a whole screen pixel
};

}  // namespace viewer
