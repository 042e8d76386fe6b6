/*
 * Checks how a stored MonitorParameter element turns into JSON and how JSON turns back into the
 * element. The helpers build element text piece by piece, and read() parses it and returns the
 * monitorParameter object. The reader tests cover number scales, optional children and error
 * texts. The last test writes a full object, inspects the stored integers and reads the same
 * element again with two different monitors, because serial and product decide how HLG clipping is
 * handled.
 */
#include "xml/monitor_parameter.h"

#include "xml/xml_test.h"
#include "xml/xml_util.h"
#include "xml/xml_world_test.h"

namespace {

namespace xml = tw7::xml;
using xml_test::errorText;
using xml_test::json;
using xml_test::sameJson;
using xml_test::text;

// Joins count copies with bars between them and none at the end: list(3, "5") gives 5|5|5, and a
// count of 0 gives an empty string.
std::string list(int count, std::string const& value) {
    std::string out;
    for (int i = 0; i < count; ++i) out += (i ? "|" : "") + value;
    return out;
}

// A stored element with 256-entry LUTs, the children in the given form.
std::string element(std::string const& attributes, std::string const& luts, std::string const& extra = "",
                    std::string const& matrix = "1000000|0|0|0|1000000|0|0|0|1000000", std::string const& kind = "0") {
    std::string six;
    for (char const* c : {"Red", "Green", "Blue", "Cyan", "Magenta", "Yellow"})
        for (char const* g : {"Hue", "Saturation", "Lightness"}) six += std::string("<") + c + g + ">0</" + c + g + ">";
    return "<MonitorParameter " + attributes + "><Brightness>10</Brightness><Contrast>90</Contrast><isHDRLUT>" + kind +
           "</isHDRLUT>" + luts + six + "<RedGain>1000000</RedGain><GreenGain>0</GreenGain><BlueGain>0</BlueGain>" +
           "<EmulationMatrix>" + matrix + "</EmulationMatrix>" + extra + "</MonitorParameter>";
}

std::string luts(int red, int green, int blue, std::string const& value = "1000000") {
    return "<RedLUT>" + list(red, value) + "</RedLUT><GreenLUT>" + list(green, value) + "</GreenLUT><BlueLUT>" +
           list(blue, value) + "</BlueLUT>";
}

// Does not catch an error from the reader, so it suits input that should read; the error cases
// call the reader directly.
pocketjson::Value read(std::string const& xml, char const* serial = nullptr, char const* product = nullptr) {
    tinyxml2::XMLDocument doc;
    EXPECT_EQ(doc.Parse(xml.c_str()), tinyxml2::XML_SUCCESS);
    pocketjson::Value result;
    xml::readMonitorParameter(serial, product, *doc.RootElement(), result);
    return result["monitorParameter"];
}

TEST(MonitorParameterReader, Forms) {
    pocketjson::Value const mp = read(element("Version=\"4\" MinorVersion=\"1\"", luts(256, 256, 256)));
    EXPECT_EQ(mp["lut"]["red"].size(), 256u);
    EXPECT_EQ(mp["lut"]["blue"][255].toDouble(0), 1.0);
    EXPECT_EQ(mp["brightness"].toInt(0), 10);
    EXPECT_EQ(mp["gain"]["red"].toDouble(0), 1.0);
    // The fallback of -1 would show a missing key, so the 0 proves that the reader fills in this
    // setting when no child is stored.
    EXPECT_EQ(mp["limited109Setting"].toInt(-1), 0);
    EXPECT_FALSE(mp.hasKey("pqClippingLuminance"));
    EXPECT_FALSE(mp.hasKey("hlgClipping"));
    EXPECT_EQ(text(mp["emulationMatrix"]), text(json("[1.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,1.0]")));

    // Differing lengths: no LUT, the rest read.
    pocketjson::Value const mixed = read(element("", luts(256, 256, 1024)));
    EXPECT_TRUE(mixed["lut"].isNull());
    EXPECT_EQ(mixed["contrast"].toInt(0), 90);

    // Signed lists in old versions: -1 is out of range; unsigned ones fail on it as 0.
    EXPECT_EQ(read(element("Version=\"4\" MinorVersion=\"0\"", luts(256, 256, 256, "-1")))["lut"]["red"][0].toDouble(0), 32768.0);
    // One step above 1000000 is already out of range, and such an entry reads as the marker 32768
    // instead of raising an error.
    EXPECT_EQ(read(element("", luts(256, 256, 256, "1000001")))["lut"]["red"][0].toDouble(0), 32768.0);
    EXPECT_EQ(read(element("Version=\"5\"", luts(256, 256, 256, "-1")))["lut"]["red"][0].toDouble(-1), 0.0);
    // Kind 1 divides by a billion instead of a million: 500000000 reads as 0.5.
    EXPECT_EQ(read(element("", luts(256, 256, 256, "500000000"), "", "1|2|3|4|5|6|7|8|9", "1"))["lut"]["red"][0].toDouble(0), 0.5);
    // This entry is above 2147483647, so it does not fit a signed 32-bit number; version 5 with
    // kind 2 maps it to 1.0.
    EXPECT_EQ(read(element("Version=\"5\"", luts(256, 256, 256, "4290772992"), "", "1|2|3|4|5|6|7|8|9", "2"))["lut"]["red"][0].toDouble(0), 1.0);

    pocketjson::Value const extras = read(element("", luts(256, 256, 256),
        "<HLGClipping>1</HLGClipping><HLGSystemGamma>120</HLGSystemGamma><Limited109Setting>1</Limited109Setting>"
        "<PQClippingLuminance>1000</PQClippingLuminance>"));
    EXPECT_EQ(extras["hlgClipping"], pocketjson::Value(true));
    // Stored in hundredths: 120 reads as 1.2.
    EXPECT_DOUBLE_EQ(extras["hlgSystemGamma"].toDouble(0), 1.2);
    EXPECT_EQ(extras["limited109Setting"].toInt(0), 1);
    EXPECT_EQ(extras["pqClippingLuminance"].toInt(0), 1000);
    EXPECT_EQ(read(element("", luts(256, 256, 256), "<PQHLGClipping>true</PQHLGClipping>"))["hlgClipping"], pocketjson::Value(false));
}

TEST(MonitorParameterReader, Errors) {
    // The second case has two wrong lists and shows the order of the checks: green with 1023
    // entries is reported before blue with 255. The matrix needs exactly nine entries, as both
    // eight and ten fail. In the last case the unreadable entry is reported although the green and
    // blue lists are absent.
    struct Case {
        std::string xml;
        char const* error;
    } const cases[] = {
        {element("", luts(255, 256, 256)), "Invalid format red LUT data."},
        {element("", luts(256, 1023, 255)), "Invalid format green LUT data."},
        {element("", luts(256, 256, 255)), "Invalid format blue LUT data."},
        {element("", luts(256, 256, 256), "", "1|2|3|4|5|6|7|8"), "Invalid format emulation matrix data."},
        {element("", luts(256, 256, 256), "", "1|2|3|4|5|6|7|8|9|10"), "Invalid format emulation matrix data."},
        {"<MonitorParameter/>", "Brightness node is not existed."},
        {element("", luts(256, 256, 256), "<HLGSystemGamma>x</HLGSystemGamma>"), "Cannot query int value from HLGSystemGamma text."},
        {element("", "<RedLUT>1|a</RedLUT>"), "String data format is invalid."},
    };
    for (auto const& c : cases) {
        tinyxml2::XMLDocument doc;
        ASSERT_EQ(doc.Parse(c.xml.c_str()), tinyxml2::XML_SUCCESS);
        // A value already in place must survive a failed read, so the reader may not touch this
        // key while it can still fail.
        pocketjson::Value result = json(R"({"monitorParameter":"kept"})");
        EXPECT_EQ(errorText([&] { xml::readMonitorParameter(nullptr, nullptr, *doc.RootElement(), result); }),
                  std::string("500 XMLError: ") + c.error);
        EXPECT_EQ(result["monitorParameter"].toString(""), "kept");
    }
}

using MonitorParameters = xml_test::XmlWorld;

TEST_F(MonitorParameters, WrittenAndReadBack) {
    tinyxml2::XMLDocument doc;
    tinyxml2::XMLElement* mode = doc.NewElement("ColorMode");
    doc.InsertEndChild(mode);
    // An empty object must give the fixture text, which pins down what the writer stores when
    // every key is missing.
    xml::writeMonitorParameter("none", "none", json("{}"), mode);
    EXPECT_EQ(xml::printDocument(doc), xml_test::fixture("monitor_parameter_empty.xml"));

    pocketjson::Value lut;
    for (int i = 0; i < 256; ++i)
        for (char const* c : {"red", "green", "blue"}) lut[c].push_back(pocketjson::Value(i == 7 ? 32768.0 : i / 255.0));
    pocketjson::Value mp = json(R"({"brightness":80,"contrast":95,"hlgClipping":true,"hlgSystemGamma":1.2,"pqClippingLuminance":1000,
        "hue":{"red":-1.234},"saturation":{"red":0.125},"lightness":{"yellow":0.5},"gain":{"red":0.9876543,"green":1,"blue":-0.0000005},
        "emulationMatrix":[1,0,0,0,1,0,0,0,1],"limited109Setting":1})");
    mp["lut"] = lut;
    // Without this, FirstChildElement below would find the element of the first write.
    mode->DeleteChildren();
    xml::writeMonitorParameter(monitor_test::kSerial.c_str(), monitor_test::kProduct.c_str(), mp, mode);
    tinyxml2::XMLElement const* e = mode->FirstChildElement("MonitorParameter");
    // Hue and saturation are stored in rounded hundredths: -1.234 becomes -123.4 and then -123.
    EXPECT_EQ(xml::XmlUtil::getIntValue("RedHue", e), -123);
    // 0.125 becomes 12.5 and then 13; as the -0.5 of BlueGain goes to -1, halves round away from
    // zero.
    EXPECT_EQ(xml::XmlUtil::getIntValue("RedSaturation", e), 13);
    EXPECT_EQ(xml::XmlUtil::getIntValue("RedGain", e), 987654);
    EXPECT_EQ(xml::XmlUtil::getIntValue("BlueGain", e), -1);
    EXPECT_EQ(xml::XmlUtil::getIntValue("PQHLGClipping", e), 1);
    EXPECT_EQ(xml::XmlUtil::getStringValue("EmulationMatrix", e), "1000000|0|0|0|1000000|0|0|0|1000000");
    // The marker at index 7 is stored as the largest signed 32-bit value, which is out of range
    // when read and so comes back as 32768.
    EXPECT_EQ(xml::XmlUtil::getUIntValues("RedLUT", e)[7], 2147483647u);

