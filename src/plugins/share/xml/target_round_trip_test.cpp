// Target settings written, printed, parsed and read back: every mode type and
// every white point, gamma and gamut kind give what was written, within the
// fixed-point factors, apart from the losses of the stored form.
#include <cmath>

#include "xml/advanced_settings.h"
#include "xml/profile_policy.h"
#include "xml/setting_readers.h"
#include "xml/target_writers.h"
#include "xml/xml_test.h"
#include "xml/xml_util.h"
#include "xml/xml_world_test.h"

namespace {

namespace xml = tw7::xml;
using xml_test::json;
using xml_test::sameJson;
using xml_test::text;

// Covers both signs, the ends -1 and 1, and values with four decimals such as 0.1235 and -0.0001.
char const* const kAdvanced = R"({"hue":0.1235,"saturation":-1,"blackLevel":{"red":-0.0001,"green":0.5,"blue":1},
  "sixColors":{"hue":{"red":0.25,"green":0,"blue":0,"cyan":0,"magenta":0,"yellow":-0.75},
               "saturation":{"red":0,"green":0,"blue":0,"cyan":0.5,"magenta":0,"yellow":0},
               "lightness":{"red":0,"green":0,"blue":0.1,"cyan":0,"magenta":0,"yellow":0}}})";

// Gives each test a monitor to write for and two round trips, one for each stored layout:
// `ParameterSetting` and `Target`. Each returns a JSON value built from nothing but the parsed
// text.
class TargetRoundTrip : public xml_test::XmlWorld {
protected:
    std::string const S = monitor_test::kSerial, P = monitor_test::kProduct;

    void SetUp() override {
        // The override replaces the base set-up, so that has to be called by hand.
        xml_test::XmlWorld::SetUp();
        // writeCustomContrastRatio writes nothing for a monitor without this support, and the
        // Standard cases could then not get their `customContrast` back.
        ASSERT_EQ(tws_set_supported(S.c_str(), P.c_str(), "CustomContrastRatio", 1), 0);
    }

    // Written under a `ColorMode`, printed and parsed again.
    template <typename Write>
    static tinyxml2::XMLElement const* stored(tinyxml2::XMLDocument& doc, Write const& write) {
        // Lives only until the text is printed. The returned element belongs to `doc` instead, so
        // the caller has to keep `doc` alive for as long as it uses the element.
        tinyxml2::XMLDocument written;
        tinyxml2::XMLElement* mode = written.NewElement("ColorMode");
        written.InsertEndChild(mode);
        write(mode);
        xml_test::parse(doc, xml::printDocument(written));
        return doc.RootElement();
    }

    // The mode type steers the writer but none of these readers restores it, so the caller must
    // take it out of what it expects.
    pocketjson::Value parameterRoundTrip(pocketjson::Value const& ts) {
        tinyxml2::XMLDocument doc;
        tinyxml2::XMLElement const* ps =
            stored(doc, [&](tinyxml2::XMLElement* m) { xml::writeParameterSetting(S, P, ts, m); })
                ->FirstChildElement("ParameterSetting");
        pocketjson::Value back;
        // The readers can stand in one list because they share a signature. Each gets the same
        // element and adds its own part to `back`.
        for (auto read : {xml::readParameterBrightness, xml::readParameterWhitePoint, xml::readParameterGamma,
                          xml::readParameterGamut, xml::readCustomContrastRatio, xml::readAdvancedSettings})
            read(ps, back);
        return back;
    }

    // The counterpart for `Target`, whose settings sit one level deeper, in `TargetSetting`. Black
    // level, gray balance and the Limited109 optimisation are read back only here, the custom
    // contrast ratio only in the other round trip.
    pocketjson::Value calibrationRoundTrip(pocketjson::Value const& ts) {
        tinyxml2::XMLDocument doc;
        tinyxml2::XMLElement const* setting =
            stored(doc, [&](tinyxml2::XMLElement* m) { xml::writeTarget(S, P, ts, m); })
                ->FirstChildElement("Target")
                ->FirstChildElement("TargetSetting");
        pocketjson::Value back;
        for (auto read : {xml::readBrightness, xml::readBlackLevel, xml::readWhitePoint, xml::readGamma, xml::readGamut,
                          xml::readGrayBalance, xml::readOptimizeForLimited109, xml::readAdvancedSettings})
            read(setting, back);
        return back;
    }
};

