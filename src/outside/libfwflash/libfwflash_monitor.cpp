// Monitor functions of the firmware-library stand-in over the simulated
// world: versions, device profiles, the transfer of a package's data and the
// trigger that makes the monitor run it. Every call is booked in the world's
// call book, so tests can inject a status as for libmmc.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "fwflash_package.h"
#include "libfwflash.h"
#include "twsim/world.hpp"

struct FWDeviceProfile {
  std::vector<uint32_t> ids;
};

namespace {

using tws::Monitor;
using tws::Values;
using tws::World;

constexpr int32_t kUnfit = TWS_E_INVALID_ARGUMENT;
constexpr int32_t kNotConnected = static_cast<int32_t>(0x80010001u);
constexpr uint32_t kDefaultBlockSize = 4096;

std::atomic<int32_t> g_open_profiles{0};

#define FW_ENTER(ResultType, ...)                                              \
  World& w = World::get();                                                     \
  std::unique_lock worldLock(w.lock());                                        \
  if (auto injected = w.enter(__func__, tws::args(__VA_ARGS__))) return static_cast<ResultType>(*injected)

#define FW_MONITOR()                 \
  Monitor* m = w.monitorByHid(hid); \
  if (!m) return kNotConnected

FWFirmwareVersion versionOf(Monitor const& m) {
  FWFirmwareVersion v{};
  uint32_t* fields[] = {&v.system, &v.controller, &v.frontEnd, &v.osd, &v.fpga};
  char const* p = m.firmware.c_str();
  for (uint32_t* field : fields) {
    if (*p >= '0' && *p <= '9') *field = uint32_t(std::strtoul(p, nullptr, 10));
    p = std::strchr(p, '.');
    if (!p) break;
    ++p;
  }
  return v;
}

std::string textOf(FWFirmwareVersion const& v) {
  return std::to_string(v.system) + "." + std::to_string(v.controller) + "." + std::to_string(v.frontEnd) + "." +
         std::to_string(v.osd) + "." + std::to_string(v.fpga);
}

// The monitor's devices as [id, major, minor] triples.
std::vector<FWMfwFile::Device> devicesOf(World& w, Monitor& m) {
  std::vector<FWMfwFile::Device> out;
  Values* v = w.setting(m, "firmwareDevices", World::kMonitor);
  if (!v) return out;
  for (size_t i = 0; i + 2 < v->size(); i += 3)
    out.push_back({uint32_t((*v)[i]), FWDeviceVersion{uint32_t((*v)[i + 1]), uint32_t((*v)[i + 2])}});
  return out;
}

FWMfwFileCheckResult check(FWMfwFile const& file, Monitor const& m) {
  if (!file.product || *file.product != m.product) return 1;
  if (!fwflash::older(versionOf(m), file.version)) return 2;
  return 0;
}

uint32_t setting(World& w, Monitor& m, char const* key, uint32_t fallback) {
  Values* v = w.setting(m, key, World::kMonitor);
  return v && !v->empty() ? uint32_t((*v)[0]) : fallback;
}

}  // namespace

