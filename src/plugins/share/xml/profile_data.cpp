/*
 * Writes a colour mode's ProfileData element: a description, one MeasuredXYZ per colour and, when
 * the profile is rebuilt every time, three tone curves. writeProfileData creates the element and
 * hands it to the other functions, which append their children in that order. The colours come
 * from the Standard or the Calibration computation, chosen by the target's mode type, while the
 * curves depend only on the target's gamma and the LUT size.
 */
#include "xml/profile_data.h"

#include "monitor/colour_modes.h"
#include "monitor/mmc.h"
#include "monitor/monitor_queries.h"
#include "xml/measurements.h"
#include "monitor/standard_values.h"
#include "xml/profile_colours.h"
#include "xml/xml_util.h"

namespace tw7::xml {

std::string profileDescription(char const* serial, char const* product, unsigned modeIndex,
                               std::string const& profileVersion, bool useTargetName, std::string const& targetName) {
    std::string text = std::string(product) + "(" + serial + ")";
    unsigned const number = modeIndex + 1;
    // Modes are numbered from 1 with at least two digits: index 0 gives 01 and index 9 gives 10.
    text += (number < 10 ? "0" : "") + toText(number, "");
    // The target name needs both conditions; when they hold, even an empty one is used, and the
    // text then ends with the number.
    text += profileVersion == "4.2" && useTargetName
                ? targetName
                : tw7::monitor::getModeName(serial, product, static_cast<int32_t>(modeIndex));
    return text;
}

void writeMeasuredXyz(char const* serial, char const* product, pocketjson::Value const& mode,
                      tinyxml2::XMLElement& profileData) {
    pocketjson::Value const& targetSetting = mode["target"]["targetSetting"];
    std::string const modeType = targetSetting["modeType"].toString("");
    // Stays null for any other mode type, yet the five basic elements are still written below.
    pocketjson::Value colours;
    if (modeType == "Standard") colours = computeStandardModeXyz(serial, product, targetSetting);
    else if (modeType == "Calibration") colours = computeCalibrationModeXyz(targetSetting, mode["calibrationResult"]);

    std::vector<char const*> names = {"Red", "Green", "Blue", "White", "Black"};
    bool limited = false;
    // One limited-109 colour is enough to write all four elements, so the group is never split.
    for (char const* n : {"Limited109Red", "Limited109Green", "Limited109Blue", "Limited109White"})
        limited = limited || colours.hasKey(n);
    if (limited) names.insert(names.end(), {"Limited109Red", "Limited109Green", "Limited109Blue", "Limited109White"});
    for (char const* name : names) {
        tinyxml2::XMLElement* element = addTextElement(&profileData, "MeasuredXYZ", "");
        element->SetAttribute("Color", name);
        std::string const text = measurementToXmlText(colours[name])["XYZ"].toString("");
        if (!text.empty()) element->SetText(text.c_str());
    }
}

void writeTargetCurves(pocketjson::Value const& gamma, unsigned lutSize, tinyxml2::XMLElement& profileData) {
    tinyxml2::XMLElement* curves[3];
    int i = 0;
    for (char const* name : {"RedTargetCurve", "GreenTargetCurve", "BlueTargetCurve"})
        curves[i++] = addTextElement(&profileData, name, "");
    // Gives all three channels the same type and text, as the target has one gamma for them
    // together.
    auto set = [&](char const* type, std::string const& text) {
        for (auto* c : curves) {
            c->SetAttribute("Type", type);
            if (!text.empty()) c->SetText(text.c_str());
        }
    };
    auto formula = [](double value) {
        // Scales by a million, so 2.2 becomes 2200000. The casts keep the low 32 bits, so a large
        // value wraps instead of stopping at a limit: 3000 becomes -1294967296.
        return std::to_string(static_cast<int32_t>(static_cast<uint32_t>(roundToInt64(value * 1000000.0))));
    };
    // A type not handled below leaves the curves without a Type attribute. Only a standard's table
    // is generated at lutSize; a LUT given in the target is written from its own values.
    std::string const type = gamma["type"].toString("");
    if (type == "Standard") {
        std::string name = gamma["value"].toString("");
        // Has to come before both lookups, since the standards are asked for under the longer
        // name.
        if (name == "PQ") name = "PQ_10000";
        tw7::StandardValues const& standards = tw7::StandardValues::instance();
        if (standards.isLutGamma(name))
            set("Lut", joinRoundedUnsigned(standards.createGammaLut(name, lutSize), 1000000.0));
        else
            set("Formula", formula(standards.getGammaValue(name)));
    } else if (type == "Gamma") {
        set("Formula", formula(gamma["value"].toDouble(0.0)));
    } else if (type == "LUT") {
        set("Lut", joinRoundedUnsigned(gamma["value"], 1000000.0));
    } else if (type == "LStar") {
        set("LStar", "");
    }
}

void writeProfileData(char const* serial, char const* product, pocketjson::Value const& mode, int modeIndex,
                      tinyxml2::XMLElement& colorMode) {
    tinyxml2::XMLElement* element = addTextElement(&colorMode, "ProfileData", "");
    setVersion(element, 3, 0);
    pocketjson::Value const& target = mode["target"];
    std::string const description =
        profileDescription(serial, product, static_cast<unsigned>(modeIndex),
                           target["profilePolicy"]["profileVersion"].toString(""),
                           target["useTargetNameAsProfileName"].toBool(false), target["name"].toString(""));
    addTextElement(element, "Description", description);
    // Takes the whole mode, since a calibrated one needs its calibrationResult beside the target.
    writeMeasuredXyz(serial, product, mode, *element);
    // The stored policy always says "Everytime", and so does the target read
    // back: a target without a rule is taken that way, or storing what was
    // read back would add the curves.
    bool const everytime = (target.isObject() && !target.hasKey("profileUpdateRule")) ||
                           target["profileUpdateRule"].toString("") == "Everytime";
    // A mode whose target is missing altogether gets no curves, unlike a target object that merely
    // lacks the rule.
    if (everytime) {
        // Bounded: a size the monitor misreports must not size the curve.
        writeTargetCurves(target["targetSetting"]["gamma"], tw7::monitor::getFrontLutSize(serial, product), *element);
    }
}

}  // namespace tw7::xml
