/*
 * Tests that build settings from JSON text, write them below a bare ColorMode element and look the
 * results up by element path. Some also feed the written tree to the matching readers and compare
 * with the input, so a change of scale or spelling in a writer needs the same change in its
 * reader. Monitor support flags, front LUT precision and the capability entry are state outside
 * the document; a test sets them before the writer call whose output depends on them. Table-driven
 * tests reuse the one ColorMode element and empty it before each case.
 */
#include "xml/target_writers.h"

#include "xml/setting_readers.h"
#include "xml/xml_test.h"
#include "xml/xml_util.h"
#include "xml/xml_world_test.h"

namespace {

namespace xml = tw7::xml;
using xml_test::json;
using xml_test::sameJson;
using xml_test::text;

class TargetWriters : public xml_test::XmlWorld {
protected:
    // Owns each element the writers create, so raw element pointers are valid only while this
    // document lives and their branch has not been deleted.
    tinyxml2::XMLDocument doc_;
    // Parent handed to the writers. It stays linked into doc_, which frees it; tests delete its
    // children but not the element itself.
    tinyxml2::XMLElement* mode_ = nullptr;
    // GoogleTest builds a new fixture object for each test, so each starts with an empty
    // ColorMode. The base set-up has to run too, as it is overridden here.
    void SetUp() override {
        xml_test::XmlWorld::SetUp();
        mode_ = doc_.NewElement("ColorMode");
        doc_.InsertEndChild(mode_);
    }
    std::string const& serial() const { return monitor_test::kSerial; }
    std::string const& product() const { return monitor_test::kProduct; }
    // The text of a path of first children below the ColorMode element.
    std::string at(std::initializer_list<char const*> path, char const* attribute = nullptr) const {
        tinyxml2::XMLElement const* e = mode_;
        for (char const* name : path) {
            // Once a step finds nothing, e stays null for the remaining names, so a broken path
            // ends as absent instead of a null dereference.
            e = e ? e->FirstChildElement(name) : nullptr;
        }
        // A marker distinct from the empty string, so that a missing element and one with empty
        // text give different results.
        if (!e) return "<absent>";
        if (attribute) return xml::XmlUtil::toString(e->Attribute(attribute));
        return xml::XmlUtil::toString(xml::elementText(e));
    }
    // The element at the path below Target/TargetSetting, or null.
    tinyxml2::XMLElement const* inTargetSetting(std::initializer_list<char const*> path) const {
        tinyxml2::XMLElement const* e = mode_->FirstChildElement("Target");
        // Both levels are checked for null, so a writer that produced no Target gives null here
        // and the caller decides how to report it.
        e = e ? e->FirstChildElement("TargetSetting") : nullptr;
        for (char const* name : path) e = e ? e->FirstChildElement(name) : nullptr;
        return e;
    }
};

// Writes a Standard mode and reads it back. The fixed texts pin the stored scale, for example
// gamma 2.2 times 100 is "220", while the read-back shows that nothing is lost on the way.
TEST_F(TargetWriters, ParameterSettingRoundTrip) {
    pocketjson::Value const ts = json(R"({"modeType":"Standard","brightness":{"type":"Candela","value":120},
        "whitePoint":{"type":"Standard","value":"BT.709"},"gamma":{"type":"Gamma","value":2.2},
        "gamut":{"type":"Standard","value":"BT.2020","clipping":true},"advancedSettings":{"hue":0.5}})");
    xml::writeParameterSetting(serial(), product(), ts, mode_);
    EXPECT_EQ(at({"ParameterSetting", "WhitePoint", "Fixed"}), "REC709");
    EXPECT_EQ(at({"ParameterSetting", "Gamma", "Value"}), "220");
    EXPECT_EQ(at({"ParameterSetting", "Limited109Setting"}), "1");
    EXPECT_EQ(at({"ParameterSetting", "CustomContrastRatio"}), "<absent>");

