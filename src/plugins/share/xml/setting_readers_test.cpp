/*
 * Checks the setting readers with tables of small XML fragments and the result expected from them.
 * `run` wraps a fragment in its parent element, calls the reader on the parsed root and compares
 * one JSON member, its absence, or the error text. Two table tests cover the `ParameterSetting`
 * and `TargetSetting` readers, and a third builds a full 1024-entry gamma table, which is too long
 * to write out as a case. To cover another input, add a row to the table of the matching parent.
 */
#include "xml/setting_readers.h"

#include <string>
#include <vector>

#include "xml/xml_test.h"

namespace {

namespace xml = tw7::xml;
using xml_test::errorText;
using xml_test::text;

using Reader = void (*)(tinyxml2::XMLElement const*, pocketjson::Value&);

// One row of a table: which reader to call, what to feed it and what should come out.
struct Case {
    Reader read;
    // Holds the XML inside the parent element. It is a `std::string` because some rows join
    // literals with generated text, such as a lookup table.
    std::string children;
    // The key looked up in the result. When the reader did not set it, indexing yields null, so a
    // row may expect "null" there; `kAbsent` is stricter and asks that the key does not exist.
    char const* member;
    char const* expected;  // the member's JSON, kAbsent, or "500 XMLError: ..."
};

// The reader leaves the member out and does not fail.
constexpr char kAbsent[] = "absent";

// The parent's name only builds the wrapper, since the readers look at the children of the root
// and not at its own name.
void run(char const* parent, std::vector<Case> const& cases) {
    for (auto const& c : cases) {
        tinyxml2::XMLDocument doc;
        std::string const xml = std::string("<") + parent + ">" + c.children + "</" + parent + ">";
        // A malformed fragment is a mistake in the table. ASSERT leaves `run` at once and skips
        // its remaining rows, but the calling test carries on after it.
        ASSERT_EQ(doc.Parse(xml.c_str()), tinyxml2::XML_SUCCESS) << xml;
        // Made anew for each row, so a member written for one row can't satisfy the next.
        pocketjson::Value out;
        // Gives "none" when the reader finishes without an error, otherwise the text that error
        // rows spell out in full.
        std::string const error = errorText([&] { c.read(doc.RootElement(), out); });
        // The form of `expected` selects the check: a leading "500 " means error text, `kAbsent`
        // means no error and no key, and anything else is parsed as JSON. Both constants are
        // compared as `std::string`, so the characters count and not the pointers.
        if (std::string(c.expected).rfind("500 ", 0) == 0) EXPECT_EQ(error, c.expected) << c.children;
        else if (c.expected == std::string(kAbsent))
            EXPECT_TRUE(error == "none" && !out.hasKey(c.member)) << c.children << " " << error << " " << text(out);
        else
            EXPECT_TRUE(xml_test::sameJson(out[c.member], xml_test::json(c.expected)))
                << c.children << " " << error << "\n" << text(out[c.member]) << "\n" << c.expected;
    }
}

// Covers the types each reader accepts, the ones it refuses and what it does when its element is
// missing. Note that "Value" is refused as a brightness type here, while the `TargetSetting` table
// refuses "Candela" instead; the two sets of rows are not interchangeable.
TEST(ParameterSettingReaders, Cases) {
    // A complete HLG gamma: "HLG_On" has to come back as `hlgClipping` true and the stored 120 as
    // a system gamma of 1.2.
    std::string const hlg =
        "<Gamma Type=\"Fixed\"><Fixed>HLG</Fixed><PQHLGClipping>HLG_On</PQHLGClipping><HLGSystemGamma>120</HLGSystemGamma></Gamma>";
    // Several rows pin down behaviour that is easy to break. The value "x" under "SyncSignal"
    // would fail if it were parsed, so the row proves it is skipped. Two gains out of three must
    // give 1.0 for every channel, not a mix. A `Clipping` of 2 must read as false. A gamut without
    // `Clipping` must fail although its type and name are fine. A missing contrast element must
    // leave the member unset instead of disabling it.
    run("ParameterSetting",
        {
            {xml::readParameterBrightness, R"(<Brightness Type="SyncSignal"><Value>x</Value></Brightness>)", "brightness",
             R"({"type":"SyncSignal"})"},
            {xml::readParameterBrightness, R"(<Brightness Type="Percent"><Value>80</Value></Brightness>)", "brightness",
             R"({"type":"Percent","value":80})"},
            {xml::readParameterBrightness, R"(<Brightness Type="Candela"/>)", "brightness",
             "500 XMLError: Value node is not existed."},
            {xml::readParameterBrightness, R"(<Brightness Type="Value"/>)", "brightness",
             "500 XMLError: Brightness.Type attribute is invalid."},
            {xml::readParameterBrightness, "", "brightness", "500 XMLError: Brightness node is not existed."},
            {xml::readParameterWhitePoint, R"(<WhitePoint Type="Fixed"><Fixed>User</Fixed><RGain>1</RGain><GGain>2</GGain></WhitePoint>)",
             "whitePoint", R"({"type":"User","value":{"blue":1.0,"green":1.0,"red":1.0}})"},
            {xml::readParameterWhitePoint,
             R"(<WhitePoint Type="Fixed"><Fixed>User</Fixed><RGain>1000000</RGain><GGain>950000</GGain><BGain>1000000</BGain></WhitePoint>)",
             "whitePoint", R"({"type":"User","value":{"blue":1,"green":0.95,"red":1}})"},
            {xml::readParameterWhitePoint, R"(<WhitePoint Type="Fixed"><Fixed>REC709</Fixed></WhitePoint>)", "whitePoint",
             R"({"type":"Standard","value":"BT.709"})"},
            {xml::readParameterWhitePoint, R"(<WhitePoint Type="Fixed"><Fixed>Standard</Fixed></WhitePoint>)", "whitePoint",
             R"({"type":"Standard","value":"Standard"})"},
            {xml::readParameterWhitePoint, R"(<WhitePoint Type="Fixed"><Fixed>Native</Fixed></WhitePoint>)", "whitePoint",
             R"({"type":"Native"})"},
            {xml::readParameterWhitePoint, R"(<WhitePoint Type="Temperature"><Temperature>6500</Temperature></WhitePoint>)",
             "whitePoint", R"({"type":"Temperature","value":6500})"},
            {xml::readParameterWhitePoint, R"(<WhitePoint Type="Coordinate"/>)", "whitePoint",
             "500 XMLError: WhitePoint.Type attribute is invalid"},
            {xml::readParameterWhitePoint, "", "whitePoint", "500 XMLError: WhitePoint node is not existed."},
            {xml::readParameterGamma, hlg, "gamma",
             R"({"hlgClipping":true,"hlgSystemGamma":1.2,"type":"Standard","value":"HLG"})"},
            // Written only for products with HDR: without it the gamma reads without a system gamma.
            {xml::readParameterGamma, R"(<Gamma Type="Fixed"><Fixed>HLG</Fixed></Gamma>)", "gamma",
             R"({"type":"Standard","value":"HLG"})"},
            {xml::readParameterGamma, R"(<Gamma Type="Fixed"><Fixed>HLG</Fixed><HLGSystemGamma>high</HLGSystemGamma></Gamma>)",
             "gamma", "500 XMLError: Cannot query int value from HLGSystemGamma text."},
            {xml::readParameterGamma, R"(<Gamma Type="Fixed"><Fixed>PQ</Fixed></Gamma>)", "gamma",
             R"({"type":"Standard","value":"PQ"})"},
            {xml::readParameterGamma, R"(<Gamma Type="Value"><Value>220</Value></Gamma>)", "gamma",
             R"({"type":"Gamma","value":2.2})"},
            {xml::readParameterGamma, R"(<Gamma Type="SyncSignal"/>)", "gamma", R"({"type":"SyncSignal"})"},
            {xml::readParameterGamma, R"(<Gamma/>)", "gamma", "500 XMLError: Gamma.Type attribute is invalid."},
            {xml::readParameterGamma, "", "gamma", "500 XMLError: Gamma node is not existed"},
            {xml::readParameterGamut, R"(<Gamut Type="Fixed"><Fixed>Native</Fixed><Clipping>2</Clipping></Gamut>)", "gamut",
             R"({"clipping":false,"type":"Native"})"},
            {xml::readParameterGamut, R"(<Gamut Type="Fixed"><Fixed>REC2020</Fixed><Clipping>1</Clipping></Gamut>)", "gamut",
             R"({"clipping":true,"type":"Standard","value":"BT.2020"})"},
            {xml::readParameterGamut, R"(<Gamut Type="SyncSignal"><Clipping>0</Clipping></Gamut>)", "gamut",
             R"({"clipping":false,"type":"SyncSignal"})"},
            {xml::readParameterGamut, R"(<Gamut Type="Fixed"><Fixed>sRGB</Fixed></Gamut>)", "gamut",
             "500 XMLError: Clipping node is not existed."},
            {xml::readParameterGamut, R"(<Gamut Type="Standard"/>)", "gamut", "500 XMLError: Gamut.Type attribute is invalid."},
            {xml::readParameterGamut, "", "gamut", R"({"clipping":false,"type":"Native"})"},
            {xml::readCustomContrastRatio, "<CustomContrastRatio>1500_1</CustomContrastRatio>", "customContrast",
             R"({"contrastRatio":1500,"enable":true})"},
            {xml::readCustomContrastRatio, "<CustomContrastRatio>Off</CustomContrastRatio>", "customContrast",
             R"({"enable":false})"},
            {xml::readCustomContrastRatio, "", "customContrast", "null"},
        });
    // Near misses of the accepted texts. 1550 lies between two steps of 100, 2100 and 400 lie just
    // outside the range of 500 to 2000, "off" differs from "Off" in case, and "1500" lacks the
    // "_1" ending.
    for (char const* bad : {"1550_1", "2100_1", "off", "", "400_1", "1500"})
        run("ParameterSetting", {{xml::readCustomContrastRatio,
                                  std::string("<CustomContrastRatio>") + bad + "</CustomContrastRatio>", "customContrast",
                                  "500 XMLError: CustomContrast text is invalid."}});
}

// Builds the '|' separated text of a table that counts up from 0, with its final entry replaced:
// `lut(4, 9)` gives "0|1|2|9". Choosing the final entry matters because the gamma reader divides
// by it.
std::string lut(int count, int last) {
    std::string text;
    // The separator goes in front of each entry but the first, so the text has no stray '|' at
    // either end that could upset the count.
    for (int i = 0; i < count; ++i) text += (i ? "|" : "") + std::to_string(i == count - 1 ? last : i);
    return text;
}

// Many rows pair an older element with its `...V7` sibling to fix which of them supplies the type
// and which the numbers. Others leave one of the two out, where the outcome depends on the type:
// the error names the element that should have held the value.
TEST(TargetSettingReaders, Cases) {
    // The two faulty tables separate the reader's checks: `lut(512, 9)` has a usable divisor but a
    // wrong length, and `lut(256, 0)` a right length but a zero divisor. The "Lut32" row shows
    // that the child is looked up by the type's own name. "LStar" must pass through without a
    // value even though a `Formula` child is there. `GamutV7` on its own must give a null type,
    // not "Native". A `GamutClipping` of 2 must read as true, unlike `Clipping` in the table
    // above.
    run("TargetSetting",
        {
            {xml::readBrightness, R"(<Brightness Type="Value"><Value>120</Value></Brightness>)", "brightness",
             R"({"type":"Candela","value":120})"},
            {xml::readBrightness, R"(<Brightness Type="Max"/>)", "brightness", R"({"type":"Max"})"},
            {xml::readBrightness, R"(<Brightness Type="Candela"/>)", "brightness",
             "500 XMLError: Brightness.Type attribute is invalid."},
            {xml::readBlackLevel, R"(<BlackLevel Type="Value"><Value>5</Value></BlackLevel>)", "blackLevel",
             R"({"type":"Candela","value":0.5})"},
            {xml::readBlackLevel, R"(<BlackLevel Type="XYZ"><Value>2000|2100|2300</Value></BlackLevel>)", "blackLevel",
             R"({"type":"XYZ","value":{"XYZ":{"X":0.002,"Y":0.0021,"Z":0.0023}}})"},
            {xml::readBlackLevel, R"(<BlackLevel Type="XYZ"><Value>2000|2100</Value></BlackLevel>)", "blackLevel",
             "500 XMLError: BlackLevel.Value text is not 3 '|' separated values."},
            {xml::readBlackLevel, R"(<BlackLevel Type="Min"/>)", "blackLevel", R"({"type":"Min"})"},
            // No black level: the page's empty form, and the server's target without the element.
            {xml::readBlackLevel, R"(<BlackLevel Type=""/>)", "blackLevel", kAbsent},
            {xml::readBlackLevel, "", "blackLevel", kAbsent},
            {xml::readWhitePoint, R"(<WhitePoint Type="D65"/>)", "whitePoint", R"({"type":"Standard","value":"D65"})"},
            {xml::readWhitePoint, R"(<WhitePoint Type="D65"><x>3127</x><y>3290</y></WhitePoint><WhitePointV7 Type="Coordinate"/>)",
             "whitePoint", R"({"type":"Coordinate","value":{"XYZ":{"x":0.3127,"y":0.329}}})"},
            {xml::readWhitePoint, R"(<WhitePoint Type="Coordinate"/><WhitePointV7 Type="Standard"><Standard>DCI</Standard></WhitePointV7>)",
             "whitePoint", R"({"type":"Standard","value":"DCI"})"},
            {xml::readWhitePoint, R"(<WhitePoint Type="Temperature"><Temperature>5000</Temperature></WhitePoint>)",
             "whitePoint", R"({"type":"Temperature","value":5000})"},
            {xml::readWhitePoint, R"(<WhitePoint Type="Native"/>)", "whitePoint",
             "500 XMLError: WhitePoint.Type attribute is invalid."},
            {xml::readWhitePoint, "", "whitePoint", "500 XMLError: WhitePoint node is not existed."},
            {xml::readWhitePoint, R"(<WhitePointV7 Type="Temperature"/>)", "whitePoint",
             "500 XMLError: WhitePoint node is not existed."},
            {xml::readWhitePoint, R"(<WhitePoint Type="Standard"/>)", "whitePoint",
             "500 XMLError: WhitePointV7 node is not existed."},
            {xml::readGamma,
             R"(<Gamma><Red Type="Standard"/><PQHLGClipping>HLG_Off</PQHLGClipping><HLGSystemGamma>100</HLGSystemGamma></Gamma>)"
             R"(<GammaV7 Type="Standard"><Standard>HLG</Standard></GammaV7>)",
             "gamma", R"({"hlgClipping":false,"hlgSystemGamma":1.0,"type":"Standard","value":"HLG"})"},
            {xml::readGamma, R"(<Gamma><Red Type="PQ"/></Gamma>)", "gamma", R"({"type":"Standard","value":"PQ"})"},
            {xml::readGamma, R"(<Gamma><Red Type="LStar"><Formula>1</Formula></Red></Gamma>)", "gamma", R"({"type":"LStar"})"},
            {xml::readGamma, R"(<Gamma><Red Type="Formula"><Formula>220</Formula></Red></Gamma>)", "gamma",
             R"({"type":"Gamma","value":2.2})"},
            {xml::readGamma, R"(<Gamma><Red Type="Lut24"><Lut24>)" + lut(512, 9) + "</Lut24></Red></Gamma>", "gamma",
             "500 XMLError: Gamma.Lut text is not 256 or 1024 '|' separated values."},
            {xml::readGamma, R"(<Gamma><Red Type="Lut"><Lut>)" + lut(256, 0) + "</Lut></Red></Gamma>", "gamma",
             "500 XMLError: Max value of Gamma.Lut is zero."},
            {xml::readGamma, R"(<Gamma><Red Type="Lut32"/></Gamma>)", "gamma", "500 XMLError: Lut32 node is not existed."},
            {xml::readGamma, R"(<Gamma/>)", "gamma", "500 XMLError: Gamma.Red node is not existed."},
            {xml::readGamma, "", "gamma", "500 XMLError: Gamma node is not existed."},
            {xml::readGamut, "", "gamut", R"({"clipping":false,"type":"Native"})"},
            {xml::readGamut, R"(<GamutV7 Type="Standard"/>)", "gamut", R"({"clipping":false,"type":null})"},
            {xml::readGamut,
             R"(<Gamut><Red><x>6400</x><y>3300</y></Red><Green><x>3000</x><y>6000</y></Green><Blue><x>1500</x><y>600</y></Blue>)"
             R"(<GamutClipping><Value>2</Value></GamutClipping></Gamut>)",
             "gamut",
             R"({"clipping":true,"type":"Coordinate","value":{"blue":{"XYZ":{"x":0.15,"y":0.06}},"green":{"XYZ":{"x":0.3,"y":0.6}},"red":{"XYZ":{"x":0.64,"y":0.33}}}})"},
            {xml::readGamut, R"(<Gamut><Red/></Gamut>)", "gamut", "500 XMLError: Red or Green or Blue node is not existed"},
            {xml::readGamut,
             R"(<Gamut><GamutClipping><Value>0</Value></GamutClipping></Gamut><GamutV7 Type="Standard"><Standard>DCI</Standard></GamutV7>)",
             "gamut", R"({"clipping":false,"type":"Standard","value":"DCI"})"},
            {xml::readGrayBalance, "<GrayBalance><Type>1</Type></GrayBalance>", "calibrationPolicy", R"("Standard")"},
            {xml::readGrayBalance, "<GrayBalance><Type>2</Type></GrayBalance>", "calibrationPolicy", R"("GrayBalance")"},
            {xml::readGrayBalance, "<GrayBalance><Type>0</Type></GrayBalance>", "calibrationPolicy", R"("FixedGamma")"},
            // No policy: the page's empty form, and the server's target without the element.
            {xml::readGrayBalance, "<GrayBalance/>", "calibrationPolicy", kAbsent},
            {xml::readGrayBalance, "", "calibrationPolicy", kAbsent},
            {xml::readOptimizeForLimited109, "<OptimizeForLimited109>True</OptimizeForLimited109>", "optimizeForLimited109",
             "false"},
            {xml::readOptimizeForLimited109, "<OptimizeForLimited109>true</OptimizeForLimited109>", "optimizeForLimited109",
             "true"},
            {xml::readOptimizeForLimited109, "", "optimizeForLimited109", "false"},
        });
}

// Reads a valid table through `readGamma` directly, as `run` compares a whole member and this one
// has 1024 values.
TEST(TargetSettingReaders, Lut) {
    std::string values;
    // The entries are multiples of 64, from 0 up to 1023 * 64 = 65472, so the divisor is not a
    // round full-scale number and a reader that assumed a fixed maximum would be caught.
    for (int i = 0; i < 1024; ++i) values += (i ? "|" : "") + std::to_string(i * 64);
    tinyxml2::XMLDocument doc;
    xml_test::parse(doc, "<TargetSetting><Gamma><Red Type=\"Lut24\"><Lut24>" + values +
                             "</Lut24></Red><ImportedLutFile><FileName>curve.csv</FileName></ImportedLutFile></Gamma></TargetSetting>");
    pocketjson::Value out;
    xml::readGamma(doc.RootElement(), out);
    // ASSERT stops the test on a wrong size, so the subscripts below are not tried on a shorter
    // array.
    ASSERT_EQ(out["gamma"]["value"].size(), 1024u);
    // The last entry is divided by itself, 65472 / 65472, which is exactly 1.0, so an exact
    // comparison is right.
    EXPECT_EQ(out["gamma"]["value"][1023].toDouble(0), 1.0);
    // Entry 512 is 32768 / 65472; the factor 64 cancels out, leaving 512 / 1023, about 0.5005. An
    // integer division would give 0. EXPECT_DOUBLE_EQ allows for a rounding difference in the last
    // digits.
    EXPECT_DOUBLE_EQ(out["gamma"]["value"][512].toDouble(0), 512.0 / 1023);
    // The name has to survive the path through both nested elements, `ImportedLutFile` and
    // `FileName`.
    EXPECT_EQ(out["gamma"]["importedLutFile"]["fileName"].toString(""), "curve.csv");
    // The shortest text with the prefix: nothing follows it, so the remainder is empty and just
    // the new prefix is left.
    EXPECT_EQ(xml::standardNameFromXml("REC"), "BT.");
    // Without the prefix the name must come back untouched.
    EXPECT_EQ(xml::standardNameFromXml("sRGB"), "sRGB");
}

}  // namespace
