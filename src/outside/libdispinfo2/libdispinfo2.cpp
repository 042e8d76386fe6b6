// libdispinfo2 over the simulated world: screen objects are kept per screen
// identity (monitor and part) for the life of the process, so a handle from
// an older search never dangles; a search only refreshes what they report.
#include "libdispinfo2.h"

#include <X11/Xatom.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "colord_client.h"
#include "twsim/devices.hpp"
#include "twsim/world.hpp"

using tws::World;

// The EDID block with its parsed values beside it. The text getters return pointers into these
// strings, so replacing the object in a search ends the life of texts handed out earlier.
struct MiEdidObject {
  std::array<uint8_t, 128> bytes{};
  std::string manufacturer, productName, serialNumber;
  int32_t width = 0, height = 0;
  PrimaryColours primaries{};
  MiManufactureYear year{};
};

// What a MiScreen handle points to. The EDID is stored inside it, so an EDID handle keeps its
// address as long as the screen object does.
struct MiScreenObject {
  std::string serial, product;
  int part = 0;
  // Tells whether the last search found the screen. The per-screen functions check it first and
  // give their empty answer when it is false.
  bool shown = false;
  // Position in the current list, -1 when not listed. It also picks the display connector and the
  // name of the X property.
  int index = -1;
  tws::Screen data;
  std::string deviceId;
  bool hasEdid = false;
  MiEdidObject edid;
};