// A copy of the input with the given members replaced (null: removed);
// copies of JSON values share their members, hence the copy through text.
pocketjson::Value with(pocketjson::Value const& input, char const* changes) {
    pocketjson::Value value = json(text(input));
    pocketjson::Value const c = json(changes);
    // Members are replaced whole, without merging: a change that gives a new `gamma` drops every
    // member of the old one, such as its `value`.
    for (auto const& [key, member] : c.object()) {
        if (member.isNull()) value.erase(key);
        else value[key] = member;
    }
    return value;
}

TEST_F(TargetRoundTrip, StandardAndSyncSignalModes) {
    // With this flag writeGamma also hands the gamma to writeHlgSystemGamma; the HLG case needs
    // that to get its `hlgSystemGamma` of 1.2 back.
    writeCapability(R"({"TW3240H": {"supportsHDR": true}})");
    struct Case {
        char const* setting;
        char const* losses;  // what reads back otherwise
    } const cases[] = {
        {R"({"modeType":"Standard","brightness":{"type":"Candela","value":120},"whitePoint":{"type":"Temperature","value":6500},
            "gamma":{"type":"Gamma","value":2.2},"gamut":{"type":"Native","clipping":true},
            "customContrast":{"enable":true,"contrastRatio":1000}})",
         "{}"},
        {R"({"modeType":"Standard","brightness":{"type":"Percent","value":80},
            "whitePoint":{"type":"User","value":{"red":0.95,"green":1,"blue":0.9}},
            "gamma":{"type":"Standard","value":"PQ","pqClipping":1000},"gamut":{"type":"Standard","value":"BT.2020","clipping":false},
            "customContrast":{"enable":false}})",
         "{}"},
        {R"({"modeType":"Standard","brightness":{"type":"Candela","value":0},"whitePoint":{"type":"Standard","value":"BT.709"},
            "gamma":{"type":"Standard","value":"PQ","pqClipping":"Auto"},"gamut":{"type":"Standard","value":"DCI-P3","clipping":true},
            "customContrast":{"enable":true,"contrastRatio":2000}})",
         "{}"},
        {R"({"modeType":"Standard","brightness":{"type":"Candela","value":100},"whitePoint":{"type":"Native"},
            "gamma":{"type":"Standard","value":"HLG","hlgClipping":true,"hlgSystemGamma":1.2},
            "gamut":{"type":"Native","clipping":false},"customContrast":{"enable":true,"contrastRatio":500}})",
         "{}"},
        // A standard gamma other than PQ and HLG keeps no clipping or system gamma.
        {R"({"modeType":"Standard","brightness":{"type":"Candela","value":100},"whitePoint":{"type":"Native"},
            "gamma":{"type":"Standard","value":"BT.1886","hlgSystemGamma":1.2,"pqClipping":300},
            "gamut":{"type":"Native","clipping":false},"customContrast":{"enable":false}})",
         R"({"gamma":{"type":"Standard","value":"BT.1886"}})"},
        // SyncSignal modes keep no custom contrast ratio.
        {R"({"modeType":"SyncSignal","brightness":{"type":"SyncSignal"},"whitePoint":{"type":"Temperature","value":5000},
            "gamma":{"type":"SyncSignal"},"gamut":{"type":"SyncSignal","clipping":true},
            "customContrast":{"enable":true,"contrastRatio":500}})",
         R"({"customContrast":null})"},
        {R"({"modeType":"SyncSignal","brightness":{"type":"Percent","value":5},"whitePoint":{"type":"Standard","value":"D65"},
            "gamma":{"type":"Gamma","value":2.6},"gamut":{"type":"SyncSignal","clipping":false}})",
         "{}"},
    };
    for (auto const& c : cases) {
        pocketjson::Value ts = json(c.setting);
        // The same advanced settings go with every case, so each mode type is also checked for
        // keeping them.
        ts["advancedSettings"] = json(kAdvanced);
        // The expectation is the input without its mode type, then changed by the losses: "{}"
        // changes nothing, while {"customContrast":null} removes that member.
        pocketjson::Value const expected = with(with(ts, R"({"modeType":null})"), c.losses);
        pocketjson::Value const back = parameterRoundTrip(ts);
        EXPECT_TRUE(sameJson(back, expected)) << c.setting << "\n" << text(back);
    }

    // Written for a product without HDR, an HLG gamma reads back without a system gamma.
    writeCapability(R"({"TW3240H": {}})");
    pocketjson::Value const back = parameterRoundTrip(
        json(R"({"modeType":"Standard","brightness":{"type":"Percent","value":50},"whitePoint":{"type":"Native"},
                 "gamma":{"type":"Standard","value":"HLG","hlgClipping":false,"hlgSystemGamma":1.2}})"));
    // Only the system gamma hangs on the HDR capability; the clipping is stored without it, so
    // `hlgClipping` is still there. The comparison is by exact text, with the members in
    // alphabetical order.
    EXPECT_EQ(text(back["gamma"]), R"({"hlgClipping":false,"type":"Standard","value":"HLG"})");
}

