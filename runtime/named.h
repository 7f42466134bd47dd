// Names for people: <pirt/named.h> gives every intrinsic of <pirt/runtime.h>
// a name that says what it does, and the numbers it takes (modes, colours,
// devices, keys) names of their own. Each function is one inline call of
// its intrinsic, so a program written with these names compiles to the
// same instructions as one written with the numbers. The numbered
// interface stays as it is: both forms mix freely in one program.
// docs/reference.md (man 3 pirt) lists each name beside its intrinsic.
#pragma once

#include <pirt/runtime.h>

namespace pirt {

// ---- Numbers the intrinsics take -------------------------------------------

// The run-time errors; bit n-1 of the trap mask makes error n end the program.
enum error : int32_t {
  division_by_zero = 1,
  out_of_memory = 2,
  input_output = 3,
  fix_overflow = 9,
  square_root_of_negative = 10,
};
constexpr int32_t trap_bit(error e) { return int32_t{1} << (e - 1); }
constexpr int32_t all_errors_fatal = -1;
constexpr int32_t no_error_fatal = 0;

// The character devices. Bits 8 and 9 of the screen device choose its font.
enum class device : int32_t {
  console = 0,       // line-edited keys, terminal output
  keyboard = 1,      // single keys and scan codes, terminal output
  printer = 2,       // RT_PRINTER, a write per character
  file = 3,          // the handles attached by attach_file
  block_printer = 5, // RT_PRINTER, in blocks of 256 bytes
  screen = 6,        // text on the graphic screen, the font by the screen height
  command_line = 8,  // the ring that holds the command line
  screen_8x8 = 0x106,
  screen_8x14 = 0x206,
};

// Characters as device 1 gives them.
enum key : int32_t {
  key_special = 0,  // a special key: its scan code comes next
  key_ctrl_c = 3,
  key_backspace = 8,
  key_tab = 9,
  key_enter = 13,
  key_end_of_input = 26,
  key_esc = 27,
};

// Scan codes of special keys, as device 1 gives them after a 0.
enum scan : int32_t {
  scan_f1 = 59,
  scan_f2 = 60,
  scan_f3 = 61,
  scan_f4 = 62,
  scan_f5 = 63,
  scan_f6 = 64,
  scan_f7 = 65,
  scan_f8 = 66,
  scan_f9 = 67,
  scan_f10 = 68,
  scan_home = 71,
  scan_up = 72,
  scan_page_up = 73,
  scan_left = 75,
  scan_keypad_5 = 76,
  scan_right = 77,
  scan_end = 79,
  scan_down = 80,
  scan_page_down = 81,
  scan_insert = 82,
  scan_delete = 83,
};

// Bits of the keyboard state word.
enum held : int32_t {
  held_right_shift = 1 << 0,
  held_left_shift = 1 << 1,
  held_ctrl = 1 << 2,
  held_alt = 1 << 3,
  held_scroll_lock = 1 << 4,
  held_num_lock = 1 << 5,
  held_caps_lock = 1 << 6,
  held_right = 1 << 8,
  held_down = 1 << 9,
  held_left = 1 << 10,
  held_up = 1 << 11,
  held_l = 1 << 12,
  held_k = 1 << 13,
  held_j = 1 << 14,
  held_i = 1 << 15,
  held_d = 1 << 16,
  held_s = 1 << 17,
  held_a = 1 << 18,
  held_w = 1 << 19,
  held_space = 1 << 30,
  held_esc = INT32_MIN,
};

// How attach_file attaches a handle to device 3.
enum class attach : int32_t {
  input = 'I',              // buffered, 1024 bytes a read
  input_unbuffered = 'i',   // one read per character
  output = 'O',             // buffered, 1024 bytes a write
  output_unbuffered = 'o',  // one write per character
};

enum class file_mode : int32_t { read = 0, write = 1 };

// The numbered video modes, by width, height and colours (64k: RGB565,
// 16m: 0xRRGGBB). startup is the mode the program found.
enum class mode : int32_t {
  startup = 0x03,
  m320x200x16 = 0x0D,
  m640x200x16 = 0x0E,
  m640x350x16 = 0x10,
  m640x480x16 = 0x12,
  m800x600x16 = 0x102,
  m1024x768x16 = 0x104,
  m1280x1024x16 = 0x106,
  m1280x720x16 = 0x07,
  m320x200x256 = 0x13,
  m640x400x256 = 0x100,
  m640x480x256 = 0x101,
  m800x600x256 = 0x103,
  m1024x768x256 = 0x105,
  m1280x1024x256 = 0x107,
  m320x200x64k = 0x10E,
  m640x480x64k = 0x111,
  m800x600x64k = 0x114,
  m848x480x64k = 0x224,
  m1024x768x64k = 0x117,
  m1280x720x64k = 0x02,
  m1280x1024x64k = 0x11A,
  m320x200x16m = 0x10F,
  m640x480x16m = 0x112,
  m800x600x16m = 0x115,
  m848x480x16m = 0x225,
  m1024x768x16m = 0x118,
  m1280x1024x16m = 0x11B,
};

// The default palette's first sixteen colours (16- and 256-colour modes).
enum colour : int32_t {
  black,
  blue,
  green,
  cyan,
  red,
  magenta,
  brown,
  light_grey,
  dark_grey,
  light_blue,
  light_green,
  light_cyan,
  light_red,
  light_magenta,
  yellow,
  white,
};
// In 16-colour modes this bit draws by exclusive or with the screen.
constexpr int32_t exclusive_or = 0x80;

// Text attributes: a foreground and a background colour, packed as the
// mode's depth wants them (24- and 32-bit modes take the colour alone).
constexpr int32_t text_colours_16(int32_t fore, int32_t back) { return fore | back << 4; }
constexpr int32_t text_colours_256(int32_t fore, int32_t back) { return fore | back << 8; }
constexpr int32_t text_colours_64k(int32_t fore, int32_t back) {
  return static_cast<int32_t>((static_cast<uint32_t>(fore) & 0xFFFFu) |
                              static_cast<uint32_t>(back) << 16);
}
// A 16-bit pixel from 8-bit red, green and blue.
constexpr int32_t rgb565(int32_t red, int32_t green, int32_t blue) {
  return (red >> 3) << 11 | (green >> 2) << 5 | blue >> 3;
}
constexpr int32_t rgb(int32_t red, int32_t green, int32_t blue) {
  return red << 16 | green << 8 | blue;
}

enum class window_mode : int32_t { scroll = 0, wrap = 1, clip = 2 };
enum class font : int32_t { f8x16 = 0, f8x8 = 1, f8x14 = 2 };

// ---- Ending and errors -----------------------------------------------------
[[noreturn]] inline void end_program(int32_t status) { intr16(status); }
inline void set_traps(int32_t mask) { intr17(mask); }
inline int32_t take_error() { return intr22(); }

// ---- Frame heap and run control --------------------------------------------
inline void* reserve(int32_t count) { return intr3(count); }
[[noreturn]] inline void restart() { intr6(); }
inline int32_t heap_free() { return intr18(); }
inline int32_t rerun_flag() { return intr19(); }
inline void* heap_mark() { return intr20(); }
inline void heap_release(void* mark) { intr21(mark); }
inline void set_rerun_flag(int32_t flag) { intr25(flag); }

// ---- Integers and random numbers ---------------------------------------------
inline int32_t divide(int32_t dividend, int32_t divisor) { return sdivx(dividend, divisor); }
inline int32_t absolute(int32_t x) { return intr0(x); }
inline int32_t last_remainder() { return intr2(); }
inline int32_t swap_bytes(int32_t x) { return intr4(x); }
inline int32_t sign_extend_byte(int32_t x) { return intr5(x); }
inline int32_t random(int32_t n) { return intr1(n); }
inline int32_t seed_random(int32_t seed) { return intr79(seed); }

// ---- Reals --------------------------------------------------------------------
inline rt_realref reserve_reals(int32_t n) { return intr46(n); }
inline double read_real(device d) { return intr47(static_cast<int32_t>(d)); }
inline void write_real(device d, double x) { intr48(static_cast<int32_t>(d), x); }
inline double to_real(int32_t i) { return intr49(i); }
inline int32_t round_to_int(double x) { return intr50(x); }
inline double absolute_real(double x) { return intr51(x); }
inline void set_real_format(int32_t form1, int32_t form2) { intr52(form1, form2); }
inline double square_root(double x) { return intr53(x); }
inline double natural_log(double x) { return intr54(x); }
inline double exponential(double x) { return intr55(x); }
inline double sine(double radians) { return intr56(radians); }
inline double arc_tangent(double y, double x) { return intr57(y, x); }
inline double real_remainder(double a, double b) { return intr58(a, b); }
inline double log_ten(double x) { return intr59(x); }
inline double cosine(double radians) { return intr60(radians); }
inline double tangent(double radians) { return intr61(radians); }
inline double arc_sine(double x) { return intr62(x); }
inline double arc_cosine(double x) { return intr63(x); }
inline double round_down(double x) { return intr64(x); }
inline double round_up(double x) { return intr65(x); }
inline double power(double base, double exponent) { return intr66(base, exponent); }

// ---- Characters, texts and numbers on devices --------------------------------
inline int32_t read_char(device d) { return intr7(static_cast<int32_t>(d)); }
inline int32_t read_key() { return intr7(static_cast<int32_t>(device::keyboard)); }
inline void write_char(device d, int32_t ch) { intr8(static_cast<int32_t>(d), ch); }
inline void new_line(device d) { intr9(static_cast<int32_t>(d)); }
inline int32_t read_int(device d) { return intr10(static_cast<int32_t>(d)); }
inline void write_int(device d, int32_t n) { intr11(static_cast<int32_t>(d), n); }
inline void write_marked_text(device d, const char* s) { intr12(static_cast<int32_t>(d), s); }
inline void write_text(device d, const char* s) { intr12a(static_cast<int32_t>(d), s); }
inline void write_text_current(const char* s) { intr12b(s); }
inline void open_input(device d) { intr13(static_cast<int32_t>(d)); }
inline void open_output(device d) { intr14(static_cast<int32_t>(d)); }
inline void close_device(device d) { intr15(static_cast<int32_t>(d)); }
inline int32_t read_hex(device d) { return intr26(static_cast<int32_t>(d)); }
inline void write_hex(device d, int32_t n) { intr27(static_cast<int32_t>(d), n); }
inline void write_text_to_blank(device d, const char* s) { intr71(static_cast<int32_t>(d), s); }
inline void push_back_char() { intr83(); }
inline void set_hex_digits(int32_t count) { intr104(count); }

// ---- Console and keyboard -----------------------------------------------------
inline void place_cursor(int32_t column, int32_t row) { intr23(column, row); }
inline bool key_waiting() { return intr33() != 0; }
inline void catch_ctrl_c(bool on) { intr75(on ? -1 : 0); }
inline bool take_ctrl_c() { return intr76() != 0; }
inline void show_cursor(bool shown) { intr88(shown ? -1 : 0); }
inline int32_t read_key_direct() { return intr89(); }
inline int32_t keyboard_state() { return intr93(); }
inline int32_t stuff_key(int32_t ch) { return intr96(ch); }

// ---- Files --------------------------------------------------------------------
inline void attach_file(int32_t handle, attach how) { intr24(handle, static_cast<int32_t>(how)); }
inline int32_t open_file(const char* name, file_mode m) {
  return intr29(name, static_cast<int32_t>(m));
}
inline void close_current(int32_t handle) { intr32(handle); }

// ---- Video modes, palette, pages ----------------------------------------------
inline void set_mode(mode m) { intr45(static_cast<int32_t>(m)); }
inline void set_mode_geometry(int32_t width, int32_t height, int32_t depth) {
  intr84(width, height, depth);
}
inline void set_text_colour(int32_t attribute) { intr69(attribute); }
inline int32_t palette_entry(int32_t index) { return intr80(index); }
inline void set_palette_entry(int32_t index, int32_t red, int32_t green, int32_t blue) {
  intr90(index, red, green, blue);
}
inline int32_t* screen_record() { return intr97(); }
inline int32_t wait_vertical_blank() { return intr98(); }
inline int32_t show_page(int32_t page) { return intr99(page); }

// ---- Drawing ------------------------------------------------------------------
inline void clear_screen() { intr40(); }
inline void draw_point(int32_t x, int32_t y, int32_t colour) { intr41(x, y, colour); }
inline void line_to(int32_t x, int32_t y, int32_t colour) { intr42(x, y, colour); }
inline void move_to(int32_t x, int32_t y) { intr43(x, y); }
inline int32_t read_pixel(int32_t x, int32_t y) { return intr44(x, y); }
inline void draw_image(int32_t x, int32_t y, int32_t width, int32_t height, const void* pixels) {
  intr81(x, y, width, height, pixels, 0);
}
inline void copy_bytes(void* destination, const void* source, int32_t count) {
  intr100(destination, source, count);
}
inline void fill_bytes(void* address, int32_t value, int32_t count) {
  intr101(address, value, count);
}

// ---- Text on the screen -------------------------------------------------------
inline void set_text_window(int32_t left, int32_t top, int32_t right, int32_t bottom,
                            window_mode m, bool clear) {
  intr70(left, top, right, bottom, static_cast<int32_t>(m), clear ? -1 : 0);
}
inline void recolour_cells(int32_t column0, int32_t line0, int32_t column1, int32_t line1,
                           int32_t attribute) {
  intr72(column0, line0, column1, line1, attribute);
}
inline const uint8_t* font_table(font f) { return intr91(static_cast<int32_t>(f)); }
inline void install_font(int32_t height, const uint8_t* glyphs) { intr92(height, glyphs); }

// ---- Mouse ----------------------------------------------------------------------
inline void show_pointer(bool shown) { intr77(shown ? -1 : 0); }
inline void follow_mouse() { intr78(); }
inline bool open_mouse() { return intr85() != 0; }
inline int32_t* mouse_position() { return intr86(); }
inline int32_t* mouse_motion() { return intr87(); }

// ---- Processes, shared memory, locks ----------------------------------------------
inline int32_t fork_children(int32_t n) { return intr105(n); }
inline void end_process(int32_t status) { intr106(status); }
inline void wait_children() { intr106(0); }
inline void* shared_block(int32_t size) { return intr107(size); }
inline void lock(int32_t* word) { intr108(word); }
inline void unlock(int32_t* word) { intr109(word); }

// ---- Time -----------------------------------------------------------------------
inline void wait_ticks(int32_t ticks) { intr39(0, ticks, 0); }
inline int32_t microseconds() { return intr82(); }
inline void wait_microseconds(int32_t us) { intr94(us); }
inline uint8_t* date() { return intr95(); }

// ---- Sound and memory blocks ----------------------------------------------------
inline void play_sound(const char* name) { intr103(name); }
inline void* allocate(int32_t size) { return intr73(size); }
inline void release(void* block) { intr74(block); }
inline void* reallocate(void* block, int32_t size) { return intr102(block, size); }

}  // namespace pirt