    tinyxml2::XMLElement const* ps = mode_->FirstChildElement("ParameterSetting");
    pocketjson::Value back;
    xml::readParameterBrightness(ps, back);
    xml::readParameterWhitePoint(ps, back);
    xml::readParameterGamma(ps, back);
    xml::readParameterGamut(ps, back);
    // Only the four members that the readers above restore are compared; modeType and
    // advancedSettings are in the input but not expected back.
    for (char const* key : {"brightness", "whitePoint", "gamma", "gamut"})
        EXPECT_TRUE(sameJson(back[key], ts[key])) << key << " " << text(back[key]);
}

TEST_F(TargetWriters, ParameterSettingForms) {
    // No whitePoint and no clipping are given, and brightness carries a value its type does not
    // use, so this one setting covers both defaults and dropped members.
    xml::writeParameterSetting(serial(), product(), json(R"({"modeType":"SyncSignal","brightness":{"type":"SyncSignal","value":3},
        "gamma":{"type":"SyncSignal"},"gamut":{"type":"SyncSignal"}})"), mode_);
    EXPECT_EQ(at({"ParameterSetting", "Brightness"}, "Type"), "SyncSignal");
    // The 3 from the input is not stored: a SyncSignal brightness keeps its type alone.
    EXPECT_EQ(at({"ParameterSetting", "Brightness", "Value"}), "<absent>");
    // The WhitePoint element is written even without a whitePoint member; otherwise the lookup
    // would return "<absent>" rather than an empty type.
    EXPECT_EQ(at({"ParameterSetting", "WhitePoint"}, "Type"), "");
    EXPECT_EQ(at({"ParameterSetting", "Gamut", "Clipping"}), "0");
    EXPECT_EQ(at({"ParameterSetting", "Gamut", "Fixed"}), "<absent>");
    EXPECT_EQ(at({"ParameterSetting", "Limited109Setting"}), "<absent>");

    // Gains are stored times 1,000,000, so 0.9 becomes "900000". For Limited109Setting, 2.7 gives
    // "1" even as text, while 2.71, 1.59 and the boolean true give "0". The path lists point to
    // arrays that live as long as this table, so a Case must not be copied out to outlive it.
    struct Case {
        char const* setting;
        std::initializer_list<char const*> path;
        char const* text;
    } const cases[] = {
        {R"({"whitePoint":{"type":"User","value":{"red":0.95,"green":1,"blue":0.9}}})", {"WhitePoint", "BGain"}, "900000"},
        {R"({"whitePoint":{"type":"Temperature","value":6500}})", {"WhitePoint", "Temperature"}, "6500"},
        {R"({"gamma":{"type":"Standard","value":"PQ","pqClipping":300}})", {"Gamma", "PQHLGClipping"}, "PQ_300"},
        {R"({"gamma":{"type":"Standard","value":"HLG"}})", {"Gamma", "PQHLGClipping"}, "HLG_Off"},
        {R"({"gamma":{"type":"Standard","value":"HLG","hlgClipping":true}})", {"Gamma", "PQHLGClipping"}, "HLG_On"},
        {R"({"gamut":{"type":"Standard","value":""}})", {"Gamut", "Fixed"}, "Native"},
        {R"({"gamut":{"type":"Native"}})", {"Gamut", "Fixed"}, "Native"},
        {R"({"modeType":"Standard","gamma":{"type":"Gamma","value":2.71}})", {"Limited109Setting"}, "0"},
        {R"({"modeType":"Standard","gamma":{"type":"Gamma","value":"2.7"}})", {"Limited109Setting"}, "1"},
        {R"({"modeType":"Standard","gamma":{"type":"Gamma","value":1.59}})", {"Limited109Setting"}, "0"},
        {R"({"modeType":"Standard","gamma":{"type":"Gamma","value":true}})", {"Limited109Setting"}, "0"},
    };
    for (auto const& c : cases) {
        // Lookups take the first matching child, so output left from the previous case would be
        // found instead of the new one. This also frees those elements, and pointers to them must
        // not be kept.
        mode_->DeleteChildren();
        xml::writeParameterSetting(serial(), product(), json(c.setting), mode_);
        std::vector<char const*> path{"ParameterSetting"};
        path.insert(path.end(), c.path);
        tinyxml2::XMLElement const* e = mode_;
        for (char const* name : path) e = e ? e->FirstChildElement(name) : nullptr;
        // A missing element ends the whole test here, since the next line needs e; a wrong text
        // only marks a failure and lets the other cases run.
        ASSERT_NE(e, nullptr) << c.setting;
        EXPECT_EQ(xml::XmlUtil::toString(xml::elementText(e)), c.text) << c.setting;
    }
    // Without the mode interface a standard is stored as "Standard".
    mode_->DeleteChildren();
    xml::writeParameterSetting("none", "none", json(R"({"whitePoint":{"type":"Standard","value":"BT.709"}})"), mode_);
    // The same white point gives "REC709" for the fixture's monitor, so the difference comes from
    // the serial and product alone.
    EXPECT_EQ(at({"ParameterSetting", "WhitePoint", "Fixed"}), "Standard");
}

