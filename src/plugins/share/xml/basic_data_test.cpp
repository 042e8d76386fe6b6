/*
 * Checks the reading and writing of the BasicData element in both directions. The reading tests
 * wrap child elements in a BasicData, parse it and compare the JSON that readBasicData stores
 * under "basicData", while the error cases also check that a failed read changes nothing. The
 * writing tests build a small document through WrittenBasicData and look at single child texts or
 * the printed whole. The last tests send written documents through text and back into the reader,
 * so that both sides have to agree on codes, units and number ranges.
 */
#include "xml/basic_data.h"

#include "xml/measurements.h"
#include "xml/xml_test.h"
#include "xml/xml_util.h"

namespace {

namespace xml = tw7::xml;
using xml_test::errorText;
using xml_test::json;
using xml_test::text;

// The fixture's required children, for documents that vary the rest.
std::string const kRequired =
    "<UsageHours>1</UsageHours><UsageMinutes>2</UsageMinutes><ColorSensorID>3</ColorSensorID>"
    "<ColorSensorSerial>S</ColorSensorSerial><ColorSensorCorrection>0</ColorSensorCorrection>";

// A text that does not parse is recorded by EXPECT_EQ and the function still goes on, since
// ASSERT_EQ cannot be used in a function that returns a value. The element belongs to the local
// document, so parsing and reading have to happen in one scope.
pocketjson::Value readDocument(std::string const& xml) {
    tinyxml2::XMLDocument doc;
    EXPECT_EQ(doc.Parse(xml.c_str()), tinyxml2::XML_SUCCESS);
    pocketjson::Value result;
    xml::readBasicData(doc.RootElement(), result);
    return result["basicData"];
}

pocketjson::Value read(std::string const& children) { return readDocument("<BasicData>" + children + "</BasicData>"); }

// The white is compared by its chromaticity with a tolerance, as x and y are computed decimals.
// Everything else is compared as one JSON text, so an unexpected extra member fails the test as
// surely as a missing one.
TEST(BasicData, Fixture) {
    pocketjson::Value const data = readDocument(xml_test::fixture("basic_data.xml"));
    pocketjson::Value const& white = data["sensorInformation"]["correlationTargetWhite"]["XYZ"];
    EXPECT_NEAR(white["x"].toDouble(0), 0.3127, 1e-4);
    EXPECT_NEAR(white["y"].toDouble(0), 0.3290, 1e-4);
    pocketjson::Value rest = data;
    // Taken out before the text comparison, where the last digits of a computed decimal would
    // decide the outcome.
    rest["sensorInformation"].erase("correlationTargetWhite");
    EXPECT_EQ(text(rest), text(json(R"({"executedDate":"2026-12-01 10:20:30",
        "executor":{"softwareVersion":"7.0.1","type":"TW"},
        "monitorInformation":{"evnPriority":"Uniformity","usageHours":1234,"usageMinutes":56},
        "sensorInformation":{"colorMatchingFunction":"","colorSensorCorrection":"MultiMonitorMatching",
          "colorSensorCorrelationDate":"2026-11-30","colorSensorCorrelationID":4,"colorSensorID":20,
          "colorSensorSerial":"GD-0042","compensationID":3,"compensationName":"","referenceColorSensorID":7,
          "referenceColorSensorSerial":""}})")));
}

// Covers the optional children one by one: kRequired alone gives the defaults, and each addition
// shows what a single element changes in the result.
TEST(BasicData, ExecutorAndSensorForms) {
    EXPECT_EQ(text(read(kRequired)["executor"]), R"({"type":"TW"})");
    // For the type "Monitor" the Software text is not reported, and an error code "0" stands in
    // the executor instead. The code is a string, not a number.
    EXPECT_EQ(text(read(kRequired + "<Executor><Type>Monitor</Type></Executor><Software>7</Software>")["executor"]),
              R"({"errorCode":"0","type":"Monitor"})");
    // An Executor without a Type counts as "TW", the same as no Executor at all, and here Software
    // does become softwareVersion.
    EXPECT_EQ(text(read(kRequired + "<Executor/><Software>7</Software>")["executor"]),
              R"({"softwareVersion":"7","type":"TW"})");

    // Codes 2 and 3 read as the same name, so a stored 3 can be told from a 2 only by the
    // compensation members. A code outside the list, such as 7, falls back to the name of code 0.
    struct Correction {
        char const* code;
        char const* name;
    } const corrections[] = {{"0", "ColorManagement"}, {"1", "MultiMonitorMatching"}, {"2", "NoCorrection"},
                             {"3", "NoCorrection"},    {"7", "ColorManagement"}};
    for (auto const& c : corrections) {
        std::string children = kRequired;
        // The 24 characters replaced are the 23 of the opening tag and the one digit "0" after it,
        // so the closing tag stays in place. A change to the value in kRequired has to keep this
        // text findable.
        children.replace(children.find("<ColorSensorCorrection>0"), 24, std::string("<ColorSensorCorrection>") + c.code);
        EXPECT_EQ(read(children)["sensorInformation"]["colorSensorCorrection"].toString(""), c.name) << c.code;
    }

    // No reference sensor: the correlation group is left out, whatever it holds.
    pocketjson::Value const noReference =
        read(kRequired + "<ReferenceColorSensorID>0</ReferenceColorSensorID><ReferenceColorSensorSerial>R"
                         "</ReferenceColorSensorSerial><ColorSensorCorrelationID>1</ColorSensorCorrelationID>"
                         "<CorrelationTargetWhite>0|0|0</CorrelationTargetWhite><ExCorrectionID>0</ExCorrectionID>"
                         "<EVNPriority>1</EVNPriority>");
    // An ExCorrectionID of 0 leaves out the compensation members just as a reference sensor of 0
    // leaves out the correlation group. The white 0|0|0 is therefore not in the result either.
    EXPECT_EQ(text(noReference["sensorInformation"]),
              R"({"colorSensorCorrection":"ColorManagement","colorSensorID":3,"colorSensorSerial":"S"})");
    EXPECT_EQ(noReference["monitorInformation"]["evnPriority"].toString(""), "Brightness");
    // An absent optional element leaves its member out, which differs from an empty text: the
    // fixture's result holds colorMatchingFunction as "".
    EXPECT_FALSE(read(kRequired)["monitorInformation"].hasKey("evnPriority"));
    EXPECT_FALSE(read(kRequired)["sensorInformation"].hasKey("colorMatchingFunction"));
}

// The cases show the order in which the reader looks for required children: usage hours, usage
// minutes, sensor ID, serial, correction. Each stops at the first one that fails, so a case needs
// only the children before it. An empty ColorSensorSerial is accepted, which is why that case
// fails on the correction after it.
TEST(BasicData, Errors) {
    struct Case {
        std::string children;
        char const* error;
    } const cases[] = {
        {"<UsageMinutes>2</UsageMinutes>", "UsageHours node is not existed."},
        {"<UsageHours>x</UsageHours>", "Cannot query int value from UsageHours text."},
        {"<UsageHours>1</UsageHours>", "UsageMinutes node is not existed."},
        {kRequired + "<EVNPriority>high</EVNPriority>", "Get EVN Priority."},
        {kRequired + "<EVNPriority/>", "Get EVN Priority."},
        {"<UsageHours>1</UsageHours><UsageMinutes>2</UsageMinutes>", "ColorSensorID node is not existed."},
        {"<UsageHours>1</UsageHours><UsageMinutes>2</UsageMinutes><ColorSensorID>3</ColorSensorID>",
         "ColorSensorSerial node is not existed."},
        {"<UsageHours>1</UsageHours><UsageMinutes>2</UsageMinutes><ColorSensorID>3</ColorSensorID>"
         "<ColorSensorSerial/>",
         "ColorSensorCorrection node is not existed."},
        {kRequired + "<CorrelationTargetWhite>1|a|3</CorrelationTargetWhite>", "String data format is invalid."},
        {kRequired + "<CorrelationTargetWhite>1|2</CorrelationTargetWhite>",
         "CorrelationTargetWhite text is not 3 '|' separated values."},
    };
    for (auto const& c : cases) {
        tinyxml2::XMLDocument doc;
        std::string const xml = "<BasicData>" + c.children + "</BasicData>";
        ASSERT_EQ(doc.Parse(xml.c_str()), tinyxml2::XML_SUCCESS);
        // The member starts as a plain string, so a reader that stored even one value before
        // failing would replace it and be noticed below.
        pocketjson::Value result = json(R"({"basicData":"kept"})");
        EXPECT_EQ(errorText([&] { xml::readBasicData(doc.RootElement(), result); }),
                  std::string("500 XMLError: ") + c.error)
            << c.children;
        EXPECT_EQ(result["basicData"].toString(""), "kept");
    }
}

}  // namespace

namespace {

// Holds a document with one BasicData written under a root element. The root points into doc and
// lives only as long as this object does.
struct WrittenBasicData {
    tinyxml2::XMLDocument doc;
    tinyxml2::XMLElement* root = nullptr;
    WrittenBasicData(pocketjson::Value const& result, pocketjson::Value const& sensors, bool limited109) {
        root = doc.NewElement("Result");
        doc.InsertEndChild(root);
        xml::writeBasicData(result, sensors, root, limited109);
    }
    tinyxml2::XMLElement const* basicData() const { return root->FirstChildElement("BasicData"); }
    // Tells an element that was not written, "<absent>", from one written without text, which
    // gives "". GetText returns null for an element without text, hence the inner check. The
    // writer must have appended a BasicData, as the pointer is used unchecked.
    std::string child(char const* name) const {
        tinyxml2::XMLElement const* e = basicData()->FirstChildElement(name);
        return e ? (e->GetText() ? e->GetText() : "") : "<absent>";
    }
};

// Two greys with different XYZ, so the white in the output shows which patch was picked. The first
// is full white; the second is the one expected when the limited-109 flag is set.
char const* const kPatches = R"({"measurementData":[
    {"RGB":{"R":1,"G":1,"B":1},"XYZ":{"X":95.04,"Y":100,"Z":108.88}},
    {"RGB":{"R":0.916911045943304,"G":0.916911045943304,"B":0.916911045943304},"XYZ":{"X":80,"Y":84,"Z":91}}]})";

