// The target readers as the colour-mode reader drives them: every failure
// of the tables, each with every later element broken as well, so the one
// reported is the first in driving order.
#include <functional>
#include <string>
#include <vector>

#include "xml/color_mode_settings.h"
#include "xml/xml_test.h"

namespace {

namespace xml = tw7::xml;
using xml_test::errorText;

// One element (or group of elements) of the setting, by its driving position.
struct Fault {
    // Zero-based index into the list of good forms. Several faults may share one index; the first
    // of them listed also serves as the broken form when an earlier element is under test.
    size_t element;
    // Replaces the whole group at that position. An empty string leaves the element out, and a
    // group may hold two elements, such as WhitePoint with WhitePointV7.
    std::string form;
    // The error text without its "500 XMLError: " prefix. It is compared exactly, so even a
    // missing full stop matters.
    char const* message;
};

// Row k: its own fault, the first fault of every later element, the good
// form of every earlier one.
void drive(std::vector<std::string> const& good, std::vector<Fault> const& faults,
           std::function<std::string(std::string const&)> const& read) {
    // The good forms must first read without error. Otherwise a row could fail because of an
    // element that was meant to be correct.
    EXPECT_EQ(read([&] {
                  std::string all;
                  for (auto const& g : good) all += g;
                  return all;
              }()),
              "none");
    // With four elements and a fault at index 1, the text is good form 0, the fault, then the
    // first listed faults of elements 2 and 3. A reader that looked at element 2 before element 1
    // would report the wrong message.
    for (size_t k = 0; k < faults.size(); ++k) {
        std::string children;
        for (size_t e = 0; e < good.size(); ++e) {
            if (e < faults[k].element) {
                children += good[e];
            } else if (e == faults[k].element) {
                children += faults[k].form;
            } else {
                // Only the first fault listed for the element is taken; without the break its
                // forms would all be appended and the element would occur several times.
                for (auto const& f : faults)
                    if (f.element == e) {
                        children += f.form;
                        break;
                    }
            }
        }
        // The children are printed on failure, because the row's own form does not show which
        // broken elements followed it.
        EXPECT_EQ(read(children), std::string("500 XMLError: ") + faults[k].message) << children;
    }
}

// Used three times in the advanced settings, so a piece of it such as the yellow element occurs
// there more than once. This matters when a fault is made by cutting text out.
std::string const kSix = "<red>1</red><green>2</green><blue>3</blue><cyan>4</cyan><magenta>5</magenta><yellow>6</yellow>";
// Built from kSix while the program starts, so kSix must stay defined above it: objects in one
// source file are initialised in the order of their definitions.
std::string const kAdvanced = "<AdvancedSettings><hue>1</hue><saturation>2</saturation><blackLevel><red>1</red><green>2</green>"
                              "<blue>3</blue></blackLevel><sixColors><hue>" + kSix + "</hue><saturation>" + kSix +
                              "</saturation><lightness>" + kSix + "</lightness></sixColors></AdvancedSettings>";

// The advanced settings' faults, in reading order, at position `at`.
std::vector<Fault> advancedFaults(size_t at) {
    // Without the first (or the last) occurrence of the piece.
    auto without = [](std::string const& piece, bool last = false) {
        // Works on a copy, so each fault lacks exactly one piece of the complete settings.
        std::string text = kAdvanced;
        // A piece that does not occur gives npos, and erase then throws std::out_of_range. A row
        // that no longer matches kAdvanced therefore fails loudly instead of testing unchanged
        // text.
        text.erase(last ? text.rfind(piece) : text.find(piece), piece.size());
        return text;
    };
    // The first green element is the one in blackLevel, so cutting it tests that group. Yellow is
    // cut at its last occurrence, in lightness, so the hue and saturation groups are read
    // successfully first. Cutting the outer hue leaves the one inside sixColors, which must not
    // stand in for it.
    return {
        {at, without("<hue>1</hue>"), "hue node is not existed."},
        {at, "<AdvancedSettings><hue>x</hue></AdvancedSettings>", "Cannot query int value from hue text."},
        {at, without("<saturation>2</saturation>"), "saturation node is not existed."},
        {at, without("<blackLevel><red>1</red><green>2</green><blue>3</blue></blackLevel>"), "blackLevel node is not existed."},
        {at, without("<green>2</green>"), "green node is not existed."},
        {at, "<AdvancedSettings><hue>1</hue><saturation>2</saturation><blackLevel><red>1</red><green>2</green><blue>3</blue>"
             "</blackLevel></AdvancedSettings>",
         "sixColors node is not existed."},
        {at, without("<hue>" + kSix + "</hue>"), "hue node is not existed."},
        {at, without("<saturation>" + kSix + "</saturation>"), "saturation node is not existed."},
        {at, without("<yellow>6</yellow>", true), "yellow node is not existed."},
    };
}

// Keeps the order of both lists, and with it which fault comes first for each element. The first
// list is taken by value because it is extended and returned.
std::vector<Fault> joined(std::vector<Fault> a, std::vector<Fault> const& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The children inside the mode's setting element, read as the colour-mode
// reader reads that kind of mode.
std::string readMode(std::string const& open, std::string const& children, std::string const& close,
                     std::function<void(tinyxml2::XMLElement const*, pocketjson::Value&)> const& read) {
    tinyxml2::XMLDocument doc;
    std::string const text = open + children + close;
    // The returned text matches neither "none" nor an expected error, so a typing mistake in a
    // table shows up as a failure that quotes the bad XML.
    if (doc.Parse(text.c_str()) != tinyxml2::XML_SUCCESS) return "unparsed: " + text;
    // A fresh target for each read keeps values from an earlier row out of the next one.
    pocketjson::Value target;
    return errorText([&] { read(doc.RootElement(), target); });
}

// The children land in ParameterSetting, and the mode type passed to the reader is the same
// "Standard" as in the opening tag.
std::string readParameterMode(std::string const& children) {
    return readMode(R"(<ColorMode Type="Standard"><Index>0</Index><ParameterSetting>)", children,
                    "</ParameterSetting></ColorMode>", [](tinyxml2::XMLElement const* mode, pocketjson::Value& target) {
                        xml::readParameterSetting(mode, target, "none", "none", "Standard");
                    });
}

// The reader is passed on directly because its parameters already fit. It receives the ColorMode
// root and finds Target and TargetSetting below it by itself.
std::string readCalibrationMode(std::string const& children) {
    return readMode(R"(<ColorMode Type="Calibration"><Index>0</Index><Target Type="Tintwise"><TargetSetting>)", children,
                    "</TargetSetting></Target></ColorMode>", xml::readTargetSetting);
}

TEST(ReaderOrder, ParameterSetting) {
    // The positions are 0 Brightness, 1 WhitePoint, 2 Gamma, 3 Gamut, 4 CustomContrastRatio and 5
    // the advanced settings. The indexes in the fault list must change with this order.
    std::vector<std::string> const good = {
        R"(<Brightness Type="Candela"><Value>120</Value></Brightness>)",
        R"(<WhitePoint Type="Fixed"><Fixed>User</Fixed><RGain>1</RGain><GGain>1</GGain><BGain>1</BGain></WhitePoint>)",
        R"(<Gamma Type="Fixed"><Fixed>HLG</Fixed><PQHLGClipping>HLG_On</PQHLGClipping><HLGSystemGamma>120</HLGSystemGamma></Gamma>)",
        R"(<Gamut Type="Fixed"><Fixed>REC709</Fixed><Clipping>1</Clipping></Gamut>)",
        "<CustomContrastRatio>1000_1</CustomContrastRatio>",
        kAdvanced,
    };
    // Gamut and CustomContrastRatio have no row for a missing element, so as later elements they
    // are present but invalid. The clipping rows show that the value must suit the transfer
    // function: "PQ_2000" is refused for PQ and a bare "HLG_" for HLG. Some messages here end
    // without a full stop where the target reader has one, and the comparison keeps that
    // difference.
    drive(good,
          joined({{0, "", "Brightness node is not existed."},
                  {0, R"(<Brightness Type="Value"><Value>1</Value></Brightness>)", "Brightness.Type attribute is invalid."},
                  {0, R"(<Brightness><Value>1</Value></Brightness>)", "Brightness.Type attribute is invalid."},
                  {0, R"(<Brightness Type="Percent"/>)", "Value node is not existed."},
                  {0, R"(<Brightness Type="Candela"><Value>x</Value></Brightness>)", "Cannot query int value from Value text."},
                  {1, "", "WhitePoint node is not existed."},
                  {1, R"(<WhitePoint Type="Native"/>)", "WhitePoint.Type attribute is invalid"},
                  {1, R"(<WhitePoint Type="Temperature"/>)", "Temperature node is not existed."},
                  {1, R"(<WhitePoint Type="Fixed"/>)", "Fixed node is not existed."},
                  {1, R"(<WhitePoint Type="Fixed"><Fixed>User</Fixed><RGain>a</RGain><GGain>1</GGain><BGain>1</BGain></WhitePoint>)",
                   "Cannot query int value from RGain text."},
                  {2, "", "Gamma node is not existed"},
                  {2, R"(<Gamma Type="Formula"/>)", "Gamma.Type attribute is invalid."},
                  {2, R"(<Gamma Type="Value"/>)", "Value node is not existed."},
                  {2, R"(<Gamma Type="Fixed"/>)", "Fixed node is not existed."},
                  {2, R"(<Gamma Type="Fixed"><Fixed>PQ</Fixed><PQHLGClipping>PQ_2000</PQHLGClipping></Gamma>)",
                   "Gamma.PQHLGClipping attribute is invalid."},
                  {2, R"(<Gamma Type="Fixed"><Fixed>HLG</Fixed><PQHLGClipping>HLG_</PQHLGClipping></Gamma>)",
                   "Gamma.PQHLGClipping attribute is invalid."},
                  {2, R"(<Gamma Type="Fixed"><Fixed>HLG</Fixed><HLGSystemGamma>high</HLGSystemGamma></Gamma>)",
                   "Cannot query int value from HLGSystemGamma text."},
                  {3, R"(<Gamut Type="Native"><Clipping>1</Clipping></Gamut>)", "Gamut.Type attribute is invalid."},
                  {3, R"(<Gamut Type="Fixed"><Clipping>1</Clipping></Gamut>)", "Fixed node is not existed."},
                  {3, R"(<Gamut Type="SyncSignal"/>)", "Clipping node is not existed."},
                  {3, R"(<Gamut Type="Fixed"><Fixed>Native</Fixed><Clipping>on</Clipping></Gamut>)",
                   "Cannot query int value from Clipping text."},
                  {4, "<CustomContrastRatio>1050_1</CustomContrastRatio>", "CustomContrast text is invalid."},
                  {4, "<CustomContrastRatio/>", "CustomContrast text is invalid."}},
                 advancedFaults(5)),
          readParameterMode);
}

// Runs the same scheme for a calibration target, where the older elements stand beside their V7
// counterparts. The rows show that the V7 type decides when present: a Red curve of type "Lut"
// with GammaV7 "Lut32" is reported for its missing Lut32 node. A V7 element alone is not enough,
// since WhitePointV7 without WhitePoint is an error.
TEST(ReaderOrder, TargetSetting) {
    std::string lut;
    // Makes 256 entries joined by bars, from 0 through 257 up to 255 * 257 = 65535. The first
    // entry gets no bar in front, so the number of entries is exact.
    for (int i = 0; i < 256; ++i) lut += (i ? "|" : "") + std::to_string(i * 257);
    std::string const primaries = "<Red><x>6400</x><y>3300</y></Red><Green><x>3000</x><y>6000</y></Green>"
                                  "<Blue><x>1500</x><y>600</y></Blue>";
    // Seven positions, 0 to 6, with the advanced settings last. A V7 element shares the position
    // of its older one, so a fault form replaces both together.
    std::vector<std::string> const good = {
        R"(<Brightness Type="Value"><Value>120</Value></Brightness>)",
        R"(<BlackLevel Type="XYZ"><Value>100|200|300</Value></BlackLevel>)",
        R"(<WhitePoint Type="Coordinate"><x>3127</x><y>3290</y></WhitePoint><WhitePointV7 Type="Coordinate"/>)",
        R"(<Gamma><Red Type="Lut"><Lut>)" + lut + R"(</Lut></Red></Gamma><GammaV7 Type="Lut"/>)",
        "<Gamut>" + primaries + R"(<GamutClipping><Value>1</Value></GamutClipping></Gamut><GamutV7 Type="Coordinate"/>)",
        "<GrayBalance><Type>2</Type></GrayBalance><OptimizeForLimited109>true</OptimizeForLimited109>",
        kAdvanced,
    };
    // The table rows build on the 256-entry curve: doubling it gives 512 entries and appending one
    // gives 257, both refused by count. Replacing the last entry by 0 keeps 256 but is refused for
    // a zero maximum although 254 * 257 = 65278 is still in it, so the last entry is what counts
    // as the maximum. Black level and grey balance have no row for a missing element, because
    // reading without them succeeds.
    drive(good,
          joined({{0, "", "Brightness node is not existed."},
                  {0, R"(<Brightness Type="Candela"><Value>1</Value></Brightness>)", "Brightness.Type attribute is invalid."},
                  {0, R"(<Brightness Type="Value"/>)", "Value node is not existed."},
                  {1, R"(<BlackLevel Type="Max"/>)", "BlackLevel.Type attribute is invalid."},
                  {1, R"(<BlackLevel Type="Value"><Value>x</Value></BlackLevel>)", "Cannot query int value from Value text."},
                  {1, R"(<BlackLevel Type="XYZ"><Value>1|2</Value></BlackLevel>)",
                   "BlackLevel.Value text is not 3 '|' separated values."},
                  {1, R"(<BlackLevel Type="XYZ"><Value>1|a|3</Value></BlackLevel>)", "String data format is invalid."},
                  {1, R"(<BlackLevel Type="XYZ"/>)", "Value node is not existed."},
                  {2, "", "WhitePoint node is not existed."},
                  {2, R"(<WhitePoint Type="Native"/>)", "WhitePoint.Type attribute is invalid."},
                  {2, R"(<WhitePoint Type="D65"/><WhitePointV7 Type="Native"/>)", "WhitePoint.Type attribute is invalid."},
                  {2, R"(<WhitePointV7 Type="Coordinate"/>)", "WhitePoint node is not existed."},
                  {2, R"(<WhitePointV7 Type="Temperature"/>)", "WhitePoint node is not existed."},
                  {2, R"(<WhitePoint Type="Standard"/>)", "WhitePointV7 node is not existed."},
                  {2, R"(<WhitePoint Type="Coordinate"><y>1</y></WhitePoint>)", "x node is not existed."},
                  {2, R"(<WhitePoint Type="Temperature"/>)", "Temperature node is not existed."},
                  {2, R"(<WhitePoint/><WhitePointV7 Type="Standard"/>)", "Standard node is not existed."},
                  {3, "", "Gamma node is not existed."},
                  {3, "<Gamma/>", "Gamma.Red node is not existed."},
                  {3, R"(<Gamma><Red Type="Formula"/></Gamma>)", "Formula node is not existed."},
                  {3, R"(<Gamma><Red Type="Lut"><Lut>1</Lut></Red></Gamma><GammaV7 Type="Lut32"/>)", "Lut32 node is not existed."},
                  {3, R"(<Gamma><Red Type="Lut"><Lut>)" + lut + "|" + lut + R"(</Lut></Red></Gamma>)",
                   "Gamma.Lut text is not 256 or 1024 '|' separated values."},
                  {3, R"(<Gamma><Red Type="Lut"><Lut>)" + lut + R"(|0</Lut></Red></Gamma>)",
                   "Gamma.Lut text is not 256 or 1024 '|' separated values."},
                  {3, R"(<Gamma><Red Type="Lut"><Lut>)" + lut.substr(0, lut.rfind('|')) + R"(|0</Lut></Red></Gamma>)",
                   "Max value of Gamma.Lut is zero."},
                  {3, R"(<Gamma><Red Type="Lut24"><Lut24>a|)" + lut + R"(</Lut24></Red></Gamma>)",
                   "String data format is invalid."},
                  {3, R"(<Gamma><Red/></Gamma><GammaV7 Type="Standard"/>)", "Standard node is not existed."},
                  {3, R"(<Gamma><Red Type="PQ"/><PQHLGClipping>PQ_1</PQHLGClipping></Gamma>)",
                   "Gamma.PQHLGClipping attribute is invalid."},
                  {3, R"(<Gamma><Red Type="HLG"/><HLGSystemGamma/></Gamma>)", "Cannot query int value from HLGSystemGamma text."},
                  {4, "<Gamut><Red/></Gamut>", "Red or Green or Blue node is not existed"},
                  {4, R"(<Gamut/><GamutV7 Type="Coordinate"/>)", "Red or Green or Blue node is not existed"},
                  {4, R"(<Gamut/><GamutV7 Type="Standard"/>)", "Standard node is not existed."},
                  {4, R"(<Gamut><Red><x>1</x></Red><Green/><Blue/></Gamut>)", "y node is not existed."},
                  {4, "<Gamut>" + primaries + "<GamutClipping/></Gamut>", "Value node is not existed."},
                  {5, "<GrayBalance><Type>x</Type></GrayBalance>", "Cannot query int value from Type text."}},
                 advancedFaults(6)),
          readCalibrationMode);
    // A server's target holds only what the calibration needs: no black level, no grey balance.
    EXPECT_EQ(readCalibrationMode(good[0] + good[2] + good[3]), "none");
}

TEST(ReaderOrder, TargetSettingElement) {
    // Three ways to lack the setting: no Target at all, a Target without it, and a TargetSetting
    // placed directly under ColorMode. The last one shows that the reader does not accept the
    // element outside Target; all three must give the same message.
    for (char const* mode : {"<ColorMode/>", "<ColorMode><Target/></ColorMode>", "<ColorMode><TargetSetting/></ColorMode>"}) {
        tinyxml2::XMLDocument doc;
        xml_test::parse(doc, mode);
        // A new target and document for each form, so one failure cannot influence the next.
        pocketjson::Value target;
        EXPECT_EQ(errorText([&] { xml::readTargetSetting(doc.RootElement(), target); }),
                  "500 XMLError: Target.TargetSetting node is not existed.")
            << mode;
    }
}

}  // namespace
