#include "monitorinfo/parameter_setting.h"

#include "test_support.h"

namespace {

TEST(ParameterSetting, DefaultWritesTheFourGroups) {
    tw::ParameterSetting setting;
    EXPECT_EQ(mitest::written(setting),
              "<ParameterSetting Version=\"2\" MinorVersion=\"0\">\n"
              "    <Brightness Type=\"\"/>\n"
              "    <WhitePoint Type=\"\"/>\n"
              "    <Gamma Type=\"\"/>\n"
              "    <Gamut Type=\"\">\n"
              "        <Clipping>0</Clipping>\n"
              "    </Gamut>\n"
              "</ParameterSetting>\n");
}

TEST(ParameterSetting, TypesDecideWhatIsReadAndWritten) {
    struct Case {
        char const* name;
        char const* input;
        bool valueRead;
        char const* brightnessOut;
    } const cases[] = {
        {"sync signal", "<Brightness Type=\"SyncSignal\"><Value>50</Value></Brightness>", false,
         "<Brightness Type=\"SyncSignal\"/>"},
        {"candela", "<Brightness Type=\"Candela\"><Value>50</Value></Brightness>", true,
         "<Brightness Type=\"Candela\">\n        <Value>50</Value>\n    </Brightness>"},
        {"percent", "<Brightness Type=\"Percent\"><Value>50</Value></Brightness>", true,
         "<Brightness Type=\"Percent\">\n        <Value>50</Value>\n    </Brightness>"},
        {"other", "<Brightness Type=\"Max\"><Value>50</Value></Brightness>", true, "<Brightness Type=\"Max\"/>"},
    };
    for (auto const& c : cases) {
        tw::ParameterSetting setting;
        ASSERT_TRUE(setting.fromXMLString(std::string("<ParameterSetting>") + c.input + "</ParameterSetting>"));
        EXPECT_EQ(setting.brightness.value, c.valueRead ? 50u : 0u) << c.name;
        EXPECT_TRUE(setting.brightness.present) << c.name;
        EXPECT_NE(mitest::written(setting).find(c.brightnessOut), std::string::npos) << c.name;
    }
}

TEST(ParameterSetting, UserGainsAndClipping) {
    tw::ParameterSetting setting;
    ASSERT_TRUE(setting.fromXMLString(
        "<ParameterSetting><WhitePoint Type=\"Fixed\"><Fixed>D65</Fixed><RGain>5</RGain></WhitePoint>"
        "<Gamma Type=\"Value\"><Value>2200000</Value><Fixed>PQ</Fixed></Gamma>"
        "<Gamut Type=\"SyncSignal\"><Fixed>sRGB</Fixed><Clipping>1</Clipping></Gamut></ParameterSetting>"));
    EXPECT_EQ(setting.whitePoint.rGain, 0u);  // gains only for the fixed text "User"
    EXPECT_EQ(setting.gamut.fixed, "");
    EXPECT_EQ(setting.gamut.clipping, 1u);
    std::string const text = mitest::written(setting);
    EXPECT_EQ(twtest::count(text, "RGain"), 0u);
    EXPECT_EQ(twtest::count(text, "<Fixed>PQ</Fixed>"), 0u);  // type Value writes no Fixed
    EXPECT_NE(text.find("<Value>2200000</Value>"), std::string::npos);

    ASSERT_TRUE(setting.fromXMLString("<ParameterSetting><Gamma Type=\"Fixed\"><Fixed>HLG</Fixed></Gamma>"
                                      "<Limited109Setting></Limited109Setting></ParameterSetting>"));
    EXPECT_FALSE(setting.limited109Setting.present);
    EXPECT_NE(mitest::written(setting).find("<PQHLGClipping></PQHLGClipping>"), std::string::npos);
}

TEST(ParameterSetting, MissingAttributeKeepsTheType) {
    tw::ParameterSetting setting;
    setting.gamut.type = "Fixed";
    ASSERT_TRUE(setting.fromXMLString("<ParameterSetting><Gamut><Fixed>P3</Fixed></Gamut></ParameterSetting>"));
    EXPECT_EQ(setting.gamut.type, "Fixed");
    EXPECT_EQ(setting.gamut.fixed, "P3");
    EXPECT_TRUE(setting.gamut.present);
    EXPECT_FALSE(setting.brightness.present);
}

}  // namespace
