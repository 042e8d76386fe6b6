/*
 * Tests the monitor parameter element and the conversions from double to integer. The reading
 * tests separate what is kept in memory from what counts as present, since lists of a wrong length
 * stay in memory but are not written. The conversion tests use values at and beyond the limits of
 * the 32-bit types, where a plain cast would be undefined. ScaleXYZ is checked in the same table
 * as the two conversions for the parameter, so their different treatment of negative and large
 * values can be compared row by row.
 */
#include "monitorinfo/monitor_parameter.h"

#include <pigment/pigment.h>

#include <limits>

#include "test_support.h"

namespace {

// Builds the numbers from 0 to n - 1 with bars between them: 3 gives 0|1|2, and 0 gives an empty
// text.
std::string listOf(std::size_t n) {
    std::string text;
    for (std::size_t i = 0; i < n; ++i) text += (i ? "|" : "") + std::to_string(i);
    return text;
}

TEST(MonitorParameter, LutsNeedAValidLength) {
    struct Case {
        // The lengths lie on both sides of the lower limits: 255 and 1023 are one short of the two
        // valid lengths, and 0 stands for an empty element.
        std::size_t length;
        bool kept;
    } const cases[] = {{255, false}, {256, true}, {1023, false}, {1024, true}, {0, false}};
    for (auto const& c : cases) {
        tw::MonitorParameter parameter;
        std::string const lut = listOf(c.length);
        ASSERT_TRUE(parameter.fromXMLString("<MonitorParameter><GreenLUT>" + lut + "</GreenLUT></MonitorParameter>"));
        EXPECT_EQ(parameter.greenLUT.present, c.kept) << c.length;
        // The length in memory is the input's even when the table is refused; only present and the
        // output differ.
        EXPECT_EQ(parameter.greenLUT.value.size(), c.length) << c.length;
        std::string const text = mitest::written(parameter);
        EXPECT_EQ(text.find("<GreenLUT>") != std::string::npos, c.kept) << c.length;
        // The text just written serves as input, so this is done only where it contains a table.
        if (c.kept) mitest::expectRoundTrip<tw::MonitorParameter>(text);
    }
}

TEST(MonitorParameter, OneHueWritesTheWholeGroup) {
    tw::MonitorParameter parameter;
    // One colour is enough to make the whole group present; the other five are written with 0 from
    // the fresh object.
    ASSERT_TRUE(parameter.fromXMLString("<MonitorParameter><MagentaHue>-5</MagentaHue></MonitorParameter>"));
    EXPECT_TRUE(parameter.hue.present);
    EXPECT_FALSE(parameter.saturation.present);
    EXPECT_EQ(mitest::written(parameter),
              "<MonitorParameter Version=\"4\" MinorVersion=\"1\">\n"
              "    <RedHue>0</RedHue>\n"
              "    <GreenHue>0</GreenHue>\n"
              "    <BlueHue>0</BlueHue>\n"
              "    <CyanHue>0</CyanHue>\n"
              "    <MagentaHue>-5</MagentaHue>\n"
              "    <YellowHue>0</YellowHue>\n"
              "</MonitorParameter>\n");
}

TEST(MonitorParameter, EmulationMatrix) {
    tw::MonitorParameter parameter;
    // Scaled by a million these are 1000000, 0.4 and -1.7. After adding 0.5 and truncating,
    // 1000000, 0 and -1 remain.
    parameter.setEmulationMatrix({1.0, 0.0000004, -0.0000017});
    EXPECT_EQ(parameter.emulationMatrix.value, (std::vector<int32_t>{1000000, 0, -1}));
    // Eight values are accepted and marked present, but the matrix is not written because it needs
    // nine.
    parameter.setEmulationMatrix({1, 0, 0, 0, 1, 0, 0, 0});
    EXPECT_TRUE(parameter.emulationMatrix.present);
    EXPECT_EQ(mitest::written(parameter).find("EmulationMatrix"), std::string::npos);
    // The ninth value completes the matrix. It becomes -500000 + 0.5 = -499999.5, which is
    // truncated to -499999.
    parameter.setEmulationMatrix({1, 0, 0, 0, 1, 0, 0, 0, -0.5});
    EXPECT_NE(mitest::written(parameter).find("<EmulationMatrix>1000000|0|0|0|1000000|0|0|0|-499999</EmulationMatrix>"),
              std::string::npos);
    parameter.setEmulationMatrix({1e12, -1e12});  // clamped, not undefined
    // The smallest int is spelled as a subtraction because 2147483648 does not fit in an int
    // literal.
    EXPECT_EQ(parameter.emulationMatrix.value, (std::vector<int32_t>{2147483647, -2147483647 - 1}));

    // present is still true from the calls above, so the read must clear it for a matrix of three.
    ASSERT_TRUE(parameter.fromXMLString("<MonitorParameter><EmulationMatrix>1|2|3</EmulationMatrix></MonitorParameter>"));
    EXPECT_FALSE(parameter.emulationMatrix.present);
}

TEST(MonitorParameter, ScaledIntegers) {
    // Both ends of the range, its middle and one value outside on either side; the two outside
    // values give the maximum at either precision.
    std::vector<double> const values{0, 0.5, 1, 1.5, -0.1};
    EXPECT_EQ(tw::ToScaledIntegers(values, 0),
              (std::vector<int32_t>{0, 500000, 1000000, 2147483647, 2147483647}));
    EXPECT_EQ(tw::ToScaledIntegers(values, 1),
              (std::vector<int32_t>{0, 500000000, 1000000000, 2147483647, 2147483647}));
    // Only 0 and 1 are valid precisions, so the result is empty and not a list of zeros.
    EXPECT_TRUE(tw::ToScaledIntegers(values, 2).empty());
    EXPECT_TRUE(tw::ToScaledIntegers(values, -1).empty());
}

}  // namespace

