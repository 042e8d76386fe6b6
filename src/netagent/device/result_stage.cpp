// The post-process result stage: one result record per reported colour mode,
// standard modes with the common library's profile data, calibration modes
// with the monitor's stored self-calibration result.
#include <exception>
#include <vector>

#include <Poco/Format.h>

#include "libmmc.h"
#include "libmmc_picture.h"
#include "libmmc_self_calibration.h"
#include "libmmc_selfcal_v5.h"
#include "monitorinfo/xml.h"
#include "netagent/agent_files.h"
#include "netagent/device/conversions.h"
#include "netagent/device/generations.h"
#include "netagent/device/results.h"
#include "netagent/log.h"
#include "netagent/mm_error.h"
#include "pigment/pigment.h"
#include "result_stage.h"
#include "steps.h"

namespace tw::netagent::device::stage {

// Builds the result records a monitor reports after post-processing, with one collectModeResults
// per monitor class. The overrides look up colour-mode entries in the configuration and send them
// to appendStandard, or to appendCalibration for self-calibrated modes. Monitor failures travel as
// exceptions up to the override, which turns them into its return code; records appended before
// the failure stay in results. The monitor's selected slot is shared state, so it is selected
// before its target, time and result are read. Overrides that go through runStage also have the
// colour mode put back at the end.
Entry const* entryOf(tw::MonitorConfiguration const& cfg, uint32_t index, bool last) {
  Entry const* found = nullptr;
  for (Entry const& e : cfg.colorModeSettings.value.entries) {
    if (e.index.value != index) continue;
    found = &e;
    if (!last) break;
  }
  return found;
}

// The name is read from the monitor and not from the configuration entry, so a failing read raises
// here and ends the stage before the record is appended.
tw::CalibrationModeResultObject startRecord(MonitorControl& c, std::string const& type, uint32_t index) {
  tw::CalibrationModeResultObject record;
  record.type.set(type);
  record.index.set(index);
  std::string name;
  TW_MM_CHECK(c.getColorModeName(name, index));
  record.name.set(name);
  return record;
}

// Serialises the whole list of modes, not one entry; the index passed beside it to the profile
// functions picks the mode.
std::string modesXml(tw::MonitorConfiguration const& cfg) {
  tw::XMLDocument document;
  cfg.colorModeSettings.value.toXML(document);
  return document.toString(true);
}

void appendStandard(MonitorControl& c, tw::MonitorConfiguration const& cfg, uint32_t index, std::string const& type,
                    tw::CalibrationModeResult& results) {
  tw::CalibrationModeResultObject record = startRecord(c, type, index);
  std::string const xml = modesXml(cfg);
  // Only the exact type SyncSignal takes the sync-signal road. Callers that pass "Standard" for a
  // sync-signal entry therefore get standard profile data for it.
  std::string const text = type == "SyncSignal" ? CreateSyncSignalModeProfileData(c.serial(), c.product(), xml, index)
                                                : CreateStandardModeProfileData(c.serial(), c.product(), xml, index);
  tw::ProfileData data;
  // An empty or unparsable text leaves profileData unset, but the record is still appended below,
  // so the mode does not vanish from the results.
  if (!text.empty() && data.fromXMLString(text)) record.profileData.set(data);
  results.entries.push_back(record);
}

// Scales the target's xyY to the measured Y. With a measured Y of 21 and a target of 6400, 3300, k
// is 21 / 0.33 = 63.64, which gives X 40.73, Y 21 and Z 1.91. The y value must not be zero;
// primaries checks that before calling. The x and y fields of the returned colour stay zero.
colour primaryFromTarget(colour const& measured, uint32_t x10000, uint32_t y10000) {
  double const x = x10000 / 10000.0, y = y10000 / 10000.0;
  double const k = measured.Y / y;
  colour c{};
  c.X = k * x;
  c.Y = k * y;
  c.Z = k * (1 - x - y);
  return c;
}

std::array<colour, 3> primaries(Entry const& e, colour const& red, colour const& green, colour const& blue) {
  auto const& g = e.targetSetting.value.gamut;
  // A coordinate of zero counts as not given, and one such coordinate sends all three primaries
  // back to the measured colours, so target and measured primaries are never mixed.
  bool const fromTarget = g.gamutClipping > 0 && g.redX && g.redY && g.greenX && g.greenY && g.blueX && g.blueY;
  if (!fromTarget) return {red, green, blue};
  return {primaryFromTarget(red, g.redX, g.redY), primaryFromTarget(green, g.greenX, g.greenY),
          primaryFromTarget(blue, g.blueX, g.blueY)};
}

void appendPatch(tw::MeasurementData& data, int32_t r, int32_t g, int32_t b, colour const& c) {
  data.entries.push_back(MakeMeasurementDataObject(r, g, b, c.X, c.Y, c.Z));
}

std::string descriptionOf(MonitorControl& c, std::string const& name) {
  return ProfileDescriptionOf(GetProfileName(c.serial(), c.product(), name));
}

}  // namespace tw::netagent::device::stage