// What the monitor, its capability entry and the standard values decide.
TEST_F(TargetWriters, MonitorDependentForms) {
    // Custom contrast ratio: Standard modes of a supporting monitor only.
    pocketjson::Value const standardMode = json(R"({"modeType":"Standard","customContrast":{"enable":true,"contrastRatio":500}})");
    xml::writeParameterSetting(serial(), product(), standardMode, mode_);
    EXPECT_EQ(at({"ParameterSetting", "CustomContrastRatio"}), "<absent>");
    // Has to follow the check above, which needs the monitor still without support. The cases
    // below rely on the flag staying set.
    ASSERT_EQ(tws_set_supported(serial().c_str(), product().c_str(), "CustomContrastRatio", 1), 0);
    // An enabled ratio of 500 is stored as "500_1", a disabled one as "Off". The SyncSignal row
    // has the same contrast as the first, so only its mode type can be what suppresses the
    // element.
    struct Contrast {
        char const* setting;
        char const* text;
    } const contrasts[] = {
        {R"({"modeType":"Standard","customContrast":{"enable":true,"contrastRatio":500}})", "500_1"},
        {R"({"modeType":"Standard","customContrast":{"enable":false}})", "Off"},
        {R"({"modeType":"SyncSignal","customContrast":{"enable":true,"contrastRatio":500}})", "<absent>"},
    };
    for (auto const& c : contrasts) {
        mode_->DeleteChildren();
        xml::writeParameterSetting(serial(), product(), json(c.setting), mode_);
        EXPECT_EQ(at({"ParameterSetting", "CustomContrastRatio"}), c.text) << c.setting;
        pocketjson::Value back;
        xml::readCustomContrastRatio(mode_->FirstChildElement("ParameterSetting"), back);
        // The SyncSignal case has customContrast in its input but nothing stored, so there is
        // nothing to read back and compare.
        if (std::string(c.text) != "<absent>") {
            EXPECT_TRUE(sameJson(back["customContrast"], json(c.setting)["customContrast"])) << text(back);
        }
    }

    // Standard tone curves, white points and primaries from the standard values; LUT names from the
    // front-LUT precision; the HLG system gamma for products supporting HDR.
    writeCapability(R"({"TW3240H": {"supportsHDR": true}})");
    // Precision decides both the LUT element's name and its full scale: 32 gives Lut32 and
    // 4294967295, 24 gives Lut24 and 16777215, 16 gives Lut and 65535. At 32 bits, 0.5 times
    // 4294967295 is 2147483647.5, rounded to 2147483648. Chromaticities are stored times 10000, so
    // 0.68 becomes "6800".
    struct Case {
        std::vector<double> precision;  // empty: the query fails
        char const* setting;
        std::initializer_list<char const*> path;
        char const* attribute;
        char const* text;
    } const cases[] = {
        {{}, R"({"gamma":{"type":"Standard","value":"sRGB"}})", {"Gamma", "Red"}, "Type", "Standard"},
        {{}, R"({"gamma":{"type":"Standard","value":"sRGB"}})", {"Gamma", "Blue", "Standard"}, nullptr, "sRGB"},
        {{}, R"({"gamma":{"type":"Standard","value":"BT.709"}})", {"Gamma", "Green", "Formula"}, nullptr, "240"},
        {{}, R"({"gamma":{"type":"Standard","value":"BT.709","hlgSystemGamma":1.2}})", {"Gamma", "HLGSystemGamma"},
         nullptr, "120"},
        {{}, R"({"whitePoint":{"type":"Standard","value":"DCI-P3"}})", {"WhitePoint", "x"}, nullptr, "3140"},
        {{}, R"({"whitePoint":{"type":"Standard","value":"DCI-P3"}})", {"WhitePoint", "y"}, nullptr, "3510"},
        {{}, R"({"gamut":{"type":"Standard","value":"DCI-P3"}})", {"Gamut", "Red", "x"}, nullptr, "6800"},
        {{}, R"({"gamut":{"type":"Standard","value":"DCI-P3"}})", {"Gamut", "Green", "y"}, nullptr, "6900"},
        {{32}, R"({"gamma":{"type":"LUT","value":[0,0.5,1]}})", {"Gamma", "Red", "Lut32"}, nullptr,
         "0|2147483648|4294967295"},
        {{32}, R"({"gamma":{"type":"LUT","value":[0,0.5,1]}})", {"GammaV7"}, "Type", "Lut32"},
        {{24}, R"({"gamma":{"type":"LUT","value":[0,1]}})", {"Gamma", "Green", "Lut24"}, nullptr, "0|16777215"},
        {{16}, R"({"gamma":{"type":"LUT","value":[0,1]}})", {"Gamma", "Green", "Lut"}, nullptr, "0|65535"},
    };
    for (auto const& c : cases) {
        mode_->DeleteChildren();
        // Set for each case, including the failing query, so that no case inherits the precision
        // of the one before. It must precede writeTarget, which uses it.
        monitor_test::setSetting(serial(), product(), "frontLutPrecision", c.precision);
        xml::writeTarget(serial(), product(), json(c.setting), mode_);
        tinyxml2::XMLElement const* e = inTargetSetting(c.path);
        ASSERT_NE(e, nullptr) << c.setting;
        // A case with an attribute name checks that attribute; with null it checks the element's
        // text.
        EXPECT_EQ(xml::XmlUtil::toString(c.attribute ? e->Attribute(c.attribute) : xml::elementText(e)), c.text)
            << c.setting;
    }
    // A product without the flag writes no HLG system gamma.
    writeCapability(R"({"TW3240H": {}})");
    mode_->DeleteChildren();
    xml::writeTarget(serial(), product(), json(R"({"gamma":{"type":"Gamma","value":2.2}})"), mode_);
    EXPECT_EQ(at({"Target", "TargetSetting", "Gamma", "HLGSystemGamma"}), "<absent>");
}

