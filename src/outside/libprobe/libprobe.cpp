// libprobe over the simulated world: the monitor's built-in sensor reads the
// XYZ of its patch, and each channel is a fixed linear view of that reading,
// so a test can predict every count from the display model.
#include "libprobe.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <vector>

#include "twsim/correlation.hpp"

#include "twsim/world.hpp"

using tws::World;

// Must be the first statement of an exported function and used once in it: it declares w and
// worldLock in the function's own scope, so the world stays locked until the function returns. The
// helpers below rely on that lock and take none themselves. An injected status leaves before the
// arguments are checked, so no output is written. The caller supplies the closing semicolon.
#define PROBE_ENTER(...)                           \
  World& w = World::get();                         \
  std::lock_guard worldLock(w.lock());             \
  if (auto injected = w.enter(__func__, tws::args(__VA_ARGS__))) return static_cast<MmError>(*injected)

namespace {

// Scale from the patch reading to counts. With the Y mismatch of 1.0, a Y of 10 gives 1000 counts
// on the uncorrelated Y channel.
constexpr double kCountsPerCandela = 100;
// The colour filters seen from XYZ: rows R, G, B.
constexpr double kFilters[3][3] = {{0.42, -0.06, 0.01}, {-0.12, 0.98, 0.05}, {0.02, -0.04, 0.91}};
// Filters of the uncorrelated X, Y and Z channels: off the CIE curves by a little.
constexpr std::array<double, 3> kXyzMismatch{1.04, 1.0, 0.93};
// The infrared count follows Y alone: a Y of 100 gives 3.0 + 1.5 * 100 = 153, and a black patch
// still gives the dark value of 3.0. The temperature does not depend on the reading.
constexpr double kIrPerCandela = 1.5;
constexpr double kIrDark = 3.0;
constexpr double kTemperature = 31.5;

// The reading of the built-in sensor of the monitor with that HID handle.
MmError read(World& w, void* hid, tws::Xyz* out) {
  // The checks run from the handle to the sensor, so each failure keeps its own status and out is
  // left untouched.
  if (!hid) return TWS_E_INVALID_ARGUMENT;
  tws::Monitor* m = w.monitorByHid(hid);
  if (!m) return TWS_E_FAILED;
  tws::Sensor* s = w.builtinSensorOf(*m);
  if (!s) return TWS_E_UNSUPPORTED;
  // The values are handed over whatever the status is. Callers decide with filled() whether to
  // pass them on, so a new caller has to test the status too.
  tws::Reading r = w.measure(*s);
  *out = r.xyz;
  return r.status;
}

// A reading that is too dark reports an error code but still carries values, so a plain test for
// TWS_OK would lose them.
bool filled(MmError status) { return status == TWS_OK || status == TWS_E_LOW_LUMINANCE; }

// The monitor of a built-in sensor, or the status that says why there is none.
MmError builtinOf(World& w, void* hid, tws::Monitor** out) {
  // The same checks in the same order as read(), but without taking a measurement. out is set only
  // on success, so m must not be used after any other status.
  if (!hid) return TWS_E_INVALID_ARGUMENT;
  tws::Monitor* m = w.monitorByHid(hid);
  if (!m) return TWS_E_FAILED;
  if (!w.builtinSensorOf(*m)) return TWS_E_UNSUPPORTED;
  *out = m;
  return TWS_OK;
}

// The correlation store sits outside World, in its own State. Every path to it here comes after
// PROBE_ENTER, so the world lock guards it as well.
tws::corr::BuiltinStore& storeOf(tws::Monitor const& m) { return tws::corr::State::get().builtinOf(m); }
// The selected set is looked up anew at each call. After a change of index the same read or write
// reaches another set, so do not keep the reference across a selection.
tws::corr::DataSet& setOf(tws::Monitor const& m) {
  auto& b = storeOf(m);
  return b.sets[b.selected];
}

// The defaults are what a monitor reports before its first Set.
struct Presence {
  uint8_t on = 0;
  SwingProbe_HUMANDETECT_MODE mode = 0;
};
// Keyed by serial and product instead of by HID handle, so the settings outlast a handle that
// changes when monitors are searched again. The first access creates the entry with its defaults.
// The map lives as long as the process, and the world lock held by the callers protects it.
Presence& presenceOf(tws::Monitor const& m) {
  static std::map<std::string, Presence> all;
  return all[m.serial + "/" + m.product];
}

// A part of the selected data set as a record; zeros when never written.
template <class T>
void readPart(tws::Monitor const& m, char const* name, T* out) {
  // The output is cleared first and then filled with at most sizeof(T) bytes. A part never written
  // reads as zeros, a shorter stored part leaves a zero tail, and a longer one is cut off instead
  // of running past the record.
  auto& parts = setOf(m).parts;
  auto found = parts.find(name);
  std::memset(out, 0, sizeof(T));
  if (found != parts.end()) std::memcpy(out, found->second.data(), std::min(sizeof(T), found->second.size()));
}
// Stores the record as raw bytes, replacing the whole part, so T must be a flat record without
// pointers or owning members. The name must match the one given to readPart, since nothing stored
// tells which type the bytes came from.
template <class T>
void writePart(tws::Monitor const& m, char const* name, T const& value) {
  auto const* bytes = reinterpret_cast<uint8_t const*>(&value);
  setOf(m).parts[name].assign(bytes, bytes + sizeof(T));
}

// Gathers the separate arguments of the calibration calls into one record, so that a Set replaces
// them together and a Get never mixes two writes. The bytes are stored as laid out here: getter
// and setter must share this type.
struct CalibrationPart {
  double brightness, temperature;
  SwingProbe_COLORSENSOR_COEFFICIENTTYPE type;
  KMCORR_CALDATA_USERPROOF calibration;
  KMCORR_MEASDATA_USERPROOF measurement;
};
// The same arrangement for the correction calls. The size of step also sets how many bytes are
// copied from and to the caller's array: 9 doubles, 72 bytes.
struct CorrectionPart {
  KMCORR_CALDATA_CORRECT correction;
  double step[9];
  KMCORR_MEASDATA_CORRECT_GRAY measurement;
  double gamma, threshold;
};

// Needs a parameter named hid, and leaves m pointing at a monitor that has a built-in sensor. The
// handle is therefore checked before the function's own arguments: a null handle together with a
// null output gives 0x80000001 here, while the measuring functions, which check their outputs
// first, give 0x80000002.
#define PROBE_BUILTIN(...)                 \
  PROBE_ENTER(__VA_ARGS__);                \
  tws::Monitor* m = nullptr;               \
  if (MmError e = builtinOf(w, hid, &m)) return e

}  // namespace