namespace tw::netagent::device {

namespace {

using namespace stage;
using Results = tw::CalibrationModeResult;
using Config = tw::MonitorConfiguration;

// The form decides in appendCalibration whether the measured black is used, how the basic data is
// looked up, who switches the mode, and which tone curves and primaries are possible.
enum class Form { G5, G5Plus, G5PlusFlat };

// Completes a started calibration record from the selected self-calibration
// slot, its result time and target read.
void appendCalibration(MonitorControl& c, Form form, Entry const& e, tw::CalibrationModeResultObject record,
                       MmSelfCalibrationResultTime const& time, uint32_t claritone,
                       MmCtrlSelfCalibrationTargetV3 const& target, tw::CorrelationInfo const& correlation,
                       Results& results) {
  // The record was passed by value and is appended only on the last line, so a failure anywhere in
  // between leaves no half-filled record in results.
  uint32_t const index = record.index.value;
  record.calibratedTime.set(FormatMinuteDateTime(time.year, time.month, time.day, time.hour, time.minute));
  MmCtrlSelfCalibrationResultV4 result = readResult(c);
  // Must run before the patches and the profile are built, since both take their primaries from
  // this result.
  if (form == Form::G5) DerivePrimaryLuminances(result);
  bool const flat = form == Form::G5PlusFlat;
  // The non-flat forms report a black of zero even when the stored result holds another value,
  // which also makes the valid-black flag below false for them.
  colour const black = flat ? result.black : colour{};
  colour const white = MakeTargetWhiteColor(target.luminance, target.white, int32_t(target.colorTemperature));
  tw::BasicData basic;
  // The flat form looks up the data by colour-mode index, the others by claritone code 28 to 30.
  // The claritone argument is therefore unused for the flat form, whose caller passes 0.
  if (flat)
    TW_MM_CHECK(c.readBasicDataForSelfTarget(int32_t(index), white, result.white, correlation, basic));
  else
    TW_MM_CHECK(c.readBasicDataForSelfIndex(int32_t(claritone), white, result.white, correlation, basic));
  record.basicData.set(basic);
  tw::MeasurementData measured;
  appendPatch(measured, 0, 0, 0, black);
  appendPatch(measured, 255, 0, 0, result.red);
  appendPatch(measured, 0, 255, 0, result.green);
  appendPatch(measured, 0, 0, 255, result.blue);
  appendPatch(measured, 255, 255, 255, result.white);
  record.measurementData.set(measured);
  // One positive component is enough for the black to count as measured.
  record.hasValidMeasuredBlackValue.set(flat && (black.X > 0 || black.Y > 0 || black.Z > 0));
  // For G5, claritoneStage has already set the claritone and waited. The other forms switch here,
  // so that the monitor parameter is read after the switch and the wait.
  if (form != Form::G5) {
    TW_MM_CHECK(c.setColorMode(index));
    WaitAfterModeSwitch();
  }
  tw::MonitorParameter parameter;
  TW_MM_CHECK(c.readResultMonitorParameter(parameter, int32_t(result.gamma), flat ? result.white.Y : 0.0,
                                           flat ? result.black.Y : 0.0));
  record.monitorParameter.set(parameter);

  tw::ProfileData profile;
  profile.description.set(descriptionOf(c, record.name.value));
  int32_t const code = int32_t(result.gamma);
  double values[256] = {};
  // The special curves exist only for the flat form: 240 is built from the measured white and
  // black luminances, 257 and 258 take standard tables 1 and 2. Other codes, and every code of the
  // non-flat forms, go to the formula branch.
  if (flat && code == 240) {
    TW_MM_CHECK(Colour_getLSTARLutValue(values, result.white.Y, result.black.Y));
    SetToneCurve256(values, profile, "LStar");
  } else if (flat && (code == 257 || code == 258)) {
    TW_MM_CHECK(Colour_getStandardLut(values, 256, code == 257 ? 1 : 2));
    SetToneCurve256(values, profile, "Lut");
  } else {
    // Turns the code into an exponent; code 7, for instance, gives 2.0. For the flat form a value
    // outside 0.99 to 3.01 raises kMmFailed, which ends the whole stage and not just this mode.
    double const g = GammaValueOfIndex(uint32_t(code));
    if (flat && !(g > 0.99 && g < 3.01)) RaiseMmError(__LINE__, kMmFailed);
    SetFormulaGamma(g, profile);
  }
  // G5 keeps the measured primaries whatever the target's gamut clipping says; the other two forms
  // let primaries decide.
  std::array<colour, 3> const rgb = form == Form::G5 ? std::array<colour, 3>{result.red, result.green, result.blue}
                                                     : primaries(e, result.red, result.green, result.blue);
  profile.setMeasuredXYZ(rgb[0], rgb[1], rgb[2], result.white, black);
  record.profileData.set(profile);
  results.entries.push_back(record);
}

// G5 and G5Plus: all calibration records (28, 29, 30), then the standard ones.
void claritoneStage(MonitorControl& c, Form form, Config const& cfg, tw::CorrelationInfo const& correlation,
                    Results& results, int32_t& agentError, bool calibrationPass) {
  // The self-correction class passes false and goes straight to the standard modes, so its
  // agentError is left as the caller set it.
  if (calibrationPass) {
    for (uint32_t const v : {28u, 29u, 30u}) {
      // The selection has to come first: readTarget, readResultTime and readResult take no slot
      // argument and work on the selected one.
      selectSelfIndex(c, v, 0);
      uint32_t const index = uint32_t(c.claritoneIndexOfCode(int32_t(v)));
      Entry const* e = entryOf(cfg, index, false);
      if (!e || e->availability.value == 0) continue;
      MmCtrlSelfCalibrationTargetV3 const target = readTarget(c);
      // A target without the post-process mark is a warning, not a failure. The loop goes on, the
      // stage can still return 0, and later good modes do not clear agentError.
      if (target.id != kIdPostProcess) {
        agentError = kWarningTargetNotApplied;
        continue;
      }
      tw::CalibrationModeResultObject record = startRecord(c, "Calibration", index);
      if (form == Form::G5) {
        // Done only after the entry and target checks, so skipped modes cause no switch and no
        // wait.
        TW_MM_CHECK(MmCtrlSetClaritone(c.s(), c.p(), int32_t(v)));
        WaitAfterModeSwitch();
      }
      MmSelfCalibrationResultTime const time = readResultTime(c);
      appendCalibration(c, form, *e, record, time, v, target, correlation, results);
    }
  }
  uint32_t const n = countOf(MmCtrlGetClaritoneCount(c.s(), c.p()));
  // Leaves out the last three modes, which belong to the calibration pass: with n = 5, i takes 0
  // and 1. Adding 3 to i instead of subtracting it from n keeps the unsigned test from wrapping
  // when n is below 3.
  for (uint32_t i = 0; i + 3 < n; ++i) {
    Entry const* e = entryOf(cfg, i, false);
    if (!e || e->availability.value == 0) continue;
    // The type is fixed, so an available sync-signal entry in this range is reported as Standard.
    appendStandard(c, cfg, i, "Standard", results);
  }
}

// The frame of the six classes that switch modes: the guard restores the
// mode; a monitor failure ends the stage with its code.
template <class Steps>
int32_t runStage(MonitorControl& c, Steps steps) {
  int32_t saved = 0;
  c.getColorMode(saved);
  // The guard stands outside the try block, so it is still alive while a monitor failure is
  // caught, and the mode is restored on both ways out.
  ColorModeGuard guard(c, uint32_t(saved));
  try {
    steps();
    return 0;
  } catch (MmErrorException const& e) {
    return e.code();
  }
}

}  // namespace

int32_t MonitorControlCSFlat::collectModeResults(Config const& cfg, tw::CorrelationInfo const&, Results& results,
                                                 int32_t&) {
  return runStage(*this, [&] {
    uint32_t const modes = countOf(MmCtrlGetModeCount(s(), p()));
    for (uint32_t i = 0; i < modes; ++i) {
      Entry const* e = entryOf(cfg, i, true);
      // The last entry listed for an index decides here, and it must be both available and of type
      // Standard.
      if (!e || e->availability.value == 0 || e->type.value != "Standard") continue;
      appendStandard(*this, cfg, i, "Standard", results);
    }
  });
}

int32_t MonitorControlCSFlatV2::collectModeResults(Config const& cfg, tw::CorrelationInfo const&, Results& results,
                                                   int32_t&) {
  // This class switches no mode, so it needs no guard and handles its own errors: a monitor
  // failure keeps its code, and other standard exceptions become kMmFailed.
  try {
    uint32_t const modes = countOf(MmCtrlGetModeCount(s(), p()));
    for (uint32_t i = 0; i < modes; ++i) {
      Entry const* e = entryOf(cfg, i, false);
      // Availability is not tested, so hidden modes are reported too, and the first entry of an
      // index decides.
      if (!e || (e->type.value != "Standard" && e->type.value != "SyncSignal")) continue;
      appendStandard(*this, cfg, i, e->type.value, results);
    }
    return 0;
  } catch (MmErrorException const& e) {
    // The code is logged as a signed decimal, so 0x80000001 appears as -2147483647.
    GetLogStream().error() << Poco::format("%s(%s) Failed to get calibration result %?i.", product(), serial(),
                                           e.code())
                           << std::endl;
    return e.code();
  } catch (std::exception const&) {
    return kMmFailed;
  }
}

int32_t MonitorControlSelfCalibrationG5::collectModeResults(Config const& cfg, tw::CorrelationInfo const& correlation,
                                                            Results& results, int32_t& agentError) {
  return runStage(*this, [&] { claritoneStage(*this, Form::G5, cfg, correlation, results, agentError, true); });
}

int32_t MonitorControlSelfCalibrationG5Plus::collectModeResults(Config const& cfg,
                                                                tw::CorrelationInfo const& correlation,
                                                                Results& results, int32_t& agentError) {
  return runStage(*this, [&] { claritoneStage(*this, Form::G5Plus, cfg, correlation, results, agentError, true); });
}

// Shares the G5Plus frame but turns the calibration pass off, so only the modes before the last
// three are reported.
int32_t MonitorControlSelfCorrectionG5Plus::collectModeResults(Config const& cfg,
                                                               tw::CorrelationInfo const& correlation,
                                                               Results& results, int32_t& agentError) {
  return runStage(*this, [&] { claritoneStage(*this, Form::G5Plus, cfg, correlation, results, agentError, false); });
}

int32_t MonitorControlSelfCalibrationG5PlusFlat::collectModeResults(Config const& cfg,
                                                                    tw::CorrelationInfo const& correlation,
                                                                    Results& results, int32_t& agentError) {
  return runStage(*this, [&] {
    uint32_t const modes = countOf(MmCtrlGetModeCount(s(), p()));
    for (uint32_t i = 0; i < modes; ++i) {
      // Selected before the entry is looked up, so the selection happens even for modes that are
      // then skipped.
      selectTarget(*this, i);
      Entry const* e = entryOf(cfg, i, true);
      if (!e || e->availability.value == 0) continue;
      // Any type but Calibration is reported as Standard. Records come out in mode order here, not
      // calibration first as in claritoneStage.
      if (e->type.value != "Calibration") {
        appendStandard(*this, cfg, i, "Standard", results);
        continue;
      }
      tw::CalibrationModeResultObject record = startRecord(*this, "Calibration", i);
      MmSelfCalibrationResultTime const time = readResultTime(*this);
      MmCtrlSelfCalibrationTargetV3 const target = readTarget(*this);
      // By now the name and time have been read, so a failure in either ends the stage even for a
      // mode whose target would only have caused the warning.
      if (target.id != kIdPostProcess) {
        agentError = kWarningTargetNotApplied;
        continue;
      }
      appendCalibration(*this, Form::G5PlusFlat, *e, record, time, 0, target, correlation, results);
    }
  });
}

int32_t MonitorControlSelfCorrectionG5PlusFlat::collectModeResults(Config const& cfg, tw::CorrelationInfo const&,
                                                                   Results& results, int32_t&) {
  return runStage(*this, [&] {
    uint32_t const modes = countOf(MmCtrlGetModeCount(s(), p()));
    for (uint32_t i = 0; i < modes; ++i) {
      selectTarget(*this, i);
      Entry const* e = entryOf(cfg, i, true);
      if (!e || e->availability.value == 0) continue;
      if (e->type.value == "Calibration") {
        // The call still reads the mode's name, so a failing name read ends the stage here as it
        // would for a reported mode.
        startRecord(*this, "Calibration", i);  // started, then dropped
        continue;
      }
      appendStandard(*this, cfg, i, "Standard", results);
    }
  });
}

}  // namespace tw::netagent::device
