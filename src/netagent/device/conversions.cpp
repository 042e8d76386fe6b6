/*
 * Turns the agent's settings into the codes, records and curves of the monitor-control library,
 * and monitor readings into the agent's data objects. Names are resolved through constant tables,
 * and an unknown name raises kMmInvalidArgument instead of yielding a default. The calibration
 * target code builds on those lookups, either filling one record or setting a handle value by
 * value, while schedules are packed at fixed byte offsets and copied into the library's structs.
 * Fractions are stored as millionths throughout the profile and measurement data. Apart from
 * constant tables no state is kept between calls.
 */
#include "netagent/device/conversions.h"

#include <cmath>
#include <cstring>
#include <map>
#include <string_view>

#include "libmmc.h"
#include "libmmc_picture.h"
#include "netagent/log.h"
#include "netagent/mm_error.h"
#include "pigment/pigment.h"

namespace tw::netagent::device {

namespace {

struct NameCode {
  std::string_view name;
  uint32_t code;
};

// Linear search for an exact, case-sensitive match. The caller passes its own __LINE__ so that the
// error points at the conversion that failed. Nothing is returned after RaiseMmError, so this
// relies on that call not coming back.
template <size_t N>
uint32_t lookup(NameCode const (&table)[N], std::string const& name, int place) {
  for (NameCode const& row : table)
    if (row.name == name) return row.code;
  RaiseMmError(place, kMmInvalidArgument);
}

// The codes do not follow the row order: REC1886 comes after DCI but has the lower code. The same
// holds in the gamma and gamut tables below, so a code must not be derived from a row's position.
constexpr NameCode kWhiteCodes[] = {
    {"Adobe RGB", 0x1000ffd0}, {"sRGB", 0x1000ffd1},    {"EBU", 0x1000ffd2},      {"REC709", 0x1000ffd3},
    {"SMPTE-C", 0x1000ffd5},   {"DCI", 0x1000ffd6},     {"REC1886", 0x1000ffd4},  {"Native", 0x10000000},
    {"User", 0x1000fffd},      {"Standard", 0x1000fffe}, {"REC2020", 0x1000ffd7}, {"D50", 0x1000ffd8},
    {"D65", 0x1000ffd9},       {"D65_CRT", 0x1000ffda}};

constexpr NameCode kGammaCodes[] = {{"Adobe RGB", 256}, {"sRGB", 257},     {"EBU", 258},   {"REC709", 259},
                                    {"SMPTE-C", 261},   {"DCI", 262},      {"REC1886", 260}, {"User", 254},
                                    {"Standard", 253},  {"Paper", 263},    {"REC2020", 264}, {"HLG", 273}};

// Keyed by the clipping setting, not by a standard's name; used once the standard or channel type
// is known to be PQ.
constexpr NameCode kPqCodes[] = {{"PQ_300", 268},  {"PQ_500", 269},    {"PQ_1000", 270},
                                 {"PQ_4000", 271}, {"PQ_10000", 272}, {"PQ_Auto", 0x8000}};

constexpr NameCode kGamutIndexes[] = {{"Adobe RGB", 2}, {"sRGB", 3}, {"EBU", 4},    {"REC709", 5}, {"SMPTE-C", 7},
                                      {"DCI", 8},       {"REC1886", 6}, {"Native", 1}, {"REC2020", 9}};

// The standards a gamma channel may name. The list is shorter than kGammaCodes, and any other name
// raises an error; the two codes are the same in both tables.
constexpr NameCode kStandardGamma[] = {{"sRGB", 257}, {"EBU", 258}};

// Coordinates arrive in ten-thousandths: x = 3127 becomes 0.3127. Y stays 0.
colour chromaticity(uint32_t x, uint32_t y) {
  colour c{};
  c.x = x / 10000.0;
  c.y = y / 10000.0;
  return c;
}

// A coordinate of 0 counts as not set, so a single zero makes the whole gamut incomplete.
bool allGamutSet(tw::TargetSetting::Gamut const& g) {
  return g.redX && g.redY && g.greenX && g.greenY && g.blueX && g.blueY;
}

// A rising curve of the right length within the format's maximum, scaled to 0..1.
bool lutValues(std::vector<uint32_t> const& list, bool only1024, double maximum, std::vector<double>& out) {
  // The length test must come first: it also refuses an empty list, for which list[0] and back()
  // below would be undefined.
  if (only1024 ? list.size() != 1024 : (list.size() != 256 && list.size() != 1024)) return false;
  uint32_t lo = list[0], hi = list[0];
  for (uint32_t v : list) {
    if (v > maximum) return false;
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  // The last value must be the largest, and the smallest must lie below it, so a flat list is
  // refused.
  if (list.back() != hi || !(lo < hi)) return false;
  out.clear();
  for (uint32_t v : list) out.push_back(v / maximum);
  return true;
}

// Fills one channel. Formula curves come with an empty table and tone curves with formula 0, so
// type tells which of the two counts.
void setCurve(tw::ProfileData::TargetCurve& curve, std::string const& type, uint32_t formula,
              std::vector<uint32_t> const& lut) {
  curve.type = type;
  curve.formula = formula;
  curve.lut = lut;
  curve.present = true;
}

void setToneCurve(double const* values, size_t count, tw::ProfileData& data, std::string const& type) {
  std::vector<uint32_t> lut(count);
  for (size_t i = 0; i < count; ++i) lut[i] = ToMicro(values[i]);
  setCurve(data.redTargetCurve, type, 0, lut);
  setCurve(data.greenTargetCurve, type, 0, lut);
  setCurve(data.blueTargetCurve, type, 0, lut);
}

}  // namespace

// Millionths, rounded to nearest: 2.2 gives 2200000, and negative input gives 0. The step through
// 64 bits makes larger results wrap instead of being undefined in a direct conversion to 32 bits:
// 5000.0 is 5000000000, which is stored as 705032704.
uint32_t ToMicro(double value) {
  if (value < 0) return 0;
  return static_cast<uint32_t>(static_cast<uint64_t>(value * 1000000.0 + 0.5));
}

// Positions 0 to 9 map to the bit of the same number, position 10 to bit 15, and later ones are
// ignored. Only the value 1 counts as set: {1, 0, 1} gives 5, and an eleventh flag of 1 adds
// 0x8000.
uint16_t ToTargetEnableFlags(std::vector<int32_t> const& flags) {
  uint16_t mask = 0;
  for (size_t i = 0; i < flags.size() && i <= 10; ++i) {
    if (flags[i] != 1) continue;
    mask |= i < 10 ? uint16_t(1u << i) : uint16_t(0x8000);
  }
  return mask;
}

uint32_t PercentCodeToIndex(uint32_t value) {
  switch (value) {
    case 100: return 0;
    case 110: return 1;
    case 120: return 2;
    case 130: return 3;
    case 140: return 4;
    case 150: return 5;
    default: return kNoIndex;
  }
}

// The position in this array is the first number of each pair, so the order is part of the result:
// a present pqBt2020 with value 4 gives (2, 4). Absent mappings leave gaps in the numbering and do
// not shift it.
std::vector<std::pair<int32_t, int32_t>> CollectEnabledEntries(tw::SyncSignalV2 const& sync) {
  tw::Optional<uint32_t> const* mappings[] = {&sync.sdrBt709,  &sync.sdrOther,  &sync.pqBt2020,  &sync.pqOther,
                                               &sync.hlgBt2020, &sync.hlgOther,  &sync.otherOther};
  std::vector<std::pair<int32_t, int32_t>> pairs;
  for (int32_t i = 0; i < 7; ++i)
    if (mappings[i]->present) pairs.emplace_back(i, int32_t(mappings[i]->value));
  return pairs;
}

// Takes chromaticities and returns the same record with each colour converted to XYZ in place,
// scaled to a white of Y = 1. The record is a copy, so the caller's values stay unchanged.
MmCtrlPrimaryColours ComputeRgbToXyzMatrix(MmCtrlPrimaryColours record) {
  ColourMatrix* matrix = nullptr;
  // The matrix is derived from the xy values, so it must be fetched before the conversions below
  // overwrite them.
  Colour_GetMatrix(&matrix, 0, &record.red, &record.green, &record.blue, &record.white);
  record.white.Y = 1.0;
  colour* primaries[] = {&record.red, &record.green, &record.blue};
  for (int column = 0; column < 3; ++column) {
    double value = 0;
    // Row 1 holds the Y contributions, one column per primary. For sRGB with a D65 white these are
    // about 0.2126, 0.7152 and 0.0722, which add up to the white's 1.0.
    Colour_GetMatrixValue(&value, matrix, 1, column);
    primaries[column]->Y = value;
  }
  Colour_Yxy2XYZ_UsingOneStruct(&record.white);
  for (colour* c : primaries) Colour_Yxy2XYZ_UsingOneStruct(c);
  Colour_ReleaseMatrix(&matrix);
  return record;
}

uint32_t StandardNameToGamutCode(std::string const& name) { return lookup(kWhiteCodes, name, __LINE__); }

// PQ has no code of its own: the clipping setting selects it, so "PQ" with "PQ_1000" gives 270.
// For other standards clipping is not looked at.
uint32_t StandardNameToGamutCodeV5(std::string const& standard, std::string const& clipping) {
  if (standard == "PQ") return lookup(kPqCodes, clipping, __LINE__);
  return lookup(kGammaCodes, standard, __LINE__);
}

uint32_t StandardNameToGamutIndex(std::string const& name) { return lookup(kGamutIndexes, name, __LINE__); }

// Accepts "Off" as 0 and the steps from "500_1" to "2000_1" in hundreds: 500 gives (500 - 400) /
// 100 = 1 and 2000 gives 16. Other text, such as "550_1", raises an error. The map is built on the
// first call and reused.
uint32_t ParseTargetCode(std::string const& text) {
  static std::map<std::string, uint32_t> const codes = [] {
    std::map<std::string, uint32_t> map{{"Off", 0}};
    for (uint32_t n = 500; n <= 2000; n += 100) map[std::to_string(n) + "_1"] = (n - 400) / 100;
    return map;
  }();
  auto it = codes.find(text);
  if (it == codes.end()) RaiseMmError(__LINE__, kMmInvalidArgument);
  return it->second;
}

// The index starts at 1 and rises in steps of 0.1: 1 is 1.4, 9 is 2.2 and 17 is 3.0, the same
// numbering as GammaChannelToCode uses for formulas. Outside that range the result is 0.0.
double GammaValueOfIndex(uint32_t index) {
  static constexpr double values[] = {1.4, 1.5, 1.6, 1.7, 1.8, 1.9, 2.0, 2.1, 2.2,
                                      2.3, 2.4, 2.5, 2.6, 2.7, 2.8, 2.9, 3.0};
  return index >= 1 && index <= 17 ? values[index - 1] : 0.0;
}

tw::MeasurementDataObject MakeMeasurementDataObject(int32_t r, int32_t g, int32_t b, double X, double Y, double Z) {
  tw::MeasurementDataObject entry;
  entry.rgb = {uint32_t(r), uint32_t(g), uint32_t(b)};
  entry.xyz = {int32_t(ToMicro(X)), int32_t(ToMicro(Y)), int32_t(ToMicro(Z))};
  return entry;
}

// For readings taken at full white: rgb is fixed at 255, and the three values go into pqr as
// millionths, not into xyz.
tw::MeasurementDataObject MakeFullLevelMeasurementDataObject(double a, double b, double c) {
  tw::MeasurementDataObject entry;
  entry.rgb = {255, 255, 255};
  entry.pqr = {int32_t(ToMicro(a)), int32_t(ToMicro(b)), int32_t(ToMicro(c))};
  return entry;
}

// A formula is in hundredths and must lie between 140 and 300 in steps of 10: 220 gives (220 -
// 140) / 10 + 1 = 9, while 225 raises an error.
int32_t GammaChannelToCode(tw::TargetSetting::GammaChannel const& channel) {
  if (channel.type == "Formula") {
    uint32_t const f = channel.formula;
    if (f >= 140 && f <= 300 && f % 10 == 0) return int32_t((f - 140) / 10 + 1);
    RaiseMmError(__LINE__, kMmInvalidArgument);
  }
  if (channel.type == "LStar") return 240;
  if (channel.type == "Standard") return int32_t(lookup(kStandardGamma, channel.standard, __LINE__));
  RaiseMmError(__LINE__, kMmInvalidArgument);
}

// A "Formula" channel raises an error here, because the V5 target takes its gamma as a number; the
// caller must handle that type first. The three table types share code 254, and their values are
// sent separately.
int32_t GammaChannelToCodeV5(tw::TargetSetting::GammaChannel const& channel, std::string const& clipping) {
  if (channel.type == "LStar") return 240;
  if (channel.type == "Standard") return int32_t(lookup(kStandardGamma, channel.standard, __LINE__));
  if (channel.type == "PQ") return int32_t(lookup(kPqCodes, clipping, __LINE__));
  if (channel.type == "HLG") return 273;
  if (channel.type == "Lut" || channel.type == "Lut24" || channel.type == "Lut32") return 254;
  RaiseMmError(__LINE__, kMmInvalidArgument);
}

// Builds the record in one piece, starting from zeros so that fields not set here stay 0. Only the
// red gamma channel is used, for all three colours.
MmCtrlSelfCalibrationTargetV3 ToTargetRecord(tw::TargetSetting const& target) {
  MmCtrlSelfCalibrationTargetV3 record;
  std::memset(&record, 0, sizeof record);
  record.luminance = double(target.brightness.value);
  record.white = chromaticity(target.whitePoint.x, target.whitePoint.y);
  // A temperature of 0 means none was given; the code that kWhiteCodes lists for "User" takes its
  // place, so the white coordinates describe the point.
  record.colorTemperature = target.whitePoint.temperature ? target.whitePoint.temperature : 0x1000fffdu;
  tw::TargetSetting::Gamut const& g = target.gamut;
  record.gamut = allGamutSet(g) ? 255 : 1;
  record.red = chromaticity(g.redX, g.redY);
  record.green = chromaticity(g.greenX, g.greenY);
  record.blue = chromaticity(g.blueX, g.blueY);
  record.gamma = uint32_t(GammaChannelToCode(target.gamma.red));
  record.clipping = g.gamutClipping != 0 ? 1 : 0;
  return record;
}

// Sends the target to the handle one value at a time. As in ToTargetRecord, gamma comes from the
// red channel alone, but PQ, HLG and tables are accepted as well.
int32_t ApplySelfCalibrationTargetV5(tw::TargetSetting const& target, MmCtrlSelfCalHandle handle) {
  auto const& brightness = target.brightness;
  TW_MM_CHECK(MmCtrlSelfCalTargetV5SetLuminance(
      handle, brightness.type == "Min" ? 0.0 : brightness.type == "Max" ? 65535.0 : double(brightness.value)));
  // The black level is stored in tenths: 5 is sent as 0.5.
  TW_MM_CHECK(MmCtrlSelfCalTargetV5SetBlackLuminance(
      handle, target.blackLevel.type == "Min" ? 0.0 : target.blackLevel.value / 10.0));
  auto const& white = target.whitePoint;
  // This white is identified by its code alone, sent in place of a temperature, and the
  // coordinates are set to zero. The other whites send their coordinates.
  if (white.type == "D65_CRT") {
    colour const none{};
    TW_MM_CHECK(MmCtrlSelfCalTargetV5SetWhite(handle, &none));
    TW_MM_CHECK(MmCtrlSelfCalTargetV5SetColorTemperature(handle, 0x1000ffdau));
  } else {
    colour const c = chromaticity(white.x, white.y);
    TW_MM_CHECK(MmCtrlSelfCalTargetV5SetWhite(handle, &c));
    TW_MM_CHECK(MmCtrlSelfCalTargetV5SetColorTemperature(handle, white.temperature ? white.temperature : 0x1000fffdu));
  }
  auto const& g = target.gamut;
  TW_MM_CHECK(MmCtrlSelfCalTargetV5SetColorGamut(handle, allGamutSet(g) ? 255 : 1));
  colour const red = chromaticity(g.redX, g.redY), green = chromaticity(g.greenX, g.greenY),
               blue = chromaticity(g.blueX, g.blueY);
  TW_MM_CHECK(MmCtrlSelfCalTargetV5SetRed(handle, &red));
  TW_MM_CHECK(MmCtrlSelfCalTargetV5SetGreen(handle, &green));
  TW_MM_CHECK(MmCtrlSelfCalTargetV5SetBlue(handle, &blue));
  TW_MM_CHECK(MmCtrlSelfCalTargetV5SetGamutClipping(handle, g.gamutClipping != 0 ? 1 : 0));

  auto const& channel = target.gamma.red;
  if (channel.type == "Formula") {
    // The formula goes out as a real number, 220 as 2.2, so the steps of 10 that
    // GammaChannelToCode demands do not apply.
    TW_MM_CHECK(MmCtrlSelfCalTargetV5SetGammaValue(handle, channel.formula / 100.0));
  } else {
    TW_MM_CHECK(MmCtrlSelfCalTargetV5SetGammaIndex(
        handle, uint32_t(GammaChannelToCodeV5(channel, target.gamma.pqHlgClipping))));
    if (channel.type == "Lut" || channel.type == "Lut24" || channel.type == "Lut32") {
      std::vector<double> values;
      bool ok = false;
      // The first non-empty table is used, whatever the type says about its width. Each is divided
      // by the largest value of its width, so 65535 in the first becomes 1.0; the 32-bit table
      // must have 1024 entries. With all three empty ok stays false and the error below is raised.
      if (!channel.lut.empty()) ok = lutValues(channel.lut, false, 65535.0, values);
      else if (!channel.lut24.empty()) ok = lutValues(channel.lut24, false, 16777215.0, values);
      else if (!channel.lut32.empty()) ok = lutValues(channel.lut32, true, 4294967295.0, values);
      if (!ok) RaiseMmError(__LINE__, kMmInvalidArgument);
      TW_MM_CHECK(MmCtrlSelfCalTargetV5SetLUTValue(handle, values.data(), uint32_t(values.size())));
    }
  }
  // A percentage other than the six known steps is passed on as kNoIndex, not refused.
  uint32_t const hlg = PercentCodeToIndex(target.gamma.hlgSystemGamma);
  TW_MM_CHECK(MmCtrlSelfCalTargetV5SetHLGSystemGamma(handle, hlg));
  TW_MM_CHECK(MmCtrlSelfCalTargetV5SetHLGClipping(handle, target.gamma.pqHlgClipping == "HLG_On" ? 1 : 0));
  uint32_t const priority = target.grayBalanceType.value;
  TW_MM_CHECK(MmCtrlSelfCalTargetV5SetCalPriority(handle, priority <= 2 ? priority : 0));
  // The getter is called with a null pointer only to learn whether the option exists. Just
  // kMmUnsupported ends the function early; with other results the setter still runs.
  if (MmCtrlSelfCalTargetV5GetLimited109Optimization(handle, nullptr) == kMmUnsupported) return 0;
  TW_MM_CHECK(MmCtrlSelfCalTargetV5SetLimited109Optimization(
      handle, target.optimizeForLimited109.value == "true" ? 1 : 0));
  return 0;
}

// Builds the record as bytes: timing in the first four, the type less one at offset 4, the details
// from offset 6. What each detail byte means depends on the type, and another type leaves the
// details at zero.
MmSelfCalibrationSchedule ToMonitorSchedule(tw::SelfCalibrationSchedule const& s) {
  uint8_t bytes[16] = {};
  std::string const& timing = s.timing.value;
  int32_t const t = timing == "PowerSave" ? 1 : timing == "Immediate" ? 2 : 0;
  std::memcpy(bytes, &t, 4);
  uint32_t const type = s.type.value;
  bytes[4] = uint8_t(type - 1);
  if (type == 1) {
    bytes[6] = uint8_t(s.intervalMonth.value);
    bytes[7] = uint8_t(s.thWeek.value);
    bytes[8] = uint8_t(s.weekday.value);
    bytes[9] = uint8_t(s.hour.value);
    bytes[10] = uint8_t(s.minute.value);
  } else if (type == 2) {
    // A weekly schedule has no week of the month, so weekday, hour and minute sit one byte earlier
    // than in the monthly layout.
    bytes[6] = uint8_t(s.intervalWeek.value);
    bytes[7] = uint8_t(s.weekday.value);
    bytes[8] = uint8_t(s.hour.value);
    bytes[9] = uint8_t(s.minute.value);
  } else if (type == 3) {
    uint16_t const hours = uint16_t(s.intervalHour.value);
    std::memcpy(bytes + 6, &hours, 2);
  }
  MmSelfCalibrationSchedule record;
  // The copy takes as many bytes as the struct has, so the struct must not be larger than the
  // 16-byte buffer. The same rule holds for the 28 bytes in ToMonitorScheduleV2.
  std::memcpy(&record, bytes, sizeof record);
  return record;
}

// Unlike the first layout, each field has a fixed offset: year 8, month 10, day 11, week 12,
// weekday 16, hour 20, minute 21, interval in hours 24. Fields that a kind does not use stay zero.
MmCtrlSelfCalibrationScheduleV2 ToMonitorScheduleV2(tw::SelfCalibrationSchedule const& s) {
  uint8_t bytes[28] = {};
  std::string const& timing = s.timing.value;
  int32_t const t = timing == "PowerSave" ? 1 : timing == "Immediate" ? 2 : 0;
  std::memcpy(bytes, &t, 4);
  uint32_t const type = s.type.value;
  // Types below 17 are stored one lower, the rest unchanged: 1 becomes 0, 17 stays 17. Type 0
  // wraps to the largest 32-bit value and reaches the default case, which adds no details.
  uint32_t const kind = type < 17 ? type - 1 : type;
  std::memcpy(bytes + 4, &kind, 4);
  auto weekday = [&] {
    int32_t const w = int32_t(uint8_t(s.weekday.value));
    std::memcpy(bytes + 16, &w, 4);
  };
  auto hourMinute = [&] {
    bytes[20] = uint8_t(s.hour.value);
    bytes[21] = uint8_t(s.minute.value);
  };
  // Byte 10 serves several kinds: the interval in months for kind 0, the month within the quarter
  // or half-year for 51 and 52, and the month of the year for 53.
  auto monthly = [&](uint32_t month) {
    bytes[10] = uint8_t(month);
    bytes[12] = uint8_t(s.thWeek.value);
    weekday();
    hourMinute();
  };
  switch (kind) {
    case 0: monthly(s.intervalMonth.value); break;
    case 1:
      // The week byte holds the interval in weeks here, whereas the monthly kinds put the week of
      // the month in it.
      bytes[12] = uint8_t(s.intervalWeek.value);
      weekday();
      hourMinute();
      break;
    case 2: {
      // Kind 2 keeps only the low 16 bits of the interval, matching the 16-bit field of the older
      // record; kind 31 below stores all 32.
      uint32_t const hours = s.intervalHour.value & 0xffff;
      std::memcpy(bytes + 24, &hours, 4);
      break;
    }
    case 17: {
      uint16_t const year = uint16_t(s.year.value);
      std::memcpy(bytes + 8, &year, 2);
      bytes[10] = uint8_t(s.month.value);
      bytes[11] = uint8_t(s.day.value);
      hourMinute();
      break;
    }
    case 31: {
      uint32_t const hours = s.intervalHour.value;
      std::memcpy(bytes + 24, &hours, 4);
      break;
    }
    case 32: hourMinute(); break;
    case 33:
      weekday();
      hourMinute();
      break;
    case 50:
      bytes[12] = uint8_t(s.thWeek.value);
      weekday();
      hourMinute();
      break;
    case 51: monthly(s.monthOfQuarter.value); break;
    case 52: monthly(s.monthOfBiannual.value); break;
    case 53: monthly(s.month.value); break;
    default: break;
  }
  MmCtrlSelfCalibrationScheduleV2 record;
  std::memcpy(&record, bytes, sizeof record);
  return record;
}

void SetFormulaGamma(double gamma, tw::ProfileData& data) {
  uint32_t const formula = ToMicro(gamma);
  setCurve(data.redTargetCurve, "Formula", formula, {});
  setCurve(data.greenTargetCurve, "Formula", formula, {});
  setCurve(data.blueTargetCurve, "Formula", formula, {});
}

// The pointer must give access to 256 values, or 1024 in the next function, since no length is
// passed. All three channels receive the same table, in millionths.
void SetToneCurve256(double const* values, tw::ProfileData& data, std::string const& type) {
  setToneCurve(values, 256, data, type);
}

void SetToneCurve1024(double const* values, tw::ProfileData& data, std::string const& type) {
  setToneCurve(values, 1024, data, type);
}

// Returns 0 and sets index, or returns the library's error and leaves index untouched. Monitors
// without mode support are asked for their Claritone value, which is then turned into a position
// so that callers get an index in both cases.
int32_t GetCurrentColorMode(std::string const& serial, std::string const& product, int32_t& index) {
  char const* s = serial.c_str();
  char const* p = product.c_str();
  if (MmCtrlSupportedMode(s, p)) {
    uint32_t mode = 0;
    int32_t const r = MmCtrlGetMode(s, p, &mode);
    if (!IsMmSuccess(r)) {
      GetLogStream().debug() << "Error at: " << __LINE__ << std::endl;
      return r;
    }
    index = int32_t(mode);
  } else {
    int32_t value = 0;
    int32_t const r = MmCtrlGetClaritone(s, p, &value);
    if (!IsMmSuccess(r)) {
      GetLogStream().debug() << "Error at: " << __LINE__ << std::endl;
      return r;
    }
    index = int32_t(ClaritoneToIndex(serial, product, value));
  }
  return 0;
}

// Walks the library's list until the call returns a negative number. If the value is not found,
// the result is the number of entries read, one past the last position, and 0 for an empty list.
uint32_t ClaritoneToIndex(std::string const& serial, std::string const& product, int32_t value) {
  uint32_t position = 0;
  for (;; ++position) {
    MmCtrlClaritone entry = 0;
    if (MmCtrlEnumClaritone(serial.c_str(), product.c_str(), position, &entry) < 0) break;
    if (int32_t(entry) == value) return position;
  }
  return position;
}

}  // namespace tw::netagent::device