extern "C" {

MmError SwingProbeH_MeasureRGB(void* hid, double* r, double* g, double* b) {
  PROBE_ENTER(hid, r, g, b);
  // All outputs are checked before the sensor is read, so a call with one null pointer measures
  // nothing and fills none of the others.
  if (!r || !g || !b) return TWS_E_INVALID_BUFFER;
  tws::Xyz v;
  MmError status = read(w, hid, &v);
  if (filled(status)) {
    // The order of the pointers must match the rows of kFilters. With X = Y = Z = 10 the red count
    // is 100 * (4.2 - 0.6 + 0.1) = 370, green is 910 and blue 890.
    double* out[3] = {r, g, b};
    for (int c = 0; c < 3; ++c)
      *out[c] = kCountsPerCandela * (kFilters[c][0] * v.X + kFilters[c][1] * v.Y + kFilters[c][2] * v.Z);
  }
  // The too-dark status is passed on next to the filled values; on any other failure the outputs
  // keep what the caller had in them.
  return status;
}

MmError SwingProbeH_GetIRValue(void* hid, double* ir, double* temperature) {
  PROBE_ENTER(hid, ir, temperature);
  if (!ir || !temperature) return TWS_E_INVALID_BUFFER;
  tws::Xyz v;
  MmError status = read(w, hid, &v);
  if (filled(status)) {
    *ir = kIrDark + kIrPerCandela * v.Y;
    *temperature = kTemperature;
  }
  return status;
}

MmError SwingProbeH_MeasureNotCorrelatedXYZCount(void* hid, double* x, double* y, double* z) {
  PROBE_ENTER(hid, x, y, z);
  if (!x || !y || !z) return TWS_E_INVALID_BUFFER;
  tws::Xyz v;
  MmError status = read(w, hid, &v);
  // Each channel depends on its own component only, unlike the RGB counts. X = Y = Z = 10 gives
  // 1040, 1000 and 930.
  if (filled(status)) {
    *x = kCountsPerCandela * kXyzMismatch[0] * v.X;
    *y = kCountsPerCandela * kXyzMismatch[1] * v.Y;
    *z = kCountsPerCandela * kXyzMismatch[2] * v.Z;
  }
  return status;
}

// --- Presence sensing -----------------------------------------------------------

MmError SwingProbeH_GetHumanDetectOnOff(void* hid, uint8_t* on) {
  PROBE_BUILTIN(hid, on);
  if (!on) return TWS_E_INVALID_BUFFER;
  *on = presenceOf(*m).on;
  return TWS_OK;
}

MmError SwingProbeH_SetHumanDetectOnOff(void* hid, uint8_t on) {
  PROBE_BUILTIN(hid, int64_t{on});
  // The byte is kept as given, not reduced to 0 or 1: setting 2 reads back as 2.
  presenceOf(*m).on = on;
  return TWS_OK;
}

MmError SwingProbeH_GetHumanDetectMode(void* hid, SwingProbe_HUMANDETECT_MODE* mode) {
  PROBE_BUILTIN(hid, mode);
  if (!mode) return TWS_E_INVALID_BUFFER;
  *mode = presenceOf(*m).mode;
  return TWS_OK;
}

MmError SwingProbeH_SetHumanDetectMode(void* hid, SwingProbe_HUMANDETECT_MODE mode) {
  PROBE_BUILTIN(hid, mode);
  // The mode is kept apart from the on/off state, so it can be set while sensing is off and stays
  // when sensing is switched.
  presenceOf(*m).mode = mode;
  return TWS_OK;
}

// --- Data sets and description --------------------------------------------------------

MmError SwingProbeH_SetColorSensorDataIndex(void* hid, SwingProbe_COLORSENSOR_DATA data, uint32_t reserved) {
  PROBE_BUILTIN(hid, data, reserved);
  auto& b = storeOf(*m);
  // Support is tested before the range, so a sensor without this form answers 0x80000007 even for
  // an index that does not exist.
  if (!b.firstFormIndex) return TWS_E_UNSUPPORTED;
  // The valid numbers have a gap: 2 names no set and is refused. A refusal leaves the earlier
  // selection in force.
  if (data != 0 && data != 1 && data != 3) return TWS_E_OUT_OF_RANGE;
  // The selection is kept with the monitor's store, not with the caller, so it holds for later
  // calls from any thread until it is changed. Select the set again before a sequence that depends
  // on it.
  b.selected = static_cast<int>(data);
  return TWS_OK;
}

MmError SwingProbeH_SetColorSensorDataIndex2(void* hid, SwingProbe_COLORSENSOR_DATA_PAGE page,
                                             SwingProbe_COLORSENSOR_DATA_INDEX index) {
  PROBE_BUILTIN(hid, page, index);
  if (page > 1 || index > 1) return TWS_E_OUT_OF_RANGE;
  // Page 1 leads to the set in use for both indexes, while page 0 takes the index as the set
  // number: (0, 1) selects set 1. Both forms write the same selection, so the last call of either
  // one counts.
  storeOf(*m).selected = page == 1 ? tws::corr::kSetInUse : static_cast<int>(index);
  return TWS_OK;
}

MmError SwingProbeH_GetCriterionSensorDescription(void* hid, SwingProbe_Date* date, int32_t* deviceID, char* serial) {
  PROBE_BUILTIN(hid, date, deviceID, serial);
  if (!date || !deviceID || !serial) return TWS_E_INVALID_BUFFER;
  auto const& set = setOf(*m);
  *date = SwingProbe_Date{set.descriptionDate.year, set.descriptionDate.month, set.descriptionDate.day,
                          set.descriptionDate.hour, set.descriptionDate.minute};
  *deviceID = set.descriptionDeviceID;
  // Copies the full 33 bytes whatever the length of the text, so the caller's buffer must have
  // room for all of them.
  std::memcpy(serial, set.descriptionSerial.data(), 33);
  return TWS_OK;
}

MmError SwingProbeH_SetCriterionSensorDescription(void* hid, SwingProbe_Date date, int32_t deviceID,
                                                  char const* serial) {
  PROBE_BUILTIN(hid, int64_t{date.year}, deviceID, serial);
  if (!serial) return TWS_E_INVALID_ARGUMENT;
  auto& set = setOf(*m);
  set.descriptionDate = {date.year, date.month, date.day, date.hour, date.minute};
  set.descriptionDeviceID = deviceID;
  // Clearing first keeps the tail of a longer earlier serial from showing behind a shorter new
  // one, and supplies the terminating NUL.
  set.descriptionSerial.fill(0);
  // At most 32 characters are taken, which leaves the 33rd byte zero. A serial of 40 characters is
  // stored as its first 32.
  std::memcpy(set.descriptionSerial.data(), serial, strnlen(serial, 32));
  return TWS_OK;
}

// --- IFS records ----------------------------------------------------------------------

#define PROBE_R2XC(Name, Type, part)                                 \
  MmError SwingProbeH_R2XCGet##Name(void* hid, Type* value) {        \
    PROBE_BUILTIN(hid, value);                                       \
    if (!value) return TWS_E_INVALID_BUFFER;                         \
    readPart(*m, part, value);                                       \
    return TWS_OK;                                                   \
  }                                                                  \
  MmError SwingProbeH_R2XCSet##Name(void* hid, Type value) {         \
    PROBE_BUILTIN(hid);                                              \
    writePart(*m, part, value);                                      \
    return TWS_OK;                                                   \
  }
