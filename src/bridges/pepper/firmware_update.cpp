#include "firmware_update.h"

#include <bridgehelper/bridge_helper.h>
#include <libmmc.h>

#include <optional>
#include <string>
#include <vector>

#include "bridge/library_loaders.h"
#include "bridge/mmerror.h"
#include "firmware_files.h"
#include "monitor_lock.h"
#include "self_quality_control.h"

struct FWDeviceProfile;

namespace brioche::bridge {

namespace {

// libfwflash's 8-byte device version, passed by value.
struct FWDeviceVersion {
  uint32_t major = 0;
  uint32_t minor = 0;
};
static_assert(sizeof(FWDeviceVersion) == 8);

using ProgressCallback = int32_t (*)(FWTransferProgress, void*);

DynamicLibrary const& fwflash() { return libfwflashLoader::loader(); }

template <class R, class... Args>
R call(std::string const& name, Args... args) {
  return fwflash().execThrows<R>(name, args...);
}

void* hidHandle(char const* serial, char const* product) {
  void* hid = nullptr;
  BridgeCheckMmError(MmCtrlGetHIDHandle(serial, product, &hid), "Get hid handle.");
  return hid;
}

// A device profile of this request, released once on every path.
class DeviceProfile {
 public:
  explicit DeviceProfile(void* hid) {
    BridgeCheckMmError(call<MmError>("FWDeviceProfileCreateFromMonitor", hid, &profile_), "Get device profile.");
  }
  ~DeviceProfile() {
    if (profile_ == nullptr) return;
    try {
      call<void>("FWDeviceProfileRelease", profile_);
    } catch (...) {
    }
  }
  DeviceProfile(DeviceProfile const&) = delete;
  DeviceProfile& operator=(DeviceProfile const&) = delete;
  FWDeviceProfile* get() const { return profile_; }