TEST_F(TargetWriters, NullCalibrationTarget) {
    xml::writeTarget("none", "none", pocketjson::Value(), mode_);
    // Compares the entire printed document, so element order, attributes and defaults are all
    // pinned. A deliberate change to any default of the target writers needs the fixture updated
    // as well.
    EXPECT_EQ(xml::printDocument(doc_), xml_test::fixture("target_null.xml"));
}

TEST_F(TargetWriters, CalibrationTargetRoundTrip) {
    pocketjson::Value const ts = json(R"({"modeType":"Calibration","brightness":{"type":"Candela","value":120},
        "blackLevel":{"type":"XYZ","value":{"XYZ":{"X":0.1,"Y":0.2,"Z":0.3}}},
        "whitePoint":{"type":"Coordinate","value":{"XYZ":{"x":0.3127,"y":0.329}}},
        "gamma":{"type":"Gamma","value":2.2},
        "gamut":{"type":"Coordinate","value":{"red":{"XYZ":{"x":0.68,"y":0.32}},"green":{"XYZ":{"x":0.265,"y":0.69}},
                 "blue":{"XYZ":{"x":0.15,"y":0.06}}},"clipping":true},
        "calibrationPolicy":"GrayBalance","optimizeForLimited109":"true"})");
    // XYZ black levels are stored times 1,000,000, so 0.1 becomes 100000, and the three parts are
    // joined with "|".
    xml::writeTarget(serial(), product(), ts, mode_);
    EXPECT_EQ(at({"Target", "TargetSetting", "BlackLevel", "Value"}), "100000|200000|300000");
    EXPECT_EQ(at({"Target", "TargetSetting", "Gamut", "Red", "x"}), "6800");
    // The policy is stored as a number: GrayBalance is "2", and CalibrationLeaves expects "1" for
    // Standard.
    EXPECT_EQ(at({"Target", "TargetSetting", "GrayBalance", "Type"}), "2");

    tinyxml2::XMLElement const* setting = mode_->FirstChildElement("Target")->FirstChildElement("TargetSetting");
    pocketjson::Value back;
    // The braced list compiles only if all the readers have the same function type. They fill one
    // shared value, so a reader that disturbed another's member would fail the comparison below.
    for (auto read : {xml::readBrightness, xml::readBlackLevel, xml::readWhitePoint, xml::readGamma, xml::readGamut,
                      xml::readGrayBalance, xml::readOptimizeForLimited109})
        read(setting, back);
    pocketjson::Value expected = ts;
    // None of the readers called above restores the mode type, so it is taken out of the expected
    // value.
    expected.erase("modeType");
    // The input holds the text "true", but the flag comes back as a boolean; this is the one
    // member whose type changes on the round trip.
    expected["optimizeForLimited109"] = true;
    EXPECT_TRUE(sameJson(back, expected)) << text(back);
}

