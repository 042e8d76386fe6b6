// The element writers' trees, printed compactly, for the forms that matter:
// defaults, every kind, conversions at their edges, and what the monitor and
// its capability entry decide. The monitor is asked only where the tree
// depends on it (call counts).
#include <cmath>
#include <functional>
#include <limits>
#include <set>

#include "monitor/mmc.h"
#include "xml/advanced_settings.h"
#include "xml/basic_data.h"
#include "xml/fixed_point.h"
#include "xml/monitor_parameter.h"
#include "xml/profile_policy.h"
#include "xml/target_writers.h"
#include "xml/xml_test.h"
#include "xml/xml_util.h"
#include "xml/xml_world_test.h"

namespace {

namespace xml = tw7::xml;
using xml_test::errorText;
using xml_test::json;

// Compact print, with the contents of the named elements left out (they
// print as empty elements): the tables show the tree around them.
class Printer : public tinyxml2::XMLPrinter {
public:
    // A null file makes tinyxml2 print into memory, and the true asks for compact output without
    // line breaks or indentation. The expected trees can therefore be written as plain
    // concatenated strings and compared exactly.
    explicit Printer(std::set<std::string> elided) : tinyxml2::XMLPrinter(nullptr, true), elided_(std::move(elided)) {}
    // Elision works by name at whatever depth the element sits. An element not in the set goes to
    // the base printer with its attributes; an elided one loses its attributes as well as its
    // contents.
    bool VisitEnter(tinyxml2::XMLElement const& element, tinyxml2::XMLAttribute const* attribute) override {
        if (!elided_.count(element.Name())) return tinyxml2::XMLPrinter::VisitEnter(element, attribute);
        // Opening the element here is enough. tinyxml2 calls VisitExit even when VisitEnter
        // returned false, and that closes the element, so it prints as `<Name/>`. Closing it here
        // as well would upset the printer's stack.
        OpenElement(element.Name(), true);
        // False keeps the traversal out of the children but lets it go on to the siblings.
        return false;
    }

private:
    std::set<std::string> elided_;
};

// What a writer appended to a fresh parent, each child printed in turn.
std::string written(std::function<void(tinyxml2::XMLElement*)> const& write, std::set<std::string> elided = {}) {
    // The document owns every node that the writer creates, so it has to live until the printing
    // is done.
    tinyxml2::XMLDocument doc;
    tinyxml2::XMLElement* parent = doc.NewElement("Parent");
    doc.InsertEndChild(parent);
    // The writer appends straight to the parent. If it throws, the partial tree is lost with the
    // document, which is why a test that looks at a partial tree builds its own.
    write(parent);
    Printer printer(std::move(elided));
    // The children are printed without the parent, so a writer that appends two siblings gives
    // both in a row, and one that appends nothing gives the empty string.
    for (tinyxml2::XMLNode const* child = parent->FirstChild(); child; child = child->NextSibling()) child->Accept(&printer);
    // CStr points into the printer's buffer; the conversion to std::string copies the text before
    // the printer goes away.
    return printer.CStr();
}

// The printed run of children from `first` to `last` of the parent's first child.
std::string slice(std::function<void(tinyxml2::XMLElement*)> const& write, char const* first, char const* last) {
    tinyxml2::XMLDocument doc;
    tinyxml2::XMLElement* parent = doc.NewElement("Parent");
    doc.InsertEndChild(parent);
    // The whole element is written even though a few children are printed, so call counts taken
    // after a slice cover the complete write and not just the part shown.
    write(parent);
    Printer printer({});
    // The writer must have appended at least one element, since the first child is dereferenced
    // unchecked. If no child is called `first`, the loop doesn't run and the result is empty.
    tinyxml2::XMLElement const* e = parent->FirstChildElement()->FirstChildElement(first);
    // The run includes whatever lies between the two names. A slice thus also proves the order of
    // the children and that no unexpected element sits among them.
    for (; e; e = e->NextSiblingElement()) {
        e->Accept(&printer);
        // The test comes after the printing, so `last` is part of the result, and equal names for
        // `first` and `last` give a single element. If `last` doesn't follow, the run goes on to
        // the final child.
        if (std::string(e->Name()) == last) break;
    }
    return printer.CStr();
}

// One row of a table: JSON text and the tree expected from it. The tree is a std::string so that
// rows can assemble it from helpers, while the input is a bare pointer whose text must outlive the
// row.
struct Tree {
    char const* input;
    std::string xml;
};

// Gives the tests one monitor, the switches that change what a writer finds out about it, and the
// table loop. Tests that need a monitor which offers nothing pass the serial "none" in place of S.
class ElementWriters : public xml_test::XmlWorld {
protected:
    std::string const S = monitor_test::kSerial, P = monitor_test::kProduct;
    // The setting is a list of numbers, not a single one, so a test can also leave it empty, which
    // the writers are expected to treat like 16 bits.
    void precision(std::vector<double> const& bits) { monitor_test::setSetting(S, P, "frontLutPrecision", bits); }
    // Switching off still writes an entry for the product, but without the supportsHDR member.
    // That checks that a missing flag counts as no HDR, which is a different case from a missing
    // entry.
    void hdr(bool on) { writeCapability(on ? R"({"TW3240H": {"supportsHDR": true}})" : R"({"TW3240H": {}})"); }
    // Counts run on across writes, so a test calls tws_clear_faults just before the writes it
    // wants to count.
    static uint64_t calls(char const* function) { return tws_call_count(function); }
    // Each input through the writer gives its tree.
    void check(std::vector<Tree> const& trees,
               std::function<void(pocketjson::Value const&, tinyxml2::XMLElement*)> const& write,
               std::set<std::string> const& elided = {}) {
        // The JSON is parsed anew for each row and printed on failure, so a failing row can be
        // told from its neighbours.
        for (auto const& t : trees)
            EXPECT_EQ(written([&](tinyxml2::XMLElement* p) { write(json(t.input), p); }, elided), t.xml) << t.input;
    }
};

TEST(FixedPoint, RoundsAndHoldsToTheRange) {
    double const nan = std::numeric_limits<double>::quiet_NaN();
    double const inf = std::numeric_limits<double>::infinity();
    struct Case {
        double number, factor;
        // The lowest value is spelled -2147483647 - 1 in the rows because 2147483648 does not fit
        // an int, so negating it would not be an int expression. 21474836.475 at factor 100 is
        // half a step above the maximum: rounding would leave the range, so the holding has to
        // cover the rounded value too.
        int expected;
    } const cases[] = {
        {0.125, 100, 13},  {-0.125, 100, -13},  {-0.0000005, 1000000, -1}, {0.9876543, 1000000, 987654},
        {2.2, 100, 220},   {1e12, 100, 2147483647}, {-1e12, 100, -2147483647 - 1}, {21474836.47, 100, 2147483647},
        {21474836.475, 100, 2147483647}, {inf, 1, 2147483647}, {-inf, 1, -2147483647 - 1}, {nan, 100, 0},
        {1e300, 1e300, 2147483647},
    };
    for (auto const& c : cases) EXPECT_EQ(xml::toFixedPoint(c.number, c.factor), c.expected) << c.number;
    // JSON strings that hold a number are converted like numbers: "0.5" at factor 10000 gives
    // 5000. Text that is no number gives 0 and doesn't fail.
    EXPECT_EQ(xml::toFixedPoint(json(R"("0.5")"), 10000), 5000);
    EXPECT_EQ(xml::toFixedPoint(json(R"("half")"), 10000), 0);
    // List entries are converted one by one and joined with "|". An entry outside the range is
    // held at its end and leaves its neighbours as they are.
    EXPECT_EQ(xml::toFixedPointList(json("[1e300,-1e300,0.5]"), 1000000), "2147483647|-2147483648|500000");
    // LUT entries: the unsigned range.
    EXPECT_EQ(xml::toUnsignedFixedPoint(-0.1, 65535), 0u);
    // 1.5 times the factor is about 6.4e9, beyond 32 bits, so it is held at the maximum and does
    // not wrap round.
    EXPECT_EQ(xml::toUnsignedFixedPoint(1.5, 4294967295.0), 4294967295u);
    // Half of 4294967295 is 2147483647.5 and rounds up to 2147483648. That is already one more
    // than a signed int holds, so LUT entries cannot go through toFixedPoint.
    EXPECT_EQ(xml::toUnsignedFixedPoint(0.5, 4294967295.0), 2147483648u);
    EXPECT_EQ(xml::toUnsignedFixedPoint(nan, 65535), 0u);
    // The list form applies the same rules per entry: below the range gives 0, above it the
    // maximum, a numeric string its value, other text 0.
    EXPECT_EQ(xml::lutValuesToText(json(R"([-0.1,1.5,"0.5","x"])"), 4294967295.0), "0|4294967295|2147483648|0");
}

TEST_F(ElementWriters, MonitorParameter) {
    // Returns a writer bound to one input, to be handed to slice or called directly on a parent.
    // It keeps just the pointer to the JSON text, which is fine for the string literals used here.
    auto write = [&](char const* input) {
        return [this, input](tinyxml2::XMLElement* p) { xml::writeMonitorParameter(S.c_str(), P.c_str(), json(input), p); };
    };
    // The element has many children, so each row pins a short run of them. The factors show in the
    // numbers: hue, saturation and lightness use 100 (-1.234 gives -123), gains and the matrix use
    // 1000000 (0.9876543 gives 987654).
    struct Slice {
        // hlgClipping counts only as a real boolean, so the string "true" gives 0, and
        // PQHLGClipping repeats the same flag. In the same way hlgSystemGamma as the string "1.2"
        // gives 0, although toFixedPoint itself would read such a string.
        char const* input;
        // PQClippingLuminance shows why the bounds matter: the run from PQHLGClipping to RedHue
        // has it in between when the input gives a value, and nothing in between when it doesn't.
        char const *first, *last;
        // In the LUT rows 32768 is a marker and not a value to scale. At factor 1000000 it would
        // be held at 4294967295, as 5000 is, but it is written as 2147483647. A LUT given as the
        // text "ab" yields one 0 for each character.
        char const* xml;
    } const slices[] = {
        {"{}", "Brightness", "isHDRLUT", "<Brightness>0</Brightness><Contrast>100</Contrast><isHDRLUT>0</isHDRLUT>"},
        {R"({"hlgClipping":true})", "HLGClipping", "RedHue",
         "<HLGClipping>1</HLGClipping><PQHLGClipping>1</PQHLGClipping><RedHue>0</RedHue>"},
        {R"({"hlgClipping":"true"})", "HLGClipping", "PQHLGClipping",
         "<HLGClipping>0</HLGClipping><PQHLGClipping>0</PQHLGClipping>"},
        {R"({"pqClippingLuminance":1000})", "PQHLGClipping", "RedHue",
         "<PQHLGClipping>0</PQHLGClipping><PQClippingLuminance>1000</PQClippingLuminance><RedHue>0</RedHue>"},
        {R"({"saturation":{"red":0.125},"hue":{"red":-1.234}})", "RedHue", "RedSaturation",
         "<RedHue>-123</RedHue><RedSaturation>13</RedSaturation>"},
        {R"({"gain":{"red":0.9876543,"blue":-0.0000005}})", "RedGain", "BlueGain",
         "<RedGain>987654</RedGain><GreenGain>0</GreenGain><BlueGain>-1</BlueGain>"},
        {R"({"gain":{"red":1e10,"green":-1e10}})", "RedGain", "GreenGain",
         "<RedGain>2147483647</RedGain><GreenGain>-2147483648</GreenGain>"},
        {R"({"emulationMatrix":[1,0,0,0,1,0,0,0,1],"lightness":{"red":0.5}})", "BlueGain", "RedLightness",
         "<BlueGain>0</BlueGain><EmulationMatrix>1000000|0|0|0|1000000|0|0|0|1000000</EmulationMatrix>"
         "<RedLightness>50</RedLightness>"},
        {R"({"hlgSystemGamma":1.2})", "BlueLUT", "HLGClipping",
         "<BlueLUT/><HLGSystemGamma>120</HLGSystemGamma><HLGClipping>0</HLGClipping>"},
        {R"({"hlgSystemGamma":"1.2","limited109Setting":1})", "HLGSystemGamma", "HLGSystemGamma",
         "<HLGSystemGamma>0</HLGSystemGamma>"},
        {R"({"lightness":{"yellow":-0.5},"limited109Setting":1})", "YellowLightness", "Limited109Setting",
         "<YellowLightness>-50</YellowLightness><Limited109Setting>1</Limited109Setting>"},
        {R"({"lut":{"red":[0,0.5,32768,1],"green":[],"blue":"ab"}})", "RedLUT", "BlueLUT",
         "<RedLUT>0|500000|2147483647|1000000</RedLUT><GreenLUT/><BlueLUT>0|0</BlueLUT>"},
        // Entries outside the range are held to it rather than wrapped round.
        {R"({"lut":{"red":[-0.5,5000]}})", "RedLUT", "RedLUT", "<RedLUT>0|4294967295</RedLUT>"},
    };
    // No precision has been set yet, so the LUT rows above also pin the default factor of 1000000.
    for (auto const& s : slices) EXPECT_EQ(slice(write(s.input), s.first, s.last), s.xml) << s.input;

    // The front LUT's precision names the kind and scales the LUT texts; it is asked for each.
    struct Precision {
        // An empty list and the unlisted 10 act like 16: kind 0 and factor 1000000, so 0.5 gives
        // 500000. With 24 the kind is 1 and the factor 1000000000, so 0.5 gives 500000000. The
        // marker stays 2147483647 in all four rows.
        std::vector<double> bits;
        char const* xml;
    } const precisions[] = {
        {{}, "<isHDRLUT>0</isHDRLUT><RedLUT>500000|2147483647</RedLUT>"},
        {{16}, "<isHDRLUT>0</isHDRLUT><RedLUT>500000|2147483647</RedLUT>"},
        {{24}, "<isHDRLUT>1</isHDRLUT><RedLUT>500000000|2147483647</RedLUT>"},
        {{10}, "<isHDRLUT>0</isHDRLUT><RedLUT>500000|2147483647</RedLUT>"},
    };
    for (auto const& p : precisions) {
        precision(p.bits);
        // Starts the count at zero for this row; without it the calls of the earlier rows would
        // add up.
        tws_clear_faults();
        EXPECT_EQ(slice(write(R"({"lut":{"red":[0.5,32768]}})"), "isHDRLUT", "RedLUT"), p.xml);
        // One query for isHDRLUT and one for each of the three LUT texts. Green and blue are asked
        // for too, although the input has no values for them.
        EXPECT_EQ(calls("MmCtrlGetFrontLUTPrecision"), 4u);
    }
    // 32 bits: the monitor's largest raw value and its own marker; a failing query of it fails the write.
    precision({32});
    // The expected maximum is read from the monitor and not written down, so the test holds
    // whatever value the monitor reports.
    uint32_t maxRaw = 0;
    MmCtrlBitDepth depth{};
    // The bit depth is an argument of the query that follows, so it must be fetched first. Both
    // are assertions because a failure would leave zeros behind and make the comparison below
    // meaningless.
    ASSERT_GE(MmCtrlGetNativeLUTBitDepth(S.c_str(), P.c_str(), &depth), 0);
    ASSERT_GE(MmCtrlGetFrontLUTMaxRawValue(S.c_str(), P.c_str(), depth, &maxRaw), 0);
    // At 32 bits an entry of 1 scales to exactly the monitor's maximum, while the marker 32768
    // turns into 4294901760, another number than at the lower precisions.
    EXPECT_EQ(slice(write(R"({"lut":{"red":[1,32768]}})"), "isHDRLUT", "RedLUT"),
              "<isHDRLUT>2</isHDRLUT><RedLUT>" + std::to_string(maxRaw) + "|4294901760</RedLUT>");
    tws_inject("MmCtrlGetFrontLUTMaxRawValue", monitor_test::kFailed, -1);
    // This tree is built by hand because slice would throw away the document when the writer
    // throws, and the point here is what remains in it.
    tinyxml2::XMLDocument doc;
    tinyxml2::XMLElement* parent = doc.NewElement("Parent");
    doc.InsertEndChild(parent);
    // The input is empty on purpose: the maximum is queried even when there are no LUT entries to
    // scale, so the failure shows up without any.
    auto const failure = xml_test::thrown([&] { write("{}")(parent); });
    // An assertion, since the next line dereferences the result.
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->name, "MonitorMmError");
    // What was appended before stays.
    EXPECT_NE(parent->FirstChildElement("MonitorParameter")->FirstChildElement("isHDRLUT"), nullptr);
    // RedLUT is missing altogether, not present and empty: the failing query comes before the
    // element is appended. A caller that catches the error must therefore not take the tree for
    // complete.
    EXPECT_EQ(parent->FirstChildElement("MonitorParameter")->FirstChildElement("RedLUT"), nullptr);
    // Removes the injected failure, which would otherwise hit the next write as well.
    tws_clear_faults();
    // An injected failure of the precision query is precision 16.
    precision({24});
    // The precision is set to 24 beforehand, which alone would give kind 1. The 0 below can thus
    // only come from the failed query.
    tws_inject("MmCtrlGetFrontLUTPrecision", monitor_test::kFailed, -1);
    EXPECT_EQ(slice(write("{}"), "isHDRLUT", "isHDRLUT"), "<isHDRLUT>0</isHDRLUT>");
}