// Each line makes a Get and Set pair on one named part of the selected set. The part names must
// differ from each other and from "calibrationData" and "correctionData", or one record would
// overwrite another. The setters take the record by value and so have no null case.
PROBE_R2XC(RefParam, R2XC_RefParam, "reference")
PROBE_R2XC(NormalizedMeasurementValue, R2XC_NormalizedMeasurementValue, "normalizedMeasurement")
PROBE_R2XC(ToneCorrectionParam, R2XC_ToneCorrectionParam, "toneCorrection")
PROBE_R2XC(RefToneParam, R2XC_RefToneParam, "referenceTone")
#undef PROBE_R2XC

// --- Swing-sensor data --------------------------------------------------------------------

MmError SwingProbeH_GetColorSensorCalibData(void* hid, double* brightness, double* temperature,
                                           SwingProbe_COLORSENSOR_COEFFICIENTTYPE* type,
                                           KMCORR_CALDATA_USERPROOF* calibration,
                                           KMCORR_MEASDATA_USERPROOF* measurement) {
  PROBE_BUILTIN(hid, brightness, temperature, type, calibration, measurement);
  if (!brightness || !temperature || !type || !calibration || !measurement) return TWS_E_INVALID_BUFFER;
  // Left uninitialised on purpose of readPart, which clears the whole record before copying into
  // it.
  CalibrationPart part;
  readPart(*m, "calibrationData", &part);
  *brightness = part.brightness;
  *temperature = part.temperature;
  *type = part.type;
  *calibration = part.calibration;
  *measurement = part.measurement;
  return TWS_OK;
}

