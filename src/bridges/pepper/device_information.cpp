/*
 * Answers GET and PUT requests for a monitor's identity and usage data by calling libmmc and
 * turning the results into JSON. Each Get looks at the query keys first, asks libmmc for just that
 * variant, checks the status and only then builds the answer, so a failing call never yields a
 * partial one. Some functions are called directly; others go by name through the mmc helpers,
 * which answer "not found" when the library lacks them. No result is kept between requests, and
 * texts of variable length are read in two steps, size first and content second.
 */
#include "device_information.h"

#include <libmmc_calibration.h>
#include <libmmc_correlation.h>
#include <libmmc_device.h>

#include <cstring>
#include <vector>

#include "bridge/request_text.h"
#include "mmc.h"

namespace brioche::bridge {

namespace {

// Raised by the bridge itself when a support check says no, so the page gets the same kind of
// error as from a libmmc call that failed with this status.
constexpr MmError kUnsupported = static_cast<MmError>(0x80000007u);

pocketjson::Value null() { return pocketjson::Value(); }

// A text that libmmc writes into a buffer of the size it reported: the text
// ends at the first NUL, and at the buffer's end when there is none, so a
// library that fills the whole buffer is still read within it. Size 0 is the
// empty text, without the read. `read` (buffer, size) answers the status.
template <class Read>
std::string readText(uint32_t size, char const* operation, Read read) {
  if (size == 0) return {};
  // The size comes from the library, so it is checked against the limit before it decides how much
  // is allocated.
  mmc::bounded(size, mmc::kMaxTextSize, operation);
  // For a reported size of 16 the buffer has 17 zeroed bytes while libmmc is told 16, so the last
  // byte stays NUL whatever is written.
  std::vector<char> buffer(size_t(size) + 1, '\0');
  BridgeCheckMmError(read(buffer.data(), size), operation);
  return std::string(buffer.data());
}

}  // namespace

BridgeResult FirmwareVersion::Get(char const* serial, char const* product, BridgeData const& request) {
  // Only the key's presence counts: {"supports":false} still asks for the support answer.
  if (request.query.hasKey("supports")) return BridgeResultOK(MmCtrlSupportedFirmwareVersion(serial, product) != 0);
  // Zeroed because BridgeCheckMmError lets an unknown status pass; the answer then shows zeros and
  // not stack contents.
  MmCtrlFirmwareVersion version{};
  BridgeCheckMmError(MmCtrlGetFirmwareVersion(serial, product, &version), "Get firmware version.");
  pocketjson::Value answer;
  answer["system"] = version.system;
  answer["controller"] = version.controller;
  answer["frontEnd"] = version.frontEnd;
  return BridgeResultOK(answer);
}

BridgeResult OSDDisplayFirmwareVersion::Get(char const* serial, char const* product, BridgeData const& request) {
  // There is no separate support function here: the count serves as the support answer, and 0
  // means unsupported.
  uint32_t const count = mmc::call<uint32_t>("MmCtrlGetOSDDisplayFirmwareVersionsCount", serial, product);
  if (request.query.hasKey("supports")) return BridgeResultOK(count != 0);
  // The check throws on this status, so nothing below runs with an empty record list.
  if (count == 0) BridgeCheckMmError(kUnsupported, "Get OSD display firmware version.");
  mmc::bounded(count, mmc::kMaxCount, "Get OSD display firmware version.");
  std::vector<MmCtrlOSDDisplayFirmwareVersion> records(count);
  // A record that the call leaves unwritten reads as an empty name and version 0.
  std::memset(records.data(), 0, records.size() * sizeof(MmCtrlOSDDisplayFirmwareVersion));
  mmc::checked("Get OSD display firmware version.", "MmCtrlGetOSDDisplayFirmwareVersions", serial, product,
               records.data(), count);
  if (request.query.hasKey("string")) {
    // The size is asked for by record count alone, without the monitor. A size of 0 is raised to 1
    // below, which gives a buffer of 2 bytes and an empty text if nothing is written.
    uint32_t const size = mmc::bounded(mmc::call<uint32_t>("MmCtrlGetOSDDisplayFirmwareVersionsStringSize", count),
                                       mmc::kMaxTextSize, "Get OSD display firmware version string.");
    // One byte more than libmmc is told, so the text ends within the buffer.
    std::vector<char> buffer(size_t(size ? size : 1) + 1, '\0');
    mmc::checked("Get OSD display firmware version string.", "MmCtrlGetOSDDisplayFirmwareVersionsString",
                 static_cast<MmCtrlOSDDisplayFirmwareVersion const*>(records.data()), count, buffer.data(),
                 size ? size : 1u);
    return BridgeResultOK(std::string(buffer.data()));
  }
  pocketjson::Value list(pocketjson::Type::Array);
  for (auto const& r : records) {
    pocketjson::Value entry;
    // The name is a fixed array that may be filled to its end without a NUL, so the length is
    // capped at the array's size.
    entry["deviceName"] = std::string(r.deviceName, strnlen(r.deviceName, sizeof r.deviceName));
    entry["version"] = r.version;
    list.push_back(entry);
  }
  return BridgeResultOK(list);
}

BridgeResult PanelType::Get(char const* serial, char const* product, BridgeData const&) {
  MmCtrlPanelType type = 0;
  mmc::checked("Get the panel type.", "MmCtrlGetPanelType", serial, product, &type);
  return BridgeResultOK(type);
}

BridgeResult PanelRevision::Get(char const* serial, char const* product, BridgeData const&) {
  // The revision itself, not a status: whatever comes back is the answer.
  return BridgeResultOK(unsigned{MmCtrlGetPanelRevision(serial, product)});
}

BridgeResult OutsidePhotoSensorAD::Get(char const* serial, char const* product, BridgeData const& request) {
  if (request.query.hasKey("supports"))
    return BridgeResultOK(mmc::supported("MmCtrlSupportedOutsidePhotoSensorAD", serial, product));
  if (request.query.hasKey("range")) {
    int32_t maximum = 0, minimum = 0;
    // libmmc takes the maximum before the minimum. Both are int32_t pointers, so the compiler
    // would not notice them being swapped.
    mmc::checked("Get outside photo sensor AD range.", "MmCtrlGetRangeOutsidePhotoSensorAD", serial, product,
                 &maximum, &minimum);
    pocketjson::Value range;
    range["min"] = minimum;
    range["max"] = maximum;
    return BridgeResultOK(range);
  }
  uint32_t value = 0;
  mmc::checked("Get outside photo sensor AD.", "MmCtrlGetOutsidePhotoSensorAD", serial, product, &value);
  return BridgeResultOK(value);
}

BridgeResult UsageTime::Get(char const* serial, char const* product, BridgeData const& request) {
  if (request.query.hasKey("supports")) return BridgeResultOK(MmCtrlSupportedUsageTime(serial, product) != 0);
  MmCtrlUsageTime time{};
  BridgeCheckMmError(MmCtrlGetUsageTime(serial, product, &time), "Get usage time.");
  pocketjson::Value answer;
  answer["hour"] = time.hours;
  answer["minute"] = time.minutes;
  return BridgeResultOK(answer);
}

BridgeResult SelfDiagnosis::Get(char const* serial, char const* product, BridgeData const& request) {
  if (request.query.hasKey("supports"))
    return BridgeResultOK(mmc::supported("MmCtrlSupportedRCSelfDiagnosis", serial, product));
  MmCtrlRCSelfDiagnosisData data{};
  mmc::checked("Get SelfDiagnosis data.", "MmCtrlGetRCSelfDiagnosisData", serial, product, &data);
  pocketjson::Value answer;
  // Only state 0 counts as stable; 1 and -1 alike answer {"stable":false} with no readings.
  answer["stable"] = data.state == 0;
  // The sensor readings mean something only once the diagnosis has settled.
  if (data.state == 0) {
    answer["currentPhotoSensorAD"] = unsigned{data.currentPhotoSensorAD};
    answer["targetPhotoSensorAD"] = unsigned{data.targetPhotoSensorAD};
  }
  return BridgeResultOK(answer);
}

BridgeResult AssetTag::Get(char const* serial, char const* product, BridgeData const& request) {
  bool const supported = MmCtrlSupportedAssetTag(serial, product) != 0;
  if (request.query.hasKey("supports")) return BridgeResultOK(supported);
  // Support is settled before the size is read, so a later size of 0 can only mean an empty tag
  // and not an unsupported one.
  if (!supported) BridgeCheckMmError(kUnsupported, "Support asset tag.");
  std::string const tag = readText(MmCtrlGetAssetTagSize(serial, product), "Get asset tag.",
                                   [&](char* buffer, uint32_t size) {
                                     return MmCtrlGetAssetTag(serial, product, buffer, size);
                                   });
  int32_t enabled = 0;
  // The flag is read even when the tag is empty, and a failure here discards the tag already read:
  // the page gets both or an error.
  BridgeCheckMmError(MmCtrlGetEnableAssetTag(serial, product, &enabled), "Get asset tag enabled.");
  pocketjson::Value answer;
  answer["tag"] = tag;
  answer["enabled"] = enabled != 0;
  return BridgeResultOK(answer);
}

BridgeResult AssetTag::Put(char const* serial, char const* product, BridgeData const& request) {
  pocketjson::Value const& tag = request.data["tag"];
  pocketjson::Value const& enabled = request.data["enabled"];
  // One member of the right type is enough, and the other is then ignored if its type is wrong:
  // {"tag":"Desk 12","enabled":1} writes the tag alone, while {"enabled":1} is refused.
  BridgeCheckRequestCondition(tag.isString() || enabled.isBool(), "data.tag or data.enabled is required.");
  // The tag reaches libmmc as a C string, which would end at a NUL.
  if (tag.isString()) BridgeCheckCText(tag.toString(""), "data.tag or data.enabled is required.");
  // The tag goes first: when it fails, the flag is left as it was.
  if (tag.isString()) BridgeCheckMmError(MmCtrlSetAssetTag(serial, product, tag.toString("").c_str()), "Set asset tag.");
  // When this call fails, the new tag stays on the monitor; nothing is rolled back, though the
  // request answers an error.
  if (enabled.isBool())
    BridgeCheckMmError(MmCtrlSetEnableAssetTag(serial, product, enabled.toBool(false) ? 1 : 0),
                       "Set asset tag enabled.");
  return BridgeResultOK(null());
}

BridgeResult UDI::Get(char const* serial, char const* product, BridgeData const& request) {
  bool const supported = mmc::supported("MmCtrlSupportedUDI", serial, product);
  if (request.query.hasKey("supports")) return BridgeResultOK(supported);
  if (!supported) BridgeCheckMmError(kUnsupported, "Support UDI.");
  uint32_t const size = mmc::call<uint32_t>("MmCtrlGetUDISize", serial, product);
  return BridgeResultOK(readText(size, "Get UDI.", [&](char* buffer, uint32_t bufferSize) {
    return mmc::call<MmError>("MmCtrlGetUDI", serial, product, buffer, bufferSize);
  }));
}

BridgeResult UDI::Put(char const* serial, char const* product, BridgeData const& request) {
  // The type is checked before libmmc is called, so bad data is refused even where the library
  // lacks MmCtrlSetUDI. An empty string is accepted and writes an empty UDI.
  BridgeCheckRequestCondition(request.data.isString(), "data is not string.");
  // The UDI reaches libmmc as a C string, which would end at a NUL.
  BridgeCheckCText(request.data.toString(""), "data is not string.");
  // The temporary string lives until the end of this statement, so its pointer is valid for the
  // whole call but must not be kept past it.
  mmc::checked("Set UDI.", "MmCtrlSetUDI", serial, product, request.data.toString("").c_str());
  return BridgeResultOK(null());
}

}  // namespace brioche::bridge