// The first table covers the whole element with AdvancedSettings elided, as that has its own test;
// the later ones take the children singly. A SyncSignal brightness drops its value, and
// Limited109Setting appears in the Standard mode but not for SyncSignal or null. The enabled
// custom contrast leaves no trace because this monitor doesn't support it.
TEST_F(ElementWriters, ParameterSetting) {
    // The monitor offers its mode interface and the limited-109 setting, no custom contrast ratio.
    check({{R"({"modeType":"SyncSignal","brightness":{"type":"SyncSignal","value":3},"gamma":{"type":"SyncSignal"},
               "gamut":{"type":"SyncSignal"}})",
            "<ParameterSetting Version=\"3\" MinorVersion=\"1\"><Brightness Type=\"SyncSignal\"/><WhitePoint/>"
            "<Gamma Type=\"SyncSignal\"/><Gamut Type=\"SyncSignal\"><Clipping>0</Clipping></Gamut><AdvancedSettings/>"
            "</ParameterSetting>"},
           {R"({"modeType":"Standard","brightness":{"type":"Candela","value":120},"whitePoint":{"type":"Temperature","value":6500},
               "gamma":{"type":"Gamma","value":2.2},"gamut":{"type":"Native"},"customContrast":{"enable":true,"contrastRatio":500}})",
            "<ParameterSetting Version=\"3\" MinorVersion=\"1\"><Brightness Type=\"Candela\"><Value>120</Value></Brightness>"
            "<WhitePoint Type=\"Temperature\"><Temperature>6500</Temperature></WhitePoint>"
            "<Gamma Type=\"Value\"><Value>220</Value></Gamma><Gamut Type=\"Fixed\"><Fixed>Native</Fixed><Clipping>0</Clipping>"
            "</Gamut><AdvancedSettings/><Limited109Setting>1</Limited109Setting></ParameterSetting>"},
           {"null",
            "<ParameterSetting Version=\"3\" MinorVersion=\"1\"><Brightness Type=\"\"><Value>0</Value></Brightness><WhitePoint/>"
            "<Gamma/><Gamut Type=\"Fixed\"><Fixed>Native</Fixed><Clipping>0</Clipping></Gamut><AdvancedSettings/>"
            "</ParameterSetting>"}},
          [&](pocketjson::Value const& ts, tinyxml2::XMLElement* p) { xml::writeParameterSetting(S, P, ts, p); },
          {"AdvancedSettings"});

    // Adapts a child writer to the shape that check wants. The serial is a parameter so that the
    // same writer can be run for the real monitor and for "none".
    auto child = [&](void (*writer)(std::string const&, std::string const&, pocketjson::Value const&,
                                    tinyxml2::XMLElement*), std::string const& serial) {
        // Writer and serial are captured by value because the returned function outlives this
        // call; P is reached through the fixture.
        return [writer, serial, this](pocketjson::Value const& v, tinyxml2::XMLElement* p) { writer(serial, P, v, p); };
    };
    // User gains use the factor 1000000, with 0 for one that is missing or not a number. Standard
    // names are translated, here BT.709 to REC709. A type this writer has no form for, such as
    // Coordinate, leaves a bare element instead of failing.
    check({{R"({"type":"User","value":{"red":0.95,"green":1,"blue":0.9}})",
            "<WhitePoint Type=\"Fixed\"><Fixed>User</Fixed><RGain>950000</RGain><GGain>1000000</GGain><BGain>900000</BGain>"
            "</WhitePoint>"},
           {R"({"type":"User","value":{"red":-1e10,"green":"x"}})",
            "<WhitePoint Type=\"Fixed\"><Fixed>User</Fixed><RGain>-2147483648</RGain><GGain>0</GGain><BGain>0</BGain>"
            "</WhitePoint>"},
           {R"({"type":"Standard","value":"BT.709"})", "<WhitePoint Type=\"Fixed\"><Fixed>REC709</Fixed></WhitePoint>"},
           {R"({"type":"Native"})", "<WhitePoint Type=\"Fixed\"><Fixed>Native</Fixed></WhitePoint>"},
           {R"({"type":"Coordinate"})", "<WhitePoint/>"}},
          child(xml::writeWhitePoint, S));
    // Without the mode interface the specific name is given up: the same input that gave REC709
    // above becomes plain "Standard".
    check({{R"({"type":"Standard","value":"BT.709"})", "<WhitePoint Type=\"Fixed\"><Fixed>Standard</Fixed></WhitePoint>"}},
          child(xml::writeWhitePoint, "none"));
    // The two clippings differ when their member is missing: PQ then writes no PQHLGClipping,
    // while HLG writes HLG_Off. A plain gamma is scaled by 100, so 2.2 gives 220, and 1e12 is held
    // at the maximum.
    check({{R"({"type":"Gamma","value":2.2})", "<Gamma Type=\"Value\"><Value>220</Value></Gamma>"},
           {R"({"type":"Gamma","value":1e12})", "<Gamma Type=\"Value\"><Value>2147483647</Value></Gamma>"},
           {R"({"type":"Standard","value":"PQ","pqClipping":300})",
            "<Gamma Type=\"Fixed\"><Fixed>PQ</Fixed><PQHLGClipping>PQ_300</PQHLGClipping></Gamma>"},
           {R"({"type":"Standard","value":"PQ"})", "<Gamma Type=\"Fixed\"><Fixed>PQ</Fixed></Gamma>"},
           {R"({"type":"Standard","value":"HLG"})",
            "<Gamma Type=\"Fixed\"><Fixed>HLG</Fixed><PQHLGClipping>HLG_Off</PQHLGClipping></Gamma>"},
           {R"({"type":"Standard","value":"HLG","hlgClipping":true})",
            "<Gamma Type=\"Fixed\"><Fixed>HLG</Fixed><PQHLGClipping>HLG_On</PQHLGClipping></Gamma>"},
           {R"({"type":"Standard","value":"BT.2020"})", "<Gamma Type=\"Fixed\"><Fixed>REC2020</Fixed></Gamma>"},
           {R"({"type":"LStar"})", "<Gamma/>"}},
          child(xml::writeGamma, S));
    // PQ loses its name on a monitor without the mode interface.
    check({{R"({"type":"Standard","value":"PQ"})", "<Gamma Type=\"Fixed\"><Fixed>Standard</Fixed></Gamma>"}},
          child(xml::writeGamma, "none"));
    // Native ignores the value, and a Standard gamut with an empty value falls back to Native.
    // Clipping is read loosely here: the string "true" gives 1, unlike hlgClipping in the monitor
    // parameter, which wants a real boolean.
    check({{R"({"type":"Native","value":"BT.709"})", "<Gamut Type=\"Fixed\"><Fixed>Native</Fixed><Clipping>0</Clipping></Gamut>"},
           {R"({"type":"Standard","value":""})", "<Gamut Type=\"Fixed\"><Fixed>Native</Fixed><Clipping>0</Clipping></Gamut>"},
           {R"({"type":"Standard","value":"BT.2020","clipping":true})",
            "<Gamut Type=\"Fixed\"><Fixed>REC2020</Fixed><Clipping>1</Clipping></Gamut>"},
           {R"({"type":"SyncSignal","clipping":"true"})", "<Gamut Type=\"SyncSignal\"><Clipping>1</Clipping></Gamut>"}},
          child(xml::writeGamut, S));
    // Even Native needs the mode interface; without it the gamut is written as "Standard". The
    // clipping is kept either way, and the number 1 counts as true.
    check({{R"({"type":"Native","clipping":1})", "<Gamut Type=\"Fixed\"><Fixed>Standard</Fixed><Clipping>1</Clipping></Gamut>"}},
          child(xml::writeGamut, "none"));

    // The setting is 1 for a gamma of type Gamma from 1.6 to 2.7, both ends included. 2.71 and
    // 1.59 fall just outside. A wholly numeric string is accepted, but not "2.2x" and not a
    // boolean, and a Standard gamma gives 0 even with a fitting value.
    struct Limited {
        char const* gamma;
        char const* xml;
    } const limits[] = {
        {R"({"type":"Gamma","value":2.7})", "<Limited109Setting>1</Limited109Setting>"},
        {R"({"type":"Gamma","value":1.6})", "<Limited109Setting>1</Limited109Setting>"},
        {R"({"type":"Gamma","value":"2.2"})", "<Limited109Setting>1</Limited109Setting>"},
        {R"({"type":"Gamma","value":2.71})", "<Limited109Setting>0</Limited109Setting>"},
        {R"({"type":"Gamma","value":1.59})", "<Limited109Setting>0</Limited109Setting>"},
        {R"({"type":"Gamma","value":true})", "<Limited109Setting>0</Limited109Setting>"},
        {R"({"type":"Gamma","value":"2.2x"})", "<Limited109Setting>0</Limited109Setting>"},
        {R"({"type":"Standard","value":2.2})", "<Limited109Setting>0</Limited109Setting>"},
    };
    // Each gamma is tried in two modes. In Standard the element is there with 0 or 1; in
    // SyncSignal it is left out completely, even for a gamma that would give 1.
    for (auto const& l : limits) {
        EXPECT_EQ(written([&](tinyxml2::XMLElement* p) { xml::writeLimited109Setting(S, P, "Standard", json(l.gamma), p); }),
                  l.xml)
            << l.gamma;
        EXPECT_EQ(written([&](tinyxml2::XMLElement* p) { xml::writeLimited109Setting(S, P, "SyncSignal", json(l.gamma), p); }),
                  "");
    }
    // Uses the 2.7 row, which gives 1 on the real monitor. The 0 here therefore comes from the
    // lack of support and not from the gamma.
    EXPECT_EQ(written([&](tinyxml2::XMLElement* p) {
                  xml::writeLimited109Setting("none", P, "Standard", json(limits[0].gamma), p);
              }),
              "<Limited109Setting>0</Limited109Setting>");
}