namespace {

// The maker's three-letter display-identification code.
constexpr char kMakerCode[] = "TWS";

// The pool owns the screen objects and no entry is ever erased, which keeps old handles valid; the
// list only points into it. All of it is used under the world's lock.
struct State {
  std::map<std::string, std::unique_ptr<MiScreenObject>> pool;
  std::vector<MiScreenObject*> list;
  // Separates "no search yet" from a search that found no screens, so an empty world isn't
  // searched again on each look-up.
  bool searched = false;
};

State& state() {
  static State s;
  return s;
}

// For example serial 71203001, product TW2740X and part 0 give "71203001/TW2740X/0". The parts of
// one monitor thus get separate objects.
std::string keyOf(std::string const& serial, std::string const& product, int part) {
  return serial + "/" + product + "/" + std::to_string(part);
}

// Turns a chromaticity into the EDID's fraction of 1024: 0.64 gives 655.36, stored as 655. The
// clamp matters at 1.0, where 1024 would need an eleventh bit and becomes 1023.
uint16_t tenBits(double v) { return uint16_t(std::clamp(std::lround(v * 1024.0), 0L, 1023L)); }

// Fills an 18-byte descriptor at the given offset, with the tag in byte 3 and the text in bytes 5
// to 17. "TW2740X" takes bytes 5 to 11, a line feed follows in byte 12 and spaces fill the rest.
// Text of 13 characters has no terminator, and longer text is cut.
void putText(std::array<uint8_t, 128>& e, size_t at, uint8_t tag, std::string const& text) {
  e[at + 3] = tag;
  size_t n = std::min<size_t>(text.size(), 13);
  for (size_t i = 0; i < 13; ++i) e[at + 5 + i] = i < n ? uint8_t(text[i]) : (i == n ? 0x0A : 0x20);
}

// The base block a monitor of the world would send.
std::array<uint8_t, 128> buildEdid(tws::Monitor const& m, tws::Screen const& s) {
  std::array<uint8_t, 128> e{};
  uint8_t const header[8] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
  std::memcpy(e.data(), header, 8);
  // Three letters of five bits each, with A as 1. T, W and S are 20, 23 and 19, which gives
  // 0x52F3, stored high byte first, unlike the product and serial numbers below.
  uint16_t const code = uint16_t(((kMakerCode[0] - '@') << 10) | ((kMakerCode[1] - '@') << 5) | (kMakerCode[2] - '@'));
  e[8] = uint8_t(code >> 8);
  e[9] = uint8_t(code);
  uint16_t const pid = tws::monitorUsb(m).product;
  e[10] = uint8_t(pid);
  e[11] = uint8_t(pid >> 8);
  // Takes the leading digits only, so a serial that starts with a letter gives 0 here; the text
  // descriptor carries the serial as text. 71203001 is 0x043E78B9 and is stored as B9 78 3E 04.
  uint32_t const number = uint32_t(std::strtoul(m.serial.c_str(), nullptr, 10));
  for (int i = 0; i < 4; ++i) e[size_t(12 + i)] = uint8_t(number >> (8 * i));
  // Years are stored as an offset from 1990, so 2020 becomes 30. A week byte of 0xFF marks a model
  // year; for any other kind both bytes stay 0, which parseEdid reads as no date.
  if (s.yearKind == 1) {
    e[16] = uint8_t(s.week);
    e[17] = uint8_t(s.year - 1990);
  } else if (s.yearKind == 2) {
    e[16] = 0xFF;
    e[17] = uint8_t(s.year - 1990);
  }
  e[18] = 1;
  e[19] = 4;
  e[20] = 0xA5;  // digital, 10 bits, DisplayPort
  // The physical size in whole centimetres, estimated from the pixels: a width of 2560 gives 59.6,
  // stored as 60.
  e[21] = uint8_t(std::lround(s.width * 0.0233));
  e[22] = uint8_t(std::lround(s.height * 0.0233));
  e[23] = 120;  // gamma 2.2
  e[24] = 0x06;
  auto const& p = m.panel;
  uint16_t const rx = tenBits(p.red.x), ry = tenBits(p.red.y), gx = tenBits(p.green.x), gy = tenBits(p.green.y);
  uint16_t const bx = tenBits(p.blue.x), by = tenBits(p.blue.y), wx = tenBits(p.white.x), wy = tenBits(p.white.y);
  // Each ten-bit coordinate is split: the two low bits of all eight are packed into bytes 25 and
  // 26, the upper eight bits get a byte each from 27 on. A red x of 655 leaves 3 here and 163 in
  // byte 27, and 163 * 4 + 3 is 655 again.
  e[25] = uint8_t(((rx & 3) << 6) | ((ry & 3) << 4) | ((gx & 3) << 2) | (gy & 3));
  e[26] = uint8_t(((bx & 3) << 6) | ((by & 3) << 4) | ((wx & 3) << 2) | (wy & 3));
  e[27] = uint8_t(rx >> 2), e[28] = uint8_t(ry >> 2), e[29] = uint8_t(gx >> 2), e[30] = uint8_t(gy >> 2);
  e[31] = uint8_t(bx >> 2), e[32] = uint8_t(by >> 2), e[33] = uint8_t(wx >> 2), e[34] = uint8_t(wy >> 2);
  // Preferred timing: only the active sizes matter here.
  int const w = s.renderWidth, h = s.renderHeight;
  // These two bytes must not both be 0: that is how descriptorText tells a timing from a text
  // descriptor.
  e[54] = 0x01;
  e[55] = 0x1D;
  e[56] = uint8_t(w);
  // The upper four bits of the width go into the high half of this byte. 2560 is 0xA00, so byte 56
  // holds 0x00 and byte 58 holds 0xA0. Twelve bits carry sizes up to 4095; the height is split the
  // same way.
  e[58] = uint8_t((w >> 8) << 4);
  e[59] = uint8_t(h);
  e[61] = uint8_t((h >> 8) << 4);
  putText(e, 72, 0xFC, m.product);
  putText(e, 90, 0xFF, m.serial);
  // Byte 3 of the last descriptor, at 108. The tag keeps the unused slot from being taken for a
  // name or serial.
  e[111] = 0x10;
  // The last byte brings the sum of all 128 to a multiple of 256, so it has to be computed after
  // every other byte is final. A sum of 0 gives 256, which wraps to 0.
  uint8_t sum = 0;
  for (size_t i = 0; i < 127; ++i) sum = uint8_t(sum + e[i]);
  e[127] = uint8_t(256 - sum);
  return e;
}

// Looks through the four 18-byte slots at 54, 72, 90 and 108 for the tag, passing over timings.
// Text ends at a line feed or after 13 characters, then trailing spaces go. The result is empty
// when no slot has the tag.
std::string descriptorText(std::array<uint8_t, 128> const& e, uint8_t tag) {
  for (size_t at = 54; at <= 108; at += 18) {
    if (e[at] != 0 || e[at + 1] != 0 || e[at + 3] != tag) continue;
    std::string text;
    for (size_t i = 0; i < 13 && e[at + 5 + i] != 0x0A; ++i) text += char(e[at + 5 + i]);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }
  return {};
}

// Gives the colour a luminance of 1 and derives X and Z from it: x 0.3 and y 0.6 give X 0.5 and Z
// about 0.167. A y of 0 leaves X and Z at 0 instead of dividing by it.
void setXy(colour& c, double x, double y) {
  c.x = x;
  c.y = y;
  c.Y = 1;
  c.X = y > 0 ? x / y : 0;
  c.Z = y > 0 ? (1 - x - y) / y : 0;
}

// Reads the block back the way a caller of any monitor would.
MiEdidObject parseEdid(std::array<uint8_t, 128> const& e) {
  MiEdidObject out;
  out.bytes = e;
  uint16_t const code = uint16_t((e[8] << 8) | e[9]);
  // Undoes the packing of buildEdid from the highest letter down: 0x52F3 splits into 20, 23 and
  // 19, which are T, W and S counted from '@'.
  for (int shift : {10, 5, 0}) out.manufacturer += char('@' + ((code >> shift) & 0x1F));
  out.productName = descriptorText(e, 0xFC);
  out.serialNumber = descriptorText(e, 0xFF);
  out.width = e[56] | ((e[58] >> 4) << 8);
  out.height = e[59] | ((e[61] >> 4) << 8);
  // Joins the upper eight bits with the two low bits at the given shift. A panel value of 0.64
  // comes back as 655 / 1024, about 0.6396, so compare with the panel only within that rounding.
  auto coordinate = [&](size_t hi, int lowByte, int shift) { return ((e[hi] << 2) | ((e[size_t(lowByte)] >> shift) & 3)) / 1024.0; };
  setXy(out.primaries.red, coordinate(27, 25, 6), coordinate(28, 25, 4));
  setXy(out.primaries.green, coordinate(29, 25, 2), coordinate(30, 25, 0));
  setXy(out.primaries.blue, coordinate(31, 26, 6), coordinate(32, 26, 4));
  setXy(out.primaries.white, coordinate(33, 26, 2), coordinate(34, 26, 0));
  // Both bytes must be 0 for "no date": a week of 0 with a year set is still a manufacture year
  // whose week is unknown.
  if (e[16] == 0 && e[17] == 0) {
    out.year = {0, 0, 0};
  } else if (e[16] == 0xFF) {
    out.year = {2, 1990 + e[17], 0};
  } else {
    out.year = {1, 1990 + e[17], e[16]};
  }
  return out;
}

// Accepts "card0" but not "card", nor "card0-DP-1", a connector entry that appears in the same
// directory.
bool isCard(std::string const& name) {
  return name.size() > 4 && name.compare(0, 4, "card") == 0 &&
         name.find_first_not_of("0123456789", 4) == std::string::npos;
}

// The machine's display connectors as the kernel lists them below each card
// (<sys>/class/drm/cardN/cardN-<connector>), connected ones first, each group
// in card and name order. The world's screens take them in layout order, so
// the display-adapter library finds the card that drives each one; a screen
// beyond them names none, as on a machine without display adapters.
// TINTWISE_SYSFS_ROOT stands for "/sys" in tests.
std::vector<std::string> displayConnectors() {
  namespace fs = std::filesystem;
  char const* root = std::getenv("TINTWISE_SYSFS_ROOT");
  fs::path const drm = fs::path(root && *root ? root : "/sys") / "class" / "drm";
  // With an error code, a directory that can't be opened gives an empty loop instead of an
  // exception, so a machine without DRM just has no connectors.
  std::error_code ec;
  std::vector<std::pair<long, std::string>> cards;
  for (auto const& entry : fs::directory_iterator(drm, ec)) {
    std::string const name = entry.path().filename().string();
    // The number is kept beside the name so that card2 sorts before card10, which plain name order
    // would reverse.
    if (isCard(name)) cards.emplace_back(std::strtol(name.c_str() + 4, nullptr, 10), name);
  }
  std::sort(cards.begin(), cards.end());
  std::vector<std::string> connected, others;
  for (auto const& [number, card] : cards) {
    std::vector<std::string> names;
    for (auto const& entry : fs::directory_iterator(drm / card, ec)) {
      std::string const name = entry.path().filename().string();
      // The prefix with its hyphen selects the connectors and leaves out the card's other entries.
      if (name.rfind(card + "-", 0) == 0) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    for (std::string const& name : names) {
      // If the file can't be read, the state stays empty and the connector goes with the ones not
      // connected.
      std::ifstream status(drm / card / name / "status");
      std::string state;
      std::getline(status, state);
      (state == "connected" ? connected : others).push_back(name);
    }
  }
  connected.insert(connected.end(), others.begin(), others.end());
  return connected;
}

// Rebuilds the list and refreshes the pooled objects from the world. It takes the world's lock
// itself although its callers already hold it, so that lock has to be recursive.
void search() {
  World& w = World::get();
  std::lock_guard g(w.lock());
  State& st = state();
  // Everything counts as gone until the layout names it again. A screen that is no longer there
  // keeps its object and old data, but shown is false, so its handle answers nothing.
  for (auto& [key, screen] : st.pool) screen->shown = false, screen->index = -1;
  st.list.clear();
  std::vector<std::string> const connectors = displayConnectors();
  for (tws::Screen const& s : tws::screenLayout()) {
    // The slot is empty only for a screen never seen before. Otherwise the existing object is
    // updated in place, which keeps handles from earlier searches valid.
    auto& slot = st.pool[keyOf(s.serial, s.product, s.part)];
    if (!slot) slot = std::make_unique<MiScreenObject>();
    MiScreenObject& o = *slot;
    o.serial = s.serial;
    o.product = s.product;
    o.part = s.part;
    o.data = s;
    o.shown = true;
    o.index = int(st.list.size());
    o.deviceId = "twsim-" + s.serial + "-" + std::to_string(s.part);
    // With two connectors, the first two screens get a suffix such as "@card1-DP-1" and a third
    // keeps the bare name.
    if (size_t(o.index) < connectors.size()) o.deviceId += "@" + connectors[size_t(o.index)];
    // When a screen stops reporting an EDID, its old parsed block stays in the object; this flag
    // is what hides it from MiGetScreenEdid.
    o.hasEdid = s.edid;
    if (tws::Monitor* m = w.monitor(s.serial.c_str(), s.product.c_str()); m && s.edid)
      o.edid = parseEdid(buildEdid(*m, s));
    st.list.push_back(&o);
  }
  st.searched = true;
}

void searchOnce() {
  if (!state().searched) search();
}

bool shown(MiScreen s) { return s && s->shown; }

// Both serial and product must match, and the result keeps layout order, so index 0 is the
// monitor's first screen. A null argument gives an empty result without starting a search.
std::vector<MiScreenObject*> forMonitor(char const* serial, char const* product) {
  std::vector<MiScreenObject*> out;
  if (!serial || !product) return out;
  searchOnce();
  for (auto* s : state().list)
    if (s->serial == serial && s->product == product) out.push_back(s);
  return out;
}

std::vector<MiScreenObject*> forPoint(MiPoint p) {
  std::vector<MiScreenObject*> out;
  searchOnce();
  for (auto* s : state().list) {
    auto const& d = s->data;
    // The right and bottom edges are exclusive: a screen at x 0 with width 2560 holds 0 to 2559,
    // and 2560 belongs to its neighbour. Screens that overlap are all returned.
    if (p.x >= d.x && p.x < d.x + d.width && p.y >= d.y && p.y < d.y + d.height) out.push_back(s);
  }
  return out;
}

// Each half goes through uint32_t first; otherwise the sign of a negative width would spread over
// the height. 2560 by 1440 packs to 0x000005A000000A00.
MiSize pack(int32_t width, int32_t height) { return uint64_t(uint32_t(width)) | (uint64_t(uint32_t(height)) << 32); }

// Display profiles run to a few megabytes; a larger file is none, and could
// not go onto the root window in one request either.
constexpr off_t kMaxProfileBytes = 8 << 20;
constexpr size_t kIccHeaderBytes = 128;
constexpr size_t kIccSignatureAt = 36;

// The bytes of a profile file: a regular file of at most kMaxProfileBytes
// with a whole profile header that gives the file's own size and carries the
// profile signature. The bytes go onto the root window for every client of
// the display to read, so anything else (a key, a token) is refused. Opened
// without blocking and checked on the open descriptor, so a FIFO, a device or
// a file swapped in between is never read from.
bool readProfile(char const* path, std::vector<uint8_t>& bytes) {
  // Closes the descriptor on every way out of the function.
  struct File {
    int fd;
    ~File() {
      if (fd >= 0) ::close(fd);
    }
  } const file{::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
  int const fd = file.fd;
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxProfileBytes) return false;
  size_t const size = size_t(st.st_size);
  // One byte more than the size: a file that grew while read is refused.
  bytes.assign(size + 1, 0);
  size_t got = 0;
  // A read may deliver less than asked or be interrupted by a signal, so it repeats until the end
  // of the file or a full buffer. A file that shrank leaves got below size, one that grew puts it
  // above, and both are refused.
  while (got < bytes.size()) {
    ssize_t const n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    got += size_t(n);
  }
  if (got != size) return false;
  bytes.resize(size);
  // Has to come before the header fields are used, since a shorter or empty file doesn't hold
  // bytes 0 to 3 or the signature at 36.
  if (size < kIccHeaderBytes) return false;
  // The size is stored high byte first: 00 00 02 0C means 524 bytes.
  uint32_t const declared = uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
  return declared == size && std::memcmp(bytes.data() + kIccSignatureAt, "acsp", 4) == 0;
}

// The X root property that carries a screen's profile; nothing when no
// display can be reached.
void publishProfile(int index, std::vector<uint8_t> const* bytes) {
  // An index of -1 means the screen isn't in the current list, so there is no property name for
  // it.
  if (index < 0) return;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return;
  // The first screen's property has no number; index 2 gives "_ICC_PROFILE_2".
  std::string const name = index == 0 ? "_ICC_PROFILE" : "_ICC_PROFILE_" + std::to_string(index);
  Atom const atom = XInternAtom(display, name.c_str(), False);
  Window const root = DefaultRootWindow(display);
  if (bytes)
    XChangeProperty(display, root, atom, XA_CARDINAL, 8, PropModeReplace, bytes->data(), int(bytes->size()));
  else
    XDeleteProperty(display, root, atom);
  // Waits until the server has handled the change, so a client that looks after the return finds
  // the new state.
  XSync(display, False);
  XCloseDisplay(display);
}

// Built from the parsed EDID, for example "xrandr-TWS-TW2740X-71203001". The colour manager looks
// the device up by this exact text, so changing its form or the EDID texts cuts the link to the
// profiles. Names carry at most the 13 characters a descriptor holds.
std::string colordDeviceId(MiScreenObject const& s) {
  return "xrandr-" + s.edid.manufacturer + "-" + s.edid.productName + "-" + s.edid.serialNumber;
}

}  // namespace

// Must be the first statement of a function, and used once: it declares the lock in the function's
// own scope, which holds it for the whole body. The call is announced under the function's name,
// and an injected result is converted by fallback and returned before any real work.
#define MI_ENTER(fallback, ...)                                           \
  World& w = World::get();                                                \
  std::lock_guard worldLock(w.lock());                                    \
  if (auto injected = w.enter(__func__, tws::args(__VA_ARGS__))) return fallback(*injected)

namespace {
template <class T>
T fromInjected(int64_t v) {
  return static_cast<T>(v);
}
}  // namespace

extern "C" {

void MiFindScreens(void) {
  World& w = World::get();
  std::lock_guard g(w.lock());
  // An injected result skips the search and leaves the previous list in place.
  if (w.enter(__func__, "[]")) return;
  search();
}

// Empties the list but keeps the pool, so handles stay usable arguments. With searched reset, the
// next look-up by monitor or point searches anew, while the count and index functions see an empty
// list until then.
void MiReleaseScreens(void) {
  std::lock_guard g(World::get().lock());
  State& st = state();
  for (auto* s : st.list) s->shown = false, s->index = -1;
  st.list.clear();
  st.searched = false;
}

int32_t MiGetScreenCount(void) {
  std::lock_guard g(World::get().lock());
  return int32_t(state().list.size());
}

MiScreen MiGetScreenAtIndex(int32_t index) {
  std::lock_guard g(World::get().lock());
  auto const& list = state().list;
  return index >= 0 && size_t(index) < list.size() ? list[size_t(index)] : nullptr;
}

int32_t MiGetScreenCountForMonitor(char const* serial, char const* product) {
  std::lock_guard g(World::get().lock());
  return int32_t(forMonitor(serial, product).size());
}

MiScreen MiGetScreenForMonitorAtIndex(char const* serial, char const* product, int32_t index) {
  std::lock_guard g(World::get().lock());
  auto const list = forMonitor(serial, product);
  return index >= 0 && size_t(index) < list.size() ? list[size_t(index)] : nullptr;
}

// Takes no lock of its own; the function it calls does.
MiScreen MiGetScreenForMonitor(char const* serial, char const* product) {
  return MiGetScreenForMonitorAtIndex(serial, product, 0);
}

MiPoint MiPointMake(int32_t x, int32_t y) { return MiPoint{x, y}; }

int32_t MiGetScreenCountForPoint(MiPoint point) {
  std::lock_guard g(World::get().lock());
  return int32_t(forPoint(point).size());
}

MiScreen MiGetScreenForPointAtIndex(MiPoint point, int32_t index) {
  std::lock_guard g(World::get().lock());
  auto const list = forPoint(point);
  return index >= 0 && size_t(index) < list.size() ? list[size_t(index)] : nullptr;
}

MiScreen MiGetScreenForPoint(MiPoint point) { return MiGetScreenForPointAtIndex(point, 0); }

MiRect MiGetScreenBounds(MiScreen s) {
  std::lock_guard g(World::get().lock());
  if (!shown(s)) return MiRect{0, 0, 0, 0};
  return MiRect{s->data.x, s->data.y, s->data.width, s->data.height};
}

int32_t MiGetScreenColorDepth(MiScreen s) {
  std::lock_guard g(World::get().lock());
  return shown(s) ? s->data.colorDepth : 0;
}

double MiGetScreenRefreshRate(MiScreen s) {
  std::lock_guard g(World::get().lock());
  return shown(s) ? s->data.refreshRate : 0;
}

int32_t MiGetScreenRotation(MiScreen s) {
  std::lock_guard g(World::get().lock());
  return shown(s) ? s->data.rotation : 0;
}

MiScale MiGetScreenScale(MiScreen s) {
  std::lock_guard g(World::get().lock());
  return shown(s) ? MiScale{s->data.scaleX, s->data.scaleY} : MiScale{0, 0};
}

// Compares with a small tolerance, so scales that differ only by floating-point rounding count as
// equal.
int32_t MiScaleEqual(MiScale a, MiScale b) { return std::fabs(a.x - b.x) < 1e-9 && std::fabs(a.y - b.y) < 1e-9; }

MiSize MiGetScreenRenderingSize(MiScreen s) {
  std::lock_guard g(World::get().lock());
  return shown(s) ? pack(s->data.renderWidth, s->data.renderHeight) : 0;
}

MiSize MiSizeMake(int32_t width, int32_t height) { return pack(width, height); }

int32_t MiIsScreenPrimary(MiScreen s) {
  std::lock_guard g(World::get().lock());
  return shown(s) && s->data.primary;
}

int32_t MiIsScreenMirroring(MiScreen s) {
  std::lock_guard g(World::get().lock());
  return shown(s) && s->data.mirroring;
}

int32_t MiSupportsScreenProfile(MiScreen s) {
  std::lock_guard g(World::get().lock());
  return shown(s) && s->data.supportsProfile;
}

int32_t MiSupportsScreenGraphicsCardGamma(MiScreen s) {
  std::lock_guard g(World::get().lock());
  return shown(s) && s->data.supportsGamma;
}

MiScale MiGetScreenPixelRatio(MiScreen s) {
  std::lock_guard g(World::get().lock());
  if (!shown(s)) return MiScale{0, 0};
  // A scale of 1.5 is passed on, 0.8 becomes 1.
  return MiScale{std::max(1.0, s->data.scaleX), std::max(1.0, s->data.scaleY)};
}

char const* MiGetWindowsScreenDeviceId(MiScreen s) {
  std::lock_guard g(World::get().lock());
  return shown(s) ? s->deviceId.c_str() : "";
}

int32_t MiGetWindowsScreenAdvancedColorEnabled(MiScreen s) {
  std::lock_guard g(World::get().lock());
  return shown(s) && s->data.advancedColor;
}

int32_t MiGetScreenProfile(MiScreen s, char* buffer, uint32_t* length) {
  MI_ENTER(fromInjected<int32_t>, s ? s->serial.c_str() : "", buffer, length ? int64_t(*length) : -1);
  if (!shown(s) || !length || !s->data.supportsProfile) return 0;
  std::string path;
  // Any answer from the colour manager wins, even an empty path. The world's own record is read
  // only when the manager or the device is missing.
  if (auto colord = twcolord::defaultProfile(colordDeviceId(*s)))
    path = *colord;
  else
    path = tws::screenState(s->serial, s->product, s->part).profile;
  if (!buffer) {
    *length = uint32_t(path.size());
    return 1;
  }
  // A buffer of size 0 has no room for the terminator, and the subtraction below would wrap around
  // to a huge length.
  if (*length == 0) return 0;
  // One byte is kept for the terminator: a path of 10 bytes in a buffer of 10 is cut to 9. To get
  // it whole, a caller needs the length from the null-buffer call plus 1.
  size_t const n = std::min<size_t>(path.size(), *length - 1);
  std::memcpy(buffer, path.data(), n);
  buffer[n] = '\0';
  return 1;
}

int32_t MiSetScreenProfile(MiScreen s, char const* path) {
  MI_ENTER(fromInjected<int32_t>, s ? s->serial.c_str() : "", path);
  if (!shown(s) || !s->data.supportsProfile) return 0;
  std::vector<uint8_t> bytes;
  // The file is checked before either route is taken, so a refused file leaves the current
  // association unchanged.
  if (path && !readProfile(path, bytes)) return 0;
  // A definite answer ends the call, including a failure; only nullopt goes on to the world's
  // record and the X property. Writing both would leave two sources that can disagree.
  if (auto done = twcolord::setDefaultProfile(colordDeviceId(*s), path ? path : nullptr)) return *done ? 1 : 0;
  tws::screenState(s->serial, s->product, s->part).profile = path ? path : "";
  publishProfile(s->index, path ? &bytes : nullptr);
  return 1;
}

int32_t MiGetScreenGraphicsCardGamma(MiScreen s, double* red, double* green, double* blue) {
  MI_ENTER(fromInjected<int32_t>, s ? s->serial.c_str() : "");
  if (!shown(s) || !s->data.supportsGamma || !red || !green || !blue) return 0;
  auto const& ramp = tws::screenState(s->serial, s->product, s->part).ramp;
  std::copy(ramp[0].begin(), ramp[0].end(), red);
  std::copy(ramp[1].begin(), ramp[1].end(), green);
  std::copy(ramp[2].begin(), ramp[2].end(), blue);
  return 1;
}

int32_t MiSetScreenGraphicsCardGamma(MiScreen s, double const* red, double const* green, double const* blue) {
  MI_ENTER(fromInjected<int32_t>, s ? s->serial.c_str() : "");
  if (!shown(s) || !s->data.supportsGamma || !red || !green || !blue) return 0;
  auto& ramp = tws::screenState(s->serial, s->product, s->part).ramp;
  double const* in[3] = {red, green, blue};
  // Copies exactly 256 values from each table, so shorter input would be read past its end. The
  // caller's arrays aren't kept.
  for (size_t c = 0; c < 3; ++c) ramp[c].assign(in[c], in[c] + 256);
  return 1;
}

MiEdid MiGetScreenEdid(MiScreen s) {
  std::lock_guard g(World::get().lock());
  // Points into the screen object, so the caller must not free it.
  return shown(s) && s->hasEdid ? &s->edid : nullptr;
}

int32_t MiGetEdidBytes(MiEdid e, uint8_t* buffer, int32_t size) {
  if (!e || !buffer || size <= 0) return 0;
  // A buffer of 64 gets the first 64 bytes, a larger one never more than the block's 128. The
  // return value tells how many were written.
  int32_t const n = std::min<int32_t>(size, 128);
  std::memcpy(buffer, e->bytes.data(), size_t(n));
  return n;
}

// Decided by the code parsed from the EDID bytes, the same one buildEdid wrote from kMakerCode.
int32_t MiIsEdidMireloMonitor(MiEdid e) { return e && e->manufacturer == kMakerCode; }
char const* MiGetEdidManufacturer(MiEdid e) { return e ? e->manufacturer.c_str() : ""; }
char const* MiGetEdidProductName(MiEdid e) { return e ? e->productName.c_str() : ""; }
char const* MiGetEdidSerialNumber(MiEdid e) { return e ? e->serialNumber.c_str() : ""; }
MiSize MiGetEdidPreferredResolution(MiEdid e) { return e ? pack(e->width, e->height) : 0; }

int32_t MiGetEdidChromaticity(MiEdid e, PrimaryColours* primaries) {
  if (!e || !primaries) return 0;
  *primaries = e->primaries;
  return 1;
}

MiManufactureYear MiGetEdidManufactureYear(MiEdid e) { return e ? e->year : MiManufactureYear{0, 0, 0}; }

int32_t MiGetX11ScreenEventBase(void) { return tws_x11_screen_event_base(); }

}  // extern "C"
