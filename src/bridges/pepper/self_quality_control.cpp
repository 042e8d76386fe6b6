// SelfQC control: the lock, the enable and pairing lists, the target select,
// the run states and the recalibration switches; and the helpers the other
// SelfQC resources share. The colour-mode questions and the recalibration
// support questions are linked imports of libmmc, the rest is looked up by
// name.
#include "self_quality_control.h"

#include <libmmc.h>

#include <cstring>
#include <vector>

#include "bridge/mmerror.h"
#include "mmc.h"

namespace brioche::bridge {

namespace {

constexpr MmError kUnsupported = static_cast<MmError>(0x80000007u);
// No monitor has more colour modes than this; a larger count is refused.
constexpr uint32_t kMaxModes = 256;

pocketjson::Value null() { return pocketjson::Value(); }

bool supportsQuery(BridgeData const& request) { return request.query.hasKey("supports"); }

uint32_t low32(pocketjson::Value const& value) { return static_cast<uint32_t>(value.toInt64(0)); }

uint8_t applicationID(pocketjson::Value const& data) {
  BridgeCheckRequestCondition(data["applicationID"].isNumber(), "applicationID must be number.");
  return static_cast<uint8_t>(data["applicationID"].toInt64(0));
}

// A list sized by the monitor's mode count; 0 means the monitor has no such list.
uint32_t listLength(uint32_t count) {
  if (count == 0) BridgeCheckMmError(kUnsupported, "Unsupported mode.");
  CheckListLength(count, kMaxModes);
  return count;
}

// One run state: its support question, getter, setter and texts.
struct StateFunctions {
  char const* supported;
  char const* getter;
  char const* setter;
  char const* getText;
  char const* setText;
};

constexpr StateFunctions kCalibration{"MmCtrlSupportedSelfQCCal", "MmCtrlGetSelfQCCalState", "MmCtrlSetSelfQCCalState",
                                      "Get SelfQC calibration state.", "Set SelfQC calibration state."};
constexpr StateFunctions kGrayScaleCheck{"MmCtrlSupportedSelfQCGSC", "MmCtrlGetSelfQCGSCState",
                                         "MmCtrlSetSelfQCGSCState", "Get SelfQC grayscale check state.",
                                         "Set SelfQC grayscale check state."};
constexpr StateFunctions kColorScaleCheck{"MmCtrlSupportedSelfQCCSC", "MmCtrlGetSelfQCCSCState",
                                          "MmCtrlSetSelfQCCSCState", "Get SelfQC Color Scale Check state.",
                                          "Set SelfQC Color Scale Check state."};
constexpr StateFunctions kLEA{"MmCtrlSupportedSelfQCLEA", "MmCtrlGetSelfQCLEAState", "MmCtrlSetSelfQCLEAStateToStop",
                              "Get SelfQC LEA state.", "Set SelfQC LEA state to stop."};

BridgeResult getState(char const* serial, char const* product, BridgeData const& request, StateFunctions const& f) {
  if (supportsQuery(request)) return BridgeResultOK(mmc::supported(f.supported, serial, product));
  MmCtrlSelfQCState state = 0;
  mmc::checked(f.getText, f.getter, serial, product, &state);
  return BridgeResultOK(state);
}

BridgeResult setState(char const* serial, char const* product, BridgeData const& request, StateFunctions const& f) {
  BridgeCheckRequestCondition(request.data.isNumber(), "data is not number.");
  mmc::checked(f.setText, f.setter, serial, product, MmCtrlSelfQCState{low32(request.data)});
  return BridgeResultOK(null());
}

// One recalibration switch.
struct SwitchFunctions {
  int32_t (*supported)(char const*, char const*);
  char const* getter;
  char const* setter;
  char const* getText;
  char const* setText;
};

constexpr SwitchFunctions kRecalibrationForGSC{
    MmCtrlSupportedSelfQCRecalibrationForGSCErrorEnable, "MmCtrlGetSelfQCRecalibrationForGSCErrorEnable",
    "MmCtrlSetSelfQCRecalibrationForGSCErrorEnable", "Get SelfQC recalibration for GSC error enable.",
    "Set SelfQC recalibration for GSC error enable."};
constexpr SwitchFunctions kRecalibrationForCSC{
    MmCtrlSupportedSelfQCRecalibrationForCSCErrorEnable, "MmCtrlGetSelfQCRecalibrationForCSCErrorEnable",
    "MmCtrlSetSelfQCRecalibrationForCSCErrorEnable", "Get SelfQC recalibration for CSC error enable.",
    "Set SelfQC recalibration for CSC error enable."};

BridgeResult getSwitch(char const* serial, char const* product, BridgeData const& request, SwitchFunctions const& f) {
  if (supportsQuery(request)) return BridgeResultOK(f.supported(serial, product) != 0);
  int32_t flag = 0;
  mmc::checked(f.getText, f.getter, serial, product, &flag);
  return BridgeResultOK(flag != 0);
}

BridgeResult setSwitch(char const* serial, char const* product, BridgeData const& request, SwitchFunctions const& f) {
  BridgeCheckRequestCondition(request.data.isBool(), "data must be boolean.");
  mmc::checked(f.setText, f.setter, serial, product, int32_t{request.data.toBool(false) ? 1 : 0});
  return BridgeResultOK(null());
}

}  // namespace

void CheckListLength(uint64_t length, uint64_t bound) {
  if (length > bound) throw BridgeResultError(500, "UnknownError", "Unknown error occurred.");
}

std::string FieldText(char const* field, size_t size) {
  size_t length = 0;
  while (length < size && field[length] != '\0') ++length;
  return std::string(field, length);
}

void SetFieldText(char (&field)[MMC_SELFQC_TEXT_SIZE], std::string const& text) {
  size_t length = std::min(text.size(), sizeof field - 1);
  // A UTF-8 character that would not fit whole is left out.
  if (length < text.size())
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
  std::memset(field, 0, sizeof field);
  std::memcpy(field, text.data(), length);
}

uint32_t GetEnableModeCount(char const* serial, char const* product) {
  if (MmCtrlSupportedMode(serial, product) != 0) return MmCtrlGetModeCount(serial, product);
  uint32_t count = 0;
  for (int32_t claritone : {11, 12, 13, 25, 26, 27})
    if (mmc::call<int32_t>("MmCtrlHasClaritone", serial, product, claritone) != 0) ++count;
  return count;
}

BridgeResult SelfQCErrorCodeSize(char const* serial, char const* product) {
  uint32_t size = 0;
  mmc::checked("Get SelfQC error code size.", "MmCtrlGetSelfQCErrorCodeSize", serial, product, &size);
  return BridgeResultOK(size);
}

// --- Lock ------------------------------------------------------------------------

BridgeResult SelfQCMutexOwner::Get(char const* serial, char const* product, BridgeData const& request) {
  if (supportsQuery(request))
    return BridgeResultOK(mmc::supported("MmCtrlSupportedSelfCalibrationMutex", serial, product));
  uint8_t owner = 0;
  mmc::checked("Get SelfQC mutex owner.", "MmCtrlGetSelfCalibrationMutexOwner", serial, product, &owner);
  return BridgeResultOK(uint32_t{owner});
}

BridgeResult SelfQCMutexOwner::Put(char const* serial, char const* product, BridgeData const& request) {
  uint8_t const application = applicationID(request.data);
  BridgeCheckRequestCondition(request.data["timeout"].isNumber(), "timeout must be number.");
  uint8_t const timeout = request.data["timeout"].toUChar(0);
  mmc::checked("Lock SelfQC.", "MmCtrlLockSelfCalibration", serial, product, application, timeout);
  return BridgeResultOK(null());
}

BridgeResult SelfQCMutexOwner::Delete(char const* serial, char const* product, BridgeData const& request) {
  uint8_t const application = applicationID(request.data);
  mmc::checked("Unlock SelfQC.", "MmCtrlUnlockSelfCalibration", serial, product, application);
  return BridgeResultOK(null());
}

// --- Enable list, target select and pairing ----------------------------------------

BridgeResult SelfQCEnable::Get(char const* serial, char const* product, BridgeData const&) {
  uint32_t const count = listLength(GetEnableModeCount(serial, product));
  std::vector<int32_t> flags(count, 0);
  mmc::checked("Get SelfQC enable.", "MmCtrlGetEnableSelfCalibrationMode", serial, product, flags.data(), count);
  pocketjson::Value answer(pocketjson::Type::Array);
  for (int32_t flag : flags) answer.push_back(pocketjson::Value(flag != 0));
  return BridgeResultOK(answer);
}

BridgeResult SelfQCEnable::Put(char const* serial, char const* product, BridgeData const& request) {
  BridgeCheckRequestCondition(request.data.isArray(), "data is not array.");
  std::vector<int32_t> flags;
  for (pocketjson::Value const& element : request.data.array()) flags.push_back(element.toBool(false) ? 1 : 0);
  mmc::checked("Set SelfQC enable.", "MmCtrlSetEnableSelfCalibrationMode", serial, product,
               static_cast<int32_t const*>(flags.data()), static_cast<uint32_t>(flags.size()));
  return BridgeResultOK(null());
}

BridgeResult SelfQCIndex::Get(char const* serial, char const* product, BridgeData const&) {
  uint32_t index = 0;
  mmc::checked("Get SelfQC target select.", "MmCtrlGetSelfQCTargetSelect", serial, product, &index);
  return BridgeResultOK(index);
}

BridgeResult SelfQCIndex::Put(char const* serial, char const* product, BridgeData const& request) {
  BridgeCheckRequestCondition(request.data.isNumber(), "data is not number.");
  mmc::checked("Set SelfQC target select.", "MmCtrlSetSelfQCTargetSelect", serial, product,
               request.data.toUIntLow32(0));
  return BridgeResultOK(null());
}

BridgeResult SelfQCPairing::Get(char const* serial, char const* product, BridgeData const& request) {
  if (supportsQuery(request))
    return BridgeResultOK(mmc::supported("MmCtrlSupportedSelfTargetPairing", serial, product));
  uint32_t const count = listLength(MmCtrlGetModeCount(serial, product));
  std::vector<uint32_t> list(count, 0);
  mmc::checked("Get SelfQC pairing.", "MmCtrlGetSelfTargetPairing", serial, product, list.data(), count);
  pocketjson::Value answer(pocketjson::Type::Array);
  for (uint32_t target : list) answer.push_back(pocketjson::Value(target));
  return BridgeResultOK(answer);
}

BridgeResult SelfQCPairing::Put(char const* serial, char const* product, BridgeData const& request) {
  BridgeCheckRequestCondition(request.data.isArray(), "data is not array.");
  std::vector<uint32_t> list;
  for (pocketjson::Value const& element : request.data.array()) list.push_back(element.toUIntLow32(0));
  mmc::checked("Set SelfQC pairing.", "MmCtrlSetSelfTargetPairing", serial, product,
               static_cast<uint32_t const*>(list.data()), static_cast<uint32_t>(list.size()));
  return BridgeResultOK(null());
}

// --- Run states ----------------------------------------------------------------------

BridgeResult SelfQCCalibration::Get(char const* serial, char const* product, BridgeData const& request) {
  return getState(serial, product, request, kCalibration);
}
BridgeResult SelfQCCalibration::Put(char const* serial, char const* product, BridgeData const& request) {
  return setState(serial, product, request, kCalibration);
}
BridgeResult SelfQCGrayScaleCheck::Get(char const* serial, char const* product, BridgeData const& request) {
  return getState(serial, product, request, kGrayScaleCheck);
}
BridgeResult SelfQCGrayScaleCheck::Put(char const* serial, char const* product, BridgeData const& request) {
  return setState(serial, product, request, kGrayScaleCheck);
}
BridgeResult SelfQCColorScaleCheck::Get(char const* serial, char const* product, BridgeData const& request) {
  return getState(serial, product, request, kColorScaleCheck);
}
BridgeResult SelfQCColorScaleCheck::Put(char const* serial, char const* product, BridgeData const& request) {
  return setState(serial, product, request, kColorScaleCheck);
}
BridgeResult SelfQCLEA::Get(char const* serial, char const* product, BridgeData const& request) {
  return getState(serial, product, request, kLEA);
}

BridgeResult SelfQCLEA::Put(char const* serial, char const* product, BridgeData const& request) {
  BridgeCheckRequestCondition(request.data.isNumber(), "data is not number.");
  // LEA is started by the monitor only; the page can stop it.
  BridgeCheckRequestCondition(low32(request.data) != 1, "Cannot set state to run.");
  mmc::checked(kLEA.setText, kLEA.setter, serial, product);
  return BridgeResultOK(null());
}

BridgeResult SelfQCRecalibrationForGrayScaleCheckError::Get(char const* serial, char const* product,
                                                           BridgeData const& request) {
  return getSwitch(serial, product, request, kRecalibrationForGSC);
}
BridgeResult SelfQCRecalibrationForGrayScaleCheckError::Put(char const* serial, char const* product,
                                                           BridgeData const& request) {
  return setSwitch(serial, product, request, kRecalibrationForGSC);
}
BridgeResult SelfQCRecalibrationForColorScaleCheckError::Get(char const* serial, char const* product,
                                                            BridgeData const& request) {
  return getSwitch(serial, product, request, kRecalibrationForCSC);
}
BridgeResult SelfQCRecalibrationForColorScaleCheckError::Put(char const* serial, char const* product,
                                                            BridgeData const& request) {
  return setSwitch(serial, product, request, kRecalibrationForCSC);
}

}  // namespace brioche::bridge