// Fixes how often and in what order the monitor is queried. A change that moves a query out of its
// condition or repeats one fails here even if the tree stays the same.
TEST_F(ElementWriters, ParameterSettingAsksTheMonitorWhereItMatters) {
    struct Case {
        char const* setting;
        // How to read the counts: in the second row neither white point nor gamma asks, but the
        // absent gamut is not SyncSignal and so asks once. In the third row white point, gamma and
        // gamut ask once each, which makes 3. Contrast and limited-109 support are asked for in
        // Standard mode alone.
        uint64_t mode, contrast, limited;
    } const cases[] = {
        // Only standard white points and gammas and every gamut but SyncSignal ask for the mode interface.
        {R"({"modeType":"SyncSignal","brightness":{"type":"SyncSignal"},"gamma":{"type":"SyncSignal"},"gamut":{"type":"SyncSignal"}})",
         0, 0, 0},
        {R"({"modeType":"SyncSignal","whitePoint":{"type":"Temperature"},"gamma":{"type":"Gamma"}})", 1, 0, 0},
        {R"({"modeType":"Standard","whitePoint":{"type":"Standard"},"gamma":{"type":"Standard"},"gamut":{"type":"Native"}})",
         3, 1, 1},
        {R"({"modeType":"Calibration","whitePoint":{"type":"User"},"gamut":{"type":"SyncSignal"}})", 0, 0, 0},
    };
    for (auto const& c : cases) {
        tws_clear_faults();
        // The tree is dropped; just the calls made along the way are of interest.
        written([&](tinyxml2::XMLElement* p) { xml::writeParameterSetting(S, P, json(c.setting), p); });
        EXPECT_EQ(calls("MmCtrlSupportedMode"), c.mode) << c.setting;
        EXPECT_EQ(calls("MmCtrlSupportedCustomContrastRatio"), c.contrast) << c.setting;
        EXPECT_EQ(calls("MmCtrlSupportedLimited109Setting"), c.limited) << c.setting;
        // Six-colour lightness is the exception: it is asked once in every row, whatever the mode,
        // because AdvancedSettings is written for all of them.
        EXPECT_EQ(calls("MmCtrlSupported6ColorsLightness"), 1u) << c.setting;
    }
    // In the order of the children.
    tws_clear_faults();
    // The third case is used because it is the one in which all three questions are asked.
    written([&](tinyxml2::XMLElement* p) { xml::writeParameterSetting(S, P, json(cases[2].setting), p); });
    EXPECT_EQ(monitor_test::callsOf({"MmCtrlSupportedCustomContrastRatio", "MmCtrlSupported6ColorsLightness",
                                     "MmCtrlSupportedLimited109Setting"}),
              (std::vector<std::string>{"MmCtrlSupportedCustomContrastRatio", "MmCtrlSupported6ColorsLightness",
                                        "MmCtrlSupportedLimited109Setting"}));

    // Custom contrast ratio: Standard modes on a supporting monitor only.
    ASSERT_EQ(tws_set_supported(S.c_str(), P.c_str(), "CustomContrastRatio", 1), 0);
    // The ratio is written as text with "_1" after it, so 500 gives 500_1. Strings work for both
    // the flag and the ratio. A missing or disabled setting gives "Off" in Standard mode, whereas
    // SyncSignal writes no element at all.
    Tree const contrasts[] = {
        {R"({"modeType":"Standard","customContrast":{"enable":true,"contrastRatio":500}})",
         "<CustomContrastRatio>500_1</CustomContrastRatio>"},
        {R"({"modeType":"Standard","customContrast":{"enable":"true","contrastRatio":"2000"}})",
         "<CustomContrastRatio>2000_1</CustomContrastRatio>"},
        {R"({"modeType":"Standard","customContrast":{"enable":false,"contrastRatio":500}})",
         "<CustomContrastRatio>Off</CustomContrastRatio>"},
        {R"({"modeType":"Standard"})", "<CustomContrastRatio>Off</CustomContrastRatio>"},
        {R"({"modeType":"SyncSignal","customContrast":{"enable":true,"contrastRatio":500}})", ""},
    };
    for (auto const& c : contrasts)
        EXPECT_EQ(written([&](tinyxml2::XMLElement* p) {
                      // The mode is passed beside the setting, so it is taken from the same parsed
                      // value to keep the two in agreement.
                      pocketjson::Value const ts = json(c.input);
                      xml::writeCustomContrastRatio(S, P, ts["modeType"].toString(""), ts, p);
                  }),
                  c.xml)
            << c.input;

    // A product with HDR gets the system gamma in every gamma, after the clipping.
    hdr(true);
    auto gamma = [this](pocketjson::Value const& v, tinyxml2::XMLElement* p) { xml::writeGamma(S, P, v, p); };
    // The system gamma uses the factor 100, so 1.2 gives 120, and it must be a real number: the
    // string "1.2" gives 0. On an HDR product the element is there even for a null gamma.
    check({{R"({"type":"Standard","value":"HLG","hlgClipping":true,"hlgSystemGamma":1.2})",
            "<Gamma Type=\"Fixed\"><Fixed>HLG</Fixed><PQHLGClipping>HLG_On</PQHLGClipping><HLGSystemGamma>120</HLGSystemGamma>"
            "</Gamma>"},
           {R"({"type":"SyncSignal","hlgSystemGamma":"1.2"})", "<Gamma Type=\"SyncSignal\"><HLGSystemGamma>0</HLGSystemGamma></Gamma>"},
           {"null", "<Gamma><HLGSystemGamma>0</HLGSystemGamma></Gamma>"}},
          gamma);
    hdr(false);
    // With HDR off a given hlgSystemGamma is ignored, so the product decides about the element and
    // not the input.
    check({{R"({"type":"SyncSignal","hlgSystemGamma":1.2})", "<Gamma Type=\"SyncSignal\"/>"}}, gamma);
}

