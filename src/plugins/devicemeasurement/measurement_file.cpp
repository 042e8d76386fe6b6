/*
 * Turns a measurement document into lines of text and such text back into a document, behind the
 * Get and Put of a resource. Put builds the whole text first, then checks the path and writes. Get
 * checks the path, reads the file, splits it into lines and fields, and derives from the number of
 * main lines which patch set was measured. Refusals are thrown as BridgeResultError from whichever
 * helper meets them, so a document is returned only when each line was accepted.
 */
#include "measurement_file.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "monitor/file_data.h"
#include "patch_json.h"
#include "profile_creation.h"
#include "resources.h"
#include "xml/application_version.h"

namespace tw7::devmeas {
namespace {

// Raised for a line with too few fields, a number out of range or a wrong number of tone lines; a
// main list of unrecognised length gets countError instead.
[[noreturn]] void formatError() {
    throw BridgeResultError(BridgeStatusInternalError, "MeasurementResultFileFormatError", "File format is invalid");
}

[[noreturn]] void countError() {
    throw BridgeResultError(BridgeStatusInternalError, "MeasurementResultFileColorPatchError",
                            "Unknown color patch count");
}

[[noreturn]] void invalidData() { throw BridgeResultError(BridgeStatusInternalError, "InternalError", "Invalid Data"); }

// Lenient on purpose of the lookup: an entry that is no object, or lacks its RGB or XYZ object,
// yields 0 for those numbers, so the list [{}] becomes one line of zeros.
void appendLines(std::string& text, pocketjson::Value const& list) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        pocketjson::Value const& p = list[i];
        auto member = [&](char const* space, char const* key) {
            return p.isObject() && p[space].isObject() ? colourNumber(p[space][key]) : 0.0;
        };
        char line[256];
        // RGB goes from the 0..1 scale to whole steps, the added 0.5 making the cast round: 0.5 *
        // 255 + 0.5 = 128. XYZ keeps six decimals, so 1e-7 is written as 0.000000.
        std::snprintf(line, sizeof(line), "%lld,%lld,%lld,%.6f,%.6f,%.6f\n",
                      static_cast<long long>(member("RGB", "R") * 255 + 0.5),
                      static_cast<long long>(member("RGB", "G") * 255 + 0.5),
                      static_cast<long long>(member("RGB", "B") * 255 + 0.5), member("XYZ", "X"), member("XYZ", "Y"),
                      member("XYZ", "Z"));
        text += line;
    }
}

// Empty pieces are dropped, so a run of separators counts as one: "1,\t2 3" gives 1, 2 and 3, and
// "\r\n" leaves no blank line between two lines. Text without a final separator still yields its
// last piece.
std::vector<std::string> splitAny(std::string const& text, char const* separators) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of(separators, start);
        if (end == std::string::npos) end = text.size();
        if (end > start) out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// A number from the field's start; a field that starts with none reads 0.
double leadingNumber(std::string const& field) { return std::strtod(field.c_str(), nullptr); }

pocketjson::Value patchOfLine(std::vector<std::string> const& fields) {
    if (fields.size() < 6) formatError();
    double v[6];
    for (int i = 0; i < 6; ++i) {
        v[i] = leadingNumber(fields[i]);
        bool const rgb = i < 3;
        double const low = rgb ? 0 : -65535, high = rgb ? 255 : 65535;
        // Written as a negated range test so that NaN, which strtod reads from "nan", is refused
        // too; comparing for below or above would let it through.
        if (!(v[i] >= low && v[i] <= high)) formatError();
    }
    pocketjson::Value patch(pocketjson::Type::Object);
    pocketjson::Value rgb(pocketjson::Type::Object);
    rgb["R"] = v[0] / 255;
    rgb["G"] = v[1] / 255;
    rgb["B"] = v[2] / 255;
    pocketjson::Value xyz(pocketjson::Type::Object);
    xyz["X"] = v[3];
    xyz["Y"] = v[4];
    xyz["Z"] = v[5];
    patch["RGB"] = rgb;
    patch["XYZ"] = xyz;
    return patch;
}

// Recognises the patch set by the number of main lines alone: 12 and 26 are the matrix sets,
// anything else must be a full cube of 3 to 99 steps a side.
pocketjson::Value settingOfCount(std::size_t n, bool tone) {
    pocketjson::Value setting(pocketjson::Type::Object);
    if (n == 12 || n == 26) {
        setting["patchType"] = "Matrix";
        setting["matrixToneCurveType"] = n == 12 ? "GrayGamma" : "RGBGamma";
    } else {
        // cbrt may land just beside the whole root, hence the rounding; cubing the result then
        // proves the fit. 27 gives 3 and passes, 28 also gives 3 but 27 is not 28, and 0 fails the
        // lower bound.
        auto const g = static_cast<long long>(std::cbrt(static_cast<double>(n)) + 0.5);
        if (g < 3 || g > 99 || static_cast<std::size_t>(g * g * g) != n) countError();
        setting["patchType"] = "3DLUT";
        setting["lut3DGridCount"] = g;
    }
    setting["isToneCurveMeasured"] = tone;
    return setting;
}

