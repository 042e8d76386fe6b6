/*
 * Answers three POST requests, each of which checks its data before any work starts. One has the
 * logger write its records to a file named after the requested level, one resamples a table to a
 * requested size, and one runs measured XYZ values through a corrector chosen by sensor, product
 * and panel revision. Bad input mostly ends in a request error, while a failing library call or an
 * impossible table size ends in a server error.
 */
#include "resources/measurement_resources.h"

#include "bridge/request_text.h"

#include <pigment/pigment.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <vector>

#include "core_logger.h"
#include "libgdcorrector_corrections.h"
#include "libmmc_correlation.h"
#include "monitor/json_values.h"
#include "monitor/tone_curves.h"
#include "runtime/path.h"

namespace tw7::bridge {
namespace {

// Levels count from 1 for TRACE to 6 for FATAL, and the match needs upper case. An unknown word
// such as "VERBOSE" gets 3, the same as INFO.
int32_t logLevelOf(std::string const& upper) {
    static char const* const kLevels[] = {"TRACE", "DEBUG", "INFO", "WARN", "ERROR", "FATAL"};
    for (int32_t i = 0; i < 6; ++i)
        if (upper == kLevels[i]) return i + 1;
    return 3;
}

// The level text names the output file: only letters, digits, "_" and "-"
// keep it inside the log folder.
bool plainWord(std::string const& text) {
    // The empty check is needed because all_of is true for an empty range, which would give a file
    // named just ".log".
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '_' || c == '-';
    });
}

// The cast to unsigned char matters: the C character functions are undefined for negative values
// other than EOF.
std::string caseOf(std::string text, int (*convert)(int)) {
    for (char& c : text) c = char(convert(static_cast<unsigned char>(c)));
    return text;
}

// Larger tables are refused like negative sizes: no page needs them.
constexpr int32_t kMaxLutSize = 1 << 20;

}  // namespace

BridgeResult Log_OutputAll::Post(BridgeData const& request) {
    BridgeCheckRequestCondition(request.data.isString(), "log level should be a string.");
    std::string const level = request.data.toString("");
    BridgeCheckRequestCondition(plainWord(level), "log level should be a string.");
    std::string const file =
        Path::dataDirectory().appendingPathComponent("log").appendingPathComponent(caseOf(level, ::tolower) + ".log").string();
    // One word serves twice: "Info" is lowered for info.log and raised to INFO for the level
    // lookup.
    int const written = CoreLogger::Instance().outputAllLogs(logLevelOf(caseOf(level, ::toupper)), file);
    BridgeCheckError(written != 0, "Failed to output the log with specified level.");
    return BridgeResultOK(pocketjson::Value());
}

BridgeResult LUT_Convert::Post(BridgeData const& request) {
    // The path is added inside the handler, so a request with another method keeps the bare
    // prefix.
    uri += "/LUT/Convert";
    pocketjson::Value const& lut = request.data["LUT"];
    BridgeCheckRequestCondition(lut.isArray(), "LUT data is not array.");
    pocketjson::Value const& size = request.data["size"];
    BridgeCheckRequestCondition(size.isNumber(), "Conversion size is not number.");
    std::vector<double> const source = json::toDoubleVector(lut);
    int32_t const count = size.toInt(0);
    // This must come before the allocation, since a negative count turned into size_t would ask
    // for an enormous table.
    if (count < 0 || count > kMaxLutSize) throw std::length_error("LUT size out of range");
    // An empty source leaves zeros; a single entry fills nothing but the last.
    std::vector<double> table(size_t(count), 0.0);
    interpolateLut(source.data(), source.size(), table.data(), table.size());
    pocketjson::Value out(pocketjson::Type::Array);
    for (double v : table) out.push_back(v);
    return BridgeResultOK(out);
}

BridgeResult MeasurementData_10DegreeCorrection::Post(BridgeData const& request) {
    uri += "/MeasurementData/10DegreeCorrection";
    pocketjson::Value const& data = request.data;
    std::string const serial = data["serial"].toString("");
    std::string const product = data["product"].toString("");
    // Only the low 32 bits count, so an ID above the signed range keeps its bit pattern, while
    // 4294967296 becomes 0 and is refused below.
    auto const sensor = static_cast<int32_t>(static_cast<uint32_t>(data["sensorID"].toInt64(0)));
    pocketjson::Value measurements = data["measurementData"];
    BridgeCheckRequestCondition(!serial.empty(), "Request data requires serial.");
    BridgeCheckRequestCondition(!product.empty(), "Request data requires product.");
    // The identity reaches the device libraries as C strings: one with a NUL
    // would name another monitor.
    brioche::BridgeCheckCText(serial, "Request data requires serial.");
    brioche::BridgeCheckCText(product, "Request data requires product.");
    BridgeCheckRequestCondition(sensor != 0, "sensorID is undefined.");
    BridgeCheckRequestCondition(measurements.isArray(), "measurementData is not array.");

    uint16_t const revision = MmCtrlGetPanelRevision(serial.c_str(), product.c_str());
    GDCorrectorHandle const corrector =
        GDGet10DegCorrectorFor2DegCorrectedMeasurement(sensor, product.c_str(), revision);
    // Having no corrector for this sensor and panel is not an error: the values go back unchanged.
    if (corrector == nullptr) return BridgeResultOK(measurements);

    for (size_t i = 0; i < measurements.size(); ++i) {
        // An entry without XYZ gains one here, and its missing numbers are then read as 0.
        pocketjson::Value& xyz = measurements[i]["XYZ"];
        colour in{};
        in.X = json::toNumber(xyz["X"]);
        in.Y = json::toNumber(xyz["Y"]);
        in.Z = json::toNumber(xyz["Z"]);
        colour measured{};
        Colour_XYZ2xy(&measured, &in);
        colour corrected{};
        // One negative result fails the whole request, so a partly corrected list is never
        // answered.
        BridgeCheckError(GDCorrectMeasuredValue(corrector, &measured, &corrected) >= 0,
                         "Failed to correct measured value.");
        xyz["X"] = corrected.X;
        xyz["Y"] = corrected.Y;
        xyz["Z"] = corrected.Z;
        // Chromaticity is refreshed only where the caller sent both x and y, and from the
        // corrected values, so that it agrees with the new XYZ.
        if (xyz.hasKey("x") && xyz.hasKey("y")) {
            colour chroma{};
            Colour_XYZ2xy(&chroma, &corrected);
            xyz["x"] = chroma.x;
            xyz["y"] = chroma.y;
        }
    }
    return BridgeResultOK(measurements);
}

}  // namespace tw7::bridge