namespace {

// Every double-to-integer conversion of the library from one table: values
// that do not fit saturate at the ends of the 32-bit range, NaN gives 0, and
// none of them is an undefined cast (the tests build with the float-cast
// overflow check).
TEST(MonitorParameter, DoubleConversionsNeverOverflow) {
    double const inf = std::numeric_limits<double>::infinity();
    double const nan = std::numeric_limits<double>::quiet_NaN();
    // The three results differ for the same input. For -0.0000017, ScaleXYZ stops at 0, the matrix
    // gives -1, and the last column gives the maximum because the value is below 0. For
    // 4294.967295, the unsigned result 4294967295 just fits, while the signed one is held at
    // 2147483647.
    struct Case {
        double in;
        uint32_t xyz;     // ScaleXYZ at 1 000 000
        int32_t matrix;   // setEmulationMatrix
        int32_t lut;      // ToScaledIntegers, precision 1
    } const cases[] = {
        {0.0, 0, 0, 0},
        {1.0, 1000000, 1000000, 1000000000},
        {0.000001, 1, 1, 1000},
        {-0.0000017, 0, -1, 2147483647},
        {2147.4836474, 2147483647, 2147483647, 2147483647},
        {-2147.49, 0, -2147483647 - 1, 2147483647},
        {4294.967295, 4294967295u, 2147483647, 2147483647},
        {5000.0, 4294967295u, 2147483647, 2147483647},
        {1e300, 4294967295u, 2147483647, 2147483647},
        {-1e300, 0, -2147483647 - 1, 2147483647},
        {inf, 4294967295u, 2147483647, 2147483647},
        {-inf, 0, -2147483647 - 1, 2147483647},
        {nan, 0, 0, 0},
        {-nan, 0, 0, 0},
    };
    for (auto const& c : cases) {
        // Names the input in a failure message, since all rows share the same checks.
        SCOPED_TRACE(c.in);
        colour record{};
        record.X = c.in;
        // Y stays at 0.25, so the middle result must be 250000 whatever happens to its neighbours.
        record.Y = 0.25;
        record.Z = c.in;
        EXPECT_EQ(tw::ScaleXYZ(record, 1000000), (std::vector<uint32_t>{c.xyz, 250000, c.xyz}));
        tw::MonitorParameter parameter;
        parameter.setEmulationMatrix({c.in});
        EXPECT_EQ(parameter.emulationMatrix.value, std::vector<int32_t>{c.matrix});
        EXPECT_EQ(tw::ToScaledIntegers({c.in}, 1), std::vector<int32_t>{c.lut});
    }
    // A scale that turns light negative still gives 0, not a wrapped cast.
    colour record{};
    // 2.0 times -1000000 is below the unsigned range and has to end at 0.
    record.X = record.Y = record.Z = 2.0;
    EXPECT_EQ(tw::ScaleXYZ(record, -1000000), (std::vector<uint32_t>{0, 0, 0}));
    // Here the scale and not the light is NaN; the product is NaN as well and gives 0.
    EXPECT_EQ(tw::ScaleXYZ(record, std::numeric_limits<double>::quiet_NaN()), (std::vector<uint32_t>{0, 0, 0}));
}

}  // namespace

