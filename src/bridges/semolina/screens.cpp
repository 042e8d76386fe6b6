/*
 * Answers the screen resources by asking the display layer for screens, turning their state into
 * JSON and applying profile or gamma changes. A request first resolves an index, monitor or point
 * to screens, then runs a shared get, put or delete over them. A process-wide manager makes its
 * display calls under one mutex and keeps the last published screen list as text. A search fills
 * that text and then switches change events on; later updates compare against it and raise an
 * event only for a different, non-empty list. Releasing the screens switches the events off.
 */
#include "screens.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdlib>

#include "bridge/colour_json.h"
#include "bridge/request_text.h"
#include "bridge/string_util.h"
#include "bridgehelper/bridge_helper.h"
#include "notification.h"
#include "semolina_loaders.h"
#include "semolina_logger.h"
#include "sightsys/sightsys.h"

namespace brioche::screen {
namespace {

// A MiSize packs the width into the low 32 bits and the height into the high 32. For example,
// 0x0000043800000780 gives width 0x780 = 1920 and height 0x438 = 1080.
pocketjson::Value sizeJson(MiSize size) {
  pocketjson::Value v;
  v["width"] = int32_t(uint32_t(size & 0xFFFFFFFFu));
  v["height"] = int32_t(uint32_t(size >> 32));
  return v;
}

pocketjson::Value scaleJson(MiScale scale) {
  pocketjson::Value v;
  v["x"] = scale.x;
  v["y"] = scale.y;
  return v;
}

// Divides the rendering size by the scale and rounds to the nearest whole number: 2560 x 1440 at
// scale 1.5 gives 1706.67 and 960, so 1707 x 960. A scale below 1 counts as 1, which also keeps a
// zero scale from dividing.
MiSize virtualSize(MiScale scale, MiSize rendering) {
  double const dx = scale.x >= 1 ? scale.x : 1;
  double const dy = scale.y >= 1 ? scale.y : 1;
  double const w = double(int32_t(uint32_t(rendering & 0xFFFFFFFFu)));
  double const h = double(int32_t(uint32_t(rendering >> 32)));
  return MiSizeMake(int32_t(w / dx + 0.5), int32_t(h / dy + 0.5));
}

pocketjson::Value edidJson(MiEdid edid) {
  pocketjson::Value v;
  v["isMireloMonitor"] = MiIsEdidMireloMonitor(edid) != 0;
  v["manufacturer"] = MiGetEdidManufacturer(edid);
  v["productName"] = MiGetEdidProductName(edid);
  v["serialNumber"] = MiGetEdidSerialNumber(edid);
  v["preferredResolution"] = sizeJson(MiGetEdidPreferredResolution(edid));
  // Zeroed first, because the result of the next call is not checked.
  PrimaryColours primaries{};
  MiGetEdidChromaticity(edid, &primaries);
  v["chromaticity"] = ToJson(primaries, "RGBW", "xy");
  using YearFunction = MiManufactureYear (*)(MiEdid);
  // Looked up at run time, since the loaded library may lack this function; the key is then left
  // out.
  if (auto year = optionalFunction<YearFunction>(libdispinfo2Loader::loader(), "MiGetEdidManufactureYear")) {
    MiManufactureYear const y = year(edid);
    // Kinds other than 1 and 2 add no manufactureYear at all, and a week of 0 is left out as not
    // given.
    if (y.kind == 1 || y.kind == 2) {
      pocketjson::Value m;
      m["type"] = y.kind == 1 ? "ManufactureYear" : "ModelYear";
      m["year"] = y.year;
      if (y.week != 0) m["week"] = y.week;
      v["manufactureYear"] = m;
    }
  }
  return v;
}

}  // namespace

ScreenManager& ScreenManager::Instance() {
  static ScreenManager instance;
  return instance;
}

// The count and the lookups share one lock, so another user of this mutex cannot change the list
// between them. Null screens are skipped, so a position in the result can differ from the display
// layer's index.
std::vector<MiScreen> ScreenManager::getScreens() {
  std::lock_guard g(m_mutex);
  std::vector<MiScreen> out;
  int32_t const n = MiGetScreenCount();
  for (int32_t i = 0; i < n; ++i)
    if (MiScreen s = MiGetScreenAtIndex(i)) out.push_back(s);
  return out;
}

std::vector<MiScreen> ScreenManager::getScreensForMonitor(std::string const& serial, std::string const& product) {
  std::lock_guard g(m_mutex);
  std::vector<MiScreen> out;
  // The index below counts only the screens that match this serial and product, not all screens.
  int32_t const n = MiGetScreenCountForMonitor(serial.c_str(), product.c_str());
  for (int32_t i = 0; i < n; ++i)
    if (MiScreen s = MiGetScreenForMonitorAtIndex(serial.c_str(), product.c_str(), i)) out.push_back(s);
  return out;
}

std::vector<MiScreen> ScreenManager::getScreensForPoint(int32_t x, int32_t y) {
  std::lock_guard g(m_mutex);
  std::vector<MiScreen> out;
  MiPoint const p = MiPointMake(x, y);
  int32_t const n = MiGetScreenCountForPoint(p);
  for (int32_t i = 0; i < n; ++i)
    if (MiScreen s = MiGetScreenForPointAtIndex(p, i)) out.push_back(s);
  return out;
}

// Gives JSON null for a null screen. The handle is used under the lock for the whole read, so the
// fields belong to one state of the screen list.
pocketjson::Value ScreenManager::getScreenInfo(MiScreen screen) {
  if (!screen) return pocketjson::Value();
  std::lock_guard g(m_mutex);
  pocketjson::Value v;
  MiRect const b = MiGetScreenBounds(screen);
  pocketjson::Value bounds;
  bounds["x"] = b.x;
  bounds["y"] = b.y;
  bounds["width"] = b.width;
  bounds["height"] = b.height;
  v["bounds"] = bounds;
  v["colorDepth"] = MiGetScreenColorDepth(screen);
  v["refreshRate"] = MiGetScreenRefreshRate(screen);
  v["rotation"] = MiGetScreenRotation(screen);
  MiScale const scale = MiGetScreenScale(screen);
  v["scale"] = scaleJson(scale);
  MiSize const rendering = MiGetScreenRenderingSize(screen);
  v["renderingSize"] = sizeJson(rendering);
  v["virtualSize"] = sizeJson(virtualSize(scale, rendering));
  v["isPrimary"] = MiIsScreenPrimary(screen) != 0;
  v["isMirroring"] = MiIsScreenMirroring(screen) != 0;
  v["supportsProfile"] = MiSupportsScreenProfile(screen) != 0;
  v["supportsGraphicsCardGamma"] = MiSupportsScreenGraphicsCardGamma(screen) != 0;
  using RatioFunction = MiScale (*)(MiScreen);
  if (auto ratio = optionalFunction<RatioFunction>(libdispinfo2Loader::loader(), "MiGetScreenPixelRatio"))
    v["pixelRatio"] = scaleJson(ratio(screen));
  // A screen without an EDID simply has no "edid" key.
  if (MiEdid edid = MiGetScreenEdid(screen)) v["edid"] = edidJson(edid);
  return v;
}

// getScreens and getScreenInfo lock m_mutex again while it is held here, so the mutex has to be
// recursive. Holding it throughout keeps a search from replacing the screens halfway through the
// list.
std::string ScreenManager::getScreensInfoString() {
  std::lock_guard g(m_mutex);
  pocketjson::Value list{pocketjson::Type::Array};
  for (MiScreen s : getScreens()) list.push_back(getScreenInfo(s));
  return list.serialize(0);
}

// Asks twice: first with no buffer to learn the length, then with one to get the text. A false
// result leaves path untouched, and a length of 0 counts as having no profile.
bool ScreenManager::getScreenProfile(MiScreen screen, std::string& path) {
  std::lock_guard g(m_mutex);
  uint32_t length = 0;
  if (!MiGetScreenProfile(screen, nullptr, &length) || length == 0) return false;
  // One zero byte more than reported, so the text is terminated even if the length leaves the
  // terminator out: a length of 20 gives a buffer of 21.
  std::vector<char> buffer(size_t(length) + 1, '\0');
  uint32_t size = length + 1;
  if (!MiGetScreenProfile(screen, buffer.data(), &size)) return false;
  path = buffer.data();
  return true;
}

// The result tells only whether the profile was detached. A file that is kept, or that cannot be
// deleted, still gives true.
bool ScreenManager::removeScreenProfile(MiScreen screen, std::string const& path) {
  std::lock_guard g(m_mutex);
  std::string current;
  // Read before the profile is detached, because afterwards there is nothing left to compare the
  // path with.
  bool const hadCurrent = getScreenProfile(screen, current);
  if (!MiSetScreenProfile(screen, nullptr)) return false;
  // Only the screen's own profile file goes, named whole (absolute, and no NUL
  // that would cut it down to that name), and never through a link or onto
  // something that is not a plain file.
  if (path.empty() || path.front() != '/' || holds_nul(path)) return true;
  std::string file = path;
  string::utf8_to_ansi(file);
  struct stat st {};
  // lstat looks at the link itself, so a symbolic link is not a regular file here and stays.
  if (hadCurrent && current == file && ::lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode))
    ::unlink(file.c_str());
  return true;
}

