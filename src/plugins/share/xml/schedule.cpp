/*
 * Converts calibration schedules between the JSON management policy and two XML elements.
 * SelfCalibrationSchedule, under MonitorConfiguration, holds numeric codes whose set depends on
 * the monitor's schedule version; ManagementPolicy, under the root, holds names. When the monitor
 * runs the policy itself, ManagementPolicy carries only the type and the reader fetches the
 * schedule from the other element, so both must be written for the policy to come back whole. The
 * functions taking a serial and product look the version up and pass it to the ones taking a
 * version.
 */
#include "xml/schedule.h"

#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

#include "bridge/bridge_result.h"
#include "monitor/schedule_tables.h"
#include "monitor/self_calibration_modes.h"
#include "xml/xml_util.h"

namespace tw7::xml {

namespace {

pocketjson::Value const& policyOf(pocketjson::Value const& request) {
    return request["monitorInformation"]["managementPolicy"];
}

// The children of a `Type` element for its code; a child is an element name
// and how its number comes from the schedule.
struct Child {
    char const* element;
    // Called at writing time with the schedule object, so each child can take a plain number or
    // translate a name into its code.
    std::function<int(pocketjson::Value const&)> number;
};

// Captures the key as a pointer, so it must outlive the returned object, as the string literals
// used here do. A missing key is written as 0.
Child member(char const* element, char const* key) {
    return {element, [key](pocketjson::Value const& s) { return s[key].toInt(0); }};
}
Child weekday() {
    return {"Weekday", [](pocketjson::Value const& s) { return int(weekdayCode(s["weekday"].toString(""))); }};
}

// The list order is the order in which the elements are written. Codes 1 to 3 belong to schedule
// versions 1 and 3, while the reader accepts the codes from 31 on for the other versions.
std::vector<Child> childrenOf(unsigned int code) {
    Child const hour = member("Hour", "hour"), minute = member("Minute", "minute"), thWeek = member("ThWeek", "thWeek");
    switch (code) {
    case 1: return {member("IntervalMonth", "intervalMonth"), thWeek, weekday(), hour, minute};
    case 2: return {member("IntervalWeek", "intervalWeek"), weekday(), hour, minute};
    case 3:
    case 31: return {member("IntervalHour", "intervalHour")};
    case 17: return {hour, minute, member("Year", "year"), member("Month", "month"), member("Day", "day")};
    case 32: return {hour, minute};
    case 33: return {weekday(), hour, minute};
    case 50: return {thWeek, weekday(), hour, minute};
    case 51:
        return {thWeek, weekday(), hour, minute,
                {"MonthOfQuarter",
                 [](pocketjson::Value const& s) { return int(monthOfQuarterCode(s["monthOfQuarterly"].toString(""))); }}};
    case 52:
        return {thWeek, weekday(), hour, minute,
                {"MonthOfBiannual", [](pocketjson::Value const& s) {
                     return int(monthOfBiannualCode(s["monthOfSemiAnnual"].toString("")));
                 }}};
    case 53: return {thWeek, weekday(), hour, minute, member("Month", "month")};
    // A code without an entry writes no timing details; the element then holds just its Type
    // attribute and the Timing child.
    default: return {};
    }
}

// A leading signed decimal number; 0 without one.
int leadingInt(char const* text) { return text ? static_cast<int>(std::strtol(text, nullptr, 10)) : 0; }

}  // namespace

// The same schedule name can have a different code for each version, so the version picks the
// table first. Versions 0 and 2 share one. A version outside 0 to 3 throws, and a negative int
// passed in ends there too, because it converts to a large unsigned number.
unsigned int scheduleTypeCode(uint32_t version, std::string const& type) {
    ScheduleCodeEntry const* table = nullptr;
    switch (version) {
    case 1: table = scheduleTypeCodeTable; break;
    case 0:
    case 2: table = scheduleTypeCodeTableV2; break;
    case 3: table = selfCorrectionScheduleTypeCodeTable; break;
    default: throw BridgeResultError(BridgeStatusInternalError, "InternalError", "Invalid SelfCalibrationSchedule version.");
    }
    return static_cast<unsigned int>(scheduleCode(table, type));
}

// The weekday, quarter and half-year conversions use one table for both directions, so names and
// numbers stay in step when a table changes.
unsigned int weekdayCode(std::string const& text) { return static_cast<unsigned int>(scheduleCode(weekdayCodeTable, text)); }
unsigned int monthOfQuarterCode(std::string const& text) {
    return static_cast<unsigned int>(scheduleCode(monthOfQuarterlyCodeTable, text));
}
unsigned int monthOfBiannualCode(std::string const& text) {
    return static_cast<unsigned int>(scheduleCode(monthOfSemiAnnualCodeTable, text));
}
std::string weekdayName(int number) { return scheduleCodeName(weekdayCodeTable, number); }
std::string monthOfQuarterText(int number) { return scheduleCodeName(monthOfQuarterlyCodeTable, number); }
std::string monthOfSemiAnnualText(int number) { return scheduleCodeName(monthOfSemiAnnualCodeTable, number); }

// These are the spellings in the XML. The JSON side says "Immediately" where the XML says
// "Immediate".
bool isValidScheduleTiming(std::string const& text) {
    return text == "Off" || text == "PowerSave" || text == "Immediate";
}

void writeSelfCalibrationScheduleFor(int version, pocketjson::Value const& request,
                                     tinyxml2::XMLElement* monitorConfiguration) {
    tinyxml2::XMLElement* element = addTextElement(monitorConfiguration, "SelfCalibrationSchedule", "");
    setVersion(element, 3, 0);
    tinyxml2::XMLElement* type = addTextElement(element, "Type", "");

    pocketjson::Value const& policy = policyOf(request);
    pocketjson::Value const& schedule = policy["schedule"];
    unsigned int const code = scheduleTypeCode(version, schedule["type"].toString(""));
    type->SetAttribute("Type", code);
    // 255 is handled as having no code for the schedule's type. A 200-hour interval is written
    // instead, with code 31 for version 2 and 3 otherwise; 200 lies within 50 to 500 and is a
    // multiple of 50, as the reader's check demands.
    if (code == 255) {
        type->SetAttribute("Type", version == 2 ? 31u : 3u);
        addTextElement(type, "IntervalHour", "200");
    } else {
        for (Child const& child : childrenOf(code)) addIntElement(type, child.element, child.number(schedule));
    }

    // Every policy not run by the monitor keeps the monitor's schedule off,
    // also a missing one: without a timing the element could not be read back.
    std::string const policyType = policy["type"].toString("");
    // For a policy run by the monitor, a timing other than "PowerSave", a missing one included,
    // becomes "Immediate". The reader's "Immediately" is therefore written back as "Immediate".
    if (policyType == "SelfCalibration" || policyType == "SelfCorrection")
        addTextElement(type, "Timing", schedule["executeTiming"].toString("") == "PowerSave" ? "PowerSave" : "Immediate");
    else
        addTextElement(type, "Timing", "Off");
}

void writeSelfCalibrationSchedule(std::string const& serial, std::string const& product,
                                  pocketjson::Value const& request, tinyxml2::XMLElement* monitorConfiguration) {
    writeSelfCalibrationScheduleFor(static_cast<int>(tw7::monitor::getSelfCalibrationScheduleVersion(serial, product)), request,
                                    monitorConfiguration);
}

void writeManagementPolicy(pocketjson::Value const& request, tinyxml2::XMLElement* root) {
    pocketjson::Value const& policy = policyOf(request);
    std::string const policyType = policy["type"].toString("");
    tinyxml2::XMLElement* element = addTextElement(root, "ManagementPolicy", "");
    setVersion(element, 3, 0);
    element->SetAttribute("Type", policyType.c_str());
    // The schedule of such a policy is in SelfCalibrationSchedule, where the reader looks for it,
    // so it is not repeated here.
    if (policyType == "SelfCalibration" || policyType == "SelfCorrection") return;

    pocketjson::Value const& schedule = policy["schedule"];
    std::string const type = schedule["type"].toString("");
    // Written for a "None" policy too, where the reader passes over it. For other policies run
    // outside the monitor the reader fails without this element and its Type.
    tinyxml2::XMLElement* s = addTextElement(element, "Schedule", "");
    s->SetAttribute("Type", type.c_str());
    auto number = [&](char const* name, char const* key) { addIntElement(s, name, schedule[key].toInt(0)); };
    auto text = [&](char const* name, char const* key) { addTextElement(s, name, schedule[key].toString("")); };
    // Weekdays are written by name here, unlike the numeric codes in SelfCalibrationSchedule. The
    // flag leaves out the week of the month for a weekly schedule, which has none.
    auto common = [&](bool withWeek) {
        if (withWeek) number("ThWeek", "thWeek");
        text("Weekday", "weekday");
        number("Hour", "hour");
        number("Minute", "minute");
    };
    // A type not listed below leaves the Schedule element with its Type attribute and no children.
    if (type == "EveryUsageTime") {
        number("IntervalHour", "intervalHour");
    } else if (type == "Daily") {
        number("Hour", "hour");
        number("Minute", "minute");
    } else if (type == "Weekly") {
        common(false);
    } else if (type == "Monthly") {
        common(true);
    } else if (type == "Quarterly") {
        common(true);
        text("MonthOfQuarter", "monthOfQuarterly");
    } else if (type == "SemiAnnual") {
        common(true);
        text("MonthOfBiannual", "monthOfSemiAnnual");
    } else if (type == "Annual") {
        common(true);
        number("Month", "month");
    }
}

// Checks that the code fits the version, then each number against its range and step, then the
// timing.
bool isValidSelfCalibrationScheduleFor(int version, int code, tinyxml2::XMLElement const* type) {
    bool const firstCodes = code == 1 || code == 2 || code == 3;
    bool const firstVersions = version == 1 || version == 3;
    // Codes 1 to 3 and versions 1 and 3 must go together. Code 31 is refused for version 1, and
    // code 3 for version 2.
    if (firstCodes != firstVersions) return false;

    struct Check {
        char const* name;
        // The step is counted from zero, not from low, so low must itself be a multiple of it, as
        // 50 is for the hour interval.
        unsigned int low, high, step;
    };
    std::vector<Check> checks;
    Check const hourCheck{"Hour", 0, 23, 1}, weekdayCheck{"Weekday", 0, 6, 1}, thWeekCheck{"ThWeek", 1, 5, 1};
    // The first allows minutes 0 and 30 only, the second 0, 5, 10 and so on up to 55.
    Check const halfHour{"Minute", 0, 30, 30}, fiveMinutes{"Minute", 0, 55, 5};
    std::vector<Check> const monthly = {thWeekCheck, weekdayCheck, hourCheck, fiveMinutes};
    switch (code) {
    case 1: checks = {{"IntervalMonth", 1, 12, 1}, thWeekCheck, weekdayCheck, hourCheck, halfHour}; break;
    case 2: checks = {{"IntervalWeek", 1, 5, 1}, weekdayCheck, hourCheck, halfHour}; break;
    case 3:
    case 31: checks = {{"IntervalHour", 50, 500, 50}}; break;
    case 32: checks = {hourCheck, fiveMinutes}; break;
    case 33: checks = {weekdayCheck, hourCheck, fiveMinutes}; break;
    case 50: checks = monthly; break;
    case 51:
        checks = monthly;
        checks.push_back({"MonthOfQuarter", 0, 2, 1});
        break;
    case 52:
        checks = monthly;
        checks.push_back({"MonthOfBiannual", 0, 5, 1});
        break;
    case 53:
        checks = monthly;
        checks.push_back({"Month", 1, 12, 1});
        break;
    default: return false;
    }
    for (Check const& c : checks) {
        // The cast turns a negative number into a very large one, so the comparison with high
        // refuses it as well.
        auto const value = static_cast<unsigned int>(XmlUtil::getIntValue(c.name, type));
        // An IntervalHour of 150 passes; 120 is in range but leaves 20 when divided by 50 and is
        // refused.
        if (value < c.low || value > c.high || value % c.step != 0) return false;
    }
    return isValidScheduleTiming(XmlUtil::getStringValue("Timing", type));
}

bool isValidSelfCalibrationSchedule(std::string const& serial, std::string const& product, int code,
                                    tinyxml2::XMLElement const* type) {
    return isValidSelfCalibrationScheduleFor(static_cast<int>(tw7::monitor::getSelfCalibrationScheduleVersion(serial, product)), code, type);
}

void readSelfCalibrationScheduleFor(int version, tinyxml2::XMLElement const* monitorConfiguration,
                                    pocketjson::Value& out) {
    tinyxml2::XMLElement const* element =
        monitorConfiguration ? monitorConfiguration->FirstChildElement("SelfCalibrationSchedule") : nullptr;
    // Without the element, out is left untouched, so an existing policy in it survives.
    if (!element) return;
    tinyxml2::XMLElement const* type = XmlUtil::requireChild("Type", element);
    // Without its code the stored schedule says nothing that could be kept.
    BridgeCheckXMLError(type->Attribute("Type") != nullptr, "Type.Type attribute is not existed.");
    // Text without a leading number gives 0, which the check below refuses, so it ends in the
    // fallback schedule rather than in an error.
    int const code = leadingInt(type->Attribute("Type"));

    pocketjson::Value policy;
    policy["type"] = "None";
    std::string const timing = XmlUtil::getStringValue("Timing", type);
    // Handled before the code is checked: a schedule that is switched off gives a "None" policy
    // without a schedule, whatever its other values are.
    if (timing == "Off") {
        out["managementPolicy"] = policy;
        return;
    }

    pocketjson::Value schedule;
    schedule["executeTiming"] = timing == "Immediate" ? std::string("Immediately") : timing;
    auto number = [&](char const* name, char const* key) { schedule[key] = XmlUtil::getIntValue(name, type); };
    auto common = [&](bool withWeek) {
        if (withWeek) number("ThWeek", "thWeek");
        schedule["weekday"] = weekdayName(XmlUtil::getIntValue("Weekday", type));
        number("Hour", "hour");
        number("Minute", "minute");
    };
    // Numbers that are out of range, or a code that does not suit the version, do not fail the
    // read. They are replaced by the same 200-hour interval that the writer falls back to.
    if (!isValidSelfCalibrationScheduleFor(version, code, type)) {
        schedule["type"] = "EveryUsageTime";
        schedule["intervalHour"] = 200;
    } else {
        // The check above has let through just the codes listed here. A newly allowed code needs a
        // case here as well, or the schedule would be left without a type.
        switch (code) {
        case 1:
            schedule["type"] = "Monthly";
            number("IntervalMonth", "intervalMonth");
            common(true);
            break;
        case 2:
            schedule["type"] = "Weekly";
            number("IntervalWeek", "intervalWeek");
            common(false);
            break;
        case 3:
        case 31:
            schedule["type"] = "EveryUsageTime";
            number("IntervalHour", "intervalHour");
            break;
        case 32:
            schedule["type"] = "Daily";
            number("Hour", "hour");
            number("Minute", "minute");
            break;
        case 33:
            schedule["type"] = "Weekly";
            common(false);
            break;
        case 50:
            schedule["type"] = "Monthly";
            common(true);
            break;
        case 51:
            schedule["type"] = "Quarterly";
            common(true);
            schedule["monthOfQuarterly"] = monthOfQuarterText(XmlUtil::getIntValue("MonthOfQuarter", type));
            break;
        case 52:
            schedule["type"] = "SemiAnnual";
            common(true);
            schedule["monthOfSemiAnnual"] = monthOfSemiAnnualText(XmlUtil::getIntValue("MonthOfBiannual", type));
            break;
        case 53:
            schedule["type"] = "Annual";
            common(true);
            number("Month", "month");
            break;
        default: break;
        }
    }
    policy["schedule"] = schedule;
    // The version alone decides who is named as running the policy, since the element does not
    // say. For other versions, such as 0, the schedule is dropped again and the policy is "None".
    if (version == 1 || version == 2) {
        policy["type"] = "SelfCalibration";
    } else if (version == 3) {
        policy["type"] = "SelfCorrection";
    } else {
        policy["type"] = "None";
        policy.erase("schedule");
    }
    out["managementPolicy"] = policy;
}

void readSelfCalibrationSchedule(tinyxml2::XMLElement const* monitorConfiguration, pocketjson::Value& out,
                                 std::string const& serial, std::string const& product) {
    // Checked here as well so that the monitor's version is not looked up when there is nothing to
    // read.
    if (!monitorConfiguration || !monitorConfiguration->FirstChildElement("SelfCalibrationSchedule")) return;
    readSelfCalibrationScheduleFor(static_cast<int>(tw7::monitor::getSelfCalibrationScheduleVersion(serial, product)), monitorConfiguration,
                                   out);
}

namespace {

// Holds the common part of the two public readers, which differ only in how the version is found.
// ManagementPolicy wins when present; the monitor's stored schedule is the next choice, and with
// neither the policy is "None".
void readManagementPolicyWith(tinyxml2::XMLElement const* root, pocketjson::Value& out,
                              std::function<void(tinyxml2::XMLElement const*, pocketjson::Value&)> const& readSchedule) {
    tinyxml2::XMLElement const* configuration = root->FirstChildElement("MonitorConfiguration");
    tinyxml2::XMLElement const* element = root->FirstChildElement("ManagementPolicy");
    tinyxml2::XMLElement const* stored =
        configuration ? configuration->FirstChildElement("SelfCalibrationSchedule") : nullptr;

    pocketjson::Value policy;
    if (element) {
        std::string const type = XmlUtil::toString(element->Attribute("Type"));
        policy["type"] = type;
        if (type == "SelfCalibration" || type == "SelfCorrection") {
            // The schedule reader fills in a whole policy, so it gets a scratch value. Only the
            // schedule is taken from it; the type stays the one ManagementPolicy names.
            pocketjson::Value scratch;
            readSchedule(configuration, scratch);
            policy["schedule"] = scratch["managementPolicy"]["schedule"];
        } else if (type != "None") {
            tinyxml2::XMLElement const* s = XmlUtil::requireChild("Schedule", element);
            BridgeCheckXMLError(s->Attribute("Type") != nullptr, "Schedule.Type attribute is not existed.");
            pocketjson::Value schedule;
            schedule["type"] = s->Attribute("Type");
            struct Field {
                char const* name;
                char const* key;
                bool text;
            } const fields[] = {
                {"IntervalHour", "intervalHour", false}, {"ThWeek", "thWeek", false},
                {"Weekday", "weekday", true},            {"Hour", "hour", false},
                {"Minute", "minute", false},             {"Year", "year", false},
                {"Month", "month", false},               {"Day", "day", false},
                {"MonthOfQuarter", "monthOfQuarterly", true}, {"MonthOfBiannual", "monthOfSemiAnnual", true},
            };
            // Copies whichever fields are present without checking them against the schedule's
            // type or a range. Weekday and the two month-of-period fields are names here and are
            // kept as text.
            for (Field const& f : fields) {
                if (!s->FirstChildElement(f.name)) continue;
                if (f.text) schedule[f.key] = XmlUtil::getStringValue(f.name, s);
                else schedule[f.key] = XmlUtil::getIntValue(f.name, s);
            }
            policy["schedule"] = schedule;
        }
    } else if (stored) {
        // Here the whole policy comes from the stored schedule, its type included, so a timing of
        // "Off" gives "None".
        pocketjson::Value scratch;
        readSchedule(configuration, scratch);
        policy = scratch["managementPolicy"];
    } else {
        policy["type"] = "None";
    }
    out["managementPolicy"] = policy;
}

}  // namespace

void readManagementPolicy(tinyxml2::XMLElement const* root, pocketjson::Value& out, std::string const& serial,
                          std::string const& product) {
    readManagementPolicyWith(root, out, [&](tinyxml2::XMLElement const* configuration, pocketjson::Value& scratch) {
        readSelfCalibrationSchedule(configuration, scratch, serial, product);
    });
}

// Takes the version from the caller, so no serial or product is needed to choose the codes.
void readManagementPolicyFor(int version, tinyxml2::XMLElement const* root, pocketjson::Value& out) {
    readManagementPolicyWith(root, out, [&](tinyxml2::XMLElement const* configuration, pocketjson::Value& scratch) {
        readSelfCalibrationScheduleFor(version, configuration, scratch);
    });
}

}  // namespace tw7::xml