TEST_F(ElementWriters, AdvancedSettings) {
    // The six colours in the order in which they are written, shared by the hue, saturation and
    // lightness groups.
    std::string const zeros6 = "<red>0</red><green>0</green><blue>0</blue><cyan>0</cyan><magenta>0</magenta><yellow>0</yellow>";
    // This monitor has six-colour lightness: the group is written even without values.
    tws_clear_faults();
    // A null value gives a complete tree of zeros, so readers find the same elements whether or
    // not anything was set.
    EXPECT_EQ(written([&](tinyxml2::XMLElement* p) { xml::writeAdvancedSettings(S, P, pocketjson::Value(), p); }),
              "<AdvancedSettings><hue>0</hue><saturation>0</saturation><blackLevel><red>0</red><green>0</green><blue>0</blue>"
              "</blackLevel><sixColors><hue>" + zeros6 + "</hue><saturation>" + zeros6 + "</saturation><lightness>" + zeros6 +
                  "</lightness></sixColors></AdvancedSettings>");
    // Asked once for the whole group and not once per colour.
    EXPECT_EQ(calls("MmCtrlSupported6ColorsLightness"), 1u);
    // The input has a lightness value, yet no lightness group appears, since "none" doesn't
    // support it. Numeric text such as "0.5" gives 5000, and "half" gives 0.
    EXPECT_EQ(written([&](tinyxml2::XMLElement* p) {
                  xml::writeAdvancedSettings("none", P,
                                             json(R"({"hue":0.12345,"saturation":1e9,"blackLevel":{"red":-0.0001},
                                                  "sixColors":{"saturation":{"cyan":"0.5","magenta":"half"},"lightness":{"red":1}}})"),
                                             p);
              }),
              "<AdvancedSettings><hue>1235</hue><saturation>2147483647</saturation><blackLevel><red>-1</red><green>0</green>"
              "<blue>0</blue></blackLevel><sixColors><hue>" + zeros6 +
                  "</hue><saturation><red>0</red><green>0</green><blue>0</blue><cyan>5000</cyan><magenta>0</magenta>"
                  "<yellow>0</yellow></saturation></sixColors></AdvancedSettings>");
}