std::string localNow() {
    std::time_t now = std::time(nullptr);
    // A tm of its own for localtime_r, so that concurrent requests do not share the static one of
    // localtime.
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[64];
    std::snprintf(text, sizeof(text), "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

}  // namespace

std::string measurementFileText(pocketjson::Value const& document) {
    pocketjson::Value const main = document.isObject() ? document["measurementData"] : pocketjson::Value();
    pocketjson::Value const tone = document.isObject() ? document["toneCurveMeasurementData"] : pocketjson::Value();
    // Only arrays are lists: anything else would be written as lines of zeros.
    if ((!main.isNull() && !main.isArray()) || (!tone.isNull() && !tone.isArray())) invalidData();
    std::string text;
    if (main.isArray()) appendLines(text, main);
    // An empty tone list must not add the marker: the text would then no longer be empty and would
    // pass the check below with no patch in it.
    if (tone.isArray() && tone.size() > 0) {
        text += "#tone_check\n";
        appendLines(text, tone);
    }
    if (text.empty()) invalidData();
    return text;
}

pocketjson::Value measurementDocument(std::string const& text, std::string const& name) {
    std::vector<pocketjson::Value> main, tone;
    bool inTone = false;
    // Reading ends at the first NUL; without one, find gives npos and the whole text is kept.
    for (std::string const& line : splitAny(text.substr(0, text.find('\0')), "\r\n")) {
        std::vector<std::string> fields = splitAny(line, "\t, ");
        if (fields.empty()) continue;
        // Only the first marker switches lists. A second one alone on its line is taken as a patch
        // line and refused for having one field instead of six.
        if (!inTone && fields[0] == "#tone_check") {
            inTone = true;
            continue;
        }
        (inTone ? tone : main).push_back(patchOfLine(fields));
    }
    // Tone lines come complete or not at all: 153 are refused, while a marker with nothing after
    // it counts as no tone measurement.
    if (!tone.empty() && tone.size() != kToneCurvePatchCount) formatError();

    pocketjson::Value document(pocketjson::Type::Object);
    document["name"] = name;
    pocketjson::Value basic(pocketjson::Type::Object);
    basic["executedDate"] = localNow();
    pocketjson::Value executor(pocketjson::Type::Object);
    executor["type"] = "TW";
    executor["softwareVersion"] = xml::applicationVersion();
    basic["executor"] = executor;
    document["basicData"] = basic;
    document["patchSetting"] = settingOfCount(main.size(), !tone.empty());
    document["measurementData"] = pocketjson::Value(main);
    if (!tone.empty()) {
        pocketjson::Value const toneList(tone);
        document["toneCurveMeasurementData"] = toneList;
        document["toneCurveCharacteristic"] = toneCurveCharacteristic(toneList);
    }
    document["isMeasurementCompleted"] = true;
    // Comes last because the trial is given the document with its setting and lists already filled
    // in; its outcome is recorded here.
    document["hasInvalidMeasurementData"] = trialBuildFails(document);
    return document;
}

// Cuts only the last extension and keeps a leading dot: "/a/device.a.txt" gives "device.a",
// "/a/.hidden" stays ".hidden". A path with no separator, or with its only one at the very start,
// gives an empty name.
std::string documentName(std::string const& path) {
    std::size_t const slash = path.find_last_of("/\\");
    if (slash == std::string::npos || slash == 0) return std::string();
    std::string last = path.substr(slash + 1);
    std::size_t const dot = last.rfind('.');
    if (dot != std::string::npos && dot != 0) last.erase(dot);
    return last;
}

}  // namespace tw7::devmeas

namespace tw7::bridge {

namespace {

// A filePath that is absent is checked as an empty string. One trailing separator is dropped after
// the check, "/a/b/" becoming "/a/b", but a lone "/" is kept.
std::string pathOf(pocketjson::Value const& object) {
    std::string path = object.isObject() ? object["filePath"].toString(std::string()) : std::string();
    requestPath(path, "Invalid filePath");
    if (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
    return path;
}

}  // namespace

// The path comes from the query here, whereas Put takes it from the request data.
BridgeResult DeviceMeasurementFile::Get(BridgeData const& request) {
    std::string const path = pathOf(request.query);
    std::string const text = readTextFile(Path(path));
    return BridgeResultOK(devmeas::measurementDocument(text, devmeas::documentName(path)));
}

BridgeResult DeviceMeasurementFile::Put(BridgeData const& request) {
    // The document is judged before the path, which matters only once there
    // is something to write.
    std::string const text =
        devmeas::measurementFileText(request.data.isObject() ? request.data["deviceMeasurement"] : pocketjson::Value());
    std::string const path = pathOf(request.data);
    writeTextFile(Path(path), text);
    return BridgeResultOK(pocketjson::Value());
}

}  // namespace tw7::bridge
