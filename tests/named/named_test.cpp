// The named form gives what the numbers give: each name and its numbered
// call, run from the same state on a virtual screen, leave the same pixels,
// the same run-time state and the same result. The modes' names set the
// geometry they say; the examples of the reference and the README's first
// program (both forms, and the picture in docs/) run as documented.
#include <pirt/named.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/core.h"
#include "graphics/screen_fixture.h"
#include "harness/temp_folder.h"
#include "platform/vscreen_reader.h"
#include "reliability/plain_app.h"
#if PIRT_TEST_PNG
#include <png.h>
#endif

namespace {

using pirt::device;

// What a call leaves behind: the drawable pixels of both pages, the fields
// of the data area that intrinsics set, the palette, and its result.
struct outcome {
  // Raw bytes of the frame buffer, not colours, so their number depends on the depth the call left
  // behind. The vector stays empty when there is no frame buffer.
  std::vector<uint8_t> pixels;
  std::vector<int32_t> fields;
  std::vector<uint32_t> palette;
  // A double holds any int32_t exactly, so integer results, real results and pointer distances can
  // share this one field.
  double result = 0;

  bool operator==(const outcome& o) const {
    // The result is compared by its bits: 0.0 and -0.0 count as different, and a NaN equals a NaN
    // with the same bits. An ordinary == would answer the other way in both cases.
    return pixels == o.pixels && fields == o.fields && palette == o.palette &&
           std::memcmp(&result, &o.result, sizeof result) == 0;
  }
};

// A result as a number: pointers as their distance from the data area or
// the heap, which both runs share.
double offset(const void* p) {
  // The addresses are subtracted as integers because the pointer need not point into dseg, and
  // subtracting pointers into different objects is undefined.
  return static_cast<double>(reinterpret_cast<intptr_t>(p) - reinterpret_cast<intptr_t>(&dseg));
}
double heap_offset(const void* p) {
  return static_cast<double>(static_cast<const uint8_t*>(p) - heaplo);
}

// A call that ends the program gives its status, and a restart its flag.
template <typename F>
double ending_of(F f) {
  // The run-time ends a program by throwing rt::exit_request, so the call can be tested inside
  // this process. Left uncaught, it would end the test instead of giving a result.
  try {
    f();
  } catch (const rt::exit_request& r) {
    // The 1000 keeps a restart apart from an ordinary end: end_program(7) gives 7, while a restart
    // gives its status plus 1000.
    return r.status + (r.restart ? 1000 : 0);
  }
  // Reached only when f came back, which a call that ends the program does not do.
  return -1;
}

// One row of the comparison table. The two functions are kept and not called while the table is
// built, so that NamedForm::run can put the starting state back before either of them.
struct pair_case {
  const char* name;
  std::function<double()> named;
  std::function<double()> numbered;
  // Set for calls that may rightly leave no trace. They are still compared with their numbered
  // twin, but are excused from the check that something changed.
  bool quiet = false;  // nothing to see here: no device, nothing typed
};

// Text the ring of device 8 holds, for the readers.
void ring_holds(const char* text) {
  // The order matters: the device is opened for output, filled, and only then opened for input, so
  // that a reader called next finds the text waiting.
  intr14(8);
  intr12a(8, text);
  intr13(8);
}

// The 32 bytes are all different and none is 0, so a shifted, swapped or missing pixel shows. The
// draw_image case puts this 8-wide image at x = 796 on an 800-wide screen: four columns fit and
// four lie past the right edge.
const uint8_t test_image[8 * 4] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                                   17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};
// 256 glyphs of 10 bytes, one byte a row. It is filled by cases() and has static storage because
// the lambdas in the table capture nothing.
uint8_t test_font[256 * 10];

// The lambdas capture nothing, so the calls may use only globals, statics and constants. A case of
// several steps is written in its own parentheses: they keep its commas from splitting the macro's
// arguments and make them comma operators, so the steps run left to right and the last value is
// the result, converted to double.
#define SAME(name, named_call, numbered_call)                     \
  pair_case {                                                     \
    name, [] { return named_call; }, [] { return numbered_call; } \
  }
// For calls without a result worth comparing. The constant 0.0 leaves the comparison to pixels,
// fields and palette, so the call has to change one of those to pass the test's check for a
// visible effect.
#define SAME_DONE(name, named_call, numbered_call) \
  pair_case {                                      \
    name,                                          \
        [] {                                       \
          named_call;                              \
          return 0.0;                              \
        },                                         \
        [] {                                       \
          numbered_call;                           \
          return 0.0;                              \
        }                                          \
  }