TEST_F(ElementWriters, CalibrationLeaves) {
    // Candela is renamed to the type "Value" and rounded to a whole number, so 120.5 gives 121.
    // Other types keep their name and drop the value. In a parameter setting the type stays
    // "Candela", so the two brightness writers are not interchangeable.
    check({{R"({"type":"Candela","value":120.5})", "<Brightness Type=\"Value\"><Value>121</Value></Brightness>"},
           {R"({"type":"Candela","value":"120"})", "<Brightness Type=\"Value\"><Value>120</Value></Brightness>"},
           {R"({"type":"Min","value":120})", "<Brightness Type=\"Min\"/>"},
           {"null", "<Brightness Type=\"\"/>"}},
          xml::writeTargetBrightness);
    // The black level in candela uses the factor 10: 0.25 is 2.5 and gives 3, 0.04 is 0.4 and
    // gives 0. An XYZ level uses 1000000 and joins the three numbers with "|". If the XYZ member
    // is missing, the Value element stays but is empty.
    check({{R"({"type":"Candela","value":0.25})", "<BlackLevel Type=\"Value\"><Value>3</Value></BlackLevel>"},
           {R"({"type":"Candela","value":-0.25})", "<BlackLevel Type=\"Value\"><Value>-3</Value></BlackLevel>"},
           {R"({"type":"Candela","value":0.04})", "<BlackLevel Type=\"Value\"><Value>0</Value></BlackLevel>"},
           {R"({"type":"Candela","value":1e9})", "<BlackLevel Type=\"Value\"><Value>2147483647</Value></BlackLevel>"},
           {R"({"type":"XYZ","value":{"XYZ":{"X":0.1,"Y":0.2,"Z":0.3}}})",
            "<BlackLevel Type=\"XYZ\"><Value>100000|200000|300000</Value></BlackLevel>"},
           {R"({"type":"XYZ","value":{}})", "<BlackLevel Type=\"XYZ\"><Value/></BlackLevel>"},
           {R"({"type":"Min"})", "<BlackLevel Type=\"Min\"/>"}},
          xml::writeTargetBlackLevel);
    // The policy name becomes a number from 0 to 2. The match is exact, including case, and an
    // unknown name leaves GrayBalance empty, without a Type child.
    check({{R"("FixedGamma")", "<GrayBalance><Type>0</Type></GrayBalance>"},
           {R"("Standard")", "<GrayBalance><Type>1</Type></GrayBalance>"},
           {R"("GrayBalance")", "<GrayBalance><Type>2</Type></GrayBalance>"},
           {R"("grayBalance")", "<GrayBalance/>"},
           {"null", "<GrayBalance/>"}},
          xml::writeGrayBalance);
    // Written as the words true and false, not as 1 and 0 like the clipping flags. The number 1
    // and the string "true" count as true; other text such as "yes" does not.
    check({{"true", "<OptimizeForLimited109>true</OptimizeForLimited109>"},
           {"1", "<OptimizeForLimited109>true</OptimizeForLimited109>"},
           {R"("true")", "<OptimizeForLimited109>true</OptimizeForLimited109>"},
           {R"("yes")", "<OptimizeForLimited109>false</OptimizeForLimited109>"},
           {"null", "<OptimizeForLimited109>false</OptimizeForLimited109>"}},
          xml::writeOptimizeForLimited109);

    // The children keep their order whatever the order of the members.
    EXPECT_EQ(written(
                  [&](tinyxml2::XMLElement* p) {
                      // The members are given in the reverse of the written order. White point and
                      // gamma each yield two elements, an older form and a V7 form directly after
                      // it. GrayBalance comes from calibrationPolicy, while CreationType and the
                      // Target type are there without any member asking for them.
                      xml::writeTarget(S, P, json(R"({"optimizeForLimited109":true,"calibrationPolicy":"Standard",
                          "gamut":{"type":"Native"},"gamma":{"type":"LStar"},"whitePoint":{"type":"Standard","value":"D50"},
                          "blackLevel":{"type":"Min"},"brightness":{"type":"Max"}})"),
                                     p);
                  },
                  {"AdvancedSettings"}),
              "<Target Type=\"Tintwise\"><TargetSetting Version=\"3\" MinorVersion=\"3\"><Brightness Type=\"Max\"/>"
              "<BlackLevel Type=\"Min\"/><WhitePoint Type=\"D50\"/><WhitePointV7 Type=\"Standard\"><Standard>D50</Standard>"
              "</WhitePointV7><Gamma><Red Type=\"LStar\"/><Green Type=\"LStar\"/><Blue Type=\"LStar\"/></Gamma>"
              "<GammaV7 Type=\"LStar\"/><GrayBalance><Type>1</Type></GrayBalance><CreationType>0</CreationType>"
              "<AdvancedSettings/><OptimizeForLimited109>true</OptimizeForLimited109></TargetSetting></Target>");
}

