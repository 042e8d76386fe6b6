/*
 * Reads and writes a flat record whose plain members are listed once, in two macro tables, and
 * expanded into both the read and the write calls, so the two directions cannot drift apart. The
 * whites sit between the tables because they are lists with a rule of their own, and the
 * executor's type comes last because it lies one element deeper. Table order is the written order;
 * reading finds elements by name.
 */
#include "monitorinfo/basic_data.h"

namespace tw {

namespace {

// The plain members in document order, around the two whites.
#define TW_BASIC_DATA_BEFORE_WHITES(X)                                   \
    X("UsageHours", usageHours)                                          \
    X("UsageMinutes", usageMinutes)                                      \
    X("ColorSensorID", colorSensorID)                                    \
    X("ColorSensorName", colorSensorName)                                \
    X("ColorSensorSerial", colorSensorSerial)                            \
    X("ColorSensorCorrection", colorSensorCorrection)                    \
    X("ColorMatchingFunction", colorMatchingFunction)                    \
    X("ReferenceColorSensorID", referenceColorSensorID)                  \
    X("ReferenceColorSensorName", referenceColorSensorName)              \
    X("ReferenceColorSensorSerial", referenceColorSensorSerial)          \
    X("ColorSensorCorrelationID", colorSensorCorrelationID)              \
    X("ColorSensorCorrelationDate", colorSensorCorrelationDate)          \
    X("ColorSensorCorrelationMatrixID", colorSensorCorrelationMatrixID)  \
    X("UseColorSensorCorrelationMatrix", useColorSensorCorrelationMatrix)
// Names are matched exactly, so executedDate must keep its lower-case start. A row added here is
// both read and written, at its place in the list.
#define TW_BASIC_DATA_AFTER_WHITES(X)                    \
    X("ExCorrectionID", exCorrectionID)                  \
    X("ExCorrectionName", exCorrectionName)              \
    X("BackLightLightingTime", backLightLightingTime)    \
    X("Software", software)                              \
    X("executedDate", executedDate)                      \
    X("EVNPriority", evnPriority)

// Accepts a list of any length; the count matters only when writing.
void readWhite(XMLElement const& element, char const* name, Optional<std::vector<uint32_t>>& white) {
    white.present = element.getChildText(name, white.value, kListSeparator).isValid();
}

// Only lists of exactly three values are written. A list of four such as 1|2|3|4 is read and
// marked present, yet has no element in the output.
void writeWhite(XMLElement const& element, char const* name, Optional<std::vector<uint32_t>> const& white) {
    if (white.present && white.value.size() == 3) element.addChildElement(name, white.value, kListSeparator);
}

}  // namespace

bool BasicData::fromXML(XMLElement const& element) {
    if (!beginRead(element, "BasicData")) return false;
// One call per table row, with the handling picked by the member's type: an empty element makes a
// text present but leaves a number absent.
#define TW_READ(name, member) element.getChildText(name, member);
    TW_BASIC_DATA_BEFORE_WHITES(TW_READ)
    readWhite(element, "CorrelationTargetWhite", correlationTargetWhite);
    readWhite(element, "JustCalibratedWhite", justCalibratedWhite);
    TW_BASIC_DATA_AFTER_WHITES(TW_READ)
#undef TW_READ
    element.firstChildElement("Executor").getChildText("Type", executorType.value);
    // Presence follows the value held, not the element found. An empty Type leaves the earlier
    // value in place, so an object that held "User" before the read still has it, and present,
    // afterwards.
    executorType.present = !executorType.value.empty();
    return true;
}

XMLElement BasicData::toXML(XMLNode const& parent) const {
    XMLElement const element = beginWrite(parent, "BasicData");
// Absent members pass through the same call and produce no element, so the rows need no test of
// their own.
#define TW_WRITE(name, member) element.addChildElement(name, member);
    TW_BASIC_DATA_BEFORE_WHITES(TW_WRITE)
    writeWhite(element, "CorrelationTargetWhite", correlationTargetWhite);
    writeWhite(element, "JustCalibratedWhite", justCalibratedWhite);
    TW_BASIC_DATA_AFTER_WHITES(TW_WRITE)
#undef TW_WRITE
    if (executorType.present) element.addChildElement("Executor").addChildElement("Type", executorType.value);
    return element;
}

}  // namespace tw
