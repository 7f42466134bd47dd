#include "window_output.h"

#include <SDL2/SDL_syswm.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "keymap.h"
#include "program_input.h"
#include "ps2.h"
#include "window.h"
#include "write_fully.h"

namespace viewer {
namespace {

constexpr int largest_auto_zoom = 4;

unsigned button_bit(Uint8 sdl_button) {
  switch (sdl_button) {
    case SDL_BUTTON_LEFT:
      return button_left;
    case SDL_BUTTON_RIGHT:
      return button_right;
    case SDL_BUTTON_MIDDLE:
      return button_middle;
    default:
      return 0;
  }
}

// SDL's stand-ins for a display: windows there are drawn for nobody.
bool unseen_driver(const char* name) {
  return !name || std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0;
}

// The display the window was meant for, as the environment names it.
std::string display_named() {
  for (const char* name : {"WAYLAND_DISPLAY", "DISPLAY"})
    if (const char* value = std::getenv(name); value && *value)
      return std::string(name) + "=" + value;
  return "no display";
}

}  // namespace

const bool window_built = true;

std::unique_ptr<output> open_window(const std::string& title, int zoom, std::string& why) {
  return window_output::open(title, zoom, why);
}

std::unique_ptr<window_output> window_output::open(const std::string& title, int zoom,
                                                   std::string& why) {
  // A variable set to an empty string counts as not set.
  auto set = [](const char* name) { return std::getenv(name) && *std::getenv(name); };
  if (!set("DISPLAY") && !set("WAYLAND_DISPLAY")) {
    why = "no window: neither DISPLAY nor WAYLAND_DISPLAY is set";
    return nullptr;
  }
  // SDL would otherwise turn SIGINT and SIGTERM into SDL_QUIT events; run_session has its own
  // handlers for them. Hints are set ahead of SDL_Init, which reads the choice of video driver.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Without a Wayland display, only X: a Wayland attempt would print its
  // own complaint (SDL_VIDEODRIVER in the environment still decides).
  if (!set("WAYLAND_DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // sharp pixels when enlarged
  // Enlarging one picture needs no graphics driver, and leaves none behind.
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  // Nor does putting the window's surface on the screen: through OpenGL it
  // costs a core's quarter and a thread per processor for the same picture.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    why = "no window: SDL cannot reach " + display_named() + " (" + SDL_GetError() + ")";
    SDL_Quit();
    return nullptr;
  }
  if (const char* driver = SDL_GetCurrentVideoDriver(); unseen_driver(driver)) {
    why = "no window: SDL reaches no display at " + display_named() + ", only its \"" +
          (driver ? driver : "") + "\" driver";
    // Each failure shuts SDL down again, since make_output may go on to another kind of output.
    SDL_Quit();
    return nullptr;
  }
  // The size is a placeholder: show() sets the real one once it knows the picture, and only then
  // makes the window visible.
  SDL_Window* w = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   640, 480, SDL_WINDOW_HIDDEN);
  SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, 0) : nullptr;
  if (!r) {
    why = std::string("no window: ") + SDL_GetError();
    if (w) SDL_DestroyWindow(w);
    SDL_Quit();
    return nullptr;
  }
  std::unique_ptr<window_output> out(new window_output(w, r, zoom));
  // Waiting on the X connection wakes the viewer only when there are events.
  SDL_SysWMinfo wm;
  // SDL_GetWindowWMInfo needs the caller's version filled in and fails without it.
  SDL_VERSION(&wm.version);
  // Elsewhere input_fd_ stays -1, and run_session then waits at most 10 ms at a time before it
  // pumps events.
  if (SDL_GetWindowWMInfo(w, &wm) && wm.subsystem == SDL_SYSWM_X11)
    out->input_fd_ = ConnectionNumber(wm.info.x11.display);
  return out;
}

window_output::~window_output() {
  // The texture belongs to the renderer and the renderer to the window, so they go in that order.
  if (texture_) SDL_DestroyTexture(texture_);
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
  SDL_Quit();
}