// Like SAME_DONE, but with the fourth member, quiet, set to true.
#define SAME_QUIET(name, named_call, numbered_call) \
  pair_case {                                       \
    name,                                           \
        [] {                                        \
          named_call;                               \
          return 0.0;                               \
        },                                          \
        [] {                                        \
          numbered_call;                            \
          return 0.0;                               \
        },                                          \
        true                                        \
  }

// Builds the table of pairs. Each row sets up what it needs inside its own lambdas, since nothing
// carries over from the row before. Some inputs sit on an edge on purpose: palette entry 300 is
// written and 44 read back, 300 - 256, and the point at y = 700 lies below the 600 visible lines,
// on the second page.
std::vector<pair_case> cases() {
  // Marked text has no closing zero: its last character carries the top bit, so '!' (0x21) is
  // stored as 0xA1. The array is static so that the lambdas can use it without a capture, also
  // after this function has returned.
  static const char marked[] = {'h', 'i', static_cast<char>('!' | 0x80)};
  // 37 is odd, so any 256 neighbouring bytes are all different once cut to eight bits; byte 7, for
  // instance, is 259 - 256 = 3. Glyphs therefore differ from one another.
  for (size_t i = 0; i < sizeof test_font; ++i) test_font[i] = static_cast<uint8_t>(i * 37);
  return {
      // Ending, errors and the heap.
      SAME("end_program", ending_of([] { pirt::end_program(7); }), ending_of([] { intr16(7); })),
      SAME("restart", ending_of([] { pirt::restart(); }), ending_of([] { intr6(); })),
      SAME("set_traps, take_error",
           (pirt::set_traps(pirt::no_error_fatal), pirt::divide(5, 0), pirt::take_error()),
           (intr17(0), sdivx(5, 0), intr22())),
      SAME_DONE("set_traps with trap_bit",
                pirt::set_traps(pirt::all_errors_fatal & ~pirt::trap_bit(pirt::input_output)),
                intr17(~4)),
      SAME("reserve", heap_offset(pirt::reserve(13)), heap_offset(intr3(13))),
      SAME("heap_free", (intr3(100), pirt::heap_free()), (intr3(100), intr18())),
      SAME("heap_mark, heap_release",
           (intr3(40), heap_offset(pirt::heap_mark()) * 1000 +
                           (pirt::heap_release(heaplo + 8), heap_offset(heapptr))),
           (intr3(40), heap_offset(intr20()) * 1000 + (intr21(heaplo + 8), heap_offset(heapptr)))),
      SAME("set_rerun_flag, rerun_flag", (pirt::set_rerun_flag(-1), pirt::rerun_flag()),
           (intr25(-1), intr19())),
      // Integers and random numbers.
      SAME("divide, last_remainder", pirt::divide(-7, 2) * 100 + pirt::last_remainder(),
           sdivx(-7, 2) * 100 + intr2()),
      SAME("absolute", pirt::absolute(-5), intr0(-5)),
      SAME("swap_bytes", pirt::swap_bytes(0x11223344), intr4(0x11223344)),
      SAME("sign_extend_byte", pirt::sign_extend_byte(0x1FF), intr5(0x1FF)),
      SAME("seed_random, random", (pirt::seed_random(99), pirt::random(1000)),
           (intr79(99), intr1(1000))),
      // Reals.
      SAME("reserve_reals", heap_offset(pirt::reserve_reals(3).block),
           heap_offset(intr46(3).block)),
      SAME("to_real", pirt::to_real(-3), intr49(-3)),
      SAME("round_to_int", pirt::round_to_int(2.5), intr50(2.5)),
      SAME("absolute_real", pirt::absolute_real(-1.5), intr51(-1.5)),
      SAME("square_root", pirt::square_root(2.0), intr53(2.0)),
      SAME("natural_log", pirt::natural_log(10.0), intr54(10.0)),
      SAME("exponential", pirt::exponential(1.5), intr55(1.5)),
      SAME("sine", pirt::sine(0.5), intr56(0.5)),
      SAME("arc_tangent", pirt::arc_tangent(1.0, -2.0), intr57(1.0, -2.0)),
      SAME("real_remainder", pirt::real_remainder(7.5, 2.0), intr58(7.5, 2.0)),
      SAME("log_ten", pirt::log_ten(250.0), intr59(250.0)),
      SAME("cosine", pirt::cosine(0.5), intr60(0.5)),
      SAME("tangent", pirt::tangent(0.5), intr61(0.5)),
      SAME("arc_sine", pirt::arc_sine(0.25), intr62(0.25)),
      SAME("arc_cosine", pirt::arc_cosine(0.25), intr63(0.25)),
      SAME("round_down", pirt::round_down(-1.5), intr64(-1.5)),
      SAME("round_up", pirt::round_up(-1.5), intr65(-1.5)),
      SAME("power", pirt::power(2.0, 0.5), intr66(2.0, 0.5)),
      SAME("set_real_format, write_real",
           (pirt::set_real_format(0, 3), pirt::write_real(device::screen, 1234.5), 0.0),
           (intr52(0, 3), intr48(6, 1234.5), 0.0)),
      SAME("read_real", (ring_holds("x-12.5e1 "), pirt::read_real(device::command_line)),
           (ring_holds("x-12.5e1 "), intr47(8))),
      // Devices.
      SAME("read_char, push_back_char",
           (ring_holds("ab"), pirt::read_char(device::command_line), pirt::push_back_char(),
            pirt::read_char(device::command_line) * 1000 + pirt::read_char(device::command_line)),
           (ring_holds("ab"), intr7(8), intr83(), intr7(8) * 1000 + intr7(8))),
      SAME("read_int", (ring_holds("n=-12_3;"), pirt::read_int(device::command_line)),
           (ring_holds("n=-12_3;"), intr10(8))),
      SAME("read_hex", (ring_holds("0x_beef "), pirt::read_hex(device::command_line)),
           (ring_holds("0x_beef "), intr26(8))),
      SAME_DONE("write_char", pirt::write_char(device::screen, 'A'), intr8(6, 'A')),
      SAME_DONE("new_line", (intr8(6, 'A'), pirt::new_line(device::screen), intr8(6, 'B')),
                (intr8(6, 'A'), intr9(6), intr8(6, 'B'))),
      SAME_DONE("write_int", pirt::write_int(device::screen_8x8, -42), intr11(0x106, -42)),
      SAME_DONE("write_marked_text", pirt::write_marked_text(device::screen, marked),
                intr12(6, marked)),
      SAME_DONE("write_text", pirt::write_text(device::screen_8x14, "text"),
                intr12a(0x206, "text")),
      SAME_DONE("write_text as intr255", pirt::write_text(device::screen, "text"),
                intr255(6, "text")),
      SAME_DONE("write_text_current", (intr8(6, ' '), pirt::write_text_current("now")),
                (intr8(6, ' '), intr12b("now"))),
      SAME_DONE("open_output", (intr8(6, 'x'), pirt::open_output(device::screen), intr8(6, 'y')),
                (intr8(6, 'x'), intr14(6), intr8(6, 'y'))),
      SAME("open_input, close_device",
           (ring_holds("q"), intr7(8), pirt::open_input(device::command_line),
            pirt::close_device(device::command_line), intr7(8)),
           (ring_holds("q"), intr7(8), intr13(8), intr15(8), intr7(8))),
      SAME_DONE("set_hex_digits, write_hex",
                (pirt::set_hex_digits(3), pirt::write_hex(device::screen, 0xA)),
                (intr104(3), intr27(6, 0xA))),
      SAME_DONE("write_text_to_blank", pirt::write_text_to_blank(device::screen, "one\xA0two"),
                intr71(6, "one\xA0two")),
      // Console and keyboard state (nothing typed, nothing read).
      SAME_QUIET("key_waiting", (void)pirt::key_waiting(), intr33()),
      SAME("catch_ctrl_c, take_ctrl_c", (pirt::catch_ctrl_c(true), pirt::take_ctrl_c() ? -1 : 0),
           (intr75(-1), intr76())),
      SAME_QUIET("keyboard_state", pirt::keyboard_state(), intr93()),
      // Files: the ring stands in for nothing here; device 3's calls run
      // in FilesByNameAndNumber.
      // Video modes, palette, pages.
      SAME_DONE("set_mode", pirt::set_mode(pirt::mode::m640x480x16m), intr45(0x112)),
      SAME_DONE("set_mode_geometry", pirt::set_mode_geometry(320, 240, 16), intr84(320, 240, 16)),
      SAME_DONE("set_text_colour",
                (pirt::set_text_colour(pirt::text_colours_256(pirt::yellow, pirt::blue)),
                 intr12a(6, "colour")),
                (intr69(0x010E), intr12a(6, "colour"))),
      SAME("set_palette_entry, palette_entry",
           (pirt::set_palette_entry(300, 1, 2, 3), pirt::palette_entry(44)),
           (intr90(300, 1, 2, 3), intr80(44))),
      SAME("screen_record", offset(pirt::screen_record()), offset(intr97())),
      SAME_QUIET("wait_vertical_blank", pirt::wait_vertical_blank(), intr98()),
      SAME("show_page", pirt::show_page(1), intr99(1)),
      // Drawing.
      SAME_DONE("clear_screen", (intr41(5, 700, 9), intr42(700, 500, 9), pirt::clear_screen()),
                (intr41(5, 700, 9), intr42(700, 500, 9), intr40())),
      SAME_DONE("draw_point", pirt::draw_point(5, 700, pirt::white), intr41(5, 700, 15)),
      SAME_DONE("move_to, line_to", (pirt::move_to(10, 20), pirt::line_to(600, 321, pirt::cyan)),
                (intr43(10, 20), intr42(600, 321, 3))),
      SAME_DONE("line_to dashed", pirt::line_to(799, 0, pirt::red | 0x3300),
                intr42(799, 0, 0x3304)),
      SAME("read_pixel", (intr41(3, 4, 13), pirt::read_pixel(3, 4)),
           (intr41(3, 4, 13), intr44(3, 4))),
      SAME_DONE("draw_image", pirt::draw_image(796, 10, 8, 4, test_image),
                intr81(796, 10, 8, 4, test_image, 0)),
      SAME_DONE("fill_bytes", pirt::fill_bytes(dseg.framebuf + 1000, 0x1234, 500),
                intr101(dseg.framebuf + 1000, 0x1234, 500)),
      SAME_DONE("copy_bytes",
                (intr101(dseg.framebuf, 7, 300),
                 pirt::copy_bytes(dseg.framebuf + 100, dseg.framebuf, 300)),
                (intr101(dseg.framebuf, 7, 300), intr100(dseg.framebuf + 100, dseg.framebuf, 300))),
      // Text on the screen.
      SAME_DONE("set_text_window",
                (intr69(0x0204), pirt::set_text_window(2, 3, 12, 6, pirt::window_mode::wrap, true),
                 intr12a(6, "a long line that wraps in the window")),
                (intr69(0x0204), intr70(2, 3, 12, 6, 1, -1),
                 intr12a(6, "a long line that wraps in the window"))),
      SAME_DONE(
          "recolour_cells",
          (intr12a(6, "cells"), pirt::recolour_cells(0, 0, 3, 0, pirt::text_colours_256(1, 14))),
          (intr12a(6, "cells"), intr72(0, 0, 3, 0, 0x0E01))),
      SAME("font_table", offset(pirt::font_table(pirt::font::f8x8)), offset(intr91(1))),
      SAME_DONE("install_font", (pirt::install_font(10, test_font), intr12a(6, "font")),
                (intr92(10, test_font), intr12a(6, "font"))),
      // Mouse (none is there: each call runs its path without a device).
      SAME_DONE("show_pointer, follow_mouse", (pirt::show_pointer(true), pirt::follow_mouse()),
                (intr77(-1), intr78())),
      SAME_QUIET("open_mouse", (void)pirt::open_mouse(), intr85()),
      SAME("mouse_position", offset(pirt::mouse_position()), offset(intr86())),
      SAME("mouse_motion", offset(pirt::mouse_motion()), offset(intr87())),
      // Processes, locks, time, memory.
      SAME("fork_children with none, wait_children",
           (pirt::fork_children(0) + (pirt::wait_children(), 5)), (intr105(0) + (intr106(0), 5))),
      SAME(
          "lock, unlock",
          [] {
            // The macro wants an expression, so a case that needs a local variable is a lambda
            // called on the spot. The lock word starts at 0, which is the free state.
            int32_t word = 0;
            pirt::lock(&word);
            const int32_t held = word;
            pirt::unlock(&word);
            // Packs two observations into one number: the word while held and the word after
            // release. A word of 1 that goes back to 0 would give 10.
            return held * 10 + word;
          }(),
          [] {
            int32_t word = 0;
            intr108(&word);
            const int32_t held = word;
            intr109(&word);
            return held * 10 + word;
          }()),
      SAME("date", offset(pirt::date()), offset(intr95())),
      SAME_QUIET("wait_ticks, wait_microseconds", (pirt::wait_ticks(0), pirt::wait_microseconds(0)),
                 (intr39(0, 0, 0), intr94(0))),
      SAME(
          "allocate, reallocate, release",
          [] {
            void* b = pirt::reallocate(pirt::allocate(8), 16);
            pirt::release(b);
            // Two allocations may land at different addresses, so the result says only whether a
            // block was obtained, not where.
            return b != nullptr ? 1 : 0;
          }(),
          [] {
            void* b = intr102(intr73(8), 16);
            intr74(b);
            return b != nullptr ? 1 : 0;
          }()),
  };
}

