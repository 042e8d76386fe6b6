// Sensors, SensorsName, Subprocess and XRiteControlPanel.
#include <cstdio>
#include <vector>

#include "bridge/mmerror.h"
#include "bridge/string_util.h"
#include "entry.h"
#include "libgaugedevice.h"
#include "number_text.h"
#include "bridge/request_text.h"
#include "resources.h"
#include "sensor_cache.h"
#include "serial_usb.h"

namespace brioche::bridge {

namespace {

// A null pointer can't construct a std::string, so null becomes "". In the names lists a model or
// sensor the library has no name for then keeps an entry, an empty one.
std::string text_of(char const* text) { return text ? text : ""; }

std::string individual_text(uintptr_t id) {
  // Sixteen hex digits for 64 bits plus the closing NUL. 0xa1c00001 comes out as
  // "00000000a1c00001", the zeros filling it up on the left.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(id));
  return text;
}

}  // namespace

// The query members are tested for presence only, so {"connected":false} still asks for the
// connected list, and "connected" wins when both are given. The table's lock is held through
// whichever branch runs.
BridgeResult Sensors::Get(BridgeData const& request) {
  uri += "Sensors";
  auto& cache = device::SensorCache::Instance();
  std::lock_guard guard(cache.mutex());
  pocketjson::Value list(pocketjson::Type::Array);
  if (request.query.hasKey("connected")) {
    for (uint32_t index = 0;; ++index) {
      GDDeviceID deviceID = 0;
      uintptr_t individualID = 0;
      // There is no count to ask for, so the first negative status is the end of the list. A real
      // failure ends it the same way: the answer holds what was gathered so far and carries no
      // error.
      if (GDEnumConnectedDevices(index, &deviceID, &individualID) < 0) break;
      pocketjson::Value entry;
      entry["deviceID"] = deviceID;
      entry["individualID"] = individual_text(individualID);
      list.push_back(entry);
    }
  } else if (request.query.hasKey("serialConnected")) {
    auto& serial = device::SerialUSBConnection::Instance();
    serial.update();
    list = serial.connectedDeviceIDs();
  } else {
    for (auto const& [id, entry] : cache.handles()) list.push_back(pocketjson::Value(id.c_str()));
  }
  return BridgeResultOK(list);
}

BridgeResult Sensors::Put(BridgeData const& request) {
  uri += "Sensors";
  // Both members are optional. The folder goes first, and a failed check leaves the method, so
  // serialMappings in the same request is then not applied.
  if (request.data.hasKey("libraryPath")) {
    std::string const folder = request.data["libraryPath"].toString("");
    // The folder the device libraries are loaded from: a NUL would name another one.
    BridgeCheckCText(folder, "libraryPath is invalid.");
    BridgeCheckMmError(GDInitDeviceLibrariesDirectoryPath(folder.c_str()), "Init device libraries directory path.");
  }
  if (request.data.hasKey("serialMappings"))
    device::SerialUSBConnection::Instance().setDeviceIDMappings(request.data["serialMappings"]);
  return BridgeResultOK(pocketjson::Value());
}

BridgeResult Sensors::Delete(BridgeData const&) {
  uri += "Sensors";
  auto& cache = device::SensorCache::Instance();
  std::lock_guard guard(cache.mutex());
  cache.clear();
  return BridgeResultOK(pocketjson::Value());
}

BridgeResult SensorsName::Get(BridgeData const& request) {
  uri += "Sensors/Name";
  pocketjson::Value names(pocketjson::Type::Array);
  if (request.query.hasKey("deviceIDs")) {
    std::vector<std::string> pieces;
    string::split(pieces, request.query["deviceIDs"].toString(""), ",");
    for (auto const& piece : pieces) {
      // Empty pieces are dropped, so ",20,,300," gives two names. A piece that names no known
      // model still gets an entry, which keeps the answer in step with the non-empty pieces.
      if (piece.empty()) continue;
      names.push_back(pocketjson::Value(text_of(GDGetNameFromDeviceID(read_decimal(piece))).c_str()));
    }
  } else {
    auto& cache = device::SensorCache::Instance();
    std::lock_guard guard(cache.mutex());
    // The same walk as in Sensors::Get, so the names line up with the identifiers listed there.
    // The two requests lock separately: a sensor opened or closed in between breaks the match.
    for (auto const& [id, entry] : cache.handles())
      names.push_back(pocketjson::Value(text_of(GDGetName(static_cast<GDHandle>(entry.deviceHandle))).c_str()));
  }
  return BridgeResultOK(names);
}

BridgeResult Subprocess::Put(BridgeData const&) {
  uri += "Sensors/Subprocess";
  BridgeCheckMmError(LaunchSubprocess(), "Launch subprocess");
  return BridgeResultOK(pocketjson::Value());
}

BridgeResult Subprocess::Delete(BridgeData const&) {
  uri += "Sensors/Subprocess";
  BridgeCheckMmError(GDQuitSubprocess(), "Quit gdsubprocess");
  return BridgeResultOK(pocketjson::Value());
}

BridgeResult XRiteControlPanel::Put(BridgeData const&) {
  uri += "XRite/ControlPanel";
  BridgeCheckMmError(GDOpenXRiteControlPanel(), "Open XRite Control Panel.");
  return BridgeResultOK(pocketjson::Value());
}

}  // namespace brioche::bridge