MmError SwingProbeH_SetColorSensorCalibData(void* hid, double brightness, double temperature,
                                           SwingProbe_COLORSENSOR_COEFFICIENTTYPE type,
                                           KMCORR_CALDATA_USERPROOF const* calibration,
                                           KMCORR_MEASDATA_USERPROOF const* measurement) {
  PROBE_BUILTIN(hid, brightness, temperature, type, calibration, measurement);
  // Null inputs of a setter give 0x80000001, whereas null outputs of a getter give 0x80000002.
  if (!calibration || !measurement) return TWS_E_INVALID_ARGUMENT;
  CalibrationPart part;
  // The record is stored byte by byte, so it is cleared first to keep stray stack contents in any
  // padding out of the store.
  std::memset(&part, 0, sizeof part);
  part.brightness = brightness;
  part.temperature = temperature;
  part.type = type;
  part.calibration = *calibration;
  part.measurement = *measurement;
  writePart(*m, "calibrationData", part);
  return TWS_OK;
}

// The Set call has already written the part that Get reads, so no data moves here. The call still
// passes through fault injection and the handle checks, and can fail on either.
MmError SwingProbeH_SendColorSensorCalibData(void* hid) {
  PROBE_BUILTIN(hid);
  return TWS_OK;
}

MmError SwingProbeH_GetColorSensorCorrectionData(void* hid, KMCORR_CALDATA_CORRECT* correction, double* step,
                                                KMCORR_MEASDATA_CORRECT_GRAY* measurement, double* gamma,
                                                double* threshold) {
  PROBE_BUILTIN(hid, correction, step, measurement, gamma, threshold);
  if (!correction || !step || !measurement || !gamma || !threshold) return TWS_E_INVALID_BUFFER;
  CorrectionPart part;
  readPart(*m, "correctionData", &part);
  *correction = part.correction;
  // step must have room for 9 doubles; the size comes from the record's array, because the
  // parameter is only a pointer.
  std::memcpy(step, part.step, sizeof part.step);
  *measurement = part.measurement;
  *gamma = part.gamma;
  *threshold = part.threshold;
  return TWS_OK;
}