// Lets two calls be compared by starting them from the same place. SetUp takes a copy of the data
// area and the palette, and run() puts both back before each call and records what the call left.
class NamedForm : public rt_test::ScreenTest {
 protected:
  void SetUp() override {
    rt_test::ScreenTest::SetUp();
    start("1280x720x16");
    // The heap is emptied before the copies are taken, so the saved data area describes the state
    // that run() rebuilds with its own heap_reset.
    rt::heap_reset();
    std::memcpy(start_palette_, rt::palette, sizeof start_palette_);
    // Taken last, so that the copy holds what starting the screen and resetting the heap left in
    // the data area.
    start_ = dseg;
  }

  // Runs f from the state the test started in, on the 800 x 600 screen.
  outcome run(const std::function<double()>& f) {
    // Undoes what the previous call did to the traps, pen, window, seed, flags and other fields.
    // The palette and the heap are put back by their own steps below.
    dseg = start_;
    std::memcpy(rt::palette, start_palette_, sizeof start_palette_);
    rt::heap_reset();
    // Mode 0x103 is 800 x 600 with 256 colours. It is set again for each run because a case may
    // have left another geometry, as the set_mode and set_mode_geometry cases do.
    intr45(0x103);
    outcome o;
    o.result = f();
    // Sized from the geometry after the call, since f may have changed the mode. Depth codes up to
    // 8, the 16-colour code 0 included, take one byte a pixel, 16 takes two and 24 takes four: 640
    // pixels at code 24 are 2560 bytes a line. The product is made in 64 bits so that it cannot
    // overflow.
    const uint64_t bytes = uint64_t{static_cast<uint32_t>(dseg.scrwidth)} *
                           static_cast<uint32_t>(dseg.scrheight2) *
                           (dseg.scrdepth <= 8    ? 1
                            : dseg.scrdepth == 16 ? 2
                                                  : 4);
    if (dseg.framebuf) o.pixels.assign(dseg.framebuf, dseg.framebuf + bytes);
    // Both runs fill this list in the same order, so a failure's index names the field. The last
    // entry is the heap space in use, which is how a reservation or release shows even when the
    // result does not.
    o.fields = {dseg.scrwidth,    dseg.scrheight, dseg.scrdepth,
                dseg.penx,        dseg.peny,      static_cast<int32_t>(dseg.attrib),
                dseg.windx0,      dseg.windy0,    dseg.windx1,
                dseg.windy1,      dseg.windmode,  dseg.fontheight,
                dseg.fontheight6, dseg.nowdev,    dseg.traps,
                dseg.errnum,      dseg.remain,    dseg.seed,
                dseg.rerunf,      dseg.hexdigits, dseg.form1,
                dseg.form2,       dseg.cinflag,   dseg.ctcflag,
                dseg.mouseptron,  dseg.yoff,      static_cast<int32_t>(heapptr - heaplo)};
    o.palette.assign(rt::palette, rt::palette + 256);
    return o;
  }

