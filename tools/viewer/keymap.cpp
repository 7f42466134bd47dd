/*
 * Translates SDL key presses into what a Linux console would deliver. console_bytes() looks the
 * key up in the tables of function, keypad and special keys; failing that, it builds the bytes
 * from character(), then control() for Ctrl, then an Esc prefix for Alt. linux_key_code() and
 * lock_flags() work apart from that, from the physical key and the lock modifiers. Nothing is kept
 * between calls.
 */
#include "keymap.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>

namespace viewer {
namespace {

// bytes is read up to its first zero byte, so a key that sends a zero byte cannot stand in a table
// of these.
struct sequence {
  SDL_Keycode sym;
  const char* bytes;
};

constexpr const char esc = '\x1b';

// Keys whose bytes do not depend on Shift, Ctrl or Alt.
constexpr sequence special_keys[] = {
    {SDLK_ESCAPE, "\x1b"},    {SDLK_RETURN, "\r"},      {SDLK_KP_ENTER, "\r"},
    {SDLK_BACKSPACE, "\x7f"}, {SDLK_TAB, "\t"},         {SDLK_UP, "\x1b[A"},
    {SDLK_DOWN, "\x1b[B"},    {SDLK_RIGHT, "\x1b[C"},   {SDLK_LEFT, "\x1b[D"},
    {SDLK_HOME, "\x1b[1~"},   {SDLK_INSERT, "\x1b[2~"}, {SDLK_DELETE, "\x1b[3~"},
    {SDLK_END, "\x1b[4~"},    {SDLK_PAGEUP, "\x1b[5~"}, {SDLK_PAGEDOWN, "\x1b[6~"},
    {SDLK_PAUSE, "\x1b[P"},   {SDLK_KP_DIVIDE, "/"},    {SDLK_KP_MULTIPLY, "*"},
    {SDLK_KP_MINUS, "-"},     {SDLK_KP_PLUS, "+"},
};

// Function keys alone and with Shift (Shift moves F1 to F10 up to F11 to F20).
struct function_key {
  SDL_Keycode sym;
  const char* plain;
  const char* shifted;
};

constexpr function_key function_keys[] = {
    {SDLK_F1, "\x1b[[A", "\x1b[23~"},   {SDLK_F2, "\x1b[[B", "\x1b[24~"},
    {SDLK_F3, "\x1b[[C", "\x1b[25~"},   {SDLK_F4, "\x1b[[D", "\x1b[26~"},
    {SDLK_F5, "\x1b[[E", "\x1b[28~"},   {SDLK_F6, "\x1b[17~", "\x1b[29~"},
    {SDLK_F7, "\x1b[18~", "\x1b[31~"},  {SDLK_F8, "\x1b[19~", "\x1b[32~"},
    {SDLK_F9, "\x1b[20~", "\x1b[33~"},  {SDLK_F10, "\x1b[21~", "\x1b[34~"},
    {SDLK_F11, "\x1b[23~", "\x1b[23~"}, {SDLK_F12, "\x1b[24~", "\x1b[24~"},
};

// The keypad: a digit with Num Lock on, a cursor key without.
struct keypad_key {
  SDL_Keycode sym;
  char digit;
  const char* cursor;
};

constexpr keypad_key keypad_keys[] = {
    {SDLK_KP_0, '0', "\x1b[2~"}, {SDLK_KP_1, '1', "\x1b[4~"},      {SDLK_KP_2, '2', "\x1b[B"},
    {SDLK_KP_3, '3', "\x1b[6~"}, {SDLK_KP_4, '4', "\x1b[D"},       {SDLK_KP_5, '5', "\x1b[G"},
    {SDLK_KP_6, '6', "\x1b[C"},  {SDLK_KP_7, '7', "\x1b[1~"},      {SDLK_KP_8, '8', "\x1b[A"},
    {SDLK_KP_9, '9', "\x1b[5~"}, {SDLK_KP_PERIOD, '.', "\x1b[3~"},
};

// Shift on the US layout's character keys other than letters.
constexpr char unshifted[] = "1234567890-=[]\\;',./`";
// Runs parallel to unshifted, character by character: '2' is at index 1 there and '@' at index 1
// here. An entry added to one needs its partner at the same place in the other.
constexpr char shifted[] = "!@#$%^&*()_+{}|:\"<>?~";

// Ctrl with these characters gives the control codes 0 and 27 to 31.
constexpr char ctrl_punctuation[] = "@2 [3\\4]5^6_/-";
// One code for each character of ctrl_punctuation, in the same order, so '[' and '3' both give 27.
// The lookup goes by index, so the zeros among the codes do no harm.
constexpr char ctrl_punctuation_code[] = {0, 0, 0, 27, 27, 28, 28, 29, 29, 30, 30, 31, 31, 31};

// Works for a table whose entries have a sym, and gives the table's end when the key is not in it.
template <typename Table>
auto find(const Table& table, SDL_Keycode sym) {
  return std::find_if(std::begin(table), std::end(table), [&](auto& e) { return e.sym == sym; });
}

// The character of a printable key with Shift and Caps Lock; 0 if none.
char character(SDL_Keycode sym, Uint16 mod) {
  // SDL gives printable keys their ASCII code, letters in lower case; other keys lie outside 32 to
  // 126.
  if (sym < 32 || sym > 126) return 0;
  const char c = static_cast<char>(sym);
  const bool shift = mod & KMOD_SHIFT;
  // Shift and Caps Lock cancel each other for letters: with both on, 'a' stays 'a'. Caps Lock has
  // no effect on the characters below.
  if (std::islower(static_cast<unsigned char>(c)))
    return (shift != static_cast<bool>(mod & KMOD_CAPS)) ? static_cast<char>(std::toupper(c)) : c;
  if (!shift) return c;
  const char* at = std::strchr(unshifted, c);
  return at ? shifted[at - unshifted] : c;
}

// Letters give 1 to 26 in either case, so Ctrl+Shift+C is 3 just like Ctrl+C; characters outside
// the list, such as '8', pass unchanged. c must not be zero, for strchr would then find the
// string's terminator, one place past the last code.
char control(char c) {
  if (std::isalpha(static_cast<unsigned char>(c)))
    return static_cast<char>(std::tolower(c) - 'a' + 1);
  const char* at = std::strchr(ctrl_punctuation, c);
  return at ? ctrl_punctuation_code[at - ctrl_punctuation] : c;
}

}  // namespace

// The tables come first, as keys such as Enter and Tab have codes below 32, for which character()
// gives 0. Table keys return at once, so Ctrl and Alt do not alter them.
std::string console_bytes(SDL_Keycode sym, Uint16 mod) {
  if (auto f = find(function_keys, sym); f != std::end(function_keys))
    return (mod & KMOD_SHIFT) ? f->shifted : f->plain;
  if (auto k = find(keypad_keys, sym); k != std::end(keypad_keys))
    return (mod & KMOD_NUM) ? std::string(1, k->digit) : std::string(k->cursor);
  if (auto s = find(special_keys, sym); s != std::end(special_keys)) return s->bytes;

  char c = character(sym, mod);
  // Tested before Ctrl applies: Ctrl+2 turns into a zero byte, which is a real result of length
  // one and not the empty string.
  if (!c) return {};
  if (mod & KMOD_CTRL) c = control(c);
  std::string bytes(1, c);
  // Alt comes after Ctrl, so Ctrl+Alt+A sends Esc and then the byte 1.
  if (mod & KMOD_ALT) bytes.insert(bytes.begin(), esc);
  return bytes;
}

namespace {

struct key_code {
  SDL_Scancode scancode;
  int linux_code;
};

// Searched by scancode, so the order of the rows does not matter. A scancode names a key's place
// on the keyboard, whatever character the layout puts there.
constexpr key_code key_codes[] = {
    {SDL_SCANCODE_ESCAPE, 1},
    {SDL_SCANCODE_1, 2},
    {SDL_SCANCODE_2, 3},
    {SDL_SCANCODE_3, 4},
    {SDL_SCANCODE_4, 5},
    {SDL_SCANCODE_5, 6},
    {SDL_SCANCODE_6, 7},
    {SDL_SCANCODE_7, 8},
    {SDL_SCANCODE_8, 9},
    {SDL_SCANCODE_9, 10},
    {SDL_SCANCODE_0, 11},
    {SDL_SCANCODE_MINUS, 12},
    {SDL_SCANCODE_EQUALS, 13},
    {SDL_SCANCODE_BACKSPACE, 14},
    {SDL_SCANCODE_TAB, 15},
    {SDL_SCANCODE_Q, 16},
    {SDL_SCANCODE_W, 17},
    {SDL_SCANCODE_E, 18},
    {SDL_SCANCODE_R, 19},
    {SDL_SCANCODE_T, 20},
    {SDL_SCANCODE_Y, 21},
    {SDL_SCANCODE_U, 22},
    {SDL_SCANCODE_I, 23},
    {SDL_SCANCODE_O, 24},
    {SDL_SCANCODE_P, 25},
    {SDL_SCANCODE_LEFTBRACKET, 26},
    {SDL_SCANCODE_RIGHTBRACKET, 27},
    {SDL_SCANCODE_RETURN, 28},
    {SDL_SCANCODE_LCTRL, 29},
    {SDL_SCANCODE_A, 30},
    {SDL_SCANCODE_S, 31},
    {SDL_SCANCODE_D, 32},
    {SDL_SCANCODE_F, 33},
    {SDL_SCANCODE_G, 34},
    {SDL_SCANCODE_H, 35},
    {SDL_SCANCODE_J, 36},
    {SDL_SCANCODE_K, 37},
    {SDL_SCANCODE_L, 38},
    {SDL_SCANCODE_SEMICOLON, 39},
    {SDL_SCANCODE_APOSTROPHE, 40},
    {SDL_SCANCODE_GRAVE, 41},
    {SDL_SCANCODE_LSHIFT, 42},
    {SDL_SCANCODE_BACKSLASH, 43},
    {SDL_SCANCODE_Z, 44},
    {SDL_SCANCODE_X, 45},
    {SDL_SCANCODE_C, 46},
    {SDL_SCANCODE_V, 47},
    {SDL_SCANCODE_B, 48},
    {SDL_SCANCODE_N, 49},
    {SDL_SCANCODE_M, 50},
    {SDL_SCANCODE_COMMA, 51},
    {SDL_SCANCODE_PERIOD, 52},
    {SDL_SCANCODE_SLASH, 53},
    {SDL_SCANCODE_RSHIFT, 54},
    {SDL_SCANCODE_KP_MULTIPLY, 55},
    {SDL_SCANCODE_LALT, 56},
    {SDL_SCANCODE_SPACE, 57},
    {SDL_SCANCODE_CAPSLOCK, 58},
    {SDL_SCANCODE_F1, 59},
    {SDL_SCANCODE_F2, 60},
    {SDL_SCANCODE_F3, 61},
    {SDL_SCANCODE_F4, 62},
    {SDL_SCANCODE_F5, 63},
    {SDL_SCANCODE_F6, 64},
    {SDL_SCANCODE_F7, 65},
    {SDL_SCANCODE_F8, 66},
    {SDL_SCANCODE_F9, 67},
    {SDL_SCANCODE_F10, 68},
    {SDL_SCANCODE_NUMLOCKCLEAR, 69},
    {SDL_SCANCODE_SCROLLLOCK, 70},
    {SDL_SCANCODE_KP_7, 71},
    {SDL_SCANCODE_KP_8, 72},
    {SDL_SCANCODE_KP_9, 73},
    {SDL_SCANCODE_KP_MINUS, 74},
    {SDL_SCANCODE_KP_4, 75},
    {SDL_SCANCODE_KP_5, 76},
    {SDL_SCANCODE_KP_6, 77},
    {SDL_SCANCODE_KP_PLUS, 78},
    {SDL_SCANCODE_KP_1, 79},
    {SDL_SCANCODE_KP_2, 80},
    {SDL_SCANCODE_KP_3, 81},
    {SDL_SCANCODE_KP_0, 82},
    {SDL_SCANCODE_KP_PERIOD, 83},
    {SDL_SCANCODE_NONUSBACKSLASH, 86},
    {SDL_SCANCODE_F11, 87},
    {SDL_SCANCODE_F12, 88},
    {SDL_SCANCODE_KP_ENTER, 96},
    {SDL_SCANCODE_RCTRL, 97},
    {SDL_SCANCODE_KP_DIVIDE, 98},
    {SDL_SCANCODE_PRINTSCREEN, 99},
    {SDL_SCANCODE_RALT, 100},
    {SDL_SCANCODE_HOME, 102},
    {SDL_SCANCODE_UP, 103},
    {SDL_SCANCODE_PAGEUP, 104},
    {SDL_SCANCODE_LEFT, 105},
    {SDL_SCANCODE_RIGHT, 106},
    {SDL_SCANCODE_END, 107},
    {SDL_SCANCODE_DOWN, 108},
    {SDL_SCANCODE_PAGEDOWN, 109},
    {SDL_SCANCODE_INSERT, 110},
    {SDL_SCANCODE_DELETE, 111},
    {SDL_SCANCODE_PAUSE, 119},
    {SDL_SCANCODE_LGUI, 125},
    {SDL_SCANCODE_RGUI, 126},
};

}  // namespace

int linux_key_code(SDL_Scancode code) {
  auto k = std::find_if(std::begin(key_codes), std::end(key_codes),
                        [&](const key_code& e) { return e.scancode == code; });
  // 0 is free to mean no key, as the codes in the table start at 1.
  return k == std::end(key_codes) ? 0 : k->linux_code;
}

// Each lock adds a bit of its own: Num Lock and Caps Lock together give 2 + 4 = 6.
unsigned lock_flags(Uint16 mod) {
  return ((mod & KMOD_SCROLL) ? 1u : 0u) | ((mod & KMOD_NUM) ? 2u : 0u) |
         ((mod & KMOD_CAPS) ? 4u : 0u);
}

}  // namespace viewer
