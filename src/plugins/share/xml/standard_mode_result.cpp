/*
 * Moves a calibration result between JSON and XML, and stores a sensor's correlation data as XML.
 * Writing adds the wrapping element first and then whichever parts the request holds, so an
 * element with nothing but its version is a normal outcome. Reading is stricter: it gathers
 * everything in a local value and hands it over only once basic data and at least four patches
 * were found, so a result that was written need not read back. The correlation comes from a sensor
 * handle that is opened, queried and closed within one call.
 */
#include "xml/standard_mode_result.h"

#include <cstring>

#include <libgaugedevice.h>

#include "monitor/date_readers.h"
#include "monitor/mmc.h"

#include "xml/basic_data.h"
#include "xml/measurements.h"
#include "xml/xml_util.h"

namespace tw7 {

pocketjson::Value correlationInfoFromDescription(GDCorrelationDataDescription const& description,
                                                 int32_t correlationID, int32_t matrixID) {
    DateTimeRecord date;
    date.year = description.year;
    date.month = description.month;
    date.day = description.day;
    date.hour = description.hour;
    date.minute = description.minute;
    char const* serial = description.referenceSerial;
    pocketjson::Value info;
    info["referenceColorSensorID"] = description.referenceDeviceID;
    // The bound is the size of the field itself; sizeof on `serial` would give the size of a
    // pointer. A serial that fills the field without a terminating zero is cut at its end.
    info["referenceColorSensorSerial"] = std::string(serial, strnlen(serial, sizeof description.referenceSerial));
    info["colorSensorCorrelationDate"] = formatDateTime(date);
    // The library hands the identifiers over as signed words; they are unsigned.
    info["colorSensorCorrelationID"] = static_cast<uint32_t>(correlationID);
    // The cast keeps the bits, so a matrix ID of -1 comes out as 4294967295.
    info["colorSensorCorrelationMatrixID"] = static_cast<uint32_t>(matrixID);
    return info;
}

pocketjson::Value readSensorCorrelationInfo(std::string const& serial, std::string const& product) {
    // Neither status is looked at: a monitor without a sensor leaves a null
    // handle, which the correlation query refuses.
    void* hid = nullptr;
    MmCtrlGetHIDHandle(serial.c_str(), product.c_str(), &hid);
    GDHandle device = nullptr;
    GDOpenWithHIDHandle(hid, &device);
    GDCorrelationDataDescription description;
    // A field the query leaves alone then reads as 0 or as an empty text, not as stack contents.
    std::memset(&description, 0, sizeof description);
    int32_t correlationID = 0, matrixID = 0;
    MmError const status = GDGetCurrentCorrelationDataDescAndID(device, &description, &correlationID, &matrixID);
    // Closed before the status is examined, so the early return below does not leak the handle.
    GDClose(&device);
    if (status < 0) return {};
    return correlationInfoFromDescription(description, correlationID, matrixID);
}

}  // namespace tw7

namespace tw7::xml {

void writeStandardModeResult(pocketjson::Value const& request, tinyxml2::XMLElement* root) {
    tinyxml2::XMLElement* element = addTextElement(root, "StandardModeResult", "");
    setVersion(element, 3, 1);
    // The bare element stays in the document; the reader finds no `BasicData` in it and returns no
    // result.
    if (!request.hasKey("standardModeCalibrationResult")) return;
    pocketjson::Value const& result = request["standardModeCalibrationResult"];
    // Only with patches: an empty container is not read back.
    if (result["measurementData"].isArray() && result["measurementData"].size() > 0)
        writeMeasurementData(result["measurementData"], element);
    // The reader gives null for a missing element: null writes none, so what
    // was read is stored alike.
    if (result.hasKey("measurementDataSecondary") && !result["measurementDataSecondary"].isNull()) {
        tinyxml2::XMLElement* secondary = addTextElement(element, "MeasurementDataSecondary", "");
        setVersion(secondary, 3, 1);
        writeMeasurements(result["measurementDataSecondary"], secondary);
    }
    // Stored in hundredths: 1.234 becomes 123 and reads back as 1.23. A 0 is written too, but the
    // reader skips it.
    if (result.hasKey("maxWhite"))
        addIntElement(element, "MaxWhite",
                      static_cast<int32_t>(static_cast<uint32_t>(roundToInt64(result["maxWhite"].toDouble(0.0) * 100.0))));
    if (result.hasKey("basicData")) writeBasicData(result, request["sensorList"], element, false);
}

void writeCorrelationInfo(std::string const& serial, std::string const& product, tinyxml2::XMLElement* root) {
    tinyxml2::XMLElement* element = addTextElement(root, "CorrelationInfo", "");
    setVersion(element, 3, 0);
    pocketjson::Value const info = tw7::readSensorCorrelationInfo(serial, product);
    // The element and its version are already in place, so a failed query leaves an empty
    // `CorrelationInfo`.
    if (info.isNull()) return;
    addIntElement(element, "ReferenceSensorID", info["referenceColorSensorID"].toInt(0));
    addTextElement(element, "ReferenceSensorSerial", info["referenceColorSensorSerial"].toString(""));
    addTextElement(element, "CorrelationDate", info["colorSensorCorrelationDate"].toString(""));
}

void readMeasurementDataSecondary(tinyxml2::XMLElement const* secondary, pocketjson::Value& result) {
    tinyxml2::XMLElement const* first = secondary ? secondary->FirstChildElement("Measurements") : nullptr;
    // The member is set in either case: a missing element or one without `Measurements` stores
    // null.
    result["measurementDataSecondary"] = first ? readMeasurements(first) : pocketjson::Value();
}

// Assigns `result` in the last line only; every earlier return leaves the caller's value as it
// was.
void readStandardModeResult(tinyxml2::XMLElement const* root, pocketjson::Value& result) {
    tinyxml2::XMLElement const* element = root ? root->FirstChildElement("StandardModeResult") : nullptr;
    tinyxml2::XMLElement const* basic = element ? element->FirstChildElement("BasicData") : nullptr;
    if (!basic) return;
    pocketjson::Value out;
    out["type"] = "Calibration";
    readBasicData(basic, out);
    tinyxml2::XMLElement const* data = element->FirstChildElement("MeasurementData");
    if (!data) return;
    readMeasurementData(data, out);
    // With three patches the whole result is dropped, the basic data already read included.
    if (out["measurementData"].size() < 4) return;
    if (tinyxml2::XMLElement const* secondary = element->FirstChildElement("MeasurementDataSecondary"))
        readMeasurementDataSecondary(secondary, out);
    else
        out["measurementDataSecondary"] = pocketjson::Value();
    tinyxml2::XMLElement const* max = element->FirstChildElement("MaxWhite");
    // The writer uses `MaxWhite`, which wins when both spellings are present.
    if (!max) max = element->FirstChildElement("maxWhite");
    int value = 0;
    char const* text = elementText(max);
    // A text that is no integer, or a stored 0, gives no `maxWhite` member.
    if (text && tinyxml2::XMLUtil::ToInt(text, &value) && value != 0) out["maxWhite"] = value * 0.01;
    result = out;
}

}  // namespace tw7::xml
