/*
 * Checks the reading side of the calibration results: a full fixture turned into modes, the rules
 * for the black flag and the date on single ColorMode elements, and the errors of broken
 * documents. Most cases go through readModes, which needs colour-mode settings before it accepts a
 * result, while the rule cases call readCalibrationResult directly on a bare element. Results are
 * compared as JSON text, so extra members show up too.
 */
#include "xml/calibration_results.h"

#include "xml/xml_test.h"
#include "xml/xml_util.h"

namespace {

namespace xml = tw7::xml;
using xml_test::errorText;
using xml_test::json;
using xml_test::text;

TEST(CalibrationResults, ReadFixture) {
    tinyxml2::XMLDocument doc;
    xml_test::parse(doc, xml_test::fixture("calibration_results.xml"));
    pocketjson::Value modes;
    xml::readModes(doc.RootElement(), modes);
    ASSERT_EQ(modes.size(), 3u);

    // The LUT of this mode falls back to "VerEvidLUT" and "Unknown". The exact text also shows
    // that an absent target and result are left out, not stored as null.
    EXPECT_EQ(text(modes[0]), R"({"emulation":{"lutIndex":3,"name":"Unknown","type":"VerEvidLUT"},"enabled":true,"name":"Std"})");
    EXPECT_EQ(text(modes[2]), R"({"enabled":true,"name":"Third"})");

    pocketjson::Value const& cal = modes[1];
    EXPECT_EQ(cal["enabled"], pocketjson::Value(false));
    EXPECT_EQ(cal["target"]["name"].toString(""), "T1");
    // The stored type "ICCProfile" reaches the page as "Profile".
    EXPECT_EQ(text(cal["emulation"]), R"({"lutIndex":4,"name":"Film","type":"Profile"})");
    pocketjson::Value const& r = cal["calibrationResult"];
    EXPECT_EQ(r["type"].toString(""), "Calibration");
    EXPECT_EQ(r["basicData"]["executedDate"].toString(""), "2026-12-01 10:00:00");
    EXPECT_NEAR(r["justCalibratedWhite"]["XYZ"]["x"].toDouble(0), 0.3127, 1e-4);
    EXPECT_EQ(r["measurementData"].size(), 2u);
    EXPECT_EQ(r["hasValidMeasuredBlackValue"], pocketjson::Value(false));  // "True" is not "true"
    EXPECT_EQ(r["monitorParameter"]["contrast"].toInt(0), 2);
}

TEST(CalibrationResults, BlackRuleAndDates) {
    // Each case checks a single member, which must be present even when its value is null. The
    // third one has a patch with a colour but no black, so the flag is false. Without any
    // measurements, measurementData is still there as null, and an empty CalibratedTime gives an
    // empty date instead of none.
    struct Case {
        char const* children;
        char const* member;
        char const* expected;
    } const cases[] = {
        {"<MeasurementData><Measurements><RGB>0|0|0</RGB><XYZ>0|0|0</XYZ></Measurements></MeasurementData>",
         "hasValidMeasuredBlackValue", "false"},
        {"<MeasurementData><Measurements><RGB>0|0|0</RGB><XYZ>1|2|3</XYZ></Measurements></MeasurementData>",
         "hasValidMeasuredBlackValue", "true"},
        {"<MeasurementData><Measurements><RGB>1|0|0</RGB><XYZ>1|2|3</XYZ></Measurements></MeasurementData>",
         "hasValidMeasuredBlackValue", "false"},
        {"", "measurementData", "null"},
        {"<CalibratedTime>2026-01-02</CalibratedTime>", "basicData", R"({"executedDate":"2026-01-02"})"},
        {"<CalibratedTime/>", "basicData", R"({"executedDate":""})"},
    };
    for (auto const& c : cases) {
        tinyxml2::XMLDocument doc;
        xml_test::parse(doc, std::string("<ColorMode>") + c.children + "</ColorMode>");
        pocketjson::Value result;
        // The serial and product are only passed on for a MonitorParameter element, which no case
        // contains, so any text does here.
        xml::readCalibrationResult("none", "none", doc.RootElement(), result);
        EXPECT_TRUE(result.hasKey(c.member)) << c.children;
        EXPECT_EQ(text(result[c.member]), c.expected) << c.children;
    }
    // A 0 is a value and counts, while a null does not. An array is no object, so it has no
    // members.
    EXPECT_TRUE(tw7::json::hasNonNullMember(json(R"({"a":0})"), "a"));
    EXPECT_FALSE(tw7::json::hasNonNullMember(json(R"({"a":null})"), "a"));
    EXPECT_FALSE(tw7::json::hasNonNullMember(json("[1]"), "a"));
}

// The messages come from several readers, and each has to pass through readModes unchanged.
TEST(CalibrationResults, Errors) {
    // Describes exactly one colour mode, so Index 0 has a slot and its content is read, while
    // every higher Index is skipped.
    std::string const settings =
        "<MonitorConfiguration><Model>P</Model><Serial>S</Serial><ColorModeSettings><ColorMode><Index>0</Index>"
        "<Name/><Availability>1</Availability></ColorMode></ColorModeSettings><KeyLock>0</KeyLock></MonitorConfiguration>";
    struct Case {
        std::string xml;
        char const* error;
    } const cases[] = {
        {"<MonitorInfo/>", "MonitorConfiguration node is not existed."},
        {"<MonitorInfo><MonitorConfiguration><Model>P</Model></MonitorConfiguration></MonitorInfo>", "Serial node is not existed."},
        {"<MonitorInfo>" + settings + "<CalibrationModeResult><ColorMode/></CalibrationModeResult></MonitorInfo>",
         "Index node is not existed."},
        {"<MonitorInfo>" + settings +
             "<CalibrationModeResult><ColorMode><Index>0</Index><EmulationLUT/></ColorMode></CalibrationModeResult></MonitorInfo>",
         "Index node is not existed."},
        {"<MonitorInfo>" + settings +
             "<CalibrationModeResult><ColorMode Type=\"Calibration\"><Index>0</Index><MeasurementData/></ColorMode>"
             "</CalibrationModeResult></MonitorInfo>",
         "Measurements node is not existed."},
        {"<MonitorInfo>" + settings +
             "<CalibrationModeResult><ColorMode Type=\"Calibration\"><Index>0</Index><BasicData/></ColorMode>"
             "</CalibrationModeResult></MonitorInfo>",
         "UsageHours node is not existed."},
    };
    // The first two documents fail in the configuration, before any result is looked at; the
    // others have valid settings and fail in the results.
    for (auto const& c : cases) {
        tinyxml2::XMLDocument doc;
        xml_test::parse(doc, c.xml);
        pocketjson::Value modes;
        EXPECT_EQ(errorText([&] { xml::readModes(doc.RootElement(), modes); }), std::string("500 XMLError: ") + c.error);
    }
    // Without colour-mode results the modes are the settings alone; results of a Standard mode are not read,
    // nor anything of a result beyond the colour-mode settings.
    tinyxml2::XMLDocument doc;
    // Each of these elements holds content that would throw if it were read, such as a BasicData
    // without UsageHours, so the absence of an exception is the proof that it was skipped. The
    // last Index is the largest a 32-bit int can hold.
    xml_test::parse(doc, "<MonitorInfo>" + settings +
                             "<CalibrationModeResult><ColorMode Type=\"Standard\"><Index>0</Index><BasicData/></ColorMode>"
                             "<ColorMode Type=\"Calibration\"><Index>1</Index><BasicData/><EmulationLUT/></ColorMode>"
                             "<ColorMode Type=\"Calibration\"><Index>2147483647</Index><MeasurementData/></ColorMode>"
                             "</CalibrationModeResult></MonitorInfo>");
    pocketjson::Value modes;
    xml::readModes(doc.RootElement(), modes);
    EXPECT_EQ(text(modes), R"([{"enabled":true,"name":""}])");
    // A negative position is no mode's.
    xml_test::parse(doc, "<MonitorInfo>" + settings +
                             "<CalibrationModeResult><ColorMode Type=\"Calibration\"><Index>-3</Index></ColorMode>"
                             "</CalibrationModeResult></MonitorInfo>");
    // The modes still hold the entry from the read before, which does no harm here as the refusal
    // comes before anything is appended.
    EXPECT_EQ(errorText([&] { xml::readModes(doc.RootElement(), modes); }),
              "500 XMLError: ColorMode.Index value is invalid.");
}

}  // namespace