  // The data area as SetUp left it; run() only reads it.
  rt_dseg start_{};
  uint32_t start_palette_[256];
};

TEST_F(NamedForm, EachNameLeavesWhatItsIntrinsicLeaves) {
  // The reference for a call without any effect. It goes through the same reset and mode set as
  // the cases, so a difference from it comes from the case alone.
  const outcome untouched = run([] { return 0.0; });
  for (const pair_case& c : cases()) {
    SCOPED_TRACE(c.name);
    const outcome named = run(c.named);
    const outcome numbered = run(c.numbered);
    // This is the strict check, with the result compared bit for bit. The three lines after it
    // repeat the parts one by one, so that a failure tells which of them differs.
    EXPECT_TRUE(named == numbered);
    EXPECT_EQ(named.pixels, numbered.pixels);
    EXPECT_EQ(named.fields, numbered.fields);
    EXPECT_EQ(named.result, numbered.result);
    // A case that leaves everything as it was would show no difference.
    if (!c.quiet) {
      // Guards against a pair that agrees only because neither call did anything. A case passes by
      // changing pixels, fields or palette, or by giving a result other than 0.
      EXPECT_FALSE(named == untouched && named.result == 0);
    }
  }
}

TEST_F(NamedForm, ModesSetTheGeometryTheirNamesSay) {
  struct mode_case {
    pirt::mode m;
    // The code is not the colour count in the name: 16 colours is code 0, 256 is 8, 64k is 16 and
    // 16m is 24.
    int32_t width, height, depth_code;
  };
  using m = pirt::mode;
  // Beware of two meanings of x16. In m1280x720x16 it means 16 colours, code 0; in the screen
  // string "1280x720x16" it means 16 bits, which is why the start-up mode expects code 16.
  const mode_case modes[] = {
      {m::m320x200x16, 320, 200, 0},       {m::m640x200x16, 640, 200, 0},
      {m::m640x350x16, 640, 350, 0},       {m::m640x480x16, 640, 480, 0},
      {m::m800x600x16, 800, 600, 0},       {m::m1024x768x16, 1024, 768, 0},
      {m::m1280x1024x16, 1280, 1024, 0},   {m::m1280x720x16, 1280, 720, 0},
      {m::m320x200x256, 320, 200, 8},      {m::m640x400x256, 640, 400, 8},
      {m::m640x480x256, 640, 480, 8},      {m::m800x600x256, 800, 600, 8},
      {m::m1024x768x256, 1024, 768, 8},    {m::m1280x1024x256, 1280, 1024, 8},
      {m::m320x200x64k, 320, 200, 16},     {m::m640x480x64k, 640, 480, 16},
      {m::m800x600x64k, 800, 600, 16},     {m::m848x480x64k, 848, 480, 16},
      {m::m1024x768x64k, 1024, 768, 16},   {m::m1280x720x64k, 1280, 720, 16},
      {m::m1280x1024x64k, 1280, 1024, 16}, {m::m320x200x16m, 320, 200, 24},
      {m::m640x480x16m, 640, 480, 24},     {m::m800x600x16m, 800, 600, 24},
      {m::m848x480x16m, 848, 480, 24},     {m::m1024x768x16m, 1024, 768, 24},
      {m::m1280x1024x16m, 1280, 1024, 24}, {m::startup, 1280, 720, 16},
  };
  // The modes follow one another without a reset, so each has to set its whole geometry whatever
  // came before. The start-up mode is last and has to come back from 1280 x 1024 at code 24.
  for (const mode_case& c : modes) {
    SCOPED_TRACE(static_cast<int32_t>(c.m));
    pirt::set_mode(c.m);
    EXPECT_EQ(dseg.scrwidth, c.width);
    EXPECT_EQ(dseg.scrheight, c.height);
    EXPECT_EQ(dseg.scrdepth, c.depth_code);
  }
}

