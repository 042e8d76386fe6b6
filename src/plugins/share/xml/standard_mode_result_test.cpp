/*
 * Checks that a standard-mode result survives being written, printed, parsed and read back, and
 * that incomplete ones come back as null. Most checks go through one helper that uses separate
 * documents for writing and reading, so only what the printed text holds can reach the reader.
 * Handwritten XML covers forms the writer does not produce, and the correlation writer is checked
 * for a monitor that yields no data.
 */
#include "xml/standard_mode_result.h"

#include "xml/xml_test.h"
#include "xml/xml_util.h"

namespace {

namespace xml = tw7::xml;
using xml_test::errorText;
using xml_test::json;
using xml_test::text;

// Four patches are the least the reader accepts; only the first one has an XYZ measurement.
char const* const kPatches = R"([{"RGB":{"R":1,"G":1,"B":1},"XYZ":{"X":95,"Y":100,"Z":108}},{"RGB":{"R":1,"G":0,"B":0}},
    {"RGB":{"R":0,"G":1,"B":0}},{"RGB":{"R":0,"G":0,"B":1}}])";

// Returns null when the reader rejects the stored form, because `result` starts as null and is
// then left alone. `printed`, if given, receives the XML text.
pocketjson::Value roundTrip(pocketjson::Value const& request, std::string* printed = nullptr) {
    tinyxml2::XMLDocument doc;
    tinyxml2::XMLElement* root = doc.NewElement("MonitorInfo");
    doc.InsertEndChild(root);
    xml::writeStandardModeResult(request, root);
    std::string const stored = xml::printDocument(doc);
    if (printed) *printed = stored;
    tinyxml2::XMLDocument back;
    back.Parse(stored.c_str());
    pocketjson::Value result;
    xml::readStandardModeResult(back.RootElement(), result);
    return result;
}

TEST(StandardModeResults, RoundTrip) {
    pocketjson::Value request;
    request["standardModeCalibrationResult"]["measurementData"] = json(kPatches);
    request["standardModeCalibrationResult"]["measurementDataSecondary"] = json(R"([{"RGB":{"R":0,"G":0,"B":0}}])");
    // 1.234 is stored as 123 hundredths, hence the 1.23 expected below.
    request["standardModeCalibrationResult"]["maxWhite"] = 1.234;
    request["standardModeCalibrationResult"]["basicData"] = json(R"({"monitorInformation":{"usageHours":5}})");
    pocketjson::Value const back = roundTrip(request);
    EXPECT_EQ(back["type"].toString(""), "Calibration");
    EXPECT_EQ(back["measurementData"].size(), 4u);
    EXPECT_EQ(back["measurementDataSecondary"].size(), 1u);
    EXPECT_DOUBLE_EQ(back["maxWhite"].toDouble(0), 1.23);
    EXPECT_EQ(back["basicData"]["monitorInformation"]["usageHours"].toInt(0), 5);

    // The request is reused: patches and basic data stay, so the result is still complete and only
    // these two members differ.
    request["standardModeCalibrationResult"]["maxWhite"] = 0;
    request["standardModeCalibrationResult"]["measurementDataSecondary"] = pocketjson::Value();
    std::string printed;
    pocketjson::Value const zero = roundTrip(request, &printed);
    EXPECT_FALSE(zero.hasKey("maxWhite"));
    EXPECT_TRUE(zero.hasKey("measurementDataSecondary"));
    EXPECT_TRUE(zero["measurementDataSecondary"].isNull());
    // Null is what a missing element reads as: none is written for it.
    EXPECT_EQ(printed.find("MeasurementDataSecondary"), std::string::npos);
}

TEST(StandardModeResults, IncompleteResultsReadAsNull) {
    EXPECT_TRUE(roundTrip(json("{}")).isNull());
    pocketjson::Value request;
    request["standardModeCalibrationResult"]["measurementData"] = json(kPatches);
    EXPECT_TRUE(roundTrip(request).isNull());  // no basic data
    request["standardModeCalibrationResult"]["basicData"] = json("{}");
    pocketjson::Value three = json(kPatches);
    // The first three patches only, one short of the reader's minimum, while the basic data is now
    // present.
    pocketjson::Value shortList(pocketjson::Type::Array);
    for (unsigned i = 0; i < 3; ++i) shortList.push_back(three[i]);
    request["standardModeCalibrationResult"]["measurementData"] = shortList;
    EXPECT_TRUE(roundTrip(request).isNull());

    tinyxml2::XMLDocument doc;
    // Uses the lower-case `maxWhite`, which the writer never produces; 150 hundredths give 1.5.
    // The four empty `Measurements` still count as patches.
    xml_test::parse(doc, "<MonitorInfo><StandardModeResult><BasicData><UsageHours>1</UsageHours><UsageMinutes>2</UsageMinutes>"
                         "<ColorSensorID>3</ColorSensorID><ColorSensorSerial/><ColorSensorCorrection>0</ColorSensorCorrection>"
                         "</BasicData><MeasurementData>"
                         "<Measurements/><Measurements/><Measurements/><Measurements/></MeasurementData>"
                             "<maxWhite>150</maxWhite></StandardModeResult></MonitorInfo>");
    pocketjson::Value result;
    xml::readStandardModeResult(doc.RootElement(), result);
    EXPECT_DOUBLE_EQ(result["maxWhite"].toDouble(0), 1.5);
    // There are no patches either, but the basic data is read first, so its error is the one that
    // surfaces.
    xml_test::parse(doc, "<MonitorInfo><StandardModeResult><BasicData/><MeasurementData/></StandardModeResult></MonitorInfo>");
    EXPECT_EQ(errorText([&] { xml::readStandardModeResult(doc.RootElement(), result); }),
              "500 XMLError: UsageHours node is not existed.");
}

TEST(StandardModeResults, CorrelationWithoutData) {
    tinyxml2::XMLDocument doc;
    tinyxml2::XMLElement* root = doc.NewElement("MonitorInfo");
    doc.InsertEndChild(root);
    xml::writeCorrelationInfo("none", "none", root);
    // The query's null result leaves the element with its version and no children.
    EXPECT_EQ(xml::printDocument(doc), "<MonitorInfo>\n  <CorrelationInfo Version=\"3\" MinorVersion=\"0\"/>\n</MonitorInfo>\n");
}

}  // namespace
