#include "correlation_records.h"

#include <climits>
#include <cmath>
#include <cstring>

namespace brioche {

namespace {

using pocketjson::Value;

double num(Value const& v) { return v.toDouble(0); }

template <class T>
T zeroed() {
  T record;
  std::memset(&record, 0, sizeof record);
  return record;
}

// The decimal exponent of step 2 of the comparison; x finite and not 0.
int decimalExponent(double x) {
  double m = std::fabs(x);
  int e = 0;
  if (m >= 1) {
    while (m >= 1) {
      m /= 10;
      ++e;
    }
  } else {
    while (!(m > 1)) {
      m *= 10;
      --e;
    }
  }
  return e;
}

// v as an integer at the first value's precision; false when it does not fit.
bool scaled(double v, int e, int f, int32_t* out) {
  if (e == 0) {
    *out = 0;
    return true;
  }
  double s = e < f ? v * std::pow(10.0, e > 0 ? f - e : f - e - 1) : v / std::pow(10.0, e - f);
  s += v >= 0 ? 0.5 : -0.4;
  if (!(s > double(INT32_MIN) - 1 && s < double(INT32_MAX) + 1)) return false;
  *out = static_cast<int32_t>(s);
  return true;
}

bool walk(Value const& a, Value const& b, bool (*elements)(Value const&, Value const&)) {
  if (!a.isArray() || !b.isArray() || a.size() != b.size()) return false;
  for (unsigned long i = 0; i < a.size(); ++i) {
    Value const& x = a[i];
    Value const& y = b[i];
    if (x.isArray() && y.isArray() ? !walk(x, y, elements) : !elements(x, y)) return false;
  }
  return true;
}

bool near4(Value const& a, Value const& b) { return DoubleNearlyEquals(a, b, 0.0001); }
bool figures6(Value const& a, Value const& b) { return SignificantFigureEquals(a, b, 6); }

bool xyzEquals(Value const& a, Value const& b) { return KMCORR_G2XYZcntEquals(a, b); }

// The nine-entry blocks of the swing-sensor records.
template <class T>
Value blockToJson(T const (&block)[9]) {
  Value out;
  for (unsigned long i = 0; i < 9; ++i) out[i] = ToJson(block[i]);
  return out;
}

}  // namespace

bool DoubleNearlyEquals(Value const& a, Value const& b, double tolerance) {
  return tolerance > std::fabs(num(a) - num(b));
}

bool SignificantFigureEquals(Value const& a, Value const& b, int figures) {
  double const x = num(a);
  double const y = num(b);
  // No exponent for these: only the very same infinity matches, a NaN nothing.
  if (!std::isfinite(x)) return x == y;
  int const e = x == 0 ? 0 : decimalExponent(x);
  int const f = e < -3 ? e + 9 : figures;
  int32_t first = 0, second = 0;
  if (!scaled(x, e, f, &first) || !scaled(y, e, f, &second)) return false;
  return first == second;
}

bool DoubleArrayEquals(Value const& a, Value const& b) { return walk(a, b, near4); }
bool DoubleArraySignificantFigureEquals(Value const& a, Value const& b) { return walk(a, b, figures6); }

Value ToJson(double const* values, unsigned long count) {
  Value out(pocketjson::Type::Array);
  for (unsigned long i = 0; i < count; ++i) out.push_back(Value(values[i]));
  return out;
}

void ApplyFromJson(Value const& value, double* out, unsigned long count) {
  for (unsigned long i = 0; i < count; ++i) out[i] = num(value[i]);
}

Value ToJson(double const (*matrix)[3]) {
  Value out;
  for (unsigned long i = 0; i < 3; ++i)
    for (unsigned long j = 0; j < 3; ++j) out[i][j] = matrix[i][j];
  return out;
}

void ApplyFromJson(Value const& value, double (*matrix)[3][3]) {
  for (unsigned long i = 0; i < 3; ++i)
    for (unsigned long j = 0; j < 3; ++j) (*matrix)[i][j] = num(value[i][j]);
}

// --- Three-number records -----------------------------------------------------------

#define HONEY_TRIPLET(T, A, B, C)                                   \
  Value ToJson(T const& r) {                                        \
    Value out;                                                      \
    out[#A] = r.A;                                                  \
    out[#B] = r.B;                                                  \
    out[#C] = r.C;                                                  \
    return out;                                                     \
  }                                                                 \
  T T##FromJson(Value const& v) {                                   \
    T r = zeroed<T>();                                              \
    r.A = num(v[#A]);                                               \
    r.B = num(v[#B]);                                               \
    r.C = num(v[#C]);                                               \
    return r;                                                       \
  }
HONEY_TRIPLET(KMCORR_G2XYZcnt, X, Y, Z)
HONEY_TRIPLET(KMCORR_StdXYZ, X, Y, Z)
HONEY_TRIPLET(KMCORR_G2RGBems, R, G, B)
#undef HONEY_TRIPLET

bool KMCORR_G2XYZcntEquals(Value const& a, Value const& b) {
  for (char const* k : {"X", "Y", "Z"})
    if (!figures6(a[k], b[k])) return false;
  return true;
}

bool KMCORR_G2RGBemsEquals(Value const& a, Value const& b) {
  for (char const* k : {"R", "G", "B"})
    if (!figures6(a[k], b[k])) return false;
  return true;
}

// --- IFS records ---------------------------------------------------------------------

Value ToJson(R2XC_Value const& r) {
  Value out;
  out["X"] = r.X;
  out["Y"] = r.Y;
  out["Z"] = r.Z;
  out["R"] = r.R;
  out["G"] = r.G;
  out["B"] = r.B;
  return out;
}

R2XC_Value R2XC_ValueFromJson(Value const& v) {
  return R2XC_Value{num(v["X"]), num(v["Y"]), num(v["Z"]), num(v["R"]), num(v["G"]), num(v["B"])};
}

namespace {
bool valueEquals(Value const& a, Value const& b) { return KMCORR_G2XYZcntEquals(a, b) && KMCORR_G2RGBemsEquals(a, b); }
}  // namespace

Value ToJson(R2XC_ValueRGB const& r) {
  Value out;
  out["red"] = ToJson(r.red);
  out["green"] = ToJson(r.green);
  out["blue"] = ToJson(r.blue);
  return out;
}

R2XC_ValueRGB R2XC_ValueRGBFromJson(Value const& v) {
  return R2XC_ValueRGB{R2XC_ValueFromJson(v["red"]), R2XC_ValueFromJson(v["green"]), R2XC_ValueFromJson(v["blue"])};
}

bool R2XC_ValueRGBEquals(Value const& a, Value const& b) {
  for (char const* k : {"red", "green", "blue"})
    if (!valueEquals(a[k], b[k])) return false;
  return true;
}

Value ToJson(R2XC_ValueRGBK const& r) {
  Value out;
  out["red"] = ToJson(r.red);
  out["green"] = ToJson(r.green);
  out["blue"] = ToJson(r.blue);
  out["black"] = ToJson(r.black);
  return out;
}

R2XC_ValueRGBK R2XC_ValueRGBKFromJson(Value const& v) {
  return R2XC_ValueRGBK{R2XC_ValueFromJson(v["red"]), R2XC_ValueFromJson(v["green"]), R2XC_ValueFromJson(v["blue"]),
                        R2XC_ValueFromJson(v["black"])};
}

bool R2XC_ValueRGBKEquals(Value const& a, Value const& b) {
  for (char const* k : {"red", "green", "blue", "black"})
    if (!valueEquals(a[k], b[k])) return false;
  return true;
}

Value ToJson(R2XC_ToneCorrectionParam const& r) {
  Value out;
  for (unsigned long i = 0; i < 7; ++i) out[i] = ToJson(r.entry[i]);
  return out;
}

Value ToJson(R2XC_RefToneParam const& r) {
  Value out;
  out["tone"] = ToJson(r.tone, 7);
  out["gamma"] = ToJson(r.gamma, 8);
  return out;
}

R2XC_RefToneParam R2XC_RefToneParamFromJson(Value const& v) {
  auto r = zeroed<R2XC_RefToneParam>();
  ApplyFromJson(v["tone"], r.tone, 7);
  ApplyFromJson(v["gamma"], r.gamma, 8);
  return r;
}

bool R2XC_RefToneParamEquals(Value const& a, Value const& b) {
  return DoubleArrayEquals(a["tone"], b["tone"]) && DoubleArrayEquals(a["gamma"], b["gamma"]);
}

Value ToJson(R2XC_RefParam const& r) {
  Value out;
  out["ambientTemperature"] = r.ambientTemperature;
  out["setTemperature"] = r.setTemperature;
  out["dimmerOut"] = r.dimmerOut;
  out["tone"]["red"] = r.toneRed;
  out["tone"]["green"] = r.toneGreen;
  out["tone"]["blue"] = r.toneBlue;
  return out;
}

R2XC_RefParam R2XC_RefParamFromJson(Value const& v) {
  auto r = zeroed<R2XC_RefParam>();
  r.ambientTemperature = num(v["ambientTemperature"]);
  r.setTemperature = num(v["setTemperature"]);
  r.dimmerOut = v["dimmerOut"].toInt(0);
  r.toneRed = num(v["tone"]["red"]);
  r.toneGreen = num(v["tone"]["green"]);
  r.toneBlue = num(v["tone"]["blue"]);
  return r;
}

bool R2XC_RefParamEquals(Value const& a, Value const& b) {
  if (!DoubleNearlyEquals(a["ambientTemperature"], b["ambientTemperature"], 0.00001)) return false;
  if (!DoubleNearlyEquals(a["setTemperature"], b["setTemperature"], 0.00001)) return false;
  if (!(a["dimmerOut"] == b["dimmerOut"])) return false;
  for (char const* k : {"red", "green", "blue"})
    if (!DoubleNearlyEquals(a["tone"][k], b["tone"][k], 0.1)) return false;
  return true;
}

Value ToJson(GDIFSv3CorrelationData const& r) {
  Value out;
  out["reference"] = ToJson(r.reference);
  out["referenceTone"] = ToJson(r.referenceTone);
  out["normalizedMeasurement"] = ToJson(r.normalizedMeasurement);
  out["toneCorrection"] = ToJson(r.toneCorrection);
  return out;
}

GDIFSv3CorrelationData GDIFSv3CorrelationDataFromJson(Value const& v) {
  auto r = zeroed<GDIFSv3CorrelationData>();
  r.reference = R2XC_RefParamFromJson(v["reference"]);
  r.referenceTone = R2XC_RefToneParamFromJson(v["referenceTone"]);
  r.normalizedMeasurement = R2XC_ValueRGBKFromJson(v["normalizedMeasurement"]);
  for (unsigned long i = 0; i < 7; ++i) r.toneCorrection.entry[i] = R2XC_ValueRGBFromJson(v["toneCorrection"][i]);
  return r;
}

bool GDIFSv3CorrelationDataEquals(Value const& a, Value const& b) {
  if (!R2XC_RefParamEquals(a["reference"], b["reference"])) return false;
  if (!R2XC_RefToneParamEquals(a["referenceTone"], b["referenceTone"])) return false;
  if (!R2XC_ValueRGBKEquals(a["normalizedMeasurement"], b["normalizedMeasurement"])) return false;
  for (unsigned long i = 0; i < 7; ++i)
    if (!R2XC_ValueRGBEquals(a["toneCorrection"][i], b["toneCorrection"][i])) return false;
  return true;
}

// --- Swing-sensor records ---------------------------------------------------------------

Value ToJson(KMCORR_CALDATA_USERPROOF const& r) {
  Value out;
  out["XYZ0"] = ToJson(r.XYZ0);
  out["XYZBlack"] = ToJson(r.XYZBlack);
  out["a"] = ToJson(r.a);
  out["b"] = ToJson(r.b);
  return out;
}

KMCORR_CALDATA_USERPROOF KMCORR_CALDATA_USERPROOFFromJson(Value const& v) {
  auto r = zeroed<KMCORR_CALDATA_USERPROOF>();
  r.XYZ0 = KMCORR_G2XYZcntFromJson(v["XYZ0"]);
  r.XYZBlack = KMCORR_StdXYZFromJson(v["XYZBlack"]);
  ApplyFromJson(v["a"], &r.a);
  ApplyFromJson(v["b"], &r.b);
  return r;
}

bool KMCORR_CALDATA_USERPROOFEquals(Value const& a, Value const& b) {
  return xyzEquals(a["XYZ0"], b["XYZ0"]) && xyzEquals(a["XYZBlack"], b["XYZBlack"]) &&
         DoubleArraySignificantFigureEquals(a["a"], b["a"]) && DoubleArraySignificantFigureEquals(a["b"], b["b"]);
}

Value ToJson(KMCORR_MEASDATA_USERPROOF const& r) {
  Value out;
  out["reference"]["red"] = ToJson(r.referenceRed);
  out["reference"]["green"] = ToJson(r.referenceGreen);
  out["reference"]["blue"] = ToJson(r.referenceBlue);
  out["reference"]["black"] = ToJson(r.referenceBlack);
  out["reference"]["white"] = ToJson(r.referenceWhite);
  out["XYZ"]["red"] = ToJson(r.red);
  out["XYZ"]["green"] = ToJson(r.green);
  out["XYZ"]["blue"] = ToJson(r.blue);
  out["XYZ"]["black"] = ToJson(r.black);
  out["XYZ"]["white"] = ToJson(r.white);
  return out;
}

KMCORR_MEASDATA_USERPROOF KMCORR_MEASDATA_USERPROOFFromJson(Value const& v) {
  auto r = zeroed<KMCORR_MEASDATA_USERPROOF>();
  Value const& ref = v["reference"];
  Value const& xyz = v["XYZ"];
  r.referenceRed = KMCORR_StdXYZFromJson(ref["red"]);
  r.referenceGreen = KMCORR_StdXYZFromJson(ref["green"]);
  r.referenceBlue = KMCORR_StdXYZFromJson(ref["blue"]);
  r.referenceBlack = KMCORR_StdXYZFromJson(ref["black"]);
  r.referenceWhite = KMCORR_StdXYZFromJson(ref["white"]);
  r.red = KMCORR_G2XYZcntFromJson(xyz["red"]);
  r.green = KMCORR_G2XYZcntFromJson(xyz["green"]);
  r.blue = KMCORR_G2XYZcntFromJson(xyz["blue"]);
  r.black = KMCORR_G2XYZcntFromJson(xyz["black"]);
  r.white = KMCORR_G2XYZcntFromJson(xyz["white"]);
  return r;
}

bool KMCORR_MEASDATA_USERPROOFEquals(Value const& a, Value const& b) {
  for (char const* group : {"reference", "XYZ"})
    for (char const* k : {"red", "green", "blue", "white", "black"})
      if (!xyzEquals(a[group][k], b[group][k])) return false;
  return true;
}

Value ToJson(KMCORR_CALDATA_CORRECT const& r) {
  Value out;
  out["reference"] = blockToJson(r.reference);
  out["XYZ"] = blockToJson(r.XYZ);
  return out;
}

KMCORR_CALDATA_CORRECT KMCORR_CALDATA_CORRECTFromJson(Value const& v) {
  auto r = zeroed<KMCORR_CALDATA_CORRECT>();
  for (unsigned long i = 0; i < 9; ++i) {
    r.reference[i] = KMCORR_G2XYZcntFromJson(v["reference"][i]);
    r.XYZ[i] = KMCORR_StdXYZFromJson(v["XYZ"][i]);
  }
  return r;
}

bool KMCORR_CALDATA_CORRECTEquals(Value const& a, Value const& b) {
  for (unsigned long i = 0; i < 9; ++i)
    if (!xyzEquals(a["reference"][i], b["reference"][i]) || !xyzEquals(a["XYZ"][i], b["XYZ"][i])) return false;
  return true;
}

Value ToJson(KMCORR_MEASDATA_CORRECT_GRAY const& r) {
  Value out;
  out["reference"] = blockToJson(r.reference);
  out["RGB"] = blockToJson(r.RGB);
  return out;
}

KMCORR_MEASDATA_CORRECT_GRAY KMCORR_MEASDATA_CORRECT_GRAYFromJson(Value const& v) {
  auto r = zeroed<KMCORR_MEASDATA_CORRECT_GRAY>();
  for (unsigned long i = 0; i < 9; ++i) {
    r.reference[i] = KMCORR_StdXYZFromJson(v["reference"][i]);
    r.RGB[i] = KMCORR_G2RGBemsFromJson(v["RGB"][i]);
  }
  return r;
}

bool KMCORR_MEASDATA_CORRECT_GRAYEquals(Value const& a, Value const& b) {
  for (unsigned long i = 0; i < 9; ++i)
    if (!xyzEquals(a["reference"][i], b["reference"][i]) || !KMCORR_G2RGBemsEquals(a["RGB"][i], b["RGB"][i]))
      return false;
  return true;
}

Value ToJson(GDSwingProbeCalibrationData const& r) {
  Value out;
  out["criterion"]["brightness"] = r.criterionBrightness;
  out["criterion"]["temperature"] = r.criterionTemperature;
  out["coefficientType"] = r.coefficientType;
  out["calibration"] = ToJson(r.calibration);
  out["measurement"] = ToJson(r.measurement);
  return out;
}

GDSwingProbeCalibrationData GDSwingProbeCalibrationDataFromJson(Value const& v) {
  auto r = zeroed<GDSwingProbeCalibrationData>();
  r.criterionBrightness = num(v["criterion"]["brightness"]);
  r.criterionTemperature = num(v["criterion"]["temperature"]);
  r.coefficientType = static_cast<uint32_t>(v["coefficientType"].toInt64(0));
  r.calibration = KMCORR_CALDATA_USERPROOFFromJson(v["calibration"]);
  r.measurement = KMCORR_MEASDATA_USERPROOFFromJson(v["measurement"]);
  return r;
}

bool GDSwingProbeCalibrationDataEquals(Value const& a, Value const& b) {
  return DoubleNearlyEquals(a["criterion"]["brightness"], b["criterion"]["brightness"], 0.01) &&
         DoubleNearlyEquals(a["criterion"]["temperature"], b["criterion"]["temperature"], 0.01) &&
         a["coefficientType"] == b["coefficientType"] &&
         KMCORR_CALDATA_USERPROOFEquals(a["calibration"], b["calibration"]) &&
         KMCORR_MEASDATA_USERPROOFEquals(a["measurement"], b["measurement"]);
}

Value ToJson(GDSwingProbeCorrectionData const& r) {
  Value out;
  out["correction"] = ToJson(r.correction);
  out["step"] = ToJson(r.step, 9);
  out["measurement"] = ToJson(r.measurement);
  out["gamma"] = r.gamma;
  out["threshold"] = r.threshold;
  return out;
}

GDSwingProbeCorrectionData GDSwingProbeCorrectionDataFromJson(Value const& v) {
  auto r = zeroed<GDSwingProbeCorrectionData>();
  r.correction = KMCORR_CALDATA_CORRECTFromJson(v["correction"]);
  ApplyFromJson(v["step"], r.step, 9);
  r.measurement = KMCORR_MEASDATA_CORRECT_GRAYFromJson(v["measurement"]);
  r.gamma = num(v["gamma"]);
  r.threshold = num(v["threshold"]);
  return r;
}

bool GDSwingProbeCorrectionDataEquals(Value const& a, Value const& b) {
  return DoubleNearlyEquals(a["gamma"], b["gamma"], 0.1) && DoubleNearlyEquals(a["threshold"], b["threshold"], 0.01) &&
         DoubleArraySignificantFigureEquals(a["step"], b["step"]) &&
         KMCORR_CALDATA_CORRECTEquals(a["correction"], b["correction"]) &&
         KMCORR_MEASDATA_CORRECT_GRAYEquals(a["measurement"], b["measurement"]);
}

Value ToJson(GDSwingProbeLuminanceLevelCorrectionParams const& r) {
  Value out;
  out["brightness"] = r.brightness;
  out["dimmerOut"] = r.dimmerOut;
  return out;
}

GDSwingProbeLuminanceLevelCorrectionParams GDSwingProbeLuminanceLevelCorrectionParamsFromJson(Value const& v) {
  auto r = zeroed<GDSwingProbeLuminanceLevelCorrectionParams>();
  r.brightness = num(v["brightness"]);
  r.dimmerOut = v["dimmerOut"].toUShort(0);
  return r;
}

bool GDSwingProbeLuminanceLevelCorrectionParamsEquals(Value const& a, Value const& b) {
  return DoubleNearlyEquals(a["brightness"], b["brightness"], 0.1) && a["dimmerOut"] == b["dimmerOut"];
}

Value ToJson(GDSwingProbeCorrelationDataEx const& r) {
  Value out;
  out["calibrationData"] = ToJson(r.calibrationData);
  out["correctionData"] = ToJson(r.correctionData);
  out["luminanceLevelCorrection"] = ToJson(r.luminanceLevelCorrection);
  return out;
}

GDSwingProbeCorrelationDataEx GDSwingProbeCorrelationDataExFromJson(Value const& v) {
  auto r = zeroed<GDSwingProbeCorrelationDataEx>();
  r.calibrationData = GDSwingProbeCalibrationDataFromJson(v["calibrationData"]);
  r.correctionData = GDSwingProbeCorrectionDataFromJson(v["correctionData"]);
  r.luminanceLevelCorrection = GDSwingProbeLuminanceLevelCorrectionParamsFromJson(v["luminanceLevelCorrection"]);
  return r;
}

bool GDSwingProbeCorrelationDataExEquals(Value const& a, Value const& b) {
  return GDSwingProbeCalibrationDataEquals(a["calibrationData"], b["calibrationData"]) &&
         GDSwingProbeCorrectionDataEquals(a["correctionData"], b["correctionData"]) &&
         GDSwingProbeLuminanceLevelCorrectionParamsEquals(a["luminanceLevelCorrection"], b["luminanceLevelCorrection"]);
}

}  // namespace brioche
