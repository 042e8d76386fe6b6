#include "luminance.h"

#include "mmc.h"

namespace brioche::bridge {

namespace {

constexpr StepControl kBrightness{
    "MmCtrlSupportedBrightness",        "MmCtrlGetRangeBrightnessForStep", "Get brightness range.",      false,
    "MmCtrlGetBrightnessForPercentage", "Get brightness percentage.",      "MmCtrlGetBrightnessForStep", "Get brightness.",
    "MmCtrlSetBrightnessForPercentage", "Set brightness percentage.",      "MmCtrlSetBrightnessForStep", "Set brightness.",
};

constexpr StepControl kContrast{
    "MmCtrlSupportedContrast",        "MmCtrlGetRangeContrastForStep", "Get contrast range.",      true,
    "MmCtrlGetContrastForPercentage", "Get contrast percentage.",      "MmCtrlGetContrastForStep", "Get contrast.",
    "MmCtrlSetContrastForPercentage", "Set contrast percentage.",      "MmCtrlSetContrastForStep", "Set contrast.",
};

pocketjson::Value null() { return pocketjson::Value(); }

}  // namespace

Brightness::Brightness(std::string path) : StepResource(std::move(path), kBrightness) {}
Contrast::Contrast(std::string path) : StepResource(std::move(path), kContrast) {}

BridgeResult StepResource::Get(char const* serial, char const* product, BridgeData const& request) {
  StepControl const& c = control_;
  if (request.query.hasKey("supports")) return BridgeResultOK(mmc::supported(c.supported, serial, product));
  if (request.query.hasKey("range")) {
    int32_t maximum = 0, minimum = 0, defaultStep = 0;
    pocketjson::Value range;
    if (c.rangeHasDefault) {
      mmc::checked(c.rangeText, c.range, serial, product, &maximum, &minimum, &defaultStep);
      range["default"] = defaultStep;
    } else {
      mmc::checked(c.rangeText, c.range, serial, product, &maximum, &minimum);
    }
    range["min"] = minimum;
    range["max"] = maximum;
    return BridgeResultOK(range);
  }
  if (request.query.hasKey("percentage")) {
    double percentage = 0.0;
    mmc::checked(c.getPercentageText, c.getPercentage, serial, product, &percentage);
    return BridgeResultOK(percentage);
  }
  uint32_t step = 0;
  mmc::checked(c.getStepText, c.getStep, serial, product, &step);
  return BridgeResultOK(step);
}

BridgeResult StepResource::Put(char const* serial, char const* product, BridgeData const& request) {
  StepControl const& c = control_;
  pocketjson::Value const& percentage = request.data["percentage"];
  BridgeCheckRequestCondition(request.data.isNumber() || percentage.isNumber(), "data must be number.");
  if (percentage.isNumber()) {
    mmc::checked(c.setPercentageText, c.setPercentage, serial, product, percentage.toDouble(0.0));
  } else {
    mmc::checked(c.setStepText, c.setStep, serial, product, request.data.toUnsigned(0));
  }
  return BridgeResultOK(null());
}

BridgeResult Candela::Get(char const* serial, char const* product, BridgeData const& request) {
  if (request.query.hasKey("supports")) return BridgeResultOK(mmc::supported("MmCtrlSupportedCandela", serial, product));
  if (request.query.hasKey("range")) {
    double maximum = 0.0, minimum = 0.0, step = 0.0;
    mmc::checked("Get candela parameter.", "MmCtrlGetCandelaParam", serial, product, &maximum, &minimum, &step);
    pocketjson::Value range;
    range["min"] = minimum;
    range["max"] = maximum;
    range["step"] = step;
    return BridgeResultOK(range);
  }
  double candela = 0.0;
  int32_t status = static_cast<int32_t>(0x80000009u);
  mmc::checked("Get candela.", "MmCtrlGetCandela", serial, product, &candela, &status);
  pocketjson::Value answer;
  answer["candela"] = candela;
  // The read-out's own status is reported, never raised.
  switch (static_cast<uint32_t>(status)) {
    case 0: answer["status"] = "ok"; break;
    case 0x80000000u: answer["status"] = "failed"; break;
    case 0x80000009u: answer["status"] = "unsupported"; break;
    default: break;
  }
  return BridgeResultOK(answer);
}

BridgeResult Candela::Put(char const* serial, char const* product, BridgeData const& request) {
  BridgeCheckRequestCondition(request.data.isNumber(), "data must be number.");
  mmc::checked("Set candela.", "MmCtrlSetCandela", serial, product, request.data.toDouble(0.0));
  return BridgeResultOK(null());
}

BridgeResult CalibrationState::Get(char const* serial, char const* product, BridgeData const& request) {
  if (request.query.hasKey("supports"))
    return BridgeResultOK(mmc::supported("MmCtrlSupportedCalibrationState", serial, product));
  int32_t state = 0;
  mmc::checked("Get calibration state.", "MmCtrlGetCalibrationState", serial, product, &state);
  return BridgeResultOK(state != 0);
}

BridgeResult CalibrationState::Put(char const* serial, char const* product, BridgeData const& request) {
  BridgeCheckRequestCondition(request.data.isBool(), "data is not boolean.");
  mmc::checked("Set calibration state.", "MmCtrlSetCalibrationState", serial, product,
               int32_t{request.data.toBool(false) ? 1 : 0});
  return BridgeResultOK(null());
}

}  // namespace brioche::bridge
