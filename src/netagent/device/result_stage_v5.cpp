// The result stage of the fifth generation: records from the V5 target,
// result and result setting of each colour mode, and the monitor parameter
// of a V5 result.
#include <cmath>
#include <exception>
#include <vector>

#include "libmmc.h"
#include "libmmc_queries.h"
#include "libmmc_selfcal_v5.h"
#include "netagent/agent_files.h"
#include "netagent/device/conversions.h"
#include "netagent/device/generations.h"
#include "netagent/device/results.h"
#include "netagent/mm_error.h"
#include "pigment/pigment.h"
#include "result_stage.h"
#include "steps.h"
#include "v5_handle.h"

namespace tw::netagent::device {

namespace {

using namespace stage;

// Collects the result records of monitors whose self-calibration data is read through V5 handles.
// collectModeResults walks the colour modes, selects each one's target and sends calibration modes
// to appendCalibrationV5, while the others get profile data from the common library.
// appendCalibrationV5 copies what it needs out of the handles, then builds basic data, patches,
// monitor parameter and profile, and appends the record last. buildMonitorParameterV5 reports
// failure as a code, which its caller here raises again, so one handler at the end covers the
// stage.
constexpr uint32_t kFrontLUT = 10;
// Written in place of a raw value when the input is below 0, above 1 or not a number.
constexpr uint32_t kOutOfRangeRaw = 0xFFFF0000u;

// Index 0x8000 counts as PQ but has no fixed luminance in pqLuminanceOf, which raises for it. That
// matters only when the monitor does not support the query for the clipping luminance.
bool isPq(uint32_t gi) { return (gi >= 268 && gi <= 272) || gi == 0x8000; }

double pqLuminanceOf(uint32_t gi) {
  switch (gi) {
    case 268: return 300;
    case 269: return 500;
    case 270: return 1000;
    case 271: return 4000;
    case 272: return 10000;
    default: RaiseMmError(__LINE__, kMmFailed);
  }
}

// The kind is the one setFrontLUTParameter derives from the LUT precision; the scaled values are
// then copied to the unsigned type of the parameter's LUT fields.
std::vector<uint32_t> toLut(std::vector<double> const& values, int kind) {
  std::vector<int32_t> const scaled = tw::ToScaledIntegers(values, kind);
  return std::vector<uint32_t>(scaled.begin(), scaled.end());
}

template <class Getter>
colour colourOf(Getter get, MmCtrlSelfCalHandle h) {
  colour c{};
  TW_MM_CHECK(get(h, &c));
  return c;
}

}  // namespace

// A tone curve of 1024 values from a LUT of any length, linear between its entries.
std::vector<double> ResampleTo1024(std::vector<double> const& values) {
  // An empty LUT gives 1024 zeros, and a LUT of 1024 values passes through unchanged.
  std::vector<double> out(1024, 0.0);
  size_t const n = values.size();
  if (n == 0) return out;
  if (n == 1024) return values;
  for (size_t i = 0; i < out.size(); ++i) {
    // Maps the first output to the first entry and the last output to the last entry. With n =
    // 256, i = 1 lands at 255 / 1023 = 0.249, so the result lies about a quarter of the way from
    // entry 0 to entry 1. A single entry is repeated throughout.
    double const at = n == 1 ? 0.0 : double(i) * double(n - 1) / 1023.0;
    size_t const lo = size_t(at);
    // At i = 1023, lo is already the last entry; without the limit the next read would run past
    // the end.
    size_t const hi = std::min(lo + 1, n - 1);
    out[i] = values[lo] + (values[hi] - values[lo]) * (at - double(lo));
  }
  return out;
}

void MonitorControl::setFrontLUTParameter(tw::MonitorParameter& parameter, double const* red, double const* green,
                                          double const* blue, uint32_t length) {
  int32_t bits = -1;
  TW_MM_CHECK(MmCtrlGetFrontLUTPrecision(s(), p(), &bits));
  int kind = 0;
  // The precision chooses both the reported kind and the scaling of the values. A precision other
  // than 16, 24 or 32 raises before any LUT is set.
  if (bits == 16)
    kind = 0;
  else if (bits == 24)
    kind = 1;
  else if (bits == 32)
    kind = 2;
  else
    RaiseMmError(__LINE__, kMmFailed);
  parameter.isHDRLUT.set(uint32_t(kind));
  std::vector<double> const channels[3] = {std::vector<double>(red, red + length),
                                           std::vector<double>(green, green + length),
                                           std::vector<double>(blue, blue + length)};
  tw::Optional<std::vector<uint32_t>>* const targets[3] = {&parameter.redLUT, &parameter.greenLUT, &parameter.blueLUT};
  // Kind 2 stores raw values scaled to the monitor's own maximum, rounded to the nearest step.
  // With a maximum of 4095, a value of 0.5 gives 2048.
  if (kind == 2) {
    uint32_t top = 0;
    TW_MM_CHECK(MmCtrlGetFrontLUTMaxRawValue(s(), p(), kFrontLUT, &top));
    for (int c = 0; c < 3; ++c) {
      std::vector<uint32_t> raw;
      // The test v != v is true only for a value that is not a number, which the two range tests
      // would let through to the cast.
      for (double const v : channels[c])
        raw.push_back(v < 0.0 || v > 1.0 || v != v ? kOutOfRangeRaw : uint32_t(double(top) * v + 0.5));
      targets[c]->set(raw);
    }
    return;
  }
  for (int c = 0; c < 3; ++c) targets[c]->set(toLut(channels[c], kind));
}

int32_t MonitorControl::buildMonitorParameterV5(tw::MonitorParameter& parameter, double const* red,
                                                double const* green, double const* blue, uint32_t length,
                                                int32_t hlgSystemGamma, int32_t hlgClipping,
                                                int32_t pqClippingLuminance, int32_t limited109) {
  // Monitor failures inside are turned into a return code, so the caller has to check it; the
  // parameter may be partly filled by then.
  try {
    ReadSteps(*this, parameter);
    setFrontLUTParameter(parameter, red, green, blue, length);
    // Values 0 to 5 become 100 to 150, so 2 gives 120. Anything else, including the -1 that stands
    // for an unset value, is stored as 0.
    parameter.hlgSystemGamma.set(hlgSystemGamma >= 0 && hlgSystemGamma <= 5 ? uint32_t(100 + 10 * hlgSystemGamma) : 0);
    parameter.hlgClipping.set(hlgClipping == 1 ? 1 : 0);
    ClearSixColourValues(parameter);
    double gains[3] = {}, matrix[9] = {};
    TW_MM_CHECK(readColorMatrixGains(&gains[0], &gains[1], &gains[2], matrix));
    parameter.redGain.set(ToMicro(gains[0]));
    parameter.greenGain.set(ToMicro(gains[1]));
    parameter.blueGain.set(ToMicro(gains[2]));
    parameter.setEmulationMatrix(std::vector<double>(matrix, matrix + 9));
    // Any nonzero input is stored as 2, never as 1.
    parameter.limited109Setting.set(limited109 != 0 ? 2 : 0);
    parameter.pqClippingLuminance.set(uint32_t(pqClippingLuminance));
    return 0;
  } catch (MmErrorException const& e) {
    return e.code();
  }
}

namespace {

// Works on the target that collectModeResults has just selected. The record is a copy, so one that
// is skipped or fails on the way never reaches results.
void appendCalibrationV5(MonitorControl& c, tw::CalibrationModeResultObject record, Entry const& e, uint32_t i,
                         tw::CorrelationInfo const& correlation, tw::CalibrationModeResult& results,
                         int32_t& agentError) {
  MmSelfCalibrationResultTime const time = readResultTime(c);
  record.calibratedTime.set(FormatMinuteDateTime(time.year, time.month, time.day, time.hour, time.minute));
  V5Handle target(V5Handle::Target, MmCtrlGetCurrentSelfCalTargetV5(c.s(), c.p()), __LINE__);
  uint16_t id = 0;
  TW_MM_CHECK(MmCtrlSelfCalTargetV5GetIDInt16(target.get(), &id));
  int32_t limited = 0;
  // The first call passes a null pointer only to learn whether the monitor supports the query. If
  // it does not, limited stays 0 and the Limited109 parts below are left out.
  if (MmCtrlSelfCalTargetV5GetLimited109Optimization(target.get(), nullptr) != kMmUnsupported)
    TW_MM_CHECK(MmCtrlSelfCalTargetV5GetLimited109Optimization(target.get(), &limited));
  // Checked before the result is opened. The warning does not end the stage, and the caller goes
  // on with the next mode.
  if (id != kIdPostProcess) {
    agentError = kWarningTargetNotApplied;
    target.release();
    return;
  }

  V5Handle result(V5Handle::Result, MmCtrlGetCurrentSelfCalResultV5(c.s(), c.p()), __LINE__);
  colour const white = colourOf(MmCtrlSelfCalResultV5GetWhite, result.get());
  colour const black = colourOf(MmCtrlSelfCalResultV5GetBlack, result.get());
  colour const red = colourOf(MmCtrlSelfCalResultV5GetRed, result.get());
  colour const green = colourOf(MmCtrlSelfCalResultV5GetGreen, result.get());
  colour const blue = colourOf(MmCtrlSelfCalResultV5GetBlue, result.get());
  colour lWhite{}, lRed{}, lGreen{}, lBlue{};
  // The Limited109 getters are called only when the target uses the setting; otherwise these
  // colours stay zero and are not reported.
  if (limited != 0) {
    lWhite = colourOf(MmCtrlSelfCalResultV5GetLimited109White, result.get());
    lRed = colourOf(MmCtrlSelfCalResultV5GetLimited109Red, result.get());
    lGreen = colourOf(MmCtrlSelfCalResultV5GetLimited109Green, result.get());
    lBlue = colourOf(MmCtrlSelfCalResultV5GetLimited109Blue, result.get());
  }
  V5Handle setting(V5Handle::ResultSetting, MmCtrlGetCurrentSelfCalResultSettingV5(c.s(), c.p()), __LINE__);
  double gv = 0.0;
  uint32_t gi = 0;
  TW_MM_CHECK(MmCtrlSelfCalResultSettingV5GetTargetGammaValue(setting.get(), &gv));
  // The index is read only when no gamma value is given. With a value of 2.2, for example, gi
  // stays 0, so none of the index branches below apply and the formula curve is used.
  if (gv == 0.0) TW_MM_CHECK(MmCtrlSelfCalResultSettingV5GetTargetGammaIndex(setting.get(), &gi));
  bool const pqMode = isPq(gi);
  uint32_t const n = MmCtrlGetSelfCalLUTSize(c.s(), c.p());
  std::vector<double> lutR(n, 0.0), lutG(n, 0.0), lutB(n, 0.0);
  TW_MM_CHECK(MmCtrlSelfCalResultSettingV5GetLUT(setting.get(), lutR.data(), lutG.data(), lutB.data(), n));
  // Starts at the largest unsigned value, which becomes -1 in the later cast and lies outside the
  // accepted range of 0 to 5.
  uint32_t hg = uint32_t(-1);
  int32_t hc = 0;
  TW_MM_CHECK(MmCtrlSelfCalResultSettingV5GetHLGSystemGamma(setting.get(), &hg));
  TW_MM_CHECK(MmCtrlSelfCalResultSettingV5GetHLGClipping(setting.get(), &hc));
  int32_t mb = 0;
  // Same null-pointer probe as above. Without support, the black counts as measured when one of
  // its components is above zero.
  if (MmCtrlSelfCalResultV5GetHasMeasuredBlack(result.get(), nullptr) != kMmUnsupported)
    TW_MM_CHECK(MmCtrlSelfCalResultV5GetHasMeasuredBlack(result.get(), &mb));
  else
    mb = black.X > 0 || black.Y > 0 || black.Z > 0 ? 1 : 0;
  double pq = 0.0;
  // Outside PQ the luminance stays 0. In PQ the monitor's own value is preferred, and the fixed
  // table by gamma index is the fallback.
  if (pqMode) {
    if (MmCtrlSelfCalResultSettingV5GetPQClippingLuminance(setting.get(), nullptr) != kMmUnsupported)
      TW_MM_CHECK(MmCtrlSelfCalResultSettingV5GetPQClippingLuminance(setting.get(), &pq));
    else
      pq = pqLuminanceOf(gi);
  }
  // Everything needed from these two handles has been copied by now. The target stays open because
  // its white, and for index 254 its LUT, are still to be read.
  result.release();
  setting.release();

  colour targetWhite{};
  double luminance = 0.0;
  uint32_t temperature = 0;
  TW_MM_CHECK(MmCtrlSelfCalTargetV5GetWhite(target.get(), &targetWhite));
  TW_MM_CHECK(MmCtrlSelfCalTargetV5GetLuminance(target.get(), &luminance));
  TW_MM_CHECK(MmCtrlSelfCalTargetV5GetColorTemperature(target.get(), &temperature));
  colour const w = MakeTargetWhiteColor(luminance, targetWhite, int32_t(temperature));
  tw::BasicData basic;
  // With Limited109 on, the white of that setting is compared with the target white, while the 255
  // patch and the profile keep the ordinary one.
  TW_MM_CHECK(c.readBasicDataForSelfTarget(int32_t(i), w, limited != 0 ? lWhite : white, correlation, basic));
  record.basicData.set(basic);

  tw::MeasurementData measured;
  appendPatch(measured, 0, 0, 0, black);
  appendPatch(measured, 255, 0, 0, red);
  appendPatch(measured, 0, 255, 0, green);
  appendPatch(measured, 0, 0, 255, blue);
  appendPatch(measured, 255, 255, 255, white);
  // Adds four patches at level 234 after the five at full level, so a Limited109 record has nine.
  // The first five keep their positions either way.
  if (limited != 0) {
    appendPatch(measured, 234, 234, 234, lWhite);
    appendPatch(measured, 234, 0, 0, lRed);
    appendPatch(measured, 0, 234, 0, lGreen);
    appendPatch(measured, 0, 0, 234, lBlue);
  }
  record.measurementData.set(measured);
  record.hasValidMeasuredBlackValue.set(mb != 0);

  // The target is released only once its selection has ended.
  {
    TargetSelectionModeGuard selection(c.serial(), c.product(), int32_t(i));
    tw::MonitorParameter parameter;
    // Rounds to the nearest whole number; 0 means there is no clipping luminance, as in the modes
    // that are not PQ.
    int32_t const pqInt = pq > 0 ? int32_t(pq + 0.5) : 0;
    // Raises the code that buildMonitorParameterV5 returned, so a failure there ends the stage
    // like any other.
    TW_MM_CHECK(c.buildMonitorParameterV5(parameter, lutR.data(), lutG.data(), lutB.data(), n, int32_t(hg), hc, pqInt,
                                          limited));
    record.monitorParameter.set(parameter);

    tw::ProfileData profile;
    profile.description.set(descriptionOf(c, record.name.value));
    std::vector<double> curve(n, 0.0);
    // Takes curve by reference, so the branches must fill it before calling this. It resamples
    // whatever length the curve then has to the 1024 values SetToneCurve1024 takes.
    auto lut = [&](char const* type) { SetToneCurve1024(ResampleTo1024(curve).data(), profile, type); };
    // The branches test the index first and the value last. If neither fits, as with an unknown
    // index and a value of 0, the stage ends with kMmFailed.
    if (gi == 240) {
      TW_MM_CHECK(Colour_getLSTARLut(curve.data(), n, white.Y, black.Y));
      lut("LStar");
    } else if (pqMode || gi == 273 || gi == 257 || gi == 258) {
      // Table 10 serves every PQ index, 11 serves 273, 1 serves 257 and 2 serves 258.
      int32_t const number = pqMode ? 10 : gi == 273 ? 11 : gi == 257 ? 1 : 2;
      TW_MM_CHECK(Colour_getStandardLut(curve.data(), n, number));
      lut("Lut");
    } else if (gi == 254) {
      // This curve comes from the target itself, so its size is asked for again and the buffer
      // refilled before reading.
      uint32_t const m = MmCtrlGetSelfCalLUTSize(c.s(), c.p());
      curve.assign(m, 0.0);
      TW_MM_CHECK(MmCtrlSelfCalTargetV5GetLUTValue(target.get(), curve.data(), m));
      lut("Lut");
    } else if (gv > 0.99 && gv < 3.01) {
      SetFormulaGamma(gv, profile);
    } else {
      RaiseMmError(__LINE__, kMmFailed);
    }
    std::array<colour, 3> const rgb = primaries(e, red, green, blue);
    profile.setMeasuredXYZ(rgb[0], rgb[1], rgb[2], white, black);
    if (limited != 0) {
      // The same target chromaticities may apply here, but scaled to the Limited109 luminances, so
      // these primaries can differ from the ordinary ones in brightness only when clipping is on.
      std::array<colour, 3> const l = primaries(e, lRed, lGreen, lBlue);
      profile.setLimited109XYZ(l[0], l[1], l[2], lWhite);
    }
    record.profileData.set(profile);
    results.entries.push_back(record);
  }
  target.release();
}

}  // namespace

int32_t MonitorControlSelfCalibrationSelfV5::collectModeResults(tw::MonitorConfiguration const& cfg,
                                                                tw::CorrelationInfo const& correlation,
                                                                tw::CalibrationModeResult& results,
                                                                int32_t& agentError) {
  int32_t saved = 0;
  getColorMode(saved);
  // Declared outside the try block, so the mode is restored only after the critical section inside
  // it has been left, also when a failure is caught.
  ColorModeGuard guard(*this, uint32_t(saved));
  bool const flag = IsMonitorInfoFlagModel(product());
  // Both flags are set on the caller's configuration although it is passed as const, and before
  // modesXml writes the mode list.
  cfg.writeHlgSystemGamma = flag;
  cfg.colorModeSettings.value.writeHlgSystemGamma = flag;
  // A failing count is taken as no colour modes.
  uint32_t const count = countOf(MmCtrlGetModeCount(s(), p()));
  try {
    CriticalSectionGuard section(serial(), product());
    for (uint32_t i = 0; i < count; ++i) {
      selectTarget(*this, i);
      Entry const* e = entryOf(cfg, i, true);
      if (!e) continue;
      bool const calibration = e->type.value == "Calibration";
      // Only calibration modes are skipped when hidden; the other types are reported whether
      // available or not.
      if (calibration && e->availability.value == 0) continue;
      tw::CalibrationModeResultObject record = startRecord(*this, e->type.value, i);
      if (calibration) {
        appendCalibrationV5(*this, record, *e, i, correlation, results, agentError);
        continue;
      }
      std::string const xml = modesXml(cfg);
      // Unlike the older stages, the record keeps the entry's own type, and every type other than
      // Standard gets the sync-signal profile data.
      std::string const text = e->type.value == "Standard" ? CreateStandardModeProfileData(serial(), product(), xml, i)
                                                           : CreateSyncSignalModeProfileData(serial(), product(), xml, i);
      tw::ProfileData data;
      if (!text.empty() && data.fromXMLString(text)) record.profileData.set(data);
      results.entries.push_back(record);
    }
    return 0;
  } catch (MmErrorException const& e) {
    // Records appended before the failure stay in results, so the caller can get a nonzero code
    // together with a partial list.
    return e.code();
  }
}

}  // namespace tw::netagent::device
