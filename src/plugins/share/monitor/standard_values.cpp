/*
 * Keeps the two colour-standard documents parsed in one process-wide object and answers lookups on
 * them by standard name. instance() loads whatever is not held as an object yet, under the
 * object's lock. Each lookup then takes the same lock for its own short read, and values leave as
 * deep copies, so a caller holds nothing that points into the shared documents. The getters build
 * on a has...() test followed by member(), which lock one after the other.
 */
#include "monitor/standard_values.h"

#include <cmath>

#include "bridge/bridge_result.h"
#include "monitor/file_data.h"
#include "monitor/json_values.h"

namespace tw7 {
namespace {

// Guards the test folder apart from lock_. load() takes it while lock_ is held, so code that holds
// folderLock must not go on to take lock_.
std::mutex folderLock;
Path& testFolder() {
    static Path folder;
    return folder;
}

Path documentFolder() {
    std::lock_guard guard(folderLock);
    return testFolder().string().empty() ? Path::pluginsDirectory() : testFolder();
}

// A number as the documents hold it: booleans, integers, doubles, a text
// that is a decimal number as a whole; false for anything else.
bool readNumber(pocketjson::Value const& v, double& out) {
    if (v.isBool() || v.isInt() || v.isDouble()) {
        out = v.toDouble(0.0);
        return true;
    }
    if (v.isString()) {
        bool whole = false;
        double const d = pocketjson::Double::strToDouble(v.toString("").c_str(), &whole);
        // "2.4" is taken and "2.4x" refused; out is written only on success.
        if (!whole) return false;
        out = d;
        return true;
    }
    return false;
}

}  // namespace

StandardValues& StandardValues::holder() {
    static StandardValues values;
    return values;
}

void StandardValues::setFolderForTesting(Path const& folder) {
    {
        // The inner block releases folderLock before lock_ is taken below. Holding both in this
        // order, against instance() holding them in the other, could deadlock.
        std::lock_guard guard(folderLock);
        testFolder() = folder;
    }
    StandardValues& values = holder();
    std::lock_guard guard(values.lock_);
    // A null document fails the isObject() test in load(), which is what forces the next read.
    values.colorStandardValue_ = pocketjson::Value();
    values.targetSetting_ = pocketjson::Value();
}

StandardValues& StandardValues::instance() {
    StandardValues& values = holder();
    std::lock_guard guard(values.lock_);
    values.load(values.colorStandardValue_, "html/data/ColorStandardValue.json", "ColorStandardValue.json");
    values.load(values.targetSetting_, "html/data/StandardValueTargetSetting.json", "StandardValueTargetSetting.json");
    return values;
}

void StandardValues::load(pocketjson::Value& document, char const* relative, char const* fileName) {
    if (document.isObject()) return;
    // A throw from the read leaves document as it was, still no object, so the next instance()
    // call tries again.
    std::string const text = readTextFile(documentFolder().appendingPathComponent(relative));
    pocketjson::Value parsed;
    std::string error;
    if (!pocketjson::parse(parsed, text, pocketjson::ParseOption(), &error)) {
        document = pocketjson::Value();
        throw BridgeResultError(BridgeStatusInternalError, "InternalError", std::string("Failed to parse ") + fileName);
    }
    document = parsed;
}

pocketjson::Value StandardValues::member(std::string const& name, char const* key) const {
    std::lock_guard guard(lock_);
    pocketjson::Value const& standard = colorStandardValue_[name];
    if (!standard.isObject() || !standard.hasKey(key)) return {};
    // Copied while the lock is held, since a later reload or reset replaces the document.
    return json::deepCopy(standard[key]);
}

bool StandardValues::hasWhitePoint(std::string const& name) const {
    std::lock_guard guard(lock_);
    pocketjson::Value const& standard = colorStandardValue_[name];
    return standard.isObject() && standard.hasKey("whitePoint");
}

pocketjson::Value StandardValues::getWhitePointXyz(std::string const& name) const {
    // lock_ is not recursive: these two calls must follow each other, and neither may be made with
    // the lock already held.
    return hasWhitePoint(name) ? member(name, "whitePoint")["XYZ"] : pocketjson::Value();
}

bool StandardValues::hasGamma(std::string const& name) const {
    std::lock_guard guard(lock_);
    pocketjson::Value const& standard = colorStandardValue_[name];
    return standard.isObject() && standard.hasKey("gamma");
}

bool StandardValues::isLutGamma(std::string const& name) const {
    return hasGamma(name) && member(name, "gamma")["type"].toString("") == "LUT";
}

bool StandardValues::isPowerGamma(std::string const& name) const {
    return hasGamma(name) && member(name, "gamma")["type"].toString("") == "Gamma";
}

double StandardValues::getGammaValue(std::string const& name) const {
    if (!isPowerGamma(name)) return -1;
    double value = -1;
    return readNumber(member(name, "gamma")["value"], value) ? value : -1;
}

pocketjson::Value StandardValues::createGammaLut(std::string const& name, size_t size) const {
    if (!hasGamma(name)) return {};
    pocketjson::Value const gamma = member(name, "gamma");
    if (gamma["type"].toString("") == "LUT") return size == 1024 ? gamma["value10bit"] : gamma["value"];
    double exponent = 0;
    // An unreadable exponent becomes 0, which makes a flat curve of ones, as pow(0, 0) is 1 too.
    if (!readNumber(gamma["value"], exponent)) exponent = 0;
    pocketjson::Value curve;
    // Set before the loop so that size 0 gives an empty array, not null. With size 5 and exponent
    // 2.4, entry 2 sits at 2 / 4 = 0.5 and holds about 0.189.
    curve.setType(pocketjson::Type::Array);
    // One entry: the curve's top (a 0 / 0 position otherwise).
    for (size_t i = 0; i < size; ++i)
        curve.push_back(size == 1 ? 1.0 : std::pow(double(i) / double(size - 1), exponent));
    return curve;
}

bool StandardValues::hasGamut(std::string const& name) const {
    std::lock_guard guard(lock_);
    pocketjson::Value const& standard = colorStandardValue_[name];
    return standard.isObject() && standard.hasKey("gamut");
}

pocketjson::Value StandardValues::getGamut(std::string const& name) const {
    return hasGamut(name) ? member(name, "gamut") : pocketjson::Value();
}

}  // namespace tw7