TEST_F(NamedForm, PackersGiveTheAttributesAndPixelsOfTheirDepths) {
  pirt::set_mode(pirt::mode::m640x480x16);
  pirt::set_text_colour(pirt::text_colours_16(pirt::yellow, pirt::blue));
  intr12a(6, "\xDB");  // a full block: every pixel the foreground
  EXPECT_EQ(intr44(0, 0), pirt::yellow);
  pirt::set_text_colour(pirt::text_colours_16(pirt::yellow, pirt::blue));
  intr12a(6, " ");  // a blank: every pixel the background
  // The blank is the second character on the line, so its cell starts at x = 8, one 8-pixel cell
  // to the right of the block.
  EXPECT_EQ(intr44(8, 0), pirt::blue);

  pirt::set_mode(pirt::mode::m800x600x64k);
  pirt::set_text_colour(pirt::text_colours_64k(pirt::rgb565(255, 0, 0), pirt::rgb565(0, 0, 255)));
  intr12a(6, "\xDB ");
  // Red 255 keeps five bits, 31, and 31 << 11 is 0xF800. Blue 255 also becomes 31 but stays in the
  // lowest bits, 0x001F; white fills all sixteen bits.
  EXPECT_EQ(intr44(0, 0), 0xF800);
  EXPECT_EQ(intr44(8, 0), 0x001F);
  pirt::draw_point(5, 5, pirt::rgb565(255, 255, 255));
  EXPECT_EQ(intr44(5, 5), 0xFFFF);

  pirt::set_mode(pirt::mode::m800x600x16m);
  pirt::draw_point(5, 5, pirt::rgb(0x12, 0x34, 0x56));
  // One byte a colour with red on top: 0x12 << 16, 0x34 << 8 and 0x56 together give 0x123456.
  EXPECT_EQ(intr44(5, 5), 0x123456);

  // The trap bits: error 3 untrapped, error 2 still fatal.
  pirt::set_traps(pirt::all_errors_fatal & ~pirt::trap_bit(pirt::input_output));
  // Writing to device 9 raises the input and output error. Its trap bit is off, so the call
  // returns and the error waits for take_error.
  intr8(9, 'x');
  EXPECT_EQ(pirt::take_error(), pirt::input_output);
  // A negative reservation raises the error whose bit is still set, so the program ends with the
  // error number as its status, which ending_of catches and returns.
  EXPECT_EQ(ending_of([] { intr3(-1); }), pirt::out_of_memory);
  // Makes errors fatal again, now that the untrapped one has been looked at.
  pirt::set_traps(pirt::all_errors_fatal);

  // Device and key numbers as device 1 and the state word give them.
  EXPECT_EQ(static_cast<int32_t>(pirt::held_esc), INT32_MIN);
  EXPECT_EQ(pirt::held_space, 1 << 30);
}

