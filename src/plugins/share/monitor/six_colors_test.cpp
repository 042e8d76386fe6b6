#include "monitor/six_colors.h"

#include "monitor_test.h"

namespace {

using namespace monitor_test;
namespace mon = tw7::monitor;

pocketjson::Value json(char const* text) { return pocketjson::parse(text, pocketjson::ParseOption()); }

class SixColors : public MonitorWorld {};

TEST_F(SixColors, Conversions) {
    mon::SixColorsRange const r{50, -50};
    pocketjson::Value const f = mon::normalizeSixColors(r, json(R"({"red": 0, "green": 50, "blue": -50, "cyan": "25"})"));
    EXPECT_EQ(f["red"].toDouble(9), 0.0);
    EXPECT_EQ(f["green"].toDouble(0), 1.0);
    EXPECT_EQ(f["blue"].toDouble(0), -1.0);
    EXPECT_EQ(f["cyan"].toDouble(0), 0.5);
    EXPECT_EQ(f["yellow"].toDouble(9), 0.0);  // missing: 0, the middle
    pocketjson::Value const v = mon::denormalizeSixColors(r, json(R"({"red": 0.5, "green": true, "blue": "-1"})"));
    EXPECT_EQ(v.serialize(0), R"({"blue":-50,"cyan":0,"green":50,"magenta":0,"red":25,"yellow":0})");
    // Rounding half away from zero.
    EXPECT_EQ(mon::denormalizeSixColors({3, 0}, json(R"({"red": 0})"))["red"].toInt(0), 2);
    EXPECT_EQ(mon::denormalizeSixColors({0, -3}, json(R"({"red": 0})"))["red"].toInt(0), -2);
    // Equal ends: every fraction is the middle.
    EXPECT_EQ(mon::normalizeSixColors({7, 7}, json(R"({"red": 7})"))["red"].toDouble(9), 0.0);
}

TEST_F(SixColors, ReadsFractionsOfEachRange) {
    pocketjson::Value const a = mon::getSixColors(kSerial, kProduct, 1);
    EXPECT_EQ(a["hue"]["red"].toDouble(0), 1.0);
    EXPECT_EQ(a["hue"]["green"].toDouble(0), -1.0);
    EXPECT_EQ(a["hue"]["cyan"].toDouble(0), 0.5);
    EXPECT_EQ(a["saturation"]["blue"].toDouble(0), -1.0);
    EXPECT_EQ(a["saturation"]["magenta"].toDouble(0), 0.5);
    EXPECT_EQ(a["lightness"]["red"].toDouble(0), 1.0);
    EXPECT_EQ(a["lightness"]["yellow"].toDouble(0), -1.0);
    EXPECT_EQ(tws_call_count("MmCtrlGet6ColorsAllHueAtMode"), 1u);
    EXPECT_EQ(tws_call_count("MmCtrlGet6ColorsAllHue2"), 0u);
    EXPECT_EQ(tws_call_count("MmCtrlGetRange6ColorsHue2"), 1u);

    pocketjson::Value const shown = mon::getSixColors(kSerial, kProduct, -1);
    EXPECT_EQ(shown["hue"]["red"].toDouble(9), 0.0);
    EXPECT_EQ(tws_call_count("MmCtrlGet6ColorsAllHue2"), 1u);

    tws_set_supported(kSerial.c_str(), kProduct.c_str(), "6ColorsLightness", 0);
    EXPECT_FALSE(mon::getSixColors(kSerial, kProduct, -1).hasKey("lightness"));
}

TEST_F(SixColors, WritesEachQuantityGivenAsAnObject) {
    Pepper pepper;
    ASSERT_TRUE(pepper.ok());
    mon::setSixColors(kSerial, kProduct, json(R"({"hue": {"red": 1}, "saturation": 0.5,
        "lightness": {"blue": -0.5, "cyan": 1}})"));
    EXPECT_EQ(pepper.get("SixColorsHue", kSerial, kProduct).serialize(0),
              R"({"blue":0,"cyan":0,"green":0,"magenta":0,"red":50,"yellow":0})");
    EXPECT_EQ(tws_call_count("MmCtrlSet6ColorsAllSaturation2"), 0u);
    EXPECT_EQ(pepper.get("SixColorsLightness", kSerial, kProduct).serialize(0),
              R"({"blue":-32,"cyan":64,"green":0,"magenta":0,"red":0,"yellow":0})");

    tws_set_supported(kSerial.c_str(), kProduct.c_str(), "6ColorsLightness", 0);
    tws_clear_faults();
    mon::setSixColors(kSerial, kProduct, json(R"({"saturation": {"green": -1}, "lightness": {"red": 1}})"));
    EXPECT_EQ(tws_call_count("MmCtrlSet6ColorsAllLightness"), 0u);
    EXPECT_EQ(pepper.get("SixColorsSaturation", kSerial, kProduct)["green"].toInt(0), -100);
}

TEST_F(SixColors, FailedCallsCarryTheirOperationText) {
    struct Case {
        char const* function;
        char const* reason;
        int32_t mode;
    };
    Case const reads[] = {
        {"MmCtrlGet6ColorsAllHue2", "Get 6 colors hue.", -1},
        {"MmCtrlGet6ColorsAllSaturation2", "Get 6 colors saturation.", -1},
        {"MmCtrlGet6ColorsAllLightness", "Get 6 colors lightness.", -1},
        {"MmCtrlGet6ColorsAllHueAtMode", "Get 6 colors hue at mode.", 2},
        {"MmCtrlGet6ColorsAllSaturationAtMode", "Get 6 colors saturation at mode.", 2},
        {"MmCtrlGet6ColorsAllLightnessAtMode", "Get 6 colors lightness at mode.", 2},
        {"MmCtrlGetRange6ColorsHue2", "Get 6 colors hue range.", -1},
        {"MmCtrlGetRange6ColorsSaturation2", "Get 6 colors saturation range.", -1},
        {"MmCtrlGetRange6ColorsLightness", "Get 6 colors lightness range.", -1},
    };
    for (Case const& c : reads) {
        tws_inject(c.function, kFailed, 1);
        auto f = failure([&] { mon::getSixColors(kSerial, kProduct, c.mode); });
        ASSERT_TRUE(f) << c.function;
        EXPECT_EQ(f->reason, c.reason);
        tws_clear_faults();
    }
    Case const writes[] = {
        {"MmCtrlSet6ColorsAllHue2", "Set 6 colors hue.", 0},
        {"MmCtrlSet6ColorsAllSaturation2", "Set 6 colors saturation.", 0},
        {"MmCtrlSet6ColorsAllLightness", "Set 6 colors lightness.", 0},
        {"MmCtrlGetRange6ColorsLightness", "Get 6 colors lightness range.", 0},
    };
    for (Case const& c : writes) {
        tws_inject(c.function, kFailed, 1);
        auto f = failure([] {
            mon::setSixColors(kSerial, kProduct, json(R"({"hue": {}, "saturation": {}, "lightness": {}})"));
        });
        ASSERT_TRUE(f) << c.function;
        EXPECT_EQ(f->reason, c.reason);
        tws_clear_faults();
    }
}

}  // namespace
