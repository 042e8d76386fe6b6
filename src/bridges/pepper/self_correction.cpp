// Self-correction and the uniformity and tone-correction settings. The
// self-correction functions and the TC statuses are linked imports of
// libmmc; uniformity and the UX2 parameters are looked up by name.
#include <libmmc.h>
#include <libmmc_selfqc.h>

#include "bridge/mmerror.h"
#include "colour_records.h"
#include "mmc.h"
#include "self_quality_control.h"

namespace brioche::bridge {

namespace {

pocketjson::Value null() { return pocketjson::Value(); }

bool supportsQuery(BridgeData const& request) { return request.query.hasKey("supports"); }

uint32_t low32(pocketjson::Value const& value) { return static_cast<uint32_t>(value.toInt64(0)); }

}  // namespace

// --- Self-correction ------------------------------------------------------------

BridgeResult SelfCorrection::Get(char const* serial, char const* product, BridgeData const& request) {
  if (supportsQuery(request)) return BridgeResultOK(MmCtrlSupportedSelfCorrection(serial, product) != 0);
  uint32_t state = 0;
  BridgeCheckMmError(MmCtrlGetSelfCalibrationState(serial, product, &state), "Get SelfCorrection state.");
  return BridgeResultOK(state);
}

BridgeResult SelfCorrection::Put(char const* serial, char const* product, BridgeData const& request) {
  BridgeCheckRequestCondition(request.data.isNumber(), "data must be number.");
  BridgeCheckMmError(MmCtrlSetSelfCalibrationState(serial, product, low32(request.data)), "Set SelfCorrection state.");
  return BridgeResultOK(null());
}

BridgeResult SelfCorrectionTarget::Get(char const* serial, char const* product, BridgeData const& request) {
  if (supportsQuery(request)) return BridgeResultOK(MmCtrlSupportedSelfCorrection(serial, product) != 0);
  MmCtrlSelfCorrectionTarget target{};
  BridgeCheckMmError(MmCtrlGetSelfCorrectionTarget(serial, product, &target), "Get SelfCorrection target.");
  pocketjson::Value answer(pocketjson::Type::Object);
  answer["id"] = uint32_t{target.id};
  answer["enable"] = target.enable != 0;
  answer["P"] = target.P;
  answer["Q"] = target.Q;
  answer["R"] = target.R;
  return BridgeResultOK(answer);
}

BridgeResult SelfCorrectionTarget::Put(char const* serial, char const* product, BridgeData const& request) {
  pocketjson::Value const& data = request.data;
  BridgeCheckRequestCondition(data.isObject(), "data must be object.");
  BridgeCheckRequestCondition(data["id"].isNumber(), "data must have id.");
  MmCtrlSelfCorrectionTarget target{};
  target.id = data["id"].toUShort(0);
  target.enable = data["enable"].toBool(true) ? 1 : 0;
  target.P = data["P"].toDouble(0.0);
  target.Q = data["Q"].toDouble(0.0);
  target.R = data["R"].toDouble(0.0);
  BridgeCheckMmError(MmCtrlSetSelfCorrectionTarget(serial, product, &target), "Set SelfCorrection target.");
  return BridgeResultOK(null());
}

BridgeResult SelfCorrectionResult::Get(char const* serial, char const* product, BridgeData const& request) {
  if (supportsQuery(request)) return BridgeResultOK(MmCtrlSupportedSelfCorrection(serial, product) != 0);
  MmCtrlSelfCorrectionResult result{};
  BridgeCheckMmError(MmCtrlGetSelfCorrectionResult(serial, product, &result), "Get SelfCorrection result.");
  pocketjson::Value answer(pocketjson::Type::Object);
  answer["error"] = uint32_t{result.error};
  answer["P"] = result.P;
  answer["Q"] = result.Q;
  answer["R"] = result.R;
  return BridgeResultOK(answer);
}

// --- Uniformity and tone correction --------------------------------------------

namespace {

using StatusGetter = MmError (*)(char const*, char const*, int32_t*);
using StatusSetter = MmError (*)(char const*, char const*, int32_t);
using Supported = int32_t (*)(char const*, char const*);

// A TC status: preset to 255, which a library that writes nothing answers.
BridgeResult getStatus(char const* serial, char const* product, BridgeData const& request, Supported supported,
                       StatusGetter getter, char const* reason) {
  if (supportsQuery(request)) return BridgeResultOK(supported(serial, product) != 0);
  int32_t status = 255;
  BridgeCheckMmError(getter(serial, product, &status), reason);
  return BridgeResultOK(static_cast<uint32_t>(status));
}

BridgeResult setStatus(char const* serial, char const* product, BridgeData const& request, StatusSetter setter,
                       char const* reason) {
  BridgeCheckRequestCondition(request.data.isNumber(), "data must be number.");
  BridgeCheckMmError(setter(serial, product, static_cast<int32_t>(low32(request.data))), reason);
  return BridgeResultOK(null());
}

}  // namespace

BridgeResult EVNTC::Get(char const* serial, char const* product, BridgeData const& request) {
  return getStatus(serial, product, request, MmCtrlSupportedEVNTCStatus, MmCtrlGetEVNTCStatus, "Get EVNTC status.");
}

BridgeResult EVNTC::Put(char const* serial, char const* product, BridgeData const& request) {
  return setStatus(serial, product, request, MmCtrlSetEVNTCStatus, "Set EVNTC status.");
}

BridgeResult GammaTC::Get(char const* serial, char const* product, BridgeData const& request) {
  return getStatus(serial, product, request, MmCtrlSupportedGammaTCStatus, MmCtrlGetGammaTCStatus,
                   "Get GammaTC status.");
}

BridgeResult GammaTC::Put(char const* serial, char const* product, BridgeData const& request) {
  return setStatus(serial, product, request, MmCtrlSetGammaTCStatus, "Set GammaTC status.");
}

BridgeResult UniformityState::Get(char const* serial, char const* product, BridgeData const& request) {
  if (supportsQuery(request)) return BridgeResultOK(mmc::supported("MmCtrlSupportedUniformityEnable", serial, product));
  int32_t enabled = 0;
  mmc::checked("Get uniformity enable.", "MmCtrlGetUniformityEnable", serial, product, &enabled);
  return BridgeResultOK(enabled != 0);
}

BridgeResult UniformityState::Put(char const* serial, char const* product, BridgeData const& request) {
  BridgeCheckRequestCondition(!request.data.isNull(), "data is empty.");
  int32_t const enable = request.data.toBool(false) ? 1 : 0;
  mmc::checked("Set uniformity enable.", "MmCtrlSetUniformityEnable", serial, product, enable);
  return BridgeResultOK(null());
}

BridgeResult UX2CorrectParameter::Get(char const* serial, char const* product, BridgeData const& request) {
  if (supportsQuery(request))
    return BridgeResultOK(mmc::supported("MmCtrlSupportedUX2ColorCorrectParam", serial, product));
  PrimaryColours colours{};
  mmc::checked("Get UX2 color correct parameter.", "MmCtrlGetUX2ColorCorrectParam", serial, product, &colours);
  return BridgeResultOK(::brioche::ToJson(colours, "RGB", "XYZxy"));
}

}  // namespace brioche::bridge
