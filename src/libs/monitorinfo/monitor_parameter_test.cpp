#include "monitorinfo/monitor_parameter.h"

#include "test_support.h"

namespace {

std::string listOf(std::size_t n) {
    std::string text;
    for (std::size_t i = 0; i < n; ++i) text += (i ? "|" : "") + std::to_string(i);
    return text;
}

TEST(MonitorParameter, LutsNeedAValidLength) {
    struct Case {
        std::size_t length;
        bool kept;
    } const cases[] = {{255, false}, {256, true}, {1023, false}, {1024, true}, {0, false}};
    for (auto const& c : cases) {
        tw::MonitorParameter parameter;
        std::string const lut = listOf(c.length);
        ASSERT_TRUE(parameter.fromXMLString("<MonitorParameter><GreenLUT>" + lut + "</GreenLUT></MonitorParameter>"));
        EXPECT_EQ(parameter.greenLUT.present, c.kept) << c.length;
        EXPECT_EQ(parameter.greenLUT.value.size(), c.length) << c.length;
        std::string const text = mitest::written(parameter);
        EXPECT_EQ(text.find("<GreenLUT>") != std::string::npos, c.kept) << c.length;
        if (c.kept) mitest::expectRoundTrip<tw::MonitorParameter>(text);
    }
}

TEST(MonitorParameter, OneHueWritesTheWholeGroup) {
    tw::MonitorParameter parameter;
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
    parameter.setEmulationMatrix({1.0, 0.0000004, -0.0000017});
    EXPECT_EQ(parameter.emulationMatrix.value, (std::vector<int32_t>{1000000, 0, -1}));
    parameter.setEmulationMatrix({1, 0, 0, 0, 1, 0, 0, 0});
    EXPECT_TRUE(parameter.emulationMatrix.present);
    EXPECT_EQ(mitest::written(parameter).find("EmulationMatrix"), std::string::npos);
    parameter.setEmulationMatrix({1, 0, 0, 0, 1, 0, 0, 0, -0.5});
    EXPECT_NE(mitest::written(parameter).find("<EmulationMatrix>1000000|0|0|0|1000000|0|0|0|-499999</EmulationMatrix>"),
              std::string::npos);
    parameter.setEmulationMatrix({1e12, -1e12});  // clamped, not undefined
    EXPECT_EQ(parameter.emulationMatrix.value, (std::vector<int32_t>{2147483647, -2147483647 - 1}));

    ASSERT_TRUE(parameter.fromXMLString("<MonitorParameter><EmulationMatrix>1|2|3</EmulationMatrix></MonitorParameter>"));
    EXPECT_FALSE(parameter.emulationMatrix.present);
}

TEST(MonitorParameter, ScaledIntegers) {
    std::vector<double> const values{0, 0.5, 1, 1.5, -0.1};
    EXPECT_EQ(tw::ToScaledIntegers(values, 0),
              (std::vector<int32_t>{0, 500000, 1000000, 2147483647, 2147483647}));
    EXPECT_EQ(tw::ToScaledIntegers(values, 1),
              (std::vector<int32_t>{0, 500000000, 1000000000, 2147483647, 2147483647}));
    EXPECT_TRUE(tw::ToScaledIntegers(values, 2).empty());
    EXPECT_TRUE(tw::ToScaledIntegers(values, -1).empty());
}

}  // namespace