// Device 3 by name and by number: the same bytes in two files.
TEST(NamedFormFiles, FilesByNameAndNumberHoldTheSameBytes) {
  rt_test::temp_folder folder;
  const std::string a = folder.path("named.txt"), b = folder.path("numbered.txt");
  // This test has no fixture to put the data area back, and opening devices and attaching files
  // change it, so it keeps its own copy.
  const rt_dseg saved = dseg;
  const int32_t h = pirt::open_file(a.c_str(), pirt::file_mode::write);
  ASSERT_GE(h, 0);
  pirt::attach_file(h, pirt::attach::output);
  pirt::open_output(device::file);
  pirt::write_text(device::file, "by name\n");
  // close_current takes the handle but acts on the current device, so it has to follow the write
  // that made device 3 current. It also has to come before the file is read back below.
  pirt::close_current(h);  // the current device is 3
  const int32_t k = intr29(b.c_str(), 1);
  ASSERT_GE(k, 0);
  intr24(k, 'O');
  intr14(3);
  intr12a(3, "by name\n");
  intr32(k);
  const int32_t r = pirt::open_file(a.c_str(), pirt::file_mode::read);
  pirt::attach_file(r, pirt::attach::input_unbuffered);
  pirt::open_input(device::file);
  std::string back;
  // The character stays an int32_t until it has been compared with the end marker; cut to a char
  // first, the marker could not be told from a real byte.
  for (int32_t c; (c = pirt::read_char(device::file)) != pirt::key_end_of_input;)
    back += static_cast<char>(c);
  EXPECT_EQ(back, "by name\n");
  // Reading back through the run-time checked only the named file; this compares the bytes on disk
  // of both.
  EXPECT_EQ(folder.read("named.txt"), folder.read("numbered.txt"));
  for (int32_t fd : {h, k, r}) close(fd);
  // Puts the data area back, so that later tests in this process do not find device 3 attached to
  // these files.
  dseg = saved;
}

