/*
 * Turns a text file of RGB values into a patch list scaled to 0..1, and collects the preset
 * targets of the page package. readNumberTable splits the file into rows of doubles, marking bad
 * fields with a sentinel; readRgbTargetFile then picks the range from the largest value, checks
 * the rows and has normaliseRgbPatches scale them. The file resource hands that reader to
 * targetFromFile, while the preset resource loads each listed JSON file itself.
 */
#include "targets.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include <pocketjson/parser.h>

#include "measurement/page_data.h"
#include "monitor/file_data.h"
#include "runtime/path.h"

namespace tw7 {
namespace {

constexpr char const* kPresets[] = {"basic-rgb.json", "iso-12646-profile-quality.json"};
// This is the epsilon of double, so at 255 or 1023, where neighbouring doubles lie further apart
// than that, only an exact match counts as white.
constexpr double kWhiteTolerance = 2.220446049250313e-16;

void internal(char const* message) { throw BridgeResultError(BridgeStatusInternalError, "InternalError", message); }

// A decimal number using the whole field, else the lowest double.
double fieldValue(std::string const& field) {
    bool whole = false;
    double const v = pocketjson::Double::strToDouble(field.c_str(), &whole);
    return whole ? v : -DBL_MAX;
}

pocketjson::Value rgbPatch(double r, double g, double b) {
    pocketjson::Value rgb;
    rgb["R"] = r;
    rgb["G"] = g;
    rgb["B"] = b;
    pocketjson::Value patch;
    patch["RGB"] = rgb;
    return patch;
}

}  // namespace

std::vector<std::vector<double>> readNumberTable(std::string const& path) {
    std::vector<uint8_t> const bytes = readFileData(Path(path));
    std::string const text(bytes.begin(), bytes.end());
    std::vector<std::vector<double>> rows;
    for (std::string const& line : splitByAny(text, "\r\n")) {
        std::vector<std::string> const fields = splitByAny(line, "\t, ");
        if (fields.empty()) continue;
        std::vector<double> row;
        for (std::string const& f : fields) row.push_back(fieldValue(f));
        rows.push_back(std::move(row));
    }
    return rows;
}

void normaliseRgbPatches(int kind, pocketjson::Value& patches) {
    if (kind == 0) return;
    double const top = kind == 1 ? 255.0 : 1023.0;
    for (size_t i = 0; i < patches.size(); ++i) {
        pocketjson::Value& rgb = patches[i]["RGB"];
        for (char const* c : {"R", "G", "B"}) rgb[c] = rgb[c].toDouble(0) / top;
    }
}

pocketjson::Value readRgbTargetFile(std::string const& path) {
    std::vector<std::vector<double>> const rows = readNumberTable(path);
    double lowest = 0, highest = 0;
    bool first = true;
    for (auto const& row : rows)
        for (double v : row) {
            lowest = first ? v : std::min(lowest, v);
            highest = first ? v : std::max(highest, v);
            first = false;
        }
    // Fields past the third column count towards highest too: 0 0 0 300 selects 1023. A largest
    // value of 102 selects 255, so 51 102 0 becomes 0.2 0.4 0. With no rows highest stays 0 and
    // the range is taken as 0..1.
    double const top = highest <= 1 ? 1.0 : highest <= 255 ? 255.0 : 1023.0;
    int const kind = highest <= 1 ? 0 : highest <= 255 ? 1 : 2;
    pocketjson::Value patches;
    patches.setType(pocketjson::Type::Array);
    bool white = false;
    for (auto const& row : rows) {
        if (row.size() < 3) internal("The number of element in each row must be three at least.");
        patches.push_back(rgbPatch(row[0], row[1], row[2]));
        if (std::fabs(row[0] - top) <= kWhiteTolerance && std::fabs(row[1] - top) <= kWhiteTolerance &&
            std::fabs(row[2] - top) <= kWhiteTolerance)
            white = true;
    }
    // The sentinel is also below 0, so it must be tested first, or a bad field would be reported
    // as a negative value.
    if (lowest == -DBL_MAX) internal("Invalid format RGB value.");
    if (lowest < 0) internal("Minimum RGB value is under 0.");
    if (kind == 2 && highest > 1023) internal("Maximum RGB value is over 1023.");
    normaliseRgbPatches(kind, patches);
    // Added after the scaling, since its 1 is already normalised and would otherwise be divided
    // too.
    if (!white) patches.push_back(rgbPatch(1, 1, 1));
    return patches;
}

namespace bridge {

BridgeResult ValidationTarget_Preset_RGB::Get(BridgeData const&) {
    pocketjson::Value presets;
    presets.setType(pocketjson::Type::Array);
    for (char const* name : kPresets) {
        try {
            pocketjson::Value const preset = readHtmlDataJson(std::string("validation-target/") + name);
            // JSON that is no object is dropped without a log entry; a BridgeResultError is logged
            // and skips only that preset.
            if (preset.isObject()) presets.push_back(preset);
        } catch (BridgeResultError const&) {
            rgbvalidation::Logger::Instance().log(kLogError, std::string("Failed to load ") + name);
        }
    }
    return BridgeResultOK(presets);
}

BridgeResult ValidationTargetFile_RGB::Get(BridgeData const& request) {
    pocketjson::Value const target = targetFromFile(request, "RGB", readRgbTargetFile);
    return BridgeResultOK(target);
}

}  // namespace bridge
}  // namespace tw7
