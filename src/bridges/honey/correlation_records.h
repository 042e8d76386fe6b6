// The correlation records of the built-in sensors and the database as JSON:
// converters both ways and the tolerant equality tests that decide whether
// two renderings hold the same data. FromJson never fails: anything missing
// or unusable reads as 0. Equals compare member by member, first value first.
#pragma once

#include <pocketjson/pocketjson.h>

#include "libgdcorrector.h"

namespace brioche {

bool DoubleNearlyEquals(pocketjson::Value const& a, pocketjson::Value const& b, double tolerance);
// Not symmetric: the first value's magnitude sets the precision.
bool SignificantFigureEquals(pocketjson::Value const& a, pocketjson::Value const& b, int figures);
bool DoubleArrayEquals(pocketjson::Value const& a, pocketjson::Value const& b);
bool DoubleArraySignificantFigureEquals(pocketjson::Value const& a, pocketjson::Value const& b);

pocketjson::Value ToJson(double const* values, unsigned long count);
void ApplyFromJson(pocketjson::Value const& value, double* out, unsigned long count);
pocketjson::Value ToJson(double const (*matrix)[3]);
void ApplyFromJson(pocketjson::Value const& value, double (*matrix)[3][3]);

#define HONEY_RECORD(T)                        \
  pocketjson::Value ToJson(T const& record);   \
  T T##FromJson(pocketjson::Value const& value);
#define HONEY_EQUALS(T) bool T##Equals(pocketjson::Value const& a, pocketjson::Value const& b);

HONEY_RECORD(KMCORR_G2XYZcnt) HONEY_EQUALS(KMCORR_G2XYZcnt)
HONEY_RECORD(KMCORR_StdXYZ)
HONEY_RECORD(KMCORR_G2RGBems) HONEY_EQUALS(KMCORR_G2RGBems)
HONEY_RECORD(R2XC_Value)
HONEY_RECORD(R2XC_ValueRGB) HONEY_EQUALS(R2XC_ValueRGB)
HONEY_RECORD(R2XC_ValueRGBK) HONEY_EQUALS(R2XC_ValueRGBK)
pocketjson::Value ToJson(R2XC_ToneCorrectionParam const& record);
HONEY_RECORD(R2XC_RefToneParam) HONEY_EQUALS(R2XC_RefToneParam)
HONEY_RECORD(R2XC_RefParam) HONEY_EQUALS(R2XC_RefParam)
HONEY_RECORD(GDIFSv3CorrelationData) HONEY_EQUALS(GDIFSv3CorrelationData)

HONEY_RECORD(KMCORR_CALDATA_USERPROOF) HONEY_EQUALS(KMCORR_CALDATA_USERPROOF)
HONEY_RECORD(KMCORR_MEASDATA_USERPROOF) HONEY_EQUALS(KMCORR_MEASDATA_USERPROOF)
HONEY_RECORD(KMCORR_CALDATA_CORRECT) HONEY_EQUALS(KMCORR_CALDATA_CORRECT)
HONEY_RECORD(KMCORR_MEASDATA_CORRECT_GRAY) HONEY_EQUALS(KMCORR_MEASDATA_CORRECT_GRAY)
HONEY_RECORD(GDSwingProbeCalibrationData) HONEY_EQUALS(GDSwingProbeCalibrationData)
HONEY_RECORD(GDSwingProbeCorrectionData) HONEY_EQUALS(GDSwingProbeCorrectionData)
HONEY_RECORD(GDSwingProbeLuminanceLevelCorrectionParams) HONEY_EQUALS(GDSwingProbeLuminanceLevelCorrectionParams)
HONEY_RECORD(GDSwingProbeCorrelationDataEx) HONEY_EQUALS(GDSwingProbeCorrelationDataEx)

#undef HONEY_RECORD
#undef HONEY_EQUALS

}  // namespace brioche