// Runs a documented program with standard input at its end, on a virtual
// screen of its own, in a folder of its own; returns its exit status.
struct documented_run {
  rt_test::ending end;
  // Captured so that a failing run can show what the program said.
  std::string output;
};

documented_run run_documented(const std::string& app, const std::string& screen,
                              const std::string& folder) {
  char here[4096];
  EXPECT_NE(getcwd(here, sizeof here), nullptr);
  // The working directory belongs to the whole process, so files the program opens by a bare name
  // land in this folder, and the old directory has to be put back below.
  EXPECT_EQ(chdir(folder.c_str()), 0);
  // FRAMEBUFFER names the file that holds the virtual screen, and the mouse path leads nowhere, so
  // a mouse on the host cannot take part.
  const auto r = reliability_test::run_plain(
      app, {}, {"FRAMEBUFFER=" + screen, "RT_VSCREEN_MODE=1280x720x16", "RT_MOUSE=/nonexistent"},
      reliability_test::input::bytes, "", reliability_test::output::captured);
  EXPECT_EQ(chdir(here), 0);
  return {r.end, r.output};
}

TEST(ReferenceExamples, EachCompilesRunsAndEndsWithStatusZero) {
  // With a count of 0 the loop below would not run and the test would pass without having tried
  // anything.
  ASSERT_GT(REFERENCE_EXAMPLES, 10) << "docs/reference.md lost its examples";
  for (int n = 1; n <= REFERENCE_EXAMPLES; ++n) {
    SCOPED_TRACE("example " + std::to_string(n) + " of docs/reference.md");
    rt_test::temp_folder folder;
    // The examples are numbered from 1, and each gets a new folder, so no example can find files
    // left by the one before.
    const documented_run r = run_documented("reference_example_" + std::to_string(n),
                                            folder.path("screen.vscreen"), folder.path(""));
    EXPECT_TRUE(r.end.exited) << r.output;
    EXPECT_EQ(r.end.status, 0) << r.output;
  }
}