TEST_F(TargetWriters, CalibrationLeaves) {
    // Candela black levels are stored times 10 and halves round away from zero: 0.25 gives 2.5 and
    // then "3", -0.25 gives "-3", and 0.04 gives 0.4 and then "0". An unlisted standard name is no
    // error: its white point or gamut coordinates become "0" and its gamma formula "-100". The V7
    // elements keep the standard's name as given.
    struct Case {
        char const* setting;
        std::initializer_list<char const*> path;
        char const* text;
    } const cases[] = {
        {R"({"brightness":{"type":"Candela","value":120.5}})", {"Brightness", "Value"}, "121"},
        {R"({"brightness":{"type":"Candela","value":"120"}})", {"Brightness", "Value"}, "120"},
        {R"({"blackLevel":{"type":"Candela","value":0.25}})", {"BlackLevel", "Value"}, "3"},
        {R"({"blackLevel":{"type":"Candela","value":-0.25}})", {"BlackLevel", "Value"}, "-3"},
        {R"({"blackLevel":{"type":"Candela","value":0.04}})", {"BlackLevel", "Value"}, "0"},
        {R"({"blackLevel":{"type":"XYZ","value":{}}})", {"BlackLevel", "Value"}, ""},
        {R"({"whitePoint":{"type":"Standard","value":"D65_CRT"}})", {"WhitePointV7", "Standard"}, "D65_CRT"},
        {R"({"whitePoint":{"type":"Temperature","value":"6500"}})", {"WhitePoint", "Temperature"}, "6500"},
        {R"({"whitePoint":{"type":"Coordinate","value":{"XYZ":{"x":0.31271,"y":0.32902}}}})", {"WhitePoint", "y"}, "3290"},
        {R"({"whitePoint":{"type":"Standard","value":"unknown"}})", {"WhitePoint", "x"}, "0"},
        {R"({"gamma":{"type":"Gamma","value":1.8}})", {"Gamma", "Blue", "Formula"}, "180"},
        {R"({"gamma":{"type":"Standard","value":"PQ","pqClipping":"Auto"}})", {"Gamma", "PQHLGClipping"}, "PQ_Auto"},
        {R"({"gamma":{"type":"Standard","value":"PQ"}})", {"Gamma", "PQHLGClipping"}, "<absent>"},
        {R"({"gamma":{"type":"Standard","value":"unlisted"}})", {"Gamma", "Red", "Formula"}, "-100"},
        {R"({"gamma":{"type":"LUT","value":[0,0.5,1]}})", {"Gamma", "Green", "Lut"}, "0|32768|65535"},
        {R"({"gamma":{"type":"LUT","value":[],"importedLutFile":{"fileName":"a.csv"}}})",
         {"Gamma", "ImportedLutFile", "FileName"}, "a.csv"},
        {R"({"gamut":{"type":"Standard","value":"unlisted"}})", {"Gamut", "Green", "y"}, "0"},
        {R"({"gamut":{"type":"Standard","value":"DCI"}})", {"GamutV7", "Standard"}, "DCI"},
        {R"({"calibrationPolicy":"Standard"})", {"GrayBalance", "Type"}, "1"},
        {R"({"optimizeForLimited109":1})", {"OptimizeForLimited109"}, "true"},
        {R"({"optimizeForLimited109":"yes"})", {"OptimizeForLimited109"}, "false"},
    };
    for (auto const& c : cases) {
        mode_->DeleteChildren();
        xml::writeTarget(serial(), product(), json(c.setting), mode_);
        tinyxml2::XMLElement const* e = inTargetSetting(c.path);
        // Absence is a valid result here, as for PQ without pqClipping, so a null element becomes
        // "<absent>" instead of ending the test.
        EXPECT_EQ(e ? xml::XmlUtil::toString(xml::elementText(e)) : "<absent>", c.text) << c.setting;
    }
    // Native gamuts and unusable primaries store no coordinates.
    for (char const* gamut : {R"({"type":"Native","value":{"red":{"XYZ":{"x":1,"y":1}}}})",
                              R"({"type":"Custom","value":{"red":{"XYZ":{"x":0.6,"y":0.3}},"green":{"XYZ":{"x":0.3,"y":0.6}},"blue":{"XYZ":{"x":0.15,"y":"a"}}}})",
                              R"({"type":"Custom","value":{"red":{"XYZ":{"x":0.6,"y":0.3}},"green":{"XYZ":{"x":0.3,"y":0.6}},"blue":{"XYZ":{"x":0.15,"y":0}}}})"}) {
        mode_->DeleteChildren();
        pocketjson::Value ts;
        ts["gamut"] = json(gamut);
        xml::writeTarget(serial(), product(), ts, mode_);
        // The Gamut element itself is missing, unlike an unlisted standard gamut, which keeps the
        // element with zero coordinates.
        EXPECT_EQ(at({"Target", "TargetSetting", "Gamut"}), "<absent>") << gamut;
    }
    // The text "0.64" and the boolean true both count as positive numbers, whereas "a" and 0 in
    // the cases above make the primaries unusable.
    EXPECT_TRUE(xml::hasPositivePrimaries(json(
        R"({"red":{"XYZ":{"x":"0.64","y":0.33}},"green":{"XYZ":{"x":0.3,"y":0.6}},"blue":{"XYZ":{"x":0.15,"y":true}}})")));
    // A string is not rejected: its three characters give three entries, each stored as 0.
    EXPECT_EQ(xml::lutValuesToText(json(R"("abc")"), 65535), "0|0|0");
    EXPECT_EQ(xml::standardNameToXml(json(R"("BT.2020")")), "REC2020");
    // Without the dot the prefix does not match, so the name passes through unchanged.
    EXPECT_EQ(xml::standardNameToXml(json(R"("BT")")), "BT");
}

}  // namespace