MmError SwingProbeH_SetColorSensorCorrectionData(void* hid, KMCORR_CALDATA_CORRECT const* correction,
                                                double const* step, KMCORR_MEASDATA_CORRECT_GRAY const* measurement,
                                                double gamma, double threshold) {
  PROBE_BUILTIN(hid, correction, step, measurement, gamma, threshold);
  if (!correction || !step || !measurement) return TWS_E_INVALID_ARGUMENT;
  CorrectionPart part;
  std::memset(&part, 0, sizeof part);
  part.correction = *correction;
  // Reads 9 doubles from the caller, so a shorter array must not be passed.
  std::memcpy(part.step, step, sizeof part.step);
  part.measurement = *measurement;
  part.gamma = gamma;
  part.threshold = threshold;
  writePart(*m, "correctionData", part);
  return TWS_OK;
}

MmError SwingProbeH_SendColorSensorCorrectionData(void* hid) {
  PROBE_BUILTIN(hid);
  return TWS_OK;
}

// Answers a yes or no question, so it uses PROBE_ENTER and turns a null handle, an unknown monitor
// or a missing sensor into 0 instead of an error code.
int32_t SwingProbeH_SupportedLuminanceLevelCorrectionParams(void* hid) {
  PROBE_ENTER(hid);
  tws::Monitor* m = nullptr;
  // The store is reached only when builtinOf succeeded; otherwise m is still null.
  return builtinOf(w, hid, &m) == TWS_OK && storeOf(*m).luminanceLevelCorrection ? 1 : 0;
}

