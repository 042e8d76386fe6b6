/*
 * Imports targets, with their calibration results and emulations, from a Tintwise 6 SQLite
 * database and returns them as JSON. readTargets loads the joined target rows and all emulation
 * rows at once, then converts row by row, querying the history of each target as it goes. The
 * converters report failure as a null or shortened value instead of throwing, so one damaged part
 * need not cost the whole target. Only a row without a usable target is dropped. The database is
 * opened read-only, and one that cannot be opened or queried gives an empty list.
 */
#include "resources/tw6db_resources.h"

#include <tinyxml2.h>

#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "monitor/value_readers.h"
#include "runtime/path.h"
#include "xml/calibration_results.h"
#include "xml/color_mode_settings.h"
#include "xml/profile_policy.h"
#include "xml/xml_util.h"

namespace tw7::tw6db {
namespace {

// The import's own failures: they drop a row, a result or the rest of an
// emulation list, and never reach the page.
struct InternalError : std::logic_error {
    using std::logic_error::logic_error;
};

// Both joined tables have an id column and SELECT * keeps both, so columns are told apart by
// position, with the target's first. The outer join keeps targets without a result.
constexpr char kMainQuery[] =
    "SELECT *, datetime(calibrationResult.date) as caldate FROM calibrationTarget  LEFT OUTER JOIN "
    "calibrationResult ON calibrationTarget.id=calibrationResult.targetID";
constexpr char kEmulationQuery[] = "SELECT * FROM profileEmulation";
constexpr char kHistoryQuery[] =
    "SELECT *, datetime(date) as caldate FROM calibrationHistory WHERE targetID = ?1";

void parseColumnXml(db::QueryResult const& result, size_t row, char const* name, tinyxml2::XMLDocument& document) {
    std::string const& text = columnValue(result, row, name);
    if (text.empty()) throw InternalError("Cannot find target column");
    document.Parse(text.c_str(), text.size());
    // The return value of Parse is not needed: tinyxml2 discards the nodes of a failed parse, so a
    // missing root covers malformed text as well as text without an element.
    if (document.FirstChildElement() == nullptr) throw InternalError("Cannot find target column");
}

void appendXmlText(tinyxml2::XMLElement* node, std::string const& text) {
    // Empty text is not an error here; callers that need the column check it themselves first.
    if (text.empty()) return;
    tinyxml2::XMLDocument source;
    source.Parse(text.c_str(), text.size());
    tinyxml2::XMLElement const* first = source.FirstChildElement();
    if (first == nullptr) throw InternalError("Cannot find data column");
    // Nodes belong to the document that created them, and source ends with this function, so the
    // element is copied into the target document.
    xml::appendDeepCopy(*node->GetDocument(), node, first);
}

// Leading decimal integer: blanks, a sign, digits; 0 without one.
bool leadingInt(char const* text, int& out) {
    if (text == nullptr) return false;
    char* end = nullptr;
    long const v = std::strtol(text, &end, 10);
    // strtol leaves end at the start when it finds no number. The caller's value then stays
    // untouched, which lets each caller choose its own default; "12abc" gives 12.
    if (end == text) return false;
    out = int(v);
    return true;
}

// Text without a leading number reads as 0, which the callers then treat as a regular code, such
// as the policy "Profile".
int readInt(char const* name, tinyxml2::XMLElement const* parent) {
    tinyxml2::XMLElement const* child = xml::XmlUtil::requireChild(name, parent);
    int value = 0;
    leadingInt(xml::elementText(child), value);
    return value;
}

// A missing element and an unreadable one both give -1, which filmDataType turns into "Unknown".
int readOptionalInt(char const* name, tinyxml2::XMLElement const* parent) {
    tinyxml2::XMLElement const* child = parent->FirstChildElement(name);
    int value = -1;
    if (child == nullptr || !leadingInt(xml::elementText(child), value)) return -1;
    return value;
}

std::string childText(char const* name, tinyxml2::XMLElement const* parent) {
    tinyxml2::XMLElement const* child = parent->FirstChildElement(name);
    char const* text = child ? xml::elementText(child) : nullptr;
    return text ? text : "";
}

// Fills node with a ColorMode of the row's data columns; the self-calibration flag.
bool buildResultXml(db::QueryResult const& result, size_t row, int start, bool isHistory, tinyxml2::XMLNode* node,
                    std::string& selfError) {
    std::string const& basic = columnValue(result, row, "basicData", start);
    std::string const& measurement = columnValue(result, row, "measurementData", start);
    bool const self = columnValue(result, row, "selfCalibration", start) == "true";
    selfError = columnValue(result, row, "selfCalibrationError", start);
    std::string parameter, profile;
    // History rows leave both texts empty without looking the columns up, since columnValue throws
    // for a column it cannot find; appendXmlText then skips them.
    if (!isHistory) {
        parameter = columnValue(result, row, "monitorParameter", start);
        profile = columnValue(result, row, "profileData", start);
    }
    tinyxml2::XMLElement* mode = node->GetDocument()->NewElement("ColorMode");
    mode->SetAttribute("Type", "Calibration");
    node->InsertEndChild(mode);
    // Throwing after the element is inserted is harmless, because the document owns it and
    // convertResult discards both. A target without any result also ends here or at a failed
    // lookup.
    if (basic.empty() || measurement.empty()) throw InternalError("Cannot find data column");
    appendXmlText(mode, basic);
    appendXmlText(mode, measurement);
    appendXmlText(mode, parameter);
    appendXmlText(mode, profile);
    return self;
}

// The returned name is more than a label: "VerEvidLUT" decides which params an emulation gets and
// whether readTargets attaches it to an entry.
char const* emulationType(int policy) {
    switch (policy) {
        case 0: return "Profile";
        case 1: return "Device";
        case 2: return "VerEvidLUT";
        default: return "Unknown";
    }
}

char const* renderingIntent(int intent) {
    static char const* const kIntents[] = {"Perceptual", "Relative", "Saturation", "Absolute"};
    // The range is tested before the index is used, so -1 or 4 gives "Unknown".
    return intent >= 0 && intent < 4 ? kIntents[intent] : "Unknown";
}

char const* filmDataType(int type) { return type == 0 ? "3DL" : type == 1 ? "CUB" : "Unknown"; }

}  // namespace

std::string databasePath() {
    Path folder(commonApplicationDataPath());
    folder.appendPathComponent("Mirelo");
    folder.appendPathComponent("Tintwise 6");
    return folder.appendingPathComponent("data").string();
}

// Returns the first column of that name at or after start, which is how a name present in both
// joined tables is resolved: with columns id, name, id, a start of 2 picks the second id. A
// negative start throws, as does an unknown name or row. The reference points into result and
// lives no longer than it.
std::string const& columnValue(db::QueryResult const& result, size_t row, std::string const& name, int start) {
    if (start >= 0 && row < result.rows.size())
        for (size_t c = size_t(start); c < result.columns.size(); ++c)
            if (result.columns[c] == name && c < result.rows[row].size()) return result.rows[row][c];
    throw InternalError("Cannnot find specified column");
}

// Any failure gives null, which readTargets must check. The texts for setting and policy are both
// required, and an imported target is always marked protected.
pocketjson::Value convertTarget(db::QueryResult const& result, size_t row) {
    try {
        std::string const& name = columnValue(result, row, "name");
        tinyxml2::XMLDocument target, policy;
        parseColumnXml(result, row, "target", target);
        parseColumnXml(result, row, "profilePolicy", policy);
        pocketjson::Value json;
        json["name"] = name;
        json["targetSetting"] =
            xml::readCalibrationTargetSetting(target.FirstChildElement(), xml::importedSettingReaders());
        xml::readProfilePolicy(policy.FirstChildElement(), json);
        json["protection"] = true;
        return json;
    } catch (...) {
        return pocketjson::Value();
    }
}

// Gives an array of two results, or null on any failure. The start index leads the lookups to the
// result's own columns in a joined row; a history row has one table and uses 0.
pocketjson::Value convertResult(db::QueryResult const& result, size_t row, bool isHistory, int start) {
    try {
        tinyxml2::XMLDocument document;
        std::string selfError;
        bool const self = buildResultXml(result, row, start, isHistory, &document, selfError);
        pocketjson::Value r;
        xml::readCalibrationResult("", "", document.FirstChildElement(), r);
        // Looked up without start, because caldate is an alias both queries add themselves.
        r["basicData"]["executedDate"] = columnValue(result, row, "caldate");
        if (self) {
            r["basicData"]["executor"]["type"] = "Self";
            // A history row carries its stored error code; the current result of a target is
            // always given "0".
            r["basicData"]["executor"]["errorCode"] = isHistory ? selfError : std::string("0");
        }
        pocketjson::Value pair(pocketjson::Type::Array);
        // The same result is stored twice, once for each evnPriority value, with Uniformity first;
        // readTargets relies on at least one element when it reads the first.
        pocketjson::Value uniformity = r, brightness = r;
        uniformity["basicData"]["monitorInformation"]["evnPriority"] = "Uniformity";
        brightness["basicData"]["monitorInformation"]["evnPriority"] = "Brightness";
        pair.push_back(uniformity);
        pair.push_back(brightness);
        return pair;
    } catch (...) {
        return pocketjson::Value();
    }
}

pocketjson::Value historyResults(sqlite3* database, std::string const& id) {
    pocketjson::Value results(pocketjson::Type::Array);
    try {
        db::QueryResult history;
        sqlite::execBound(database, history, kHistoryQuery, {id});
        // The last history row is the current result again.
        for (size_t row = 0; row + 1 < history.rows.size(); ++row) {
            pocketjson::Value const pair = convertResult(history, row, true, 0);
            // A row that failed to convert is null with size 0, so it adds nothing and the loop
            // goes on.
            for (size_t i = 0; i < pair.size(); ++i) results.push_back(pair[i]);
        }
    } catch (...) {
    }
    return results;
}

pocketjson::Value readLutChannel(char const* name, tinyxml2::XMLElement const* settings) {
    pocketjson::Value channel(pocketjson::Type::Array);
    try {
        // Stored values are millionths: 500000 becomes 0.5.
        for (int v : xml::XmlUtil::getIntValues(name, settings)) channel.push_back(double(v) / 1000000.0);
        return channel;
    } catch (...) {
        pocketjson::Value ramp(pocketjson::Type::Array);
        // A channel that cannot be read becomes a straight ramp of 256 steps from 0 to 1, which
        // leaves the colour unchanged.
        for (int i = 0; i < 256; ++i) ramp.push_back(double(i) / 255.0);
        return ramp;
    }
}

pocketjson::Value readLut3D(char const* name, tinyxml2::XMLElement const* settings) {
    try {
        std::vector<int> const values = xml::XmlUtil::getIntValues(name, settings);
        std::vector<uint8_t> bytes;
        bytes.reserve(values.size() * 2);
        for (int v : values) {
            // Each value becomes two bytes, low byte first: 0x1234 is stored as 0x34, 0x12. Bits
            // above the sixteenth are lost.
            bytes.push_back(uint8_t(v & 0xFF));
            bytes.push_back(uint8_t((v >> 8) & 0xFF));
        }
        pocketjson::Value lut;
        // Three values per grid point, so the edge is the cube root of a third of the count: 14739
        // values are 4913 points, a grid of 17. The 0.5 rounds, since pow may land just below the
        // whole number.
        lut["lut3DGridCount"] = int(std::pow(double(values.size()) / 3.0, 1.0 / 3.0) + 0.5);
        lut["lut3D"] = base64Encode(bytes);
        return lut;
    } catch (...) {
        return pocketjson::Value();
    }
}

// Takes the rows of one target out of the full emulation result. The try block encloses the loop,
// so the first bad row of this target also ends the conversion of those after it.
pocketjson::Value emulations(db::QueryResult const& result, std::string const& id) {
    pocketjson::Value list;
    try {
        for (size_t row = 0; row < result.rows.size(); ++row) {
            if (columnValue(result, row, "targetID") != id) continue;
            std::string const& name = columnValue(result, row, "name");
            tinyxml2::XMLDocument document;
            parseColumnXml(result, row, "lutData", document);
            tinyxml2::XMLElement const* s = document.FirstChildElement();
            char const* type = emulationType(readInt("EmulationPolicy", s));
            char const* intent = renderingIntent(readInt("RenderingIntent", s));
            char const* film = filmDataType(readOptionalInt("FilmEmulationDataType", s));
            std::string const profileData = childText("ProfileData", s);
            int const cmm = readInt("CMMID", s);
            std::string const filmData = childText("FilmEmulationData", s);
            pocketjson::Value e;
            e["type"] = type;
            e["name"] = name;
            // Compared as a string, because type is a char pointer and == on it would compare
            // addresses.
            if (std::string(type) == "VerEvidLUT") {
                e["params"]["verEvidLUTType"] = film;
                e["params"]["verEvidLUTSrcFileData"] = filmData;
            } else {
                e["params"]["profileData"] = profileData;
                e["params"]["cmmID"] = cmm;
                e["params"]["renderingIntent"] = intent;
            }
            e["lutData"]["lut"]["red"] = readLutChannel("RedLUT", s);
            e["lutData"]["lut"]["green"] = readLutChannel("GreenLUT", s);
            e["lutData"]["lut"]["blue"] = readLutChannel("BlueLUT", s);
            pocketjson::Value const lut3D = readLut3D("Lut", s);
            e["lutData"]["lut3DGridCount"] = lut3D["lut3DGridCount"];
            e["lutData"]["lut3D"] = lut3D["lut3D"];
            list.push_back(e);
        }
    } catch (...) {
        // The emulations converted so far stand.
    }
    return list;
}

void markCorrections(pocketjson::Value& results) {
    for (size_t i = 0; i < results.size(); ++i) {
        pocketjson::Value& r = results[i];
        // A result with exactly one measurement is marked as a correction and its RGB set to full;
        // others stay as they are. The reference above makes the edits land in the caller's array.
        if (r["measurementData"].size() != 1) continue;
        r["type"] = "Correction";
        pocketjson::Value& rgb = r["measurementData"][0]["RGB"];
        rgb["R"] = 1;
        rgb["G"] = 1;
        rgb["B"] = 1;
    }
}

pocketjson::Value readTargets(std::string const& path) {
    pocketjson::Value entries(pocketjson::Type::Array);
    // Read-only: a missing database is never created.
    std::unique_ptr<sqlite::Database> database = sqlite::Database::openReadOnly(path);
    if (!database) return entries;
    db::QueryResult main, emulationRows;
    try {
        main = db::execQuery(database->connection(), kMainQuery);
        emulationRows = db::execQuery(database->connection(), kEmulationQuery);
    } catch (std::logic_error const&) {
        return entries;
    }
    // Finds where the result's columns begin. The search skips column 0, the target's own id, and
    // stops at the next id. If there is none, -1 makes each result lookup throw, and targets are
    // imported without a current result.
    int start = -1;
    for (size_t c = 1; c < main.columns.size(); ++c)
        if (main.columns[c] == "id") {
            start = int(c);
            break;
        }
    for (size_t row = 0; row < main.rows.size(); ++row) {
        // The try block is inside the loop, so a row that fails is dropped and the next one still
        // converts.
        try {
            std::string const id = columnValue(main, row, "id");
            std::string const product = columnValue(main, row, "monitorProduct");
            std::string const serial = columnValue(main, row, "monitorSerial");
            pocketjson::Value target = convertTarget(main, row);
            pocketjson::Value const results = convertResult(main, row, false, start);
            pocketjson::Value const emulationList = emulations(emulationRows, id);
            // Runs a query for each row, so the database must stay open until the loop ends.
            pocketjson::Value combined = historyResults(database->connection(), id);
            if (results.size() > 0)
                for (char const* k : {"hue", "saturation", "lightness"})
                    target["targetSetting"]["advancedSettings"]["sixColors"][k] = results[0]["monitorParameter"][k];
            // The current pair goes after the history, so the newest result is last.
            for (size_t i = 0; i < results.size(); ++i) combined.push_back(results[i]);
            if (combined.size() > 0) markCorrections(combined);
            // Null alone is not enough to test: if the target failed but a result exists, the
            // sixColors assignment above has already turned the null into an object, one without a
            // name.
            if (target.isNull() || !target.hasKey("name")) throw InternalError("Cannot parse target");
            pocketjson::Value entry;
            entry["product"] = product;
            entry["serial"] = serial;
            entry["target"] = target;
            entry["results"] = combined;
            if (emulationList.size() > 0) {
                // A target with emulations gives one entry for each of them, with the same target
                // and results; only a VerEvidLUT emulation is carried in its entry.
                for (size_t i = 0; i < emulationList.size(); ++i) {
                    pocketjson::Value e = entry;
                    if (emulationList[i]["type"].toString() == "VerEvidLUT") e["emulation"] = emulationList[i];
                    entries.push_back(e);
                }
            } else {
                entries.push_back(entry);
            }
        } catch (std::logic_error const&) {
        } catch (BridgeResultError const&) {
        }
    }
    return entries;
}

}  // namespace tw7::tw6db

namespace tw7::bridge {

// Takes nothing from the request; an absent database answers with an empty array and not an error.
BridgeResult TW6DB_Targets::Get(BridgeData const&) { return BridgeResultOK(tw6db::readTargets(tw6db::databasePath())); }

}  // namespace tw7::bridge