TEST_F(TargetRoundTrip, CalibrationModes) {
    writeCapability(R"({"TW3240H": {"supportsHDR": true}})");
    // A complete setting to start from. Each case replaces only the members it is about, and all
    // the others still have to read back unchanged beside them.
    char const* const base = R"({"brightness":{"type":"Candela","value":120},"blackLevel":{"type":"Candela","value":0.5},
        "whitePoint":{"type":"Standard","value":"D65"},"gamma":{"type":"Gamma","value":2.2},
        "gamut":{"type":"Standard","value":"sRGB","clipping":true},"calibrationPolicy":"GrayBalance","optimizeForLimited109":true})";
    // The numbers fit the stored steps, so rounding costs nothing: x 0.3127 is stored as 3127,
    // gamma 2.2 as 220 and a black level of 0.5 as 5.
    struct Case {
        char const* changes;
        char const* losses;
    } const cases[] = {
        {"{}", "{}"},
        {R"({"brightness":{"type":"Min"},"blackLevel":{"type":"Min"},"calibrationPolicy":"FixedGamma","optimizeForLimited109":false})",
         "{}"},
        {R"({"brightness":{"type":"Max"},"blackLevel":{"type":"XYZ","value":{"XYZ":{"X":0.002,"Y":0.0021,"Z":0.0023}}},
            "calibrationPolicy":"Standard"})",
         "{}"},
        {R"({"whitePoint":{"type":"Standard","value":"D50"}})", "{}"},
        {R"({"whitePoint":{"type":"Standard","value":"D65_CRT"}})", "{}"},
        // Another standard is stored by its coordinates and its name; the name is what reads back.
        {R"({"whitePoint":{"type":"Standard","value":"DCI-P3"}})", "{}"},
        {R"({"whitePoint":{"type":"Temperature","value":6500}})", "{}"},
        {R"({"whitePoint":{"type":"Coordinate","value":{"XYZ":{"x":0.3127,"y":0.329}}}})", "{}"},
        {R"({"gamma":{"type":"LStar"}})", "{}"},
        {R"({"gamma":{"type":"Standard","value":"BT.709"}})", "{}"},
        {R"({"gamma":{"type":"Standard","value":"sRGB"}})", "{}"},
        {R"({"gamma":{"type":"Standard","value":"PQ","pqClipping":300}})", "{}"},
        {R"({"gamma":{"type":"Standard","value":"PQ","pqClipping":"Auto"}})", "{}"},
        {R"({"gamma":{"type":"Standard","value":"HLG","hlgClipping":false,"hlgSystemGamma":1.2}})", "{}"},
        {R"({"gamma":{"type":"Standard","value":"HLG","hlgClipping":true,"hlgSystemGamma":0.95}})", "{}"},
        {R"({"gamut":{"type":"Standard","value":"DCI-P3","clipping":false}})", "{}"},
        {R"({"gamut":{"type":"Coordinate","value":{"red":{"XYZ":{"x":0.68,"y":0.32}},"green":{"XYZ":{"x":0.265,"y":0.69}},
            "blue":{"XYZ":{"x":0.15,"y":0.06}}},"clipping":true}})",
         "{}"},
        // The native gamut is stored as no gamut at all: its clipping is not kept.
        {R"({"gamut":{"type":"Native","clipping":true}})", R"({"gamut":{"type":"Native","clipping":false}})"},
    };
    for (auto const& c : cases) {
        pocketjson::Value ts = with(json(base), c.changes);
        ts["advancedSettings"] = json(kAdvanced);
        pocketjson::Value const expected = with(ts, c.losses);
        // Set only after `expected` was taken, since the mode type does not read back. `with`
        // copies through text, so this assignment does not reach the expectation.
        ts["modeType"] = "Calibration";
        pocketjson::Value const back = calibrationRoundTrip(ts);
        EXPECT_TRUE(sameJson(back, expected)) << c.changes << "\n" << text(back);
    }
}