MmError SwingProbeH_GetLuminanceLevelCorrectionParams(void* hid, int32_t mode, int32_t brightnessPriority,
                                                     double* brightness, uint16_t* dimmerOut) {
  PROBE_BUILTIN(hid, mode, brightnessPriority, brightness, dimmerOut);
  if (!brightness || !dimmerOut) return TWS_E_INVALID_BUFFER;
  auto& b = storeOf(*m);
  if (!b.luminanceLevelCorrection) return TWS_E_UNSUPPORTED;
  // The selected data set is part of the key along with mode and priority. Values written while
  // set 3 is selected are not found after selecting set 0, even with the same mode and priority;
  // they read as zeros with a success status.
  auto found = b.luminance.find({b.selected, mode, brightnessPriority});
  *brightness = found == b.luminance.end() ? 0 : found->second.first;
  *dimmerOut = found == b.luminance.end() ? 0 : found->second.second;
  return TWS_OK;
}

MmError SwingProbeH_SetLuminanceLevelCorrectionParams(void* hid, int32_t mode, int32_t brightnessPriority,
                                                     double brightness, uint16_t dimmerOut) {
  PROBE_BUILTIN(hid, mode, brightnessPriority, brightness, dimmerOut);
  auto& b = storeOf(*m);
  if (!b.luminanceLevelCorrection) return TWS_E_UNSUPPORTED;
  // Creates the entry or replaces both values of an existing one. Mode and priority are not
  // checked against a range; they serve only as keys.
  b.luminance[{b.selected, mode, brightnessPriority}] = {brightness, dimmerOut};
  return TWS_OK;
}

// --- Correction matrix ----------------------------------------------------------------------

int32_t SwingProbeH_SupportedXYZCorrectionMatrix8DXT(void* hid) {
  PROBE_ENTER(hid);
  tws::Monitor* m = nullptr;
  // As above, the comparison must come first, since m is null when the handle leads to no built-in
  // sensor.
  return builtinOf(w, hid, &m) == TWS_OK && storeOf(*m).matrix8 ? 1 : 0;
}

MmError SwingProbeH_GetXYZCorrectionMatrix8DXT(void* hid, double (*matrix)[3]) {
  PROBE_BUILTIN(hid, matrix);
  if (!matrix) return TWS_E_INVALID_BUFFER;
  if (!storeOf(*m).matrix8) return TWS_E_UNSUPPORTED;
  // 24 doubles are 8 rows of 3, which lie one after another in the caller's array, so a single
  // copy covers them.
  std::memcpy(matrix, setOf(*m).matrix8.data(), 24 * sizeof(double));
  return TWS_OK;
}

MmError SwingProbeH_SetXYZCorrectionMatrix8DXT(void* hid, double const (*matrix)[3]) {
  PROBE_BUILTIN(hid, matrix);
  if (!matrix) return TWS_E_INVALID_ARGUMENT;
  if (!storeOf(*m).matrix8) return TWS_E_UNSUPPORTED;
  std::memcpy(setOf(*m).matrix8.data(), matrix, 24 * sizeof(double));
  return TWS_OK;
}

MmError SwingProbeH_GetXYZCorrectionMatrix(void* hid, double* matrix) {
  PROBE_BUILTIN(hid, matrix);
  if (!matrix) return TWS_E_INVALID_BUFFER;
  // The 3x3 matrix is held apart from the 8-row one in the same data set, and needs no support
  // flag: writing one form leaves the other as it was.
  std::memcpy(matrix, setOf(*m).matrix3.data(), 9 * sizeof(double));
  return TWS_OK;
}

MmError SwingProbeH_SetXYZCorrectionMatrix(void* hid, double const* matrix) {
  PROBE_BUILTIN(hid, matrix);
  if (!matrix) return TWS_E_INVALID_ARGUMENT;
  std::memcpy(setOf(*m).matrix3.data(), matrix, 9 * sizeof(double));
  return TWS_OK;
}

}  // extern "C"