// The picture a program kept on its screen when the run-time gave back the
// start-up mode, as 0xRRGGBB values.
struct kept_picture {
  uint32_t width = 0, height = 0;
  // Stored row by row: the pixel at (x, y) is element y * width + x.
  std::vector<uint32_t> rgb;
};

kept_picture kept_of(const std::string& screen) {
  vscreen::reader r;
  kept_picture k;
  // A screen file that cannot be opened gives a picture of 0 x 0, which the callers' size checks
  // then report.
  if (!r.open(screen.c_str())) return k;
  const vscreen::picture p = r.kept();
  k.width = p.width;
  k.height = p.height;
  for (uint32_t y = 0; y < p.height; ++y)
    for (uint32_t x = 0; x < p.width; ++x) k.rgb.push_back(vscreen::rgb_at(p, x, y));
  return k;
}

// The first program's picture in both forms, run from the README's text.
std::vector<kept_picture> first_program_pictures() {
  rt_test::temp_folder folder;
  std::vector<kept_picture> pictures;
  for (const char* app : {"readme_first_named", "readme_first_numbered"}) {
    SCOPED_TRACE(app);
    const std::string screen = folder.path(std::string(app) + ".vscreen");
    const documented_run r = run_documented(app, screen, folder.path(""));
    EXPECT_TRUE(r.end.exited && r.end.status == 0) << r.output;
    // Read after the program has ended and while the folder still exists; the returned picture is
    // a copy and does not need the file.
    pictures.push_back(kept_of(screen));
    EXPECT_EQ(pictures.back().width, 800u);
    EXPECT_EQ(pictures.back().height, 600u);
  }
  return pictures;
}

TEST(ReadmeFirstProgram, NamedAndNumberedFormsDrawTheSamePicture) {
  const std::vector<kept_picture> pictures = first_program_pictures();
  // Without this, two empty pictures would count as the same picture. 800 x 600 makes 480,000
  // pixels.
  EXPECT_EQ(pictures[0].rgb.size(), 800u * 600u);
  EXPECT_TRUE(pictures[0].rgb == pictures[1].rgb);
}

TEST(ReadmeFirstProgram, ItDrawsThePictureInDocs) {
#if PIRT_TEST_PNG
  const kept_picture drawn = first_program_pictures()[0];
  png_image image{};
  // libpng's simplified interface wants the version set, and the rest of the structure zero,
  // before the first call.
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, FIRST_PROGRAM_PNG));
  // Chosen after the header has been read and before the buffer is sized, because PNG_IMAGE_SIZE
  // depends on the format: three bytes a pixel, so 1,440,000 for 800 x 600.
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
  // No background colour is needed because the format has no alpha, and a row stride of 0 means
  // rows packed without gaps, which the index 3 * i below relies on.
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr));
  // These stop the test at a mismatch, because the loop walks the PNG's bytes by the drawn
  // picture's size and would run past a smaller image.
  ASSERT_EQ(image.width, drawn.width);
  ASSERT_EQ(image.height, drawn.height);
  size_t differing = 0;
  for (size_t i = 0; i < drawn.rgb.size(); ++i) {
    const uint32_t png = uint32_t{bytes[3 * i]} << 16 | bytes[3 * i + 1] << 8 | bytes[3 * i + 2];
    // The comparison adds 1 for an unlike pixel and 0 otherwise, so a failure reports how many
    // differ and not just the first.
    differing += png != drawn.rgb[i];
  }
  EXPECT_EQ(differing, 0u) << "pixels unlike docs/first-program.png";
#else
  GTEST_SKIP() << "no libpng in this build: docs/first-program.png is compared where it is";
#endif
}

}  // namespace