int window_output::zoom_for(int width, int height) const {
  if (zoom_ > 0) return zoom_;
  SDL_Rect desk{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &desk) != 0)
    return 1;
  // On a usable desktop of 1920 x 1040, a 640 x 480 screen fails at 4 (2560 wide) and 3 (1440
  // high) and gets 2 (1280 x 960). The factor never drops below 1, even if the window is then too
  // large.
  int zoom = largest_auto_zoom;
  while (zoom > 1 && (width * zoom > desk.w || height * zoom > desk.h)) --zoom;
  return zoom;
}

void window_output::show(const picture& screen, const changed_rows& changed) {
  if (screen.empty()) return;
  // A missing texture counts as a new size, so a failed creation is tried again at the next
  // picture.
  const bool resized = screen.width != width_ || screen.height != height_ || !texture_;
  if (resized) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                 screen.width, screen.height);
    width_ = screen.width;
    height_ = screen.height;
    shown_zoom_ = zoom_for(width_, height_);
    SDL_SetWindowSize(window_, width_ * shown_zoom_, height_ * shown_zoom_);
    SDL_ShowWindow(window_);
  }
  if (!texture_) return;
  // Only the band of rows that changed goes to the texture.
  const int first = resized ? 0 : changed.first(), end = resized ? height_ : changed.end();
  if (first >= end) return;
  const SDL_Rect band{0, first, width_, end - first};
  // For width 640 and rows 10 to 19, the source starts at element 6400 and each row is 2560 bytes
  // long.
  SDL_UpdateTexture(texture_, &band, &screen.rgb[static_cast<size_t>(first) * width_], width_ * 4);
  present();
}

void window_output::present() {
  SDL_RenderClear(renderer_);
  if (texture_) SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
}

// The terminal behind the window shows the program's text, not its screen.
void window_output::console(std::string_view bytes) { write_fully(1, text_.feed(bytes)); }

void window_output::state(const std::string& text) {
  // Keeps the title as it was before the first state, so that a new state replaces the last one
  // instead of following it.
  if (title_.empty()) title_ = SDL_GetWindowTitle(window_);
  SDL_SetWindowTitle(window_, (title_ + " - " + text).c_str());
}

bool window_output::pump(program_input& input) {
  SDL_Event e;
  bool open = true;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        // The loop still handles the events queued behind this one.
        open = false;
        break;
      case SDL_KEYDOWN:
        // A press goes out both as a key code and as console bytes; a release has only the key
        // code.
        input.key(linux_key_code(e.key.keysym.scancode), true);
        input.locks(lock_flags(e.key.keysym.mod));
        input.type(console_bytes(e.key.keysym.sym, e.key.keysym.mod));
        break;
      case SDL_KEYUP:
        input.key(linux_key_code(e.key.keysym.scancode), false);
        input.locks(lock_flags(e.key.keysym.mod));
        break;
      case SDL_MOUSEMOTION: {
        // Window pixels to screen pixels, keeping what is left over.
        const int x = e.motion.xrel + remainder_x_, y = e.motion.yrel + remainder_y_;
        // At zoom 3 a motion of 5 moves the mouse by 1 and keeps 2; a further 1 makes 3 and moves
        // it by 1 more. Division rounds toward zero, so -5 gives -1 and keeps -2.
        remainder_x_ = x % shown_zoom_;
        remainder_y_ = y % shown_zoom_;
        if (x / shown_zoom_ || y / shown_zoom_)
          input.mouse(x / shown_zoom_, y / shown_zoom_, buttons_);
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        const unsigned bit = button_bit(e.button.button);
        // buttons_ holds all buttons now down, so motion events report them too during a drag.
        buttons_ = e.type == SDL_MOUSEBUTTONDOWN ? buttons_ | bit : buttons_ & ~bit;
        if (bit) input.mouse(0, 0, buttons_);
        break;
      }
      case SDL_WINDOWEVENT:
        // Later key releases go to another window, so keys still held would stay down for the
        // program.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input.release_all();
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED) present();
        break;
      default:
        break;
    }
  }
  return open;
}

}  // namespace viewer