 private:
  FWDeviceProfile* profile_ = nullptr;
};

// A device count beyond this is no monitor's: refused before allocating.
constexpr uint32_t kMaxDevices = 1024;
// Version texts are short; a longer length is refused the same way.
constexpr uint32_t kMaxVersionText = 4096;

std::string versionText(FWDeviceProfile* profile, FWDeviceVersion version) {
  uint32_t length = 0;
  BridgeCheckError(call<int32_t>("FWDeviceProfileGetVersionString", profile, version, nullptr, &length) != 0 &&
                       length != 0,
                   "Get device version string length.");
  CheckListLength(length, kMaxVersionText);
  std::vector<char> buffer(size_t(length) + 1, '\0');
  BridgeCheckError(call<int32_t>("FWDeviceProfileGetVersionString", profile, version, buffer.data(), &length) != 0,
                   "Get device version string.");
  buffer.back() = '\0';
  return std::string(buffer.data());
}

}  // namespace

int32_t TransferProgress(FWTransferProgress progress, void* user) {
  for (uint32_t index = 0;; ++index) {
    char serial[MMC_SERIAL_SIZE] = {};
    char product[MMC_PRODUCT_SIZE] = {};
    if (MmCtrlGetSerialProduct(index, serial, product) != 0) return 1;
    serial[sizeof serial - 1] = '\0';
    product[sizeof product - 1] = '\0';
    void* hid = nullptr;
    if (MmCtrlGetHIDHandle(serial, product, &hid) < 0 || hid != user) continue;
    pocketjson::Value event(pocketjson::Type::Object);
    event["serial"] = std::string(serial);
    event["product"] = std::string(product);
    event["transferredBlock"] = progress.transferredBlock;
    event["blockCount"] = progress.blockCount;
    event["transferredBytes"] = progress.transferredBytes;
    event["totalBytes"] = progress.totalBytes;
    BridgeHelperDispatchEvent("transferFirmwareData", event.serialize(0).c_str());
    return 1;
  }
}

BridgeResult FirmwareUpdate::Get(char const* serial, char const* product, BridgeData const& request) {
  void* const hid = hidHandle(serial, product);
  pocketjson::Value const& query = request.query;
  if (query.hasKey("checkMfwFile")) {
    SharedMfwFile const file = FindMfwFile(query["checkMfwFile"].toString(""));
    MmcLock lock(serial, product);
    return BridgeResultOK(call<uint32_t>("FWMfwFileCheckMonitor", file.get(), hid));
  }
  if (!query.hasKey("supports")) {
    MmcLock lock(serial, product);
    uint32_t state = 0;
    BridgeCheckMmError(call<MmError>("FWMonitorGetTransferState", hid, &state), "Get transfer state.");
    pocketjson::Value answer(pocketjson::Type::Object);
    answer["state"] = state;
    return BridgeResultOK(answer);
  }
  if (query.hasKey("mfwFile")) {
    SharedMfwFile const file = FindMfwFile(query["mfwFile"].toString(""));
    MmcLock lock(serial, product);
    return BridgeResultOK(call<int32_t>("FWMfwFileSupportsMonitor", file.get(), hid) != 0);
  }
  bool const v4 = query["supports"].toString("") == "v4";
  MmcLock lock(serial, product);
  int32_t const supported =
      call<int32_t>(v4 ? "FWMonitorSupportsFirmwareUpdateV4" : "FWMonitorSupportsFirmwareUpdate", hid);
  return BridgeResultOK(supported != 0);
}

BridgeResult FirmwareUpdateVersion::Get(char const* serial, char const* product, BridgeData const&) {
  void* const hid = hidHandle(serial, product);
  MmcLock lock(serial, product);
  FWFirmwareVersion version;
  BridgeCheckMmError(call<MmError>("FWMonitorGetFirmwareVersion", hid, &version), "Get firmware version.");
  return BridgeResultOK(ToJson(version));
}

BridgeResult FirmwareUpdateDeviceVersion::Get(char const* serial, char const* product, BridgeData const& request) {
  void* const hid = hidHandle(serial, product);
  MmcLock lock(serial, product);
  DeviceProfile profile(hid);
  SharedMfwFile file;
  if (request.query.hasKey("mfwFile")) file = FindMfwFile(request.query["mfwFile"].toString(""));

  uint32_t count = 0;
  BridgeCheckError(call<int32_t>("FWDeviceProfileGetDeviceID", profile.get(), uint32_t{1}, nullptr, &count) != 0 &&
                       count != 0,
                   "Get device ID length.");
  CheckListLength(count, kMaxDevices);
  std::vector<uint32_t> ids(count, 0);
  uint32_t written = count;
  BridgeCheckError(call<int32_t>("FWDeviceProfileGetDeviceID", profile.get(), uint32_t{1}, ids.data(), &written) != 0,
                   "Get device ID.");

  std::string text;
  for (size_t i = 0; i < ids.size(); ++i) {
    FWDeviceVersion version;
    if (file)
      BridgeCheckMmError(call<MmError>("FWMonitorGetDeviceVersionAfterUpdate", hid, file.get(), ids[i], &version),
                         "Get device version after update.");
    else
      BridgeCheckMmError(call<MmError>("FWMonitorGetDeviceVersion", hid, ids[i], &version), "Get device version.");
    if (i != 0) text += "-";
    text += versionText(profile.get(), version);
  }
  return BridgeResultOK(pocketjson::Value(text));
}

BridgeResult FirmwareUpdateTransfer::Post(char const* serial, char const* product, BridgeData const& request) {
  std::string const id = request.data.isObject() ? request.data["mfwFile"].toString("") : std::string();
  BridgeCheckRequestCondition(!id.empty(), "mfwFile is not found.");
  void* const hid = hidHandle(serial, product);
  SharedMfwFile const file = FindMfwFile(id);
  MmcLock lock(serial, product);
  ProgressCallback const progress = &TransferProgress;
  BridgeCheckMmError(call<MmError>("FWMonitorTransferFirmwareData", hid, file.get(), progress, hid),
                     "Transfer firmware data.");
  return BridgeResultOK(pocketjson::Value());
}

BridgeResult FirmwareUpdateTrigger::Post(char const* serial, char const* product, BridgeData const&) {
  void* const hid = hidHandle(serial, product);
  MmcLock lock(serial, product);
  BridgeCheckMmError(call<MmError>("FWMonitorTriggerFirmwareUpdate", hid), "Trigger firmware data.");
  return BridgeResultOK(pocketjson::Value());
}

}  // namespace brioche::bridge
