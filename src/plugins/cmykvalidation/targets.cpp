/*
 * Supplies the target patches that a validation compares against, from two sources. The preset
 * resource loads the listed JSON files, criteria first, because each preset may name a criteria
 * file whose content then replaces the name. The file resource hands readCharacterisationFile to
 * targetFromFile as the parser for a text file of CMYK and Lab rows. The two treat bad data
 * differently: an unreadable preset is logged and left out, whereas the parser throws at the first
 * rule a file breaks.
 */
#include "targets.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <map>
#include <vector>

#include "measurement/page_data.h"
#include "monitor/file_data.h"
#include "runtime/path.h"

namespace tw7 {
namespace ext::cmykvalidation {
namespace {

// The file names are also the lookup keys: a preset's criteria string must equal one of them
// exactly to be replaced.
constexpr char const* kCriteria[] = {"criteria-fogra39-2007-for-eci.json", "criteria-fogra39-2007.json",
                                     "criteria-gracol2006-corted1.json"};
// The answer keeps this order and leaves out the files that can't be loaded.
constexpr char const* kPresets[] = {
    "FOGRA28-ISOwebcoated-(legacy).json",
    "FOGRA29-ISOuncoated-(legacy).json",
    "FOGRA30-ISOuncoatedyellowish.json",
    "FOGRA39-ISOcoated_v2_300_eci.json",
    "FOGRA39-ISOcoated_v2_eci.json",
    "FOGRA40-SC_paper_eci.json",
    "FOGRA41-PSO_MFC_Paper_eci.json",
    "FOGRA42-PSO_SNP_Paper_eci.json",
    "FOGRA43-PSO_Coated_300_NPscreen_ISO12647_eci.json",
    "FOGRA43-PSO_Coated_NPscreen_ISO12647_eci.json",
    "FOGRA44-PSO_Uncoated_NPscreen_ISO12647_eci.json",
    "FOGRA45-PSO_LWC_Improved_eci.json",
    "FOGRA46-PSO_LWC_Standard_eci.json",
    "FOGRA47-PSO_Uncoated_ISO12647_eci.json",
    "FOGRA51-PSOcoated_v3.json",
    "FOGRA52-PSOuncoated_v3_FOGRA52.json",
    "FOGRA53-eciCMYK.json",
    "FOGRA54-PSOsc-b_paper_v3_FOGRA54.json",
    "ECI-PSR_LWC_PLUS_V2_PT.json",
    "ECI-PSR_LWC_STD_V2_PT.json",
    "ECI-PSR_SC_PLUS_V2_PT.json",
    "ECI-PSR_SC_STD_V2_PT.json",
    "ECI-PSRgravureMF_PT.json",
    "IDEAlliance-GRACoL2006_Coated1v2.json",
    "IDEAlliance-SWOP2006_Coated3v2.json",
    "IDEAlliance-SWOP2006_Coated5v2.json",
    "IFRA26-ISOnewspaper26v4.json",
};
// The order matters: the parser reads indices 0 to 3 as the inks and 4 to 6 as L, a and b.
constexpr char const* kFields[] = {"CMYK_C", "CMYK_M", "CMYK_Y", "CMYK_K", "LAB_L", "LAB_A", "LAB_B"};

// Doesn't return. The callers go on without a branch of their own because a failed check ends
// here.
void internal(char const* name, char const* message) {
    throw BridgeResultError(BridgeStatusInternalError, name, message);
}

// The last line reading exactly the marker; -1 without one.
long lastLine(std::vector<std::string> const& lines, char const* marker) {
    // Searches from the end, so the last of several sections wins. The test comes before the
    // decrement, which lets the unsigned index stop at 0 without wrapping.
    for (size_t i = lines.size(); i-- > 0;)
        if (lines[i] == marker) return long(i);
    return -1;
}

}  // namespace

// Works in passes: field names, rows, rows keyed by name, then patches. Inks in percent become
// fractions from 0 to 1, and Lab stays as it is. Whatever the file breaks is thrown as an internal
// error.
pocketjson::Value readCharacterisationFile(std::string const& path) {
    std::vector<std::string> const lines = splitByAny(readTextFile(Path(path)), "\r\n");
    std::vector<std::string> names;
    long const format = lastLine(lines, "BEGIN_DATA_FORMAT");
    // A format marker on the last line names no fields.
    if (format >= 0 && size_t(format + 1) < lines.size()) names = splitByAny(lines[size_t(format + 1)], " \t");
    // The seven fields may stand in any order among further columns. A file without a format
    // marker has no names and fails here.
    for (char const* f : kFields)
        if (std::find(names.begin(), names.end(), f) == names.end())
            internal("InternalError", "Necessary data format not found.");

    long const begin = lastLine(lines, "BEGIN_DATA");
    long const end = lastLine(lines, "END_DATA");
    long const first = begin >= 0 ? begin + 1 : 0;
    long const last = end >= 0 ? end - 1 : 0;
    std::vector<std::vector<std::string>> rows;
    for (long i = first; i <= last && i < long(lines.size()); ++i) rows.push_back(splitByAny(lines[size_t(i)], " \t"));
    // Goes over all rows before the names are matched, so a row that is too short is reported
    // first, even when an earlier row doesn't fit the format.
    for (auto const& row : rows)
        if (row.size() < 7) internal("InternalError", "The number of element in each row must be seven at least.");
    std::vector<std::map<std::string, std::string>> objects;
    for (auto const& row : rows) {
        // Equal lengths are what make names[k] below a valid index.
        if (row.size() != names.size()) internal("InternalError", "CMYK patch data don't conform to data format.");
        std::map<std::string, std::string> object;
        for (size_t k = 0; k < row.size(); ++k) object[names[k]] = row[k];
        objects.push_back(std::move(object));
    }

    pocketjson::Value patches;
    patches.setType(pocketjson::Type::Array);
    // The extremes start at the permitted limits, so only a value outside them can move one and
    // trip a check after the loop.
    int minCmyk = 0, maxCmyk = 100;
    double minL = 0, maxL = 100, minAb = -128, maxAb = 128;
    bool white = false;
    for (auto const& object : objects) {
        int cmyk[4];
        // INT_MAX stands for a text that is no integer; the check below must come before the
        // extremes are updated, or it would be reported as too large.
        for (int c = 0; c < 4; ++c) cmyk[c] = pocketjson::Value(object.at(kFields[c])).toInt(INT_MAX);
        for (int c = 0; c < 4; ++c)
            if (cmyk[c] == INT_MAX) internal("InternalError", "Patch data type must be number.");
        for (int c = 0; c < 4; ++c) {
            minCmyk = std::min(minCmyk, cmyk[c]);
            maxCmyk = std::max(maxCmyk, cmyk[c]);
        }
        // A patch without ink is the paper white, and a file has to contain at least one.
        if (cmyk[0] == 0 && cmyk[1] == 0 && cmyk[2] == 0 && cmyk[3] == 0) white = true;
        pocketjson::Value patch;
        char const* letters[4] = {"C", "M", "Y", "K"};
        // Percent to fraction: 40 becomes 0.4.
        for (int c = 0; c < 4; ++c) patch["CMYK"][letters[c]] = cmyk[c] / 100.0;
        double lab[3];
        for (int c = 0; c < 3; ++c) {
            bool whole = false;
            double const v = pocketjson::Double::strToDouble(object.at(kFields[4 + c]).c_str(), &whole);
            // DBL_MAX plays the same part for Lab values that INT_MAX does for the inks.
            lab[c] = whole ? v : DBL_MAX;
        }
        for (double v : lab)
            if (v == DBL_MAX) internal("InternalError", "Patch data type must be number.");
        minL = std::min(minL, lab[0]);
        maxL = std::max(maxL, lab[0]);
        minAb = std::min({minAb, lab[1], lab[2]});
        maxAb = std::max({maxAb, lab[1], lab[2]});
        patch["CIELAB"]["L"] = lab[0];
        patch["CIELAB"]["a"] = lab[1];
        patch["CIELAB"]["b"] = lab[2];
        patches.push_back(patch);
    }
    // Ranges are tested after the loop, so a value that is no number, in whatever row, is reported
    // before one out of range. The limits themselves are allowed.
    if (minCmyk < 0) internal("InternalError", "Minimum CMYK value is under 0.");
    if (maxCmyk > 100) internal("InternalError", "Maximum CMYK value is over 100.");
    if (!(minL >= 0)) internal("InternalError", "Minimum L value is under 0.0.");
    if (!(maxL <= 100)) internal("InternalError", "Maximum L value is over 100.0.");
    if (!(minAb >= -128)) internal("InternalError", "Minimum ab value is under -128.0.");
    if (!(maxAb <= 128)) internal("InternalError", "Maximum ab value is over 128.0.");
    // Has an error name of its own, which lets a caller tell it from the format errors.
    if (!white) internal("WhitePatchError", "No white patch data exist.");
    return patches;
}

}  // namespace ext::cmykvalidation

namespace bridge {

// A file that fails to load costs only its own entry, so the answer can be shorter than the list,
// or even an empty array, and still be OK.
BridgeResult ValidationTarget_Preset_CMYK::Get(BridgeData const&) {
    auto& logger = ext::cmykvalidation::Logger::Instance();
    pocketjson::Value criteria;
    criteria.setType(pocketjson::Type::Object);
    for (char const* name : ext::cmykvalidation::kCriteria) {
        try {
            pocketjson::Value const list = readHtmlDataJson(std::string("validation-target/") + name);
            // Content that is not an array is left out, and presets naming it keep the plain name.
            if (list.isArray()) criteria[name] = list;
        } catch (BridgeResultError const&) {
            logger.log(kLogError, std::string("Failed to load ") + name);
        }
    }
    pocketjson::Value presets;
    presets.setType(pocketjson::Type::Array);
    for (char const* name : ext::cmykvalidation::kPresets) {
        try {
            pocketjson::Value preset = readHtmlDataJson(std::string("validation-target/") + name);
            // Skipped without a log line, unlike a file that can't be loaded.
            if (!preset.isObject()) continue;
            pocketjson::Value const& named = preset["criteria"];
            if (named.isString()) {
                std::string const key = named.toString(std::string());
                // The const reference makes the lookup unable to add a missing key to criteria. An
                // unknown name gives null, and the preset then keeps its string.
                pocketjson::Value const& stored = static_cast<pocketjson::Value const&>(criteria)[key];
                if (!stored.isNull()) preset["criteria"] = stored;
            }
            presets.push_back(preset);
        } catch (BridgeResultError const&) {
            logger.log(kLogError, std::string("Failed to load ") + name);
        }
    }
    return BridgeResultOK(presets);
}

BridgeResult ValidationTargetFile_CMYK::Get(BridgeData const& request) {
    uri += "/ValidationTargetFile/CMYK";
    // The parser is passed as a function, so the rules for the text format stay in
    // readCharacterisationFile.
    pocketjson::Value const target = targetFromFile(request, "CMYK", ext::cmykvalidation::readCharacterisationFile);
    return BridgeResultOK(target);
}

}  // namespace bridge
}  // namespace tw7