// Shows where the white comes from: a stored one first, then a patch chosen by the flag, then
// nothing.
TEST(BasicDataWriter, Defaults) {
    WrittenBasicData const w(json(kPatches), json(R"({"0":"Built-in sensor"})"), false);
    EXPECT_EQ(xml::printDocument(w.doc), xml_test::fixture("basic_data_default.xml"));
    WrittenBasicData const limited(json(kPatches), pocketjson::Value(), true);
    // The white is stored in millionths as whole numbers: 80, 84 and 91 from the second patch
    // become 80000000, 84000000 and 91000000.
    EXPECT_EQ(limited.child("JustCalibratedWhite"), "80000000|84000000|91000000");
    EXPECT_EQ(limited.child("ColorSensorName"), "");
    // A stored white wins over the patches.
    pocketjson::Value withWhite = json(kPatches);
    // The flag is set here as well, to show that it has no say once a white is stored.
    withWhite["justCalibratedWhite"] = json(R"({"XYZ":{"X":1,"Y":2,"Z":3}})");
    EXPECT_EQ(WrittenBasicData(withWhite, {}, true).child("JustCalibratedWhite"), "1000000|2000000|3000000");
    // With neither a stored white nor patches the element is still written, only empty; a left-out
    // one would give "<absent>".
    EXPECT_EQ(WrittenBasicData(json("{}"), {}, false).child("JustCalibratedWhite"), "");
}

