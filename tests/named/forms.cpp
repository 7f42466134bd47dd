// Every name of <pirt/named.h> beside the numbered call it stands for, one
// function each. The file is compiled twice, once with each form
// (PIRT_FORM_NAMED 1 or 0), with the Release build's optimisation; the test
// NamedForm.SameInstructions compares the two objects' instructions,
// relocations included. Arguments come from the caller where a constant
// could hide a difference in how the name passes them on.
#include <pirt/named.h>

#if PIRT_FORM_NAMED
// The argument that is not chosen is dropped by the preprocessor and never compiled in that build,
// so a mistake in one form shows only in the compile that selects it. Commas inside a call's own
// parentheses do not split the macro's arguments, but a bare comma at the top level would.
#define FORM(named, numbered) named
#else
// Here the first argument is dropped and the numbered call stays. The functions keep their names
// and signatures across both builds, so one build's form_divide can be set against the other's.
#define FORM(named, numbered) numbered
#endif

using pirt::device;

extern "C" {

// ---- Ending and errors
[[noreturn]] void form_end_program(int32_t s) { FORM(pirt::end_program(s), intr16(s)); }
void form_set_traps(int32_t m) { FORM(pirt::set_traps(m), intr17(m)); }
void form_set_traps_bit() {
  // The named constants have to fold to the same immediate as ~2, that is, all bits set but the
  // one of value 2, which stands for running out of memory.
  FORM(pirt::set_traps(pirt::all_errors_fatal & ~pirt::trap_bit(pirt::out_of_memory)), intr17(~2));
}
int32_t form_take_error() { return FORM(pirt::take_error(), intr22()); }

// ---- Frame heap and run control
void* form_reserve(int32_t n) { return FORM(pirt::reserve(n), intr3(n)); }
// Both forms have to be known not to return, or the compiler would emit a return path here that
// the other form lacks.
[[noreturn]] void form_restart() { FORM(pirt::restart(), intr6()); }
int32_t form_heap_free() { return FORM(pirt::heap_free(), intr18()); }
int32_t form_rerun_flag() { return FORM(pirt::rerun_flag(), intr19()); }
void* form_heap_mark() { return FORM(pirt::heap_mark(), intr20()); }
void form_heap_release(void* m) { FORM(pirt::heap_release(m), intr21(m)); }
void form_set_rerun_flag(int32_t f) { FORM(pirt::set_rerun_flag(f), intr25(f)); }

// ---- Integers and random numbers
int32_t form_divide(int32_t a, int32_t b) { return FORM(pirt::divide(a, b), sdivx(a, b)); }
int32_t form_absolute(int32_t x) { return FORM(pirt::absolute(x), intr0(x)); }
int32_t form_last_remainder() { return FORM(pirt::last_remainder(), intr2()); }
int32_t form_swap_bytes(int32_t x) { return FORM(pirt::swap_bytes(x), intr4(x)); }
int32_t form_sign_extend_byte(int32_t x) { return FORM(pirt::sign_extend_byte(x), intr5(x)); }
int32_t form_random(int32_t n) { return FORM(pirt::random(n), intr1(n)); }
int32_t form_seed_random(int32_t v) { return FORM(pirt::seed_random(v), intr79(v)); }

// ---- Reals
rt_realref form_reserve_reals(int32_t n) { return FORM(pirt::reserve_reals(n), intr46(n)); }
// A device name has to fold to its plain number, so device::console is passed as 0. The reader and
// writer functions below use several other devices, and each pins one name to one number.
double form_read_real() { return FORM(pirt::read_real(device::console), intr47(0)); }
void form_write_real(double x) { FORM(pirt::write_real(device::screen, x), intr48(6, x)); }
double form_to_real(int32_t i) { return FORM(pirt::to_real(i), intr49(i)); }
int32_t form_round_to_int(double x) { return FORM(pirt::round_to_int(x), intr50(x)); }
double form_absolute_real(double x) { return FORM(pirt::absolute_real(x), intr51(x)); }
void form_set_real_format(int32_t a, int32_t b) { FORM(pirt::set_real_format(a, b), intr52(a, b)); }
double form_square_root(double x) { return FORM(pirt::square_root(x), intr53(x)); }
double form_natural_log(double x) { return FORM(pirt::natural_log(x), intr54(x)); }
double form_exponential(double x) { return FORM(pirt::exponential(x), intr55(x)); }
double form_sine(double x) { return FORM(pirt::sine(x), intr56(x)); }
double form_arc_tangent(double y, double x) { return FORM(pirt::arc_tangent(y, x), intr57(y, x)); }
double form_real_remainder(double a, double b) {
  return FORM(pirt::real_remainder(a, b), intr58(a, b));
}
double form_log_ten(double x) { return FORM(pirt::log_ten(x), intr59(x)); }
double form_cosine(double x) { return FORM(pirt::cosine(x), intr60(x)); }
double form_tangent(double x) { return FORM(pirt::tangent(x), intr61(x)); }
double form_arc_sine(double x) { return FORM(pirt::arc_sine(x), intr62(x)); }
double form_arc_cosine(double x) { return FORM(pirt::arc_cosine(x), intr63(x)); }
double form_round_down(double x) { return FORM(pirt::round_down(x), intr64(x)); }
double form_round_up(double x) { return FORM(pirt::round_up(x), intr65(x)); }
double form_power(double a, double b) { return FORM(pirt::power(a, b), intr66(a, b)); }

// ---- Characters, texts and numbers on devices
int32_t form_read_char() { return FORM(pirt::read_char(device::file), intr7(3)); }
// Reading a key has no intrinsic of its own: it is the character read, intr7, from device 1, the
// same number that device::keyboard has in form_write_marked_text.
int32_t form_read_key() { return FORM(pirt::read_key(), intr7(1)); }
void form_write_char(int32_t c) { FORM(pirt::write_char(device::printer, c), intr8(2, c)); }
void form_new_line() { FORM(pirt::new_line(device::console), intr9(0)); }
int32_t form_read_int() { return FORM(pirt::read_int(device::command_line), intr10(8)); }
// The screen's text device is 6 and the byte above it picks a font: 0x106 is 0x100 + 6 for 8x8,
// and form_write_hex uses 0x206 for 8x14. Those upper bytes, 1 and 2, are the numbers intr91 takes
// for the same fonts.
void form_write_int(int32_t n) { FORM(pirt::write_int(device::screen_8x8, n), intr11(0x106, n)); }
void form_write_marked_text(const char* s) {
  FORM(pirt::write_marked_text(device::keyboard, s), intr12(1, s));
}
void form_write_text(const char* s) { FORM(pirt::write_text(device::screen, s), intr12a(6, s)); }
// No device is passed here, unlike form_write_text: the text goes to whichever device is current,
// so the call depends on what ran before it.
void form_write_text_current(const char* s) { FORM(pirt::write_text_current(s), intr12b(s)); }
void form_open_input() { FORM(pirt::open_input(device::file), intr13(3)); }
void form_open_output() { FORM(pirt::open_output(device::block_printer), intr14(5)); }
void form_close_device() { FORM(pirt::close_device(device::file), intr15(3)); }
int32_t form_read_hex() { return FORM(pirt::read_hex(device::console), intr26(0)); }
void form_write_hex(int32_t n) { FORM(pirt::write_hex(device::screen_8x14, n), intr27(0x206, n)); }
void form_write_text_to_blank(const char* s) {
  FORM(pirt::write_text_to_blank(device::console, s), intr71(0, s));
}
void form_push_back_char() { FORM(pirt::push_back_char(), intr83()); }
void form_set_hex_digits(int32_t n) { FORM(pirt::set_hex_digits(n), intr104(n)); }

// ---- Console and keyboard
void form_place_cursor(int32_t c, int32_t r) { FORM(pirt::place_cursor(c, r), intr23(c, r)); }
// The intrinsic returns an integer and the name a bool, so the numbered side compares with 0
// itself. Without that comparison the two functions would not do the same conversion.
bool form_key_waiting() { return FORM(pirt::key_waiting(), intr33() != 0); }
// The intrinsics take -1 for true, not 1, so the name has to turn its bool into all bits set.
// form_show_cursor covers the other value, where false becomes 0.
void form_catch_ctrl_c() { FORM(pirt::catch_ctrl_c(true), intr75(-1)); }
bool form_take_ctrl_c() { return FORM(pirt::take_ctrl_c(), intr76() != 0); }
void form_show_cursor() { FORM(pirt::show_cursor(false), intr88(0)); }
int32_t form_read_key_direct() { return FORM(pirt::read_key_direct(), intr89()); }
int32_t form_keyboard_state() { return FORM(pirt::keyboard_state(), intr93()); }
// The Esc bit is the sign bit of the state word, so masking it and testing for non-zero asks the
// same as intr93() < 0. The optimiser has to bring both spellings to the same instructions.
bool form_esc_held() { return FORM((pirt::keyboard_state() & pirt::held_esc) != 0, intr93() < 0); }
int32_t form_stuff_key(int32_t c) { return FORM(pirt::stuff_key(c), intr96(c)); }

// ---- Files
void form_attach_file(int32_t h) {
  // The mode goes on as a character code: attach::output has to equal 'O'. The handle comes from
  // the caller, so only the mode is a constant.
  FORM(pirt::attach_file(h, pirt::attach::output), intr24(h, 'O'));
}
int32_t form_open_file(const char* s) {
  return FORM(pirt::open_file(s, pirt::file_mode::write), intr29(s, 1));
}
void form_close_current(int32_t h) { FORM(pirt::close_current(h), intr32(h)); }

// ---- Video modes, palette, pages
void form_set_mode() { FORM(pirt::set_mode(pirt::mode::m800x600x256), intr45(0x103)); }
void form_set_mode_geometry(int32_t w, int32_t h) {
  // Width and height come from the caller and only the depth, 32, is fixed, so a name that swapped
  // the first two would give different instructions.
  FORM(pirt::set_mode_geometry(w, h, 32), intr84(w, h, 32));
}
void form_set_text_colour() {
  // The packer puts the background in the high byte and the foreground in the low one: blue is 1
  // and yellow 14, so the result is 0x010E. It has to fold to that constant, with no shifts left
  // at run time.
  FORM(pirt::set_text_colour(pirt::text_colours_256(pirt::yellow, pirt::blue)), intr69(0x010E));
}
int32_t form_palette_entry(int32_t i) { return FORM(pirt::palette_entry(i), intr80(i)); }
void form_set_palette_entry(int32_t i, int32_t r, int32_t g, int32_t b) {
  FORM(pirt::set_palette_entry(i, r, g, b), intr90(i, r, g, b));
}
int32_t* form_screen_record() { return FORM(pirt::screen_record(), intr97()); }
int32_t form_wait_vertical_blank() { return FORM(pirt::wait_vertical_blank(), intr98()); }
int32_t form_show_page(int32_t p) { return FORM(pirt::show_page(p), intr99(p)); }

// ---- Drawing
void form_clear_screen() { FORM(pirt::clear_screen(), intr40()); }
void form_draw_point(int32_t x, int32_t y) {
  FORM(pirt::draw_point(x, y, pirt::light_red), intr41(x, y, 12));
}
void form_line_to(int32_t x, int32_t y, int32_t c) {
  FORM(pirt::line_to(x, y, c), intr42(x, y, c));
}
void form_move_to(int32_t x, int32_t y) { FORM(pirt::move_to(x, y), intr43(x, y)); }
int32_t form_read_pixel(int32_t x, int32_t y) { return FORM(pirt::read_pixel(x, y), intr44(x, y)); }
void form_draw_image(int32_t x, int32_t y, const void* p) {
  // The name takes five arguments and the intrinsic six; the name has to supply the last one, 0,
  // itself.
  FORM(pirt::draw_image(x, y, 8, 4, p), intr81(x, y, 8, 4, p, 0));
}
void form_copy_bytes(void* d, const void* s, int32_t n) {
  FORM(pirt::copy_bytes(d, s, n), intr100(d, s, n));
}
void form_fill_bytes(void* d, int32_t n) {
  FORM(pirt::fill_bytes(d, 0xAA, n), intr101(d, 0xAA, n));
}

// ---- Text on the screen
void form_set_text_window(int32_t l, int32_t t) {
  // Two conversions meet in this call: window_mode::clip has to become 2 and the bool true has to
  // become -1. The window's left and top come from the caller, its other two numbers are fixed.
  FORM(pirt::set_text_window(l, t, 40, 20, pirt::window_mode::clip, true),
       intr70(l, t, 40, 20, 2, -1));
}
void form_recolour_cells(int32_t a) {
  // Four different constants stand for the cell range, so two of them passed on in the wrong order
  // would change the instructions.
  FORM(pirt::recolour_cells(1, 2, 3, 4, a), intr72(1, 2, 3, 4, a));
}
const uint8_t* form_font_table() { return FORM(pirt::font_table(pirt::font::f8x14), intr91(2)); }
void form_install_font(const uint8_t* f) { FORM(pirt::install_font(16, f), intr92(16, f)); }

// ---- Mouse
void form_show_pointer() { FORM(pirt::show_pointer(true), intr77(-1)); }
void form_follow_mouse() { FORM(pirt::follow_mouse(), intr78()); }
bool form_open_mouse() { return FORM(pirt::open_mouse(), intr85() != 0); }
int32_t* form_mouse_position() { return FORM(pirt::mouse_position(), intr86()); }
int32_t* form_mouse_motion() { return FORM(pirt::mouse_motion(), intr87()); }

// ---- Processes, shared memory, locks
int32_t form_fork_children(int32_t n) { return FORM(pirt::fork_children(n), intr105(n)); }
void form_end_process(int32_t k) { FORM(pirt::end_process(k), intr106(k)); }
// Waiting for the children is the same intrinsic as ending a process, called with 0. It follows
// that end_process(0) would wait and not end anything, so an ending process has to pass a non-zero
// number.
void form_wait_children() { FORM(pirt::wait_children(), intr106(0)); }
void* form_shared_block(int32_t n) { return FORM(pirt::shared_block(n), intr107(n)); }
void form_lock(int32_t* w) { FORM(pirt::lock(w), intr108(w)); }
void form_unlock(int32_t* w) { FORM(pirt::unlock(w), intr109(w)); }

// ---- Time
void form_wait_ticks(int32_t t) { FORM(pirt::wait_ticks(t), intr39(0, t, 0)); }
int32_t form_microseconds() { return FORM(pirt::microseconds(), intr82()); }
void form_wait_microseconds(int32_t us) { FORM(pirt::wait_microseconds(us), intr94(us)); }
uint8_t* form_date() { return FORM(pirt::date(), intr95()); }

// ---- Sound and memory blocks
void form_play_sound(const char* s) { FORM(pirt::play_sound(s), intr103(s)); }
void* form_allocate(int32_t n) { return FORM(pirt::allocate(n), intr73(n)); }
void form_release(void* b) { FORM(pirt::release(b), intr74(b)); }
// Block first, then size, in both forms; both come from the caller, so an exchange on the way
// through could not hide behind a constant.
void* form_reallocate(void* b, int32_t n) { return FORM(pirt::reallocate(b, n), intr102(b, n)); }

}  // extern "C"