void ScreenManager::searchAndStore() {
  std::lock_guard g(m_mutex);
  MiFindScreens();
  // Stored without raising an event: the caller sees this list anyway, and later updates are
  // compared with it.
  m_published = getScreensInfoString();
}

void ScreenManager::release() {
  std::lock_guard g(m_mutex);
  MiReleaseScreens();
}

std::string ScreenManager::lastPublished() {
  std::lock_guard g(m_mutex);
  return m_published;
}

// Searches again and announces the list only if its text has changed since it was last stored.
void ScreenManager::updateAndDispatchEvent() {
  std::string text;
  {
    std::lock_guard g(m_mutex);
    MiFindScreens();
    text = getScreensInfoString();
    // An empty list is neither announced nor stored. If a sole screen vanishes and comes back the
    // same, the text equals the stored one again and no event is raised.
    if (text == m_published || text == "[]") return;
    m_published = text;
  }
  logEvent("screenChanged", "Screen changed");
  // Sent after the lock is released, so a slow or re-entrant event handler does not hold up other
  // users of the screens.
  BridgeHelperDispatchEvent("screenChanged", text.c_str());
}

}  // namespace brioche::screen

namespace brioche {

// Each letter of primaries picks one colour, so "RGBW" leaves black out. Unknown letters are
// skipped.
pocketjson::Value ToJson(PrimaryColours const& colours, std::string const& primaries, std::string const& colourFormat) {
  pocketjson::Value v;
  for (char c : primaries) {
    switch (c) {
      case 'R': v["red"] = ToJson(colours.red, colourFormat); break;
      case 'G': v["green"] = ToJson(colours.green, colourFormat); break;
      case 'B': v["blue"] = ToJson(colours.blue, colourFormat); break;
      case 'W': v["white"] = ToJson(colours.white, colourFormat); break;
      case 'K': v["black"] = ToJson(colours.black, colourFormat); break;
      default: break;
    }
  }
  return v;
}

}  // namespace brioche

