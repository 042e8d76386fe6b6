/*
 * Answers whether the monitor still runs with the parameters a stored result recorded, and whether
 * that result is older or newer than the monitor's own. The parameter check goes field by field
 * and stops at the first difference, using exact comparison for whole numbers and tolerances for
 * fractions. The two age comparisons share one three-way order and touch only the JSON, not the
 * monitor.
 */
#include "flows/result_comparisons.h"

#include <algorithm>
#include <cmath>

#include "flows/monitor_calls.h"
#include "flows/target_comparison.h"
#include "monitor/advanced_settings_comparison.h"
#include "monitor/date_readers.h"
#include "monitor/mmc.h"
#include "monitor/monitor_queries.h"

namespace tw7 {

namespace {

using pocketjson::Value;

// Tolerances are decimal: a difference that is the tolerance itself in
// decimal (1.001 - 1.0 against 0.001) counts as reaching it.
bool near(Value const& a, Value const& b, double tolerance) {
    // In binary 1.001 - 1.0 comes out slightly below 0.001; the factor lowers the limit by a
    // billionth so that it still counts as reached. Missing values read as 0, so a field absent on
    // both sides matches.
    return std::fabs(a.toDouble(0) - b.toDouble(0)) < tolerance * (1 - 1e-9);
}

// The red channel's count as the monitor gives it for its native depth
// (256 when the depth cannot be read), bounded like every LUT size.
uint32_t nativeLutSize(std::string const& serial, std::string const& product) {
    MmCtrlBitDepth depth = static_cast<MmCtrlBitDepth>(-1);
    if (MmCtrlGetNativeLUTBitDepth(serial.c_str(), product.c_str(), &depth) < 0) return 256;
    uint32_t const size = MmCtrlGetFrontLUTSize(serial.c_str(), product.c_str(), depth);
    return std::min(size, monitor::kMaxLutEntries);
}

// 64-bit operands hold both the signed date fields and the unsigned hours without a sign change.
int order(int64_t left, int64_t right) { return left < right ? -1 : left > right ? 1 : 0; }

}  // namespace

// The full comparison, including hue, saturation and lightness.
bool applyResultMonitorParameter(std::string const& serial, std::string const& product, Value const& result,
                                 Value const& monitorParameter) {
    return monitorParameterMatches(serial, product, result["monitorParameter"], monitorParameter, true);
}

// The two sides are not interchangeable: `recorded` decides which LUT is used and whether
// lightness and the limited-109 setting are compared at all.
bool monitorParameterMatches(std::string const& serial, std::string const& product, Value const& recorded,
                             Value const& current, bool compareSixColours) {
    if (recorded["brightness"].toInt(0) != current["brightness"].toInt(0)) return false;
    // A missing contrast counts as 100, unlike brightness, where it counts as 0.
    if (recorded["contrast"].toInt(100) != current["contrast"].toInt(100)) return false;

    bool const v5 = isSupported(MmCtrlSupportedSelfCalibrationV5, serial, product);
    Value const& lut = v5 && recorded.hasKey("resultLUT") ? recorded["resultLUT"] : recorded["lut"];
    // Red is compared over the size for the native bit depth, green and blue over the front LUT
    // size; the two can differ.
    if (!isSameTargetLut(serial, product, lut["red"], current["lut"]["red"], nativeLutSize(serial, product)))
        return false;
    for (char const* c : {"green", "blue"})
        if (!isSameTargetLut(serial, product, lut[c], current["lut"][c], monitor::getFrontLutSize(serial, product)))
            return false;

    // The nine elements of the 3x3 matrix: a difference of 0.0009 passes, 0.001 fails.
    for (size_t i = 0; i < 9; ++i)
        if (!near(recorded["emulationMatrix"][i], current["emulationMatrix"][i], 0.001)) return false;
    for (char const* c : {"red", "green", "blue"})
        if (!near(recorded["gain"][c], current["gain"][c], 0.001)) return false;

    if (compareSixColours) {
        if (!sixColorsEqual(recorded["hue"], current["hue"])) return false;
        if (!sixColorsEqual(recorded["saturation"], current["saturation"])) return false;
        // Lightness is compared only if it was recorded.
        if (recorded["lightness"].isObject() && !sixColorsEqual(recorded["lightness"], current["lightness"]))
            return false;
    }
    if (!near(recorded["hlgSystemGamma"], current["hlgSystemGamma"], 0.01)) return false;
    if (recorded["hlgClipping"].toBool(false) != current["hlgClipping"].toBool(false)) return false;
    if (!recorded.hasKey("limited109Setting")) return true;
    return recorded["limited109Setting"].toInt(0) == current["limited109Setting"].toInt(0);
}

// Compares from the year down to the milliseconds, and the first difference decides: 2024-03-07
// against 2024-02-28 is 1 by the month, whatever the days.
int compareExecutionDate(Value const& basicData, Value const& monitorResult) {
    DateTimeRecord const l = parseDateTime(basicData["executedDate"].toString(""));
    DateTimeRecord const r = parseDateTime(monitorResult["executionDate"]["dateString"].toString(""));
    int32_t const left[] = {l.year, l.month, l.day, l.hour, l.minute, l.second, l.msec};
    int32_t const right[] = {r.year, r.month, r.day, r.hour, r.minute, r.second, r.msec};
    for (size_t i = 0; i < 7; ++i)
        if (int const o = order(left[i], right[i])) return o;
    return 0;
}

// Whole hours only: 321 against 900 gives -1, and recorded minutes are ignored. A missing value
// counts as 0.
int compareUsageHours(Value const& basicData, Value const& monitorResult) {
    return order(basicData["monitorInformation"]["usageHours"].toUInt(0), monitorResult["executionTime"].toUInt(0));
}

}  // namespace tw7
