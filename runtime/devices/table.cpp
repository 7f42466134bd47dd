// The device table and the dispatch on the current device.
#include "devices/table.h"

#include "core/core.h"
#include "devices/devices.h"
#include "graphics/graphics.h"
#include "runtime.h"

namespace rt {
namespace {

// Sends each input, output, open and close call to the handler that the device number in
// dseg.nowdev selects. The rows list the handlers device by device; at compile time they are
// turned into five arrays, one per operation, which the dispatch functions index. Numbers outside
// the table become -1 in index_of and end in ioerr, except in the two queries, which answer false.
// The handlers take no device argument, so dseg.nowdev has to be set before a call.
struct device_row {
  open_handler openi;
  open_handler openo;
  in_handler chin;
  out_handler chout;
  open_handler close;
};

// One row per device.
constexpr device_row rows[device_count] = {
    /* 0 console  */ {openi0, dumio, chin0, conout, dumio},
    /* 1 keyboard */ {openi1, dumio, chin1, conout, dumio},
    /* 2 printer  */ {dumio, dumio, dumio, prout, dumio},
    /* 3 file     */ {openi3, openo3, chin3, chout3, close3},
    /* 4 none     */ {dumio, dumio, dumio, dumio, dumio},
    /* 5 blocks   */ {dumio, openo5, dumio, prout5, close5},
    /* 6 screen   */ {openi6, openo6, chin6, chout6, dumio},
    /* 7 none     */ {dumio, dumio, dumio, dumio, dumio},
    /* 8 ring     */ {psopni, psopno, psin, psout, dumio},
};

// The member pointer picks the operation, so column(&device_row::chin) has psin at index 8.
template <typename Handler>
constexpr std::array<Handler, device_count> column(Handler device_row::*operation) {
  std::array<Handler, device_count> table{};
  for (int d = 0; d < device_count; ++d) table[d] = rows[d].*operation;
  return table;
}

// The device number as an index, or -1 when it is out of range.
int index_of(uint32_t device) { return device < device_count ? static_cast<int>(device) : -1; }

}  // namespace

constexpr std::array<open_handler, device_count> openit = column(&device_row::openi);
constexpr std::array<open_handler, device_count> openot = column(&device_row::openo);
constexpr std::array<in_handler, device_count> chint = column(&device_row::chin);
constexpr std::array<out_handler, device_count> choutt = column(&device_row::chout);
constexpr std::array<open_handler, device_count> closet = column(&device_row::close);

int32_t ioerr() {
  error(3);
  return 3;
}

void openi() {
  const int d = index_of(static_cast<uint32_t>(dseg.nowdev));
  if (d < 0) {
    ioerr();
    return;
  }
  openit[d]();
}

void openo() {
  // Only the low byte selects the device: 0x106 opens device 6 here, while openi takes the whole
  // value and raises error 3 for it.
  const int d = index_of(static_cast<uint32_t>(dseg.nowdev) & 0xFFu);
  if (d < 0) {
    ioerr();
    return;
  }
  openot[d]();
}

int32_t chin() {
  // A pending backfl hands out lastch once more, before the device number is even checked, and no
  // handler runs.
  if (dseg.backfl) {
    dseg.backfl = 0;
    return dseg.lastch;
  }
  const int d = index_of(static_cast<uint32_t>(dseg.nowdev));
  if (d < 0) return ioerr();
  return chint[d]();
}

void chout(int32_t ch) {
  // Bits 8 and 9 carry the font selector of the graphic text device.
  const int d = index_of(static_cast<uint32_t>(dseg.nowdev) & ~0x300u);
  if (d < 0) {
    ioerr();
    return;
  }
  choutt[d](ch);
}

void chout_run(const uint8_t* s, int32_t n) {
  const int d = index_of(static_cast<uint32_t>(dseg.nowdev) & ~0x300u);
  // Only the ring has a bulk path; for other devices, and for numbers out of range, each byte goes
  // through chout.
  if (d >= 0 && choutt[d] == static_cast<out_handler>(psout)) {
    psout_run(s, n);
    return;
  }
  for (int32_t i = 0; i < n; ++i) chout(s[i]);
}

bool reads_ring() {
  const int d = index_of(static_cast<uint32_t>(dseg.nowdev));
  // A character put back must be taken through chin first, because ring_reader does not look at
  // backfl.
  return !dseg.backfl && d >= 0 && chint[d] == static_cast<in_handler>(psin);
}

void close() {
  const int d = index_of(static_cast<uint32_t>(dseg.nowdev));
  if (d < 0) {
    ioerr();
    return;
  }
  closet[d]();
}

bool has_input() {
  const int d = index_of(static_cast<uint32_t>(dseg.nowdev));
  return d >= 0 && chint[d] != static_cast<in_handler>(dumio);
}

}  // namespace rt