// Names such as D65_CRT are a type of their own in WhitePoint. Other standard names are looked up
// and written as coordinates at factor 10000, so 0.3127 gives 3127; an unlisted or empty name
// gives 0 and 0. WhitePointV7 keeps the name itself, even an unlisted one, and carries no value
// for the other types.
TEST_F(ElementWriters, WhitePoints) {
    // The standard values give sRGB the white x 0.3127, y 0.329.
    check({{R"({"type":"Standard","value":"D65_CRT"})",
            "<WhitePoint Type=\"D65_CRT\"/><WhitePointV7 Type=\"Standard\"><Standard>D65_CRT</Standard></WhitePointV7>"},
           {R"({"type":"Standard","value":"sRGB"})",
            "<WhitePoint Type=\"Coordinate\"><x>3127</x><y>3290</y></WhitePoint>"
            "<WhitePointV7 Type=\"Standard\"><Standard>sRGB</Standard></WhitePointV7>"},
           {R"({"type":"Standard","value":""})",
            "<WhitePoint Type=\"Coordinate\"><x>0</x><y>0</y></WhitePoint><WhitePointV7 Type=\"Standard\"><Standard/></WhitePointV7>"},
           {R"({"type":"Standard","value":"unlisted"})",
            "<WhitePoint Type=\"Coordinate\"><x>0</x><y>0</y></WhitePoint>"
            "<WhitePointV7 Type=\"Standard\"><Standard>unlisted</Standard></WhitePointV7>"},
           {R"({"type":"Temperature","value":6500.4})",
            "<WhitePoint Type=\"Temperature\"><Temperature>6500</Temperature></WhitePoint><WhitePointV7 Type=\"Temperature\"/>"},
           {R"({"type":"Temperature","value":"6500"})",
            "<WhitePoint Type=\"Temperature\"><Temperature>6500</Temperature></WhitePoint><WhitePointV7 Type=\"Temperature\"/>"},
           {R"({"type":"Coordinate","value":{"XYZ":{"x":0.31271,"y":0.32902}}})",
            "<WhitePoint Type=\"Coordinate\"><x>3127</x><y>3290</y></WhitePoint><WhitePointV7 Type=\"Coordinate\"/>"},
           {R"({"type":"Coordinate","value":{}})",
            "<WhitePoint Type=\"Coordinate\"><x>0</x><y>0</y></WhitePoint><WhitePointV7 Type=\"Coordinate\"/>"},
           {"null", "<WhitePoint/><WhitePointV7 Type=\"\"/>"},
           {R"({"type":"Native"})", "<WhitePoint/><WhitePointV7 Type=\"Native\"/>"}},
          [](pocketjson::Value const& v, tinyxml2::XMLElement* p) {
              // Both writers get the same value and the same parent, so a row shows the two forms
              // side by side and a change to just one of them stands out.
              xml::writeTargetWhitePoint(v, p);
              xml::writeWhitePointV7(v, p);
          });
}

// Covers a target's gamma in both forms: curves repeated for each colour channel in Gamma, and a
// short type element in GammaV7.
TEST_F(ElementWriters, Gammas) {
    // Target gamma first, then V7, as in a whole target. Both need the monitor, as the precision
    // of its front LUT decides how a LUT is named.
    auto both = [this](pocketjson::Value const& v, tinyxml2::XMLElement* p) {
        xml::writeTargetGamma(S, P, v, p);
        xml::writeGammaV7(S, P, v, p);
    };
    // The text passed in starts inside the opening tag, right after the element's name, for
    // example ` Type="Formula"><Formula>220</Formula>`. This cannot express an empty element, so
    // the PQ and HLG channels are spelled out below.
    auto channels = [](std::string const& inner) {
        return "<Red" + inner + "</Red><Green" + inner + "</Green><Blue" + inner + "</Blue>";
    };
    std::string const pq = "<Red Type=\"PQ\"/><Green Type=\"PQ\"/><Blue Type=\"PQ\"/>";
    std::string const hlg = "<Red Type=\"HLG\"/><Green Type=\"HLG\"/><Blue Type=\"HLG\"/>";
    // Powers use the factor 100, so 1.8 gives 180. A standard name that is unlisted or missing is
    // not an error but gives -100, that is -1 at this factor. The LUT file is written for LUT
    // curves alone, and only if it has a fileName. At 16 bits an entry of 0.5 is 32767.5 and gives
    // 32768.
    check({{R"({"type":"Gamma","value":2.2})",
            "<Gamma>" + channels(" Type=\"Formula\"><Formula>220</Formula>") + "</Gamma><GammaV7 Type=\"Formula\"/>"},
           {R"({"type":"Gamma","value":1.8,"importedLutFile":{"fileName":"a.csv"}})",
            "<Gamma>" + channels(" Type=\"Formula\"><Formula>180</Formula>") + "</Gamma><GammaV7 Type=\"Formula\"/>"},
           {R"({"type":"Standard","value":"PQ","pqClipping":1000})",
            "<Gamma>" + pq + "<PQHLGClipping>PQ_1000</PQHLGClipping></Gamma><GammaV7 Type=\"Standard\"><Standard>PQ</Standard></GammaV7>"},
           {R"({"type":"Standard","value":"PQ","pqClipping":"Auto"})",
            "<Gamma>" + pq + "<PQHLGClipping>PQ_Auto</PQHLGClipping></Gamma><GammaV7 Type=\"Standard\"><Standard>PQ</Standard></GammaV7>"},
           {R"({"type":"Standard","value":"PQ"})",
            "<Gamma>" + pq + "</Gamma><GammaV7 Type=\"Standard\"><Standard>PQ</Standard></GammaV7>"},
           {R"({"type":"Standard","value":"HLG","hlgClipping":true})",
            "<Gamma>" + hlg + "<PQHLGClipping>HLG_On</PQHLGClipping></Gamma><GammaV7 Type=\"Standard\"><Standard>HLG</Standard></GammaV7>"},
           {R"({"type":"Standard","value":"HLG"})",
            "<Gamma>" + hlg + "<PQHLGClipping>HLG_Off</PQHLGClipping></Gamma><GammaV7 Type=\"Standard\"><Standard>HLG</Standard></GammaV7>"},
           // BT.709 is a power curve of 2.4 in the standard values, sRGB a LUT.
           {R"({"type":"Standard","value":"BT.709"})",
            "<Gamma>" + channels(" Type=\"Formula\"><Formula>240</Formula>") +
                "</Gamma><GammaV7 Type=\"Standard\"><Standard>BT.709</Standard></GammaV7>"},
           {R"({"type":"Standard","value":"unlisted"})",
            "<Gamma>" + channels(" Type=\"Formula\"><Formula>-100</Formula>") +
                "</Gamma><GammaV7 Type=\"Standard\"><Standard>unlisted</Standard></GammaV7>"},
           {R"({"type":"Standard","value":"sRGB"})",
            "<Gamma>" + channels(" Type=\"Standard\"><Standard>sRGB</Standard>") +
                "</Gamma><GammaV7 Type=\"Standard\"><Standard>sRGB</Standard></GammaV7>"},
           {R"({"type":"Standard"})",
            "<Gamma>" + channels(" Type=\"Formula\"><Formula>-100</Formula>") +
                "</Gamma><GammaV7 Type=\"Standard\"><Standard/></GammaV7>"},
           {R"({"type":"LStar","value":3})",
            "<Gamma><Red Type=\"LStar\"/><Green Type=\"LStar\"/><Blue Type=\"LStar\"/></Gamma><GammaV7 Type=\"LStar\"/>"},
           {R"({"type":"LUT","value":[0,0.5,1]})",
            "<Gamma>" + channels(" Type=\"Lut\"><Lut>0|32768|65535</Lut>") + "</Gamma><GammaV7 Type=\"Lut\"/>"},
           {R"({"type":"LUT","value":[],"importedLutFile":{"fileName":"a.csv"}})",
            "<Gamma>" + channels(" Type=\"Lut\"><Lut/>") +
                "<ImportedLutFile><FileName>a.csv</FileName></ImportedLutFile></Gamma><GammaV7 Type=\"Lut\"/>"},
           {R"({"type":"LUT","value":[1],"importedLutFile":{"name":"a.csv"}})",
            "<Gamma>" + channels(" Type=\"Lut\"><Lut>65535</Lut>") + "</Gamma><GammaV7 Type=\"Lut\"/>"},
           {"null", "<Gamma><Red/><Green/><Blue/></Gamma><GammaV7/>"}},
          both);

    // The front LUT's precision names the LUT element and sets its range; only LUT curves ask for it,
    // once for `Gamma` and once for `GammaV7`.
    struct Precision {
        // 8 bits is not among the known precisions and acts like 16.
        std::vector<double> bits;
        // True makes the precision query fail. Its row sets 32 bits, so the 16-bit result shows
        // the fallback and not the setting.
        bool inject;
        // Serves both as the Type of the channels and of GammaV7 and as the name of the child that
        // holds the entries.
        char const* name;
        // The middle entry shows the rounding at each range: half of 16777215 is 8388607.5 and
        // gives 8388608, half of 4294967295 gives 2147483648.
        char const* text;
    } const precisions[] = {
        {{16}, false, "Lut", "0|32768|65535"},
        {{24}, false, "Lut24", "0|8388608|16777215"},
        {{32}, false, "Lut32", "0|2147483648|4294967295"},
        {{8}, false, "Lut", "0|32768|65535"},
        {{32}, true, "Lut", "0|32768|65535"},
    };
    for (auto const& p : precisions) {
        precision(p.bits);
        // Must come before the injection, which it would otherwise undo, and after the previous
        // row, whose calls and failure it drops.
        tws_clear_faults();
        if (p.inject) tws_inject("MmCtrlGetFrontLUTPrecision", monitor_test::kFailed, -1);
        std::string const name = p.name;
        check({{R"({"type":"LUT","value":[0,0.5,1]})",
                "<Gamma>" + channels(" Type=\"" + name + "\"><" + name + ">" + p.text + "</" + name + ">") +
                    "</Gamma><GammaV7 Type=\"" + name + "\"/>"}},
              both);
        // The failed query counts as well, so the injected row also expects 2.
        EXPECT_EQ(calls("MmCtrlGetFrontLUTPrecision"), 2u) << name;
    }
    tws_clear_faults();
    // A formula and a standard curve don't depend on the LUT range, so neither form may ask for
    // the precision.
    written([&](tinyxml2::XMLElement* p) { both(json(R"({"type":"Gamma","value":2.2})"), p); });
    written([&](tinyxml2::XMLElement* p) { both(json(R"({"type":"Standard","value":"PQ"})"), p); });
    EXPECT_EQ(calls("MmCtrlGetFrontLUTPrecision"), 0u);

    // A product with HDR: the system gamma in every kind, after the clipping and before the LUT file.
    hdr(true);
    // The loop above ended with 32 bits; the LUT row below expects the 16-bit form again.
    precision({16});
    // Again the string "1.2" gives 0. The null row shows that the system gamma depends on the
    // product and not on the kind of curve. GammaV7 is the same as without HDR.
    check({{R"({"type":"Standard","value":"HLG","hlgSystemGamma":1.2})",
            "<Gamma>" + hlg + "<PQHLGClipping>HLG_Off</PQHLGClipping><HLGSystemGamma>120</HLGSystemGamma></Gamma>"
                              "<GammaV7 Type=\"Standard\"><Standard>HLG</Standard></GammaV7>"},
           {R"({"type":"LUT","value":[1],"hlgSystemGamma":"1.2","importedLutFile":{"fileName":"a.csv"}})",
            "<Gamma>" + channels(" Type=\"Lut\"><Lut>65535</Lut>") +
                "<HLGSystemGamma>0</HLGSystemGamma><ImportedLutFile><FileName>a.csv</FileName></ImportedLutFile></Gamma>"
                "<GammaV7 Type=\"Lut\"/>"},
           {"null", "<Gamma><Red/><Green/><Blue/><HLGSystemGamma>0</HLGSystemGamma></Gamma><GammaV7/>"}},
          both);
    // Another product's entry does not count.
    writeCapability(R"({"TW3240S": {"supportsHDR": true}})");
    // The entry's product differs from this monitor's in its last letter, so a match by prefix
    // would fail here.
    check({{"null", "<Gamma><Red/><Green/><Blue/></Gamma><GammaV7/>"}}, both);
}

