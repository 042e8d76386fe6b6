/*
 * Maps a calibration schedule to and from XML through constant pairs of element name and member
 * pointer. Reading tries each pair whatever the type code says, while writing asks membersOfType
 * for the subset that belongs to the code, so a stray member can be read and then dropped. Both
 * directions work inside the Type child, whose Type attribute carries the code.
 */
#include "monitorinfo/self_calibration_schedule.h"

#include <utility>
#include <vector>

namespace tw {

namespace {

using Member = Optional<uint32_t> SelfCalibrationSchedule::*;
using NamedMember = std::pair<char const*, Member>;

constexpr NamedMember kIntervalMonth{"IntervalMonth", &SelfCalibrationSchedule::intervalMonth};
constexpr NamedMember kIntervalWeek{"IntervalWeek", &SelfCalibrationSchedule::intervalWeek};
constexpr NamedMember kIntervalHour{"IntervalHour", &SelfCalibrationSchedule::intervalHour};
constexpr NamedMember kThWeek{"ThWeek", &SelfCalibrationSchedule::thWeek};
constexpr NamedMember kWeekday{"Weekday", &SelfCalibrationSchedule::weekday};
constexpr NamedMember kHour{"Hour", &SelfCalibrationSchedule::hour};
constexpr NamedMember kMinute{"Minute", &SelfCalibrationSchedule::minute};
constexpr NamedMember kYear{"Year", &SelfCalibrationSchedule::year};
constexpr NamedMember kMonth{"Month", &SelfCalibrationSchedule::month};
constexpr NamedMember kDay{"Day", &SelfCalibrationSchedule::day};
constexpr NamedMember kMonthOfQuarter{"MonthOfQuarter", &SelfCalibrationSchedule::monthOfQuarter};
constexpr NamedMember kMonthOfBiannual{"MonthOfBiannual", &SelfCalibrationSchedule::monthOfBiannual};

// Used for reading, where order is irrelevant because children are found by name. A new member has
// to be added here to be read and to a list in membersOfType to be written.
constexpr NamedMember kAll[] = {kIntervalMonth, kIntervalWeek, kIntervalHour, kThWeek, kWeekday, kHour, kMinute,
                                kYear,          kMonth,        kDay,          kMonthOfQuarter,   kMonthOfBiannual};

// The members each kind of schedule uses, in writing order.
std::vector<NamedMember> membersOfType(uint32_t type) {
    switch (type) {
    case 1:  // every n months
        return {kIntervalMonth, kThWeek, kWeekday, kHour, kMinute};
    case 2:  // every n weeks
        return {kIntervalWeek, kWeekday, kHour, kMinute};
    case 3:   // every n hours of use
    // Code 31 shares the list of code 3, so both write IntervalHour alone.
    case 31:
        return {kIntervalHour};
    case 17:  // one fixed date
        return {kYear, kMonth, kDay, kHour, kMinute};
    case 32:  // daily
        return {kHour, kMinute};
    case 33:  // weekly
        return {kWeekday, kHour, kMinute};
    case 50:  // monthly
        return {kThWeek, kWeekday, kHour, kMinute};
    case 51:  // quarterly
        return {kMonthOfQuarter, kThWeek, kWeekday, kHour, kMinute};
    case 52:  // half-yearly
        return {kMonthOfBiannual, kThWeek, kWeekday, kHour, kMinute};
    case 53:  // yearly
        return {kMonth, kThWeek, kWeekday, kHour, kMinute};
    default:
        // An unknown code such as 99 gets no members; toXML then writes the Type element with its
        // code and, if present, the timing.
        return {};
    }
}

}  // namespace

bool SelfCalibrationSchedule::fromXML(XMLElement const& element) {
    if (!beginRead(element, "SelfCalibrationSchedule")) return false;
    XMLElement const typeElement = element.firstChildElement("Type");
    // A missing or empty attribute leaves the flag clear, yet the children below are read all the
    // same.
    type.present = typeElement.getAttribute("Type", type.value).isValid();
    for (auto const& [name, member] : kAll) typeElement.getChildText(name, this->*member);
    typeElement.getChildText("Timing", timing);
    return true;
}

XMLElement SelfCalibrationSchedule::toXML(XMLNode const& parent) const {
    XMLElement const element = beginWrite(parent, "SelfCalibrationSchedule");
    // Without a code there is no way to choose members, so the bare element is written and even a
    // present timing is left out.
    if (!type.present) return element;
    XMLElement const typeElement = element.addChildElement("Type").setAttribute("Type", ToString(type.value));
    // Absent members write no element, so a fixed date without a month goes from Year straight to
    // Day.
    for (auto const& [name, member] : membersOfType(type.value)) typeElement.addChildElement(name, this->*member);
    typeElement.addChildElement("Timing", timing);
    return element;
}

}  // namespace tw