// Pins the numeric codes of the stored format, where a changed number would alter the meaning of
// documents already written.
TEST(BasicDataWriter, Codes) {
    // The presence of compensationID decides, not its value: a null still gives 3, and it comes
    // before the correction's name.
    EXPECT_EQ(xml::colorSensorCorrectionCode(json(R"({"compensationID":null,"colorSensorCorrection":"NoCorrection"})")), 3);
    EXPECT_EQ(xml::colorSensorCorrectionCode(json(R"({"colorSensorCorrection":"MultiMonitorMatching"})")), 1);
    EXPECT_EQ(xml::colorSensorCorrectionCode(json(R"({"colorSensorCorrection":"NoCorrection"})")), 2);
    EXPECT_EQ(xml::colorSensorCorrectionCode(json("null")), 0);
    EXPECT_EQ(xml::evnPriorityCode(json(R"({"evnPriority":"Uniformity"})")), 0);
    // The comparison is case-sensitive, so a differently spelt "uniformity" gets the code of all
    // other values.
    EXPECT_EQ(xml::evnPriorityCode(json(R"({"evnPriority":"uniformity"})")), 1);
    EXPECT_EQ(xml::evnPriorityCode(json(R"({"evnPriority":"Brightness"})")), 1);
}

// Writes a fully filled result, reads it back and expects the same members, apart from the
// adjustments made to expected below.
TEST(BasicDataWriter, RoundTrip) {
    pocketjson::Value const result = json(R"({"basicData":{
        "executedDate":"2026-12-01 10:20:30","executor":{"type":"TW"},
        "monitorInformation":{"usageHours":1234,"usageMinutes":56,"evnPriority":"Uniformity"},
        "sensorInformation":{"colorSensorID":20,"colorSensorSerial":"GD-0042","colorSensorCorrection":"NoCorrection",
          "colorMatchingFunction":"CIE2012","compensationID":9,"compensationName":"Ext",
          "referenceColorSensorID":-7,"colorSensorCorrelationID":4,"colorSensorCorrelationDate":"2026-11-30",
          "colorSensorCorrelationMatrixID":5,"referenceColorSensorSerial":"R-1",
          "correlationTargetWhite":{"XYZ":{"X":95.047,"Y":100,"Z":108.883}}}}})");
    // The sensor names are looked up by the ID written as a decimal string, negative ones
    // included: -7 finds "Reference".
    WrittenBasicData const w(result, json(R"({"20":"Built-in","-7":"Reference"})"), false);
    EXPECT_EQ(w.child("ReferenceColorSensorName"), "Reference");
    EXPECT_EQ(w.child("UseColorSensorCorrelationMatrix"), "true");
    // The input says "NoCorrection", yet compensationID 9 makes the code 3.
    EXPECT_EQ(w.child("ColorSensorCorrection"), "3");
    EXPECT_EQ(w.child("ExCorrectionName"), "Ext");

    tinyxml2::XMLDocument stored;
    // Going through printed text rather than handing over the element tree makes the test cover
    // the number formatting and the parsing too.
    xml_test::parse(stored, xml::printDocument(w.doc));
    pocketjson::Value back;
    xml::readBasicData(stored.RootElement()->FirstChildElement("BasicData"), back);
    pocketjson::Value expected = result["basicData"];
    // An empty Software (no framework loaded) is left out; code 3 reads back as no correction.
    expected["sensorInformation"]["colorSensorCorrection"] = "NoCorrection";
    pocketjson::Value& white = expected["sensorInformation"]["correlationTargetWhite"]["XYZ"];
    // The input has only X, Y and Z, while the reader also gives x and y, so they are added to the
    // expected side: x is 95.047 / (95.047 + 100 + 108.883), about 0.3127.
    tw7::json::completeXYZ(white);
    pocketjson::Value const& backWhite = back["basicData"]["sensorInformation"]["correlationTargetWhite"]["XYZ"];
    // The fallbacks 0 and 1 differ on purpose of the comparison: a member missing on both sides
    // fails instead of comparing as equal.
    for (char const* c : {"X", "Y", "Z", "x", "y"}) EXPECT_NEAR(backWhite[c].toDouble(0), white[c].toDouble(1), 1e-9) << c;
    expected["sensorInformation"].erase("correlationTargetWhite");
    back["basicData"]["sensorInformation"].erase("correlationTargetWhite");
    EXPECT_EQ(text(back["basicData"]), text(expected));
}

}  // namespace