// Covers a target's gamut in its older form with three primaries and in its V7 form. The older one
// is left out when no usable primaries are at hand, which the V7 form survives except for Native,
// where neither is written.
TEST_F(ElementWriters, Gamuts) {
    // Both writers run on the same value, so a row also shows when just one of them writes.
    auto both = [](pocketjson::Value const& v, tinyxml2::XMLElement* p) {
        xml::writeTargetGamut(v, p);
        xml::writeGamutV7(v, p);
    };
    // Builds the older form from the inner text of each primary and the clipping digit.
    // Coordinates are scaled by 10000, so 0.265 appears as 2650.
    auto primaries = [](char const* r, char const* g, char const* b, char const* clipping) {
        auto one = [](char const* name, std::string const& xy) {
            return std::string("<") + name + " Type=\"Coordinate\">" + xy + "</" + name + ">";
        };
        return "<Gamut>" + one("Red", r) + one("Green", g) + one("Blue", b) + "<GamutClipping><Value>" + clipping +
               "</Value></GamutClipping></Gamut>";
    };
    // An unlisted standard name still gets its three primaries, all zero, unlike a custom gamut
    // with a bad coordinate, which gets none.
    char const* const zero = "<x>0</x><y>0</y>";
    // Stops right before the y of the blue primary, so each input below adds its own y and the
    // closing braces.
    std::string const custom =
        R"("red":{"XYZ":{"x":0.68,"y":0.32}},"green":{"XYZ":{"x":0.265,"y":0.69}},"blue":{"XYZ":{"x":0.15,"y":)";
    // The inputs differ in the blue y, the last coordinate. 0, a negative number and text that is
    // no number each suppress the whole Gamut element; the numeric string "0.06" is accepted. The
    // last input has an empty type and is still read as custom. The strings are named because the
    // rows keep pointers into them.
    std::string const inputs[] = {
        R"({"type":"Custom","value":{)" + custom + R"(0.06}}},"clipping":true})",
        R"({"type":"Custom","value":{)" + custom + R"(0}}}})",
        R"({"type":"Custom","value":{)" + custom + R"(-0.06}}}})",
        R"({"type":"Custom","value":{)" + custom + R"("a"}}}})",
        R"({"type":"","value":{)" + custom + R"("0.06"}}}})",
    };
    // The null row writes a GamutV7 with an empty type and no Gamut, whereas Native writes nothing
    // at all, even with a value and clipping given.
    check({{R"({"type":"Native","value":"sRGB","clipping":true})", ""},
           {"null", "<GamutV7 Type=\"\"/>"},
           {R"({"type":"Standard","value":"sRGB"})",
            primaries("<x>6400</x><y>3300</y>", "<x>3000</x><y>6000</y>", "<x>1500</x><y>600</y>", "0") +
                "<GamutV7 Type=\"Standard\"><Standard>sRGB</Standard></GamutV7>"},
           {R"({"type":"Standard","value":"unlisted","clipping":1})",
            primaries(zero, zero, zero, "1") + "<GamutV7 Type=\"Standard\"><Standard>unlisted</Standard></GamutV7>"},
           {inputs[0].c_str(),
            primaries("<x>6800</x><y>3200</y>", "<x>2650</x><y>6900</y>", "<x>1500</x><y>600</y>", "1") +
                "<GamutV7 Type=\"Custom\"/>"},
           {inputs[1].c_str(), "<GamutV7 Type=\"Custom\"/>"},
           {inputs[2].c_str(), "<GamutV7 Type=\"Custom\"/>"},
           {inputs[3].c_str(), "<GamutV7 Type=\"Custom\"/>"},
           {inputs[4].c_str(),
            primaries("<x>6800</x><y>3200</y>", "<x>2650</x><y>6900</y>", "<x>1500</x><y>600</y>", "0") +
                "<GamutV7 Type=\"\"/>"}},
          both);
}