extern "C" {

FWMfwFileCheckResult FWMfwFileCheckMonitor(FWMfwFile* file, void* hid) {
  FW_ENTER(FWMfwFileCheckResult, file, hid);
  Monitor* m = w.monitorByHid(hid);
  if (!file || !m) return 1;
  return check(*file, *m);
}

int32_t FWMfwFileSupportsMonitor(FWMfwFile* file, void* hid) {
  FW_ENTER(int32_t, file, hid);
  Monitor* m = w.monitorByHid(hid);
  return file && m && check(*file, *m) == 0 ? 1 : 0;
}

int32_t FWMonitorSupportsFirmwareUpdate(void* hid) {
  FW_ENTER(int32_t, hid);
  Monitor* m = w.monitorByHid(hid);
  return m ? w.supported(*m, "FirmwareUpdate") : 0;
}

int32_t FWMonitorSupportsFirmwareUpdateV4(void* hid) {
  FW_ENTER(int32_t, hid);
  Monitor* m = w.monitorByHid(hid);
  return m ? w.supported(*m, "FirmwareUpdateV4") : 0;
}

int32_t FWMonitorGetTransferState(void* hid, FWTransferState* state) {
  FW_ENTER(int32_t, hid, state);
  FW_MONITOR();
  if (!state) return TWS_E_INVALID_BUFFER;
  *state = setting(w, *m, "firmwareTransferState", 0);
  return TWS_OK;
}

int32_t FWMonitorGetFirmwareVersion(void* hid, FWFirmwareVersion* version) {
  FW_ENTER(int32_t, hid, version);
  FW_MONITOR();
  if (!version) return TWS_E_INVALID_BUFFER;
  *version = versionOf(*m);
  return TWS_OK;
}

int32_t FWMonitorGetDeviceVersion(void* hid, uint32_t device, FWDeviceVersion* version) {
  FW_ENTER(int32_t, hid, device, version);
  FW_MONITOR();
  if (!version) return TWS_E_INVALID_BUFFER;
  for (auto const& d : devicesOf(w, *m))
    if (d.id == device) {
      *version = d.version;
      return TWS_OK;
    }
  return TWS_E_INVALID_ARGUMENT;
}

int32_t FWMonitorGetDeviceVersionAfterUpdate(void* hid, FWMfwFile* file, uint32_t device, FWDeviceVersion* version) {
  FW_ENTER(int32_t, hid, file, device, version);
  FW_MONITOR();
  if (!file) return kUnfit;
  if (!version) return TWS_E_INVALID_BUFFER;
  for (auto const& d : file->devices)
    if (d.id == device) {
      *version = d.version;
      return TWS_OK;
    }
  for (auto const& d : devicesOf(w, *m))
    if (d.id == device) {
      *version = d.version;
      return TWS_OK;
    }
  return TWS_E_INVALID_ARGUMENT;
}

int32_t FWMonitorTransferFirmwareData(void* hid, FWMfwFile* file, FWTransferProgressCallback progress, void* user) {
  FW_ENTER(int32_t, hid, file, user);
  FW_MONITOR();
  if (!w.supported(*m, "FirmwareUpdate")) return TWS_E_UNSUPPORTED;
  if (!file || check(*file, *m) != 0) return kUnfit;
  uint64_t const total = file->dataBytes;
  uint64_t const block = setting(w, *m, "firmwareBlockSize", kDefaultBlockSize);
  uint64_t const blocks = block == 0 ? 1 : std::max<uint64_t>(1, (total + block - 1) / block);
  w.setSetting(*m, "firmwareTransferState", {1}, World::kMonitor);

  // The callback may call back into the world (libmmc, from this or another
  // thread): it runs without the world's lock.
  worldLock.unlock();
  for (uint64_t i = 1; i <= blocks; ++i) {
    FWTransferProgress const record{uint32_t(i), uint32_t(blocks), uint32_t(std::min(total, i * block)),
                                    uint32_t(total)};
    if (progress) progress(record, user);
  }
  worldLock.lock();

  m = w.monitorByHid(hid);
  if (!m) return kNotConnected;
  Values pending{double(file->version.system), double(file->version.controller), double(file->version.frontEnd),
                 double(file->version.osd), double(file->version.fpga)};
  for (auto const& d : file->devices) pending.insert(pending.end(), {double(d.id), double(d.version.major),
                                                                     double(d.version.minor)});
  w.setSetting(*m, "firmwarePending", pending, World::kMonitor);
  w.setSetting(*m, "firmwareTransferState", {2}, World::kMonitor);
  return TWS_OK;
}

int32_t FWMonitorTriggerFirmwareUpdate(void* hid) {
  FW_ENTER(int32_t, hid);
  FW_MONITOR();
  Values* pending = w.setting(*m, "firmwarePending", World::kMonitor);
  if (!pending || pending->size() < 5) return TWS_E_PRECONDITION;
  Values const update = *pending;
  FWFirmwareVersion const version{uint32_t(update[0]), uint32_t(update[1]), uint32_t(update[2]),
                                  uint32_t(update[3]), uint32_t(update[4]), {}};
  Values devices;
  for (auto d : devicesOf(w, *m)) {
    for (size_t i = 5; i + 2 < update.size(); i += 3)
      if (uint32_t(update[i]) == d.id) d.version = FWDeviceVersion{uint32_t(update[i + 1]), uint32_t(update[i + 2])};
    devices.insert(devices.end(), {double(d.id), double(d.version.major), double(d.version.minor)});
  }
  if (!devices.empty()) w.setSetting(*m, "firmwareDevices", devices, World::kMonitor);
  w.setSetting(*m, "firmwarePending", {}, World::kMonitor);
  w.setSetting(*m, "firmwareTransferState", {0}, World::kMonitor);
  w.setFirmware(*m, textOf(version));
  return TWS_OK;
}

int32_t FWDeviceProfileCreateFromMonitor(void* hid, FWDeviceProfile** profile) {
  FW_ENTER(int32_t, hid, profile);
  FW_MONITOR();
  if (!profile) return TWS_E_INVALID_BUFFER;
  auto* made = new FWDeviceProfile;
  for (auto const& d : devicesOf(w, *m)) made->ids.push_back(d.id);
  ++g_open_profiles;
  *profile = made;
  return TWS_OK;
}

void FWDeviceProfileRelease(FWDeviceProfile* profile) {
  World& w = World::get();
  {
    std::lock_guard worldLock(w.lock());
    w.enter(__func__, tws::args(profile));
  }
  if (!profile) return;
  delete profile;
  --g_open_profiles;
}

int32_t FWDeviceProfileGetDeviceID(FWDeviceProfile* profile, FWDeviceVersionKind kind, uint32_t* ids,
                                   uint32_t* count) {
  FW_ENTER(int32_t, profile, kind, ids, count);
  if (!profile || !count || kind != 1) return 0;
  if (!ids) {
    *count = uint32_t(profile->ids.size());
    return 1;
  }
  uint32_t const n = std::min<uint32_t>(*count, uint32_t(profile->ids.size()));
  std::copy(profile->ids.begin(), profile->ids.begin() + n, ids);
  *count = n;
  return 1;
}

int32_t FWDeviceProfileGetVersionString(FWDeviceProfile* profile, FWDeviceVersion version, char* buffer,
                                        uint32_t* length) {
  FW_ENTER(int32_t, profile, version.major, version.minor, buffer, length);
  if (!profile || !length) return 0;
  std::string const text = std::to_string(version.major) + "." + std::to_string(version.minor);
  if (!buffer) {
    *length = uint32_t(text.size());
    return 1;
  }
  if (text.size() > *length) return 0;
  std::snprintf(buffer, text.size() + 1, "%s", text.c_str());
  *length = uint32_t(text.size());
  return 1;
}

int32_t FWStandInOpenProfileCount(void) { return g_open_profiles.load(); }

}  // extern "C"