    pocketjson::Value result;
    xml::readMonitorParameter(monitor_test::kSerial.c_str(), monitor_test::kProduct.c_str(), *e, result);
    pocketjson::Value const& back = result["monitorParameter"];
    EXPECT_NEAR(back["lut"]["green"][128].toDouble(0), 128 / 255.0, 1e-6);
    EXPECT_EQ(back["lut"]["green"][7].toDouble(0), 32768.0);  // the marker is out of range: no value
    EXPECT_EQ(back["hlgClipping"], pocketjson::Value(true));
    EXPECT_DOUBLE_EQ(back["hlgSystemGamma"].toDouble(0), 1.2);
    // The third decimal was lost when -1.234 was stored as -123.
    EXPECT_DOUBLE_EQ(back["hue"]["red"].toDouble(0), -1.23);
    EXPECT_DOUBLE_EQ(back["lightness"]["yellow"].toDouble(0), 0.5);
    EXPECT_EQ(back["pqClippingLuminance"].toInt(0), 1000);

    // A monitor without HLG clipping reads no clipping, whichever child is stored.
    result = pocketjson::Value();
    // The result was emptied first so that keys of the earlier read cannot linger. Null serial and
    // product still gave hlgClipping in the Forms test, so null is not the same case as a monitor
    // without the feature.
    xml::readMonitorParameter("none", "none", *e, result);
    EXPECT_FALSE(result["monitorParameter"].hasKey("hlgClipping"));
    EXPECT_FALSE(result["monitorParameter"].hasKey("hlgSystemGamma"));

    EXPECT_EQ(xml::toFixedPointList(json("[0.5,-0.25,1]"), 1000000), "500000|-250000|1000000");
    EXPECT_EQ(xml::toFixedPointList(json("[]"), 1000000), "");
    // A string gives one zero for each of its two characters, not an error.
    EXPECT_EQ(xml::arrayToFixedPointText(json(R"("ab")"), 10), "0|0");
}

}  // namespace