// Covers the policy's fixed parts, its conversions and the luminance tag, which depends on the
// monitor, on the capability entry of its product and on the mode.
TEST_F(ElementWriters, ProfilePolicies) {
    // The update rule sits in the shared frame because it is "Everytime" in every row, including
    // the one whose input says "Concrete".
    auto policy = [](char const* rest) {
        return std::string("<ProfilePolicy Version=\"3\" MinorVersion=\"0\"><UpdateRule Type=\"Everytime\"/>") + rest +
               "</ProfilePolicy>";
    };
    // "none" is no monitor: luminance values are supported neither way.
    auto none = [](pocketjson::Value const& target, tinyxml2::XMLElement* p) {
        xml::writeProfilePolicy("none", "none", target, p);
    };
    // GammaValue becomes "Gamma value" while LStar stays as it is, and a numeric profile version
    // is written as text. The flags accept 1 and "true" but not "yes". With no monitor behind it,
    // the luminance tag is false for the Standard mode and true for Calibration and for a null
    // target.
    check({{"null", policy("<ProfileVersion/><ToneCurve/><ReflectBlackLevels>false</ReflectBlackLevels>"
                           "<Create3DLut>false</Create3DLut><CreateLuminanceTag>true</CreateLuminanceTag>"
                           "<UseTargetNameAsProfileName>false</UseTargetNameAsProfileName>")},
           {R"({"profileUpdateRule":"Concrete","profilePolicy":{"profileVersion":"4.2","toneCurve":"GammaValue",
                "reflectBlackLevels":"true"},"useTargetNameAsProfileName":1,"targetSetting":{"modeType":"Standard"}})",
            policy("<ProfileVersion>4.2</ProfileVersion><ToneCurve>Gamma value</ToneCurve>"
                   "<ReflectBlackLevels>true</ReflectBlackLevels><Create3DLut>false</Create3DLut>"
                   "<CreateLuminanceTag>false</CreateLuminanceTag><UseTargetNameAsProfileName>true</UseTargetNameAsProfileName>")},
           {R"({"profilePolicy":{"profileVersion":4,"toneCurve":"LStar"},"useTargetNameAsProfileName":"yes",
                "targetSetting":{"modeType":"Calibration"}})",
            policy("<ProfileVersion>4</ProfileVersion><ToneCurve>LStar</ToneCurve>"
                   "<ReflectBlackLevels>false</ReflectBlackLevels><Create3DLut>false</Create3DLut>"
                   "<CreateLuminanceTag>true</CreateLuminanceTag><UseTargetNameAsProfileName>false</UseTargetNameAsProfileName>")}},
          none);

    // The luminance tag: candela support of the monitor, else a candela map of its product, else not for Standard modes.
    pocketjson::Value const standard = json(R"({"targetSetting":{"modeType":"Standard"}})");
    // Writes a policy for the given monitor and reads back just the luminance tag. The target is
    // in Standard mode, the one in which support decides; the table above gives true for the
    // others even without support.
    auto tag = [&](std::string const& serial, std::string const& product) {
        tinyxml2::XMLDocument doc;
        tinyxml2::XMLElement* mode = doc.NewElement("ColorMode");
        doc.InsertEndChild(mode);
        xml::writeProfilePolicy(serial, product, standard, mode);
        return xml::XmlUtil::getStringValue("CreateLuminanceTag", mode->FirstChildElement("ProfilePolicy"));
    };
    tws_clear_faults();
    EXPECT_EQ(tag(S, P), "true");
    // This monitor has neither candela support nor, so far, a map for its product, so the Standard
    // mode yields false.
    EXPECT_EQ(tag(monitor_test::kClaritoneSerial, monitor_test::kClaritoneProduct), "false");
    // Adds the map for that monitor's product alone. The next call repeats the one above, so the
    // change from false to true is due to the map.
    writeCapability(R"({"TW2133C": {"candelaMap": {"Uniformity": [{"ratio": 0, "candela": 0}, {"ratio": 1, "candela": 1}]}}})");
    EXPECT_EQ(tag(monitor_test::kClaritoneSerial, monitor_test::kClaritoneProduct), "true");
    // Asked on every call, with a target or without.
    written([&](tinyxml2::XMLElement* p) { xml::writeProfilePolicy(S, P, pocketjson::Value(), p); });
    // Three calls came through tag and one from the null target. The monitor is thus asked even
    // where the answer cannot change the tag.
    EXPECT_EQ(calls("MmCtrlSupportedCandela"), 4u);
}

// Covers the basic data with empty input, then with sensor details filled in.
TEST_F(ElementWriters, BasicDataWithoutAnApplicationVersion) {
    // No framework in the process: the version is null and `Software` is written empty.
    EXPECT_EQ(slice([](tinyxml2::XMLElement* p) { xml::writeBasicData(json("{}"), pocketjson::Value(), p, false); },
                    "ColorSensorSerial", "ColorSensorCorrection"),
              "<ColorSensorSerial/><Software/><ColorSensorCorrection>0</ColorSensorCorrection>");
    // The sensor names are not in the target data: they come from the second argument, looked up
    // by the ID as text, so -3 gives "Built-in" and 7 gives "Reference". NoCorrection is written
    // as 3, while a missing correction gives 0 above. The target white uses the factor 1000000,
    // and fields without input, such as the usage hours and the serials, get a default or stay
    // empty.
    EXPECT_EQ(written([](tinyxml2::XMLElement* p) {
                  xml::writeBasicData(json(R"({"basicData":{"executedDate":"d","executor":{"type":"TW"},
                      "monitorInformation":{"evnPriority":"Uniformity"},
                      "sensorInformation":{"colorSensorID":-3,"compensationID":2,"compensationName":"Ext",
                        "colorSensorCorrection":"NoCorrection","colorMatchingFunction":"CIE2012",
                        "referenceColorSensorID":7,"colorSensorCorrelationMatrixID":5,
                        "correlationTargetWhite":{"XYZ":{"X":1,"Y":2,"Z":3}}}}})"),
                                      json(R"({"-3":"Built-in","7":"Reference"})"), p, false);
              }),
              "<BasicData Version=\"3\" MinorVersion=\"0\"><UsageHours>0</UsageHours><UsageMinutes>0</UsageMinutes>"
              "<ColorSensorID>-3</ColorSensorID><ColorSensorName>Built-in</ColorSensorName><ColorSensorSerial/><Software/>"
              "<ColorSensorCorrection>3</ColorSensorCorrection><ColorMatchingFunction>CIE2012</ColorMatchingFunction>"
              "<ColorSensorCorrelationID>0</ColorSensorCorrelationID><ColorSensorCorrelationMatrixID>5"
              "</ColorSensorCorrelationMatrixID><UseColorSensorCorrelationMatrix>true</UseColorSensorCorrelationMatrix>"
              "<ReferenceColorSensorID>7</ReferenceColorSensorID><ReferenceColorSensorName>Reference</ReferenceColorSensorName>"
              "<ReferenceColorSensorSerial/><CorrelationTargetWhite>1000000|2000000|3000000</CorrelationTargetWhite>"
              "<JustCalibratedWhite/><ExCorrectionID>2</ExCorrectionID><ExCorrectionName>Ext</ExCorrectionName>"
              "<BackLightLightingTime>60</BackLightLightingTime><executedDate>d</executedDate><EVNPriority>0</EVNPriority>"
              "<Executor><Type>TW</Type></Executor></BasicData>");
}

}  // namespace