// Correlation identifiers are unsigned words: the upper half of the range is
// written and read back whole, and a matrix there is still used.
TEST(BasicDataWriter, CorrelationIdentifiersAreUnsigned) {
    struct Case {
        char const* given;      // the JSON number the page or the flow gave
        uint32_t written;       // what the document holds
        char const* useMatrix;  // UseColorSensorCorrelationMatrix
    } const cases[] = {
        {"4", 4, "true"},
        {"2147483647", 2147483647u, "true"},
        {"2147483648", 2147483648u, "true"},
        {"4294967295", 4294967295u, "true"},
        {"-1", 4294967295u, "true"},  // a signed word of before keeps its bits
        {"0", 0, "false"},
        {"4294967296", 0, "false"},  // no 32-bit word
    };
    // The text in given is pasted into the JSON as a bare number, so values beyond 32 bits reach
    // the writer unchanged. The same number serves as correlation ID and matrix ID.
    for (auto const& c : cases) {
        SCOPED_TRACE(c.given);
        // The reference sensor ID must not be 0, or the reader would leave out the correlation
        // group and the checks on the way back would find nothing.
        pocketjson::Value const result = json(std::string(R"({"basicData":{"sensorInformation":{
            "referenceColorSensorID":23,"colorSensorCorrelationID":)") + c.given +
                                              R"(,"colorSensorCorrelationMatrixID":)" + c.given + "}}}");
        WrittenBasicData const w(result, {}, false);
        EXPECT_EQ(w.child("ColorSensorCorrelationID"), std::to_string(c.written));
        EXPECT_EQ(w.child("ColorSensorCorrelationMatrixID"), std::to_string(c.written));
        EXPECT_EQ(w.child("UseColorSensorCorrelationMatrix"), c.useMatrix);

        tinyxml2::XMLDocument stored;
        xml_test::parse(stored, xml::printDocument(w.doc));
        pocketjson::Value back;
        xml::readBasicData(stored.RootElement()->FirstChildElement("BasicData"), back);
        pocketjson::Value const& sensor = back["basicData"]["sensorInformation"];
        // Read as 64 bits, since 2147483648 and above do not fit a signed 32-bit int. The fallback
        // -1 equals no written value, so a missing member fails, and an identifier of 0 has to
        // come back as a 0 that is present.
        EXPECT_EQ(sensor["colorSensorCorrelationID"].toInt64(-1), int64_t(c.written));
        EXPECT_EQ(sensor["colorSensorCorrelationMatrixID"].toInt64(-1), int64_t(c.written));
    }
}