namespace brioche::bridge {

using screen::ScreenManager;

// A screen with no profile is reported as an error, not as an empty string.
pocketjson::Value GetScreenProfile(MiScreen screen) {
  std::string path;
  bool const ok = ScreenManager::Instance().getScreenProfile(screen, path);
  BridgeCheckError(ok && !path.empty(), "Failed to get screen profile.");
  return pocketjson::Value(path);
}

pocketjson::Value GetScreenGamma(MiScreen screen) {
  // Each table must have its 256 entries before the call, since only the bare pointers are passed
  // and no length goes with them.
  std::vector<double> red(256), green(256), blue(256);
  bool ok;
  {
    // Only the display call needs the lock; the JSON is built from our own copies afterwards.
    std::lock_guard g(ScreenManager::Instance().mutex());
    ok = MiGetScreenGraphicsCardGamma(screen, red.data(), green.data(), blue.data()) != 0;
  }
  BridgeCheckError(ok, "Failed to get screen gamma.");
  auto array = [](std::vector<double> const& values) {
    pocketjson::Value a{pocketjson::Type::Array};
    for (double d : values) a.push_back(pocketjson::Value(d));
    return a;
  };
  pocketjson::Value v;
  v["red"] = array(red);
  v["green"] = array(green);
  v["blue"] = array(blue);
  return v;
}

pocketjson::Value GetScreenGraphicsCard(MiScreen screen) {
  char const* id = MiGetWindowsScreenDeviceId(screen);
  SgSysVGAEntry* adapter = SgSysGetVGAOfScreen(id);
  // No adapter found for the screen gives null rather than an error.
  if (!adapter) return pocketjson::Value();
  // Missing text becomes an empty string, and the rest is converted to UTF-8 for the JSON.
  auto text = [](char const* t) {
    std::string s = t ? t : "";
    return pocketjson::Value(string::ansi_to_utf8(s));
  };
  pocketjson::Value v;
  v["name"] = text(SgSysGetVGAName(adapter));
  v["vendor"] = text(SgSysGetVGAVendor(adapter));
  v["driverName"] = text(SgSysGetVGADriverName(adapter));
  v["driverVersion"] = text(SgSysGetVGADriverVersion(adapter));
  v["vram"] = static_cast<long long>(SgSysGetVGAVRAMSize(adapter));
  using LocationFunction = char const* (*)(SgSysVGAEntry const*);
  if (auto location = optionalFunction<LocationFunction>(sightsysLoader::loader(), "SgSysGetVGADeviceLocationID")) {
    char const* l = location(adapter);
    v["deviceLocationId"] = l ? l : "";
  }
  return v;
}

namespace {

// Only the presence of a key counts, not its value, and the first match wins: a query with both
// profile and gamma returns the profile alone. With none of the three, the full screen information
// is returned.
pocketjson::Value ScreenGetValue(MiScreen screen, BridgeData const& request) {
  pocketjson::Value const& q = request.query;
  if (q.hasKey("profile")) return GetScreenProfile(screen);
  if (q.hasKey("gamma")) return GetScreenGamma(screen);
  if (q.hasKey("graphicsCard")) return GetScreenGraphicsCard(screen);
  return ScreenManager::Instance().getScreenInfo(screen);
}

BridgeResult ScreenGetMethod(MiScreen screen, BridgeData const& request) {
  return BridgeResultOK(ScreenGetValue(screen, request));
}

BridgeResult ScreensGetMethod(std::vector<MiScreen> const& screens, BridgeData const& request) {
  pocketjson::Value list{pocketjson::Type::Array};
  for (MiScreen s : screens) list.push_back(ScreenGetValue(s, request));
  return BridgeResultOK(list);
}

// Entries past the first 256 are ignored, and a value that is not an array gives a table of zeros.
// The caller checks the size first, so an array has every index read here.
std::array<double, 256> gammaTable(pocketjson::Value const& channel) {
  std::array<double, 256> table{};
  if (!channel.isArray()) return table;
  for (size_t i = 0; i < 256; ++i) table[i] = channel[i].toDouble(0);
  return table;
}

// The profile path of a request: absolute and whole, since the display layer
// reads it as a C string and never against our working folder. Empty stays
// empty: the display layer refuses it as a file that cannot be read.
std::string profilePath(pocketjson::Value const& args) {
  std::string path = args["profile"].toString();
  if (!path.empty()) BridgeCheckAbsolutePath(path, "profile is invalid.");
  return path;
}

// The profile is set before gamma is looked at, so a gamma error in the same request does not undo
// it.
BridgeResult ScreensPutMethod(std::vector<MiScreen> const& screens, BridgeData const& request) {
  pocketjson::Value const& data = request.data;
  auto& manager = ScreenManager::Instance();
  bool const hasProfile = data.hasKey("profile"), hasGamma = data.hasKey("gamma");
  if (hasProfile) {
    std::string const path = profilePath(data);
    bool ok = true;
    for (MiScreen s : screens) {
      std::lock_guard g(manager.mutex());
      // A failure does not end the loop: the remaining screens are still tried, and one error is
      // reported at the end.
      if (!MiSetScreenProfile(s, path.c_str())) ok = false;
    }
    BridgeCheckError(ok, "Failed to set screen profile.");
  }
  if (hasGamma) {
    pocketjson::Value const& g = data["gamma"];
    pocketjson::Value const& r = g["red"];
    pocketjson::Value const& gr = g["green"];
    pocketjson::Value const& b = g["blue"];
    // At least 256 entries are needed: 255 is refused, 256 or more is accepted.
    BridgeCheckRequestCondition(r.size() > 255, "gamma.red is invalid size.");
    BridgeCheckRequestCondition(gr.size() > 255, "gamma.green is invalid size.");
    BridgeCheckRequestCondition(b.size() > 255, "gamma.blue is invalid size.");
    auto const red = gammaTable(r), green = gammaTable(gr), blue = gammaTable(b);
    bool ok = true;
    for (MiScreen s : screens) {
      std::lock_guard lock(manager.mutex());
      if (!MiSetScreenGraphicsCardGamma(s, red.data(), green.data(), blue.data())) ok = false;
    }
    BridgeCheckError(ok, "Failed to set screen gamma.");
  }
  // Reached with neither key present, so the request would have changed nothing.
  if (!hasProfile && !hasGamma) BridgeCheckRequestCondition(false, "data must contains profile or gamma.");
  return BridgeResultOK(pocketjson::Value());
}

// Without a profile key nothing is done and the answer is still OK.
BridgeResult ScreensDeleteMethod(std::vector<MiScreen> const& screens, BridgeData const& request) {
  if (request.query.hasKey("profile")) {
    // Detached whatever the path is; removeScreenProfile decides about the file.
    std::string const path = request.query["profile"].toString();
    bool ok = true;
    for (MiScreen s : screens)
      if (!ScreenManager::Instance().removeScreenProfile(s, path)) ok = false;
    BridgeCheckError(ok, "Failed to remove screen profile.");
  }
  return BridgeResultOK(pocketjson::Value());
}

// The list is stored before events are switched on, so the first change has something to be
// compared with.
void searchScreens() {
  ScreenManager::Instance().searchAndStore();
  notification::RegisterScreenChangeNotification();
}

pocketjson::Value allScreens() {
  auto& manager = ScreenManager::Instance();
  pocketjson::Value list{pocketjson::Type::Array};
  for (MiScreen s : manager.getScreens()) list.push_back(manager.getScreenInfo(s));
  return list;
}

}  // namespace

BridgeResult Screens::Get(BridgeData const&) {
  uri += "Screens";
  // Searches only while no screens are known; later calls reuse the list found before. Put always
  // searches again.
  if (MiGetScreenCount() == 0) searchScreens();
  return BridgeResultOK(allScreens());
}

BridgeResult Screens::Put(BridgeData const&) {
  uri += "Screens";
  searchScreens();
  return BridgeResultOK(allScreens());
}

BridgeResult Screens::Delete(BridgeData const&) {
  uri += "Screens";
  ScreenManager::Instance().release();
  // Events go off with the screens. The next GET that finds no screens searches and switches them
  // on again.
  notification::UnregisterScreenChangeNotification();
  return BridgeResultOK(pocketjson::Value());
}

MiScreen ScreenAtIndex::screen(BridgeData const& request) {
  pocketjson::Value const& index = request.params["index"];
  uri += "Screens/" + index.toString();
  auto const list = ScreenManager::Instance().getScreens();
  unsigned const i = index.toUInt(0);
  // With no screens known, every index is refused here, because no i is below 0.
  BridgeCheckRequestCondition(i < list.size(), "index is invalid.");
  return list[i];
}

BridgeResult ScreenAtIndex::Get(BridgeData const& request) { return ScreenGetMethod(screen(request), request); }
// Put and Delete wrap the one screen in a list to share the code for many. Get does not, so it
// answers with a single value instead of an array.
BridgeResult ScreenAtIndex::Put(BridgeData const& request) { return ScreensPutMethod({screen(request)}, request); }
BridgeResult ScreenAtIndex::Delete(BridgeData const& request) { return ScreensDeleteMethod({screen(request)}, request); }

std::vector<MiScreen> ScreensForMonitor::screens(BridgeData const& request) {
  std::string const serial = request.params["serial"].toString();
  std::string const product = request.params["product"].toString();
  uri += "Screens/" + product + "/" + serial;
  // A serial with a NUL names another monitor once it is a C string.
  BridgeCheckCText(serial, "URI is invalid.");
  BridgeCheckCText(product, "URI is invalid.");
  auto list = ScreenManager::Instance().getScreensForMonitor(serial, product);
  // No match is a not-found error, so the methods below never get an empty list.
  if (list.empty()) throw BridgeResultError(BridgeStatusNotFound, "NotFoundError", "screen is not found.");
  return list;
}

BridgeResult ScreensForMonitor::Get(BridgeData const& request) { return ScreensGetMethod(screens(request), request); }
BridgeResult ScreensForMonitor::Put(BridgeData const& request) { return ScreensPutMethod(screens(request), request); }
BridgeResult ScreensForMonitor::Delete(BridgeData const& request) {
  return ScreensDeleteMethod(screens(request), request);
}

// Expects two numbers joined by "x": "100x200" means x = 100 and y = 200, and "1x2x3" is refused
// for having three parts.
std::vector<MiScreen> ScreensForPoint::screens(BridgeData const& request) {
  std::string const point = request.params["point"].toString();
  uri += "Screens/" + point;
  std::vector<std::string> parts;
  string::split(parts, point, "x");
  BridgeCheckRequestCondition(parts.size() == 2, "point is invalid.");
  // Reads in base 10 and stops at the first character that is not a digit, so "12ab" counts as 12
  // and text without a leading number as 0.
  auto number = [](std::string const& s) { return int32_t(std::strtol(s.c_str(), nullptr, 10)); };
  auto list = ScreenManager::Instance().getScreensForPoint(number(parts[0]), number(parts[1]));
  if (list.empty()) throw BridgeResultError(BridgeStatusNotFound, "NotFoundError", "screen is not found.");
  return list;
}

BridgeResult ScreensForPoint::Get(BridgeData const& request) { return ScreensGetMethod(screens(request), request); }
BridgeResult ScreensForPoint::Put(BridgeData const& request) { return ScreensPutMethod(screens(request), request); }
BridgeResult ScreensForPoint::Delete(BridgeData const& request) { return ScreensDeleteMethod(screens(request), request); }

}  // namespace brioche::bridge