// The gamma has no curve yet; the test fills it in. There is no gamut either, and writeTargetGamut
// leaves out one that is neither a standard nor has positive primaries.
char const* const kLutSetting = R"({"brightness":{"type":"Min"},"blackLevel":{"type":"Min"},
    "whitePoint":{"type":"Standard","value":"D65"},"gamma":{"type":"LUT"},"calibrationPolicy":"Standard"})";

TEST_F(TargetRoundTrip, LutsAtEveryPrecision) {
    // The precision decides both the element name and the scale in the writer: 16 gives `Lut` with
    // 65535, 24 gives `Lut24` with 16777215, and 32 gives `Lut32` with 4294967295, which a double
    // holds exactly.
    struct Precision {
        double bits;
        double max;
    } const precisions[] = {{16, 65535}, {24, 16777215}, {32, 4294967295.0}};
    for (auto const& p : precisions)
        for (int count : {256, 1024}) {
            // Has to be set before the round trip, because the writer asks for the precision while
            // it writes.
            monitor_test::setSetting(S, P, "frontLutPrecision", {p.bits});
            pocketjson::Value ts = json(kLutSetting);
            ts["gamma"]["importedLutFile"]["fileName"] = "curve.csv";
            // A reference into `ts`: filling it fills the setting that gets written, and the
            // comparison further down reads the same numbers.
            pocketjson::Value& lut = ts["gamma"]["value"];
            lut = pocketjson::Value(pocketjson::Type::Array);
            // A power curve from exactly 0 to exactly 1. The divisor is a double, as integer
            // division would give 0 for every entry but the last.
            for (int i = 0; i < count; ++i) lut.push_back(pocketjson::Value(std::pow(i / double(count - 1), 2.2)));
            pocketjson::Value const back = calibrationRoundTrip(ts);
            std::string const where = std::to_string(int(p.bits)) + " bits, " + std::to_string(count);
            EXPECT_EQ(back["gamma"]["type"].toString(""), "LUT") << where;
            EXPECT_EQ(back["gamma"]["importedLutFile"]["fileName"].toString(""), "curve.csv") << where;
            ASSERT_EQ(back["gamma"]["value"].size(), size_t(count)) << where;
            double worst = 0;
            // An entry that is missing or no number reads as -1. No input is below 0, so its gap
            // is at least 1 and far above the limit, which is about 0.0000076 at 16 bits.
            for (int i = 0; i < count; ++i)
                worst = std::max(worst, std::fabs(back["gamma"]["value"][static_cast<unsigned long>(i)].toDouble(-1) - lut[static_cast<unsigned long>(i)].toDouble(0)));
            // Half a step of the precision's range.
            EXPECT_LE(worst, 0.5 / p.max + 1e-15) << where;
            // Exact equality holds here: the last entry is divided by itself on reading.
            EXPECT_EQ(back["gamma"]["value"][static_cast<unsigned long>(count - 1)].toDouble(0), 1.0) << where;
        }
    // Entries are read relative to the last one: a curve that ends below 1 is stretched to it.
    monitor_test::setSetting(S, P, "frontLutPrecision", {16});
    pocketjson::Value ts = json(kLutSetting);
    // The curve ends at 0.5. `value` is not there yet and is created by the first access.
    for (int i = 0; i < 256; ++i) ts["gamma"]["value"].push_back(pocketjson::Value(i / 255.0 * 0.5));
    // Entry 128 is about 0.25098 and is stored as 16448. Divided by the last entry, about 32768,
    // it reads as about 0.50195, against 128/255 = 0.50196.
    EXPECT_NEAR(calibrationRoundTrip(ts)["gamma"]["value"][128].toDouble(0), 128 / 255.0, 1e-4);
}