namespace {

TEST(MonitorParameter, ReadAndWriteTable) {
    using P = tw::MonitorParameter;
    // The shortest list that counts as a valid table, used both for a case that is kept and for
    // one whose element name is wrong.
    std::string const lut256 = listOf(256);
    std::vector<mitest::Case<P>> const cases = {
        {"numbers in writing order, empty ones absent",
         "<Limited109Setting>1</Limited109Setting><BlueGain>3</BlueGain><RedGain>1</RedGain>"
         "<PQClippingLuminance>1000</PQClippingLuminance><HLGClipping></HLGClipping><HLGSystemGamma>12</HLGSystemGamma>"
         "<isHDRLUT>1</isHDRLUT><Contrast>50</Contrast><Brightness>120</Brightness><GreenGain/>",
         [](P const& p) {
             // A number without text is absent, whether the element has two tags or closes itself.
             EXPECT_FALSE(p.hlgClipping.present);
             EXPECT_FALSE(p.greenGain.present);
             EXPECT_TRUE(p.isHDRLUT.present);
         },
         "    <Brightness>120</Brightness>\n    <Contrast>50</Contrast>\n    <isHDRLUT>1</isHDRLUT>\n"
         "    <HLGSystemGamma>12</HLGSystemGamma>\n    <PQClippingLuminance>1000</PQClippingLuminance>\n"
         "    <RedGain>1</RedGain>\n    <BlueGain>3</BlueGain>\n    <Limited109Setting>1</Limited109Setting>\n"},
        {"a LUT of 256 entries; empty pieces skipped before counting",
         "<BlueLUT>" + lut256 + "||</BlueLUT><RedLUT>1|2</RedLUT>",
         [](P const& p) {
             // The two bars at the end of the input add no entries, so the count is still 256 and
             // the output ends without them.
             EXPECT_TRUE(p.blueLUT.present);
             EXPECT_FALSE(p.redLUT.present);
             // The short red table keeps its two values although it is marked absent.
             EXPECT_EQ(p.redLUT.value.size(), 2u);
         },
         "    <BlueLUT>" + lut256 + "</BlueLUT>\n"},
        {"saturation and lightness groups from one element each",
         "<YellowLightness>-1</YellowLightness><RedSaturation>4</RedSaturation><CyanHue></CyanHue>",
         [](P const& p) {
             // CyanHue has no text and so gives no number; with no other hue in the input, the hue
             // group stays absent.
             EXPECT_FALSE(p.hue.present);
             EXPECT_TRUE(p.saturation.present && p.lightness.present);
         },
         "    <RedSaturation>4</RedSaturation>\n    <GreenSaturation>0</GreenSaturation>\n"
         "    <BlueSaturation>0</BlueSaturation>\n    <CyanSaturation>0</CyanSaturation>\n"
         "    <MagentaSaturation>0</MagentaSaturation>\n    <YellowSaturation>0</YellowSaturation>\n"
         "    <RedLightness>0</RedLightness>\n    <GreenLightness>0</GreenLightness>\n"
         "    <BlueLightness>0</BlueLightness>\n    <CyanLightness>0</CyanLightness>\n"
         "    <MagentaLightness>0</MagentaLightness>\n    <YellowLightness>-1</YellowLightness>\n"},
        {"an emulation matrix of nine signed entries",
         "<EmulationMatrix>1000000|-2|0||0|1000000|0|0|0|1000000</EmulationMatrix>",
         [](P const& p) {
             // The doubled bar leaves an empty piece that is skipped: ten pieces give nine
             // numbers, which is the length required.
             EXPECT_TRUE(p.emulationMatrix.present);
             EXPECT_EQ(p.emulationMatrix.value[1], -2);
         },
         "    <EmulationMatrix>1000000|-2|0|0|1000000|0|0|0|1000000</EmulationMatrix>\n"},
        {"a matrix of ten entries is kept but absent", "<EmulationMatrix>1|2|3|4|5|6|7|8|9|10</EmulationMatrix>",
         [](P const& p) {
             // One number too many is treated like too few: the list can be read in memory but is
             // not written.
             EXPECT_FALSE(p.emulationMatrix.present);
             EXPECT_EQ(p.emulationMatrix.value.size(), 10u);
         },
         ""},
        {"element names are exact", "<IsHDRLUT>1</IsHDRLUT><redLUT>" + lut256 + "</redLUT><Redhue>1</Redhue>",
         [](P const& p) { EXPECT_FALSE(p.isHDRLUT.present || p.redLUT.present || p.hue.present); }, ""},
    };
    // No function for a starting object is passed here, unlike in tables that begin with stale
    // members.
    mitest::runCases<P>("MonitorParameter", "MonitorParameter Version=\"4\" MinorVersion=\"1\"", cases);
}

}  // namespace