// A profile the server gave is kept with its two texts; without both, or
// under any other rule, the stored rule is "Everytime".
TEST_F(TargetRoundTrip, ProfilePolicyUnderEveryUpdateRule) {
    // A fragment with a trailing comma, to be spliced into the expected texts. Its members are in
    // alphabetical order because the comparison is by exact text.
    char const* const policy =
        R"("profilePolicy":{"profileVersion":"4.2","reflectBlackLevels":true,"toneCurve":"GammaValue"},)";
    // What every fallback reads back as: the policy is kept, and there is no `profileData` at all.
    std::string const everytime = std::string("{") + policy + R"("profileUpdateRule":"Everytime"})";
    // `back` is a std::string because some expectations are put together at run time. Two empty
    // texts still count as a profile, while a missing one, or the number 7 in place of a text,
    // falls back to "Everytime".
    struct Case {
        char const* rule;
        char const* data;  // profileData
        std::string back;
    } const cases[] = {
        {"Everytime", R"({"concreteBinary":{"profileDescription":"D","profileContent":"QUJD"}})", everytime},
        {"Once", R"({"concreteBinary":{"profileDescription":"D","profileContent":"QUJD"}})", everytime},
        {"Concrete", R"({"concreteBinary":{"profileDescription":"D","profileContent":"QUJD"}})",
         R"({"profileData":{"concreteBinary":{"profileContent":"QUJD","profileDescription":"D"}},)" +
             std::string(policy) + R"("profileUpdateRule":"Concrete"})"},
        {"Concrete", R"({"concreteBinary":{"profileDescription":"","profileContent":""}})",
         R"({"profileData":{"concreteBinary":{"profileContent":"","profileDescription":""}},)" + std::string(policy) +
             R"("profileUpdateRule":"Concrete"})"},
        {"Concrete", R"({"concreteBinary":{"profileDescription":"D"}})", everytime},
        {"Concrete", R"({"concreteBinary":{"profileContent":"QUJD"}})", everytime},
        {"Concrete", R"({"concreteBinary":{"profileDescription":"D","profileContent":7}})", everytime},
        {"Concrete", "null", everytime},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.rule) + " " + c.data);
        // The members are in another order here than in the expected text, so the order of the
        // input has no say in the result.
        pocketjson::Value target = json(
            R"({"profilePolicy":{"profileVersion":"4.2","toneCurve":"GammaValue","reflectBlackLevels":true}})");
        target["profileUpdateRule"] = c.rule;
        target["profileData"] = json(c.data);
        tinyxml2::XMLDocument doc;
        tinyxml2::XMLElement const* written =
            stored(doc, [&](tinyxml2::XMLElement* m) { xml::writeProfilePolicy(S, P, target, m); })
                ->FirstChildElement("ProfilePolicy");
        pocketjson::Value back;
        xml::readProfilePolicy(written, back);
        // Comparing the whole text also catches a `profileData` left behind under "Everytime",
        // which checks of single members would miss.
        EXPECT_EQ(text(back), c.back);
    }
}

}  // namespace
