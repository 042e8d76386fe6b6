/*
 * Drives the target setting code against two simulated monitors, one that takes cd/m2 and a
 * Claritone one that takes percent. Results are checked from several sides: the values the
 * simulator stored, the JSON read back, the sequence of library calls, and the light a simulated
 * colorimeter sees. Injected faults show which error each failing step raises. The fixture gives
 * each test a monitor with custom contrast and an empty capability document, and the tests clear
 * faults and the call log before they count calls.
 */
#include "monitor/target_setting.h"

#include "monitor/candela_map.h"
#include "monitor/monitor_capability.h"
#include "pigment/pigment.h"
#include "capability_test.h"
#include "monitor_test.h"
#include "runtime/decrypt.h"
#include "twsim/twsim_correlation.h"

namespace {

using namespace monitor_test;
namespace mon = tw7::monitor;

// Serialized members come out in alphabetical order, whatever their order in the input, and the
// expected strings in the tests are written that way.
std::string text(pocketjson::Value const& v) { return v.serialize(pocketjson::SerializeOption()); }
pocketjson::Value json(char const* t) { return pocketjson::parse(t, pocketjson::ParseOption()); }

class TargetSetting : public MonitorWorld {
protected:
    void SetUp() override {
        MonitorWorld::SetUp();
        // The world starts without custom contrast, and the code under test skips it entirely
        // unless the monitor reports support.
        ASSERT_EQ(tws_set_supported(kSerial.c_str(), kProduct.c_str(), "CustomContrastRatio", 1), 0);
        writeCapability("{}");  // no candela maps
        // The EVN priority outlives a world load: none, so "Uniformity".
        ASSERT_EQ(tws_set_evn_priority(kClaritoneSerial.c_str(), kClaritoneProduct.c_str(), 0, 1), 0);
        // Clears the call log as well as injected faults, so the set-up's own calls do not appear
        // in a test's counts.
        tws_clear_faults();
    }
    void TearDown() override {
        // The capability state lives outside the fixture, so it is reset here to keep one test's
        // candela map from reaching the next.
        mon::resetMonitorCapabilityForTesting(tw7::Path());
        MonitorWorld::TearDown();
    }
    void writeCapability(std::string const& document) { monitor_test::writeCapability(plugins_.path(), document); }
    // Gives the first number stored for a key, or -1 when nothing is stored, so a missing setting
    // fails a comparison instead of reading past the end of the vector.
    double setting(char const* key) {
        auto const v = getSetting(kSerial, kProduct, key);
        return v.empty() ? -1 : v[0];
    }

    // Holds the capability document, which a test may overwrite midway to add a candela map.
    twtest::TempDir plugins_;
};

TEST_F(TargetSetting, WritesAndReadsBack) {
    // Sets every member the writer knows at once. "optimizeForLimited109" is true here on purpose:
    // the checks below show that it has no effect on the monitor's limited 109 setting.
    mon::setTargetSetting(kSerial, kProduct, json(R"({
        "whitePoint": {"type": "Standard", "value": "sRGB"},
        "gamma": {"type": "Standard", "value": "HLG", "hlgClipping": true, "hlgSystemGamma": 1.2},
        "gamut": {"type": "Standard", "value": "BT.2020", "clipping": true},
        "advancedSettings": {"blackLevel": {"red": 1.0, "green": 0.0, "blue": 0.0}},
        "customContrast": {"enable": true, "contrastRatio": 1000},
        "optimizeForLimited109": true,
        "brightness": {"type": "Candela", "value": 120}})"));
    // 273 is 0x111, the HLG index, so the two HLG settings checked next must have been written as
    // well.
    EXPECT_EQ(setting("gammaIndex"), 273);
    // The system gamma is stored as an index, here 2 for 1.2; the ratio of 1000 further down is
    // likewise stored as code 6.
    EXPECT_EQ(setting("hlgSystemGamma"), 2);
    EXPECT_EQ(setting("hlgSystemGammaClipping"), 1);
    EXPECT_EQ(setting("limited109Setting"), 0);  // only a "Gamma" type switches it on
    EXPECT_EQ(setting("customContrastRatio"), 6);
    // Fractions are scaled to the monitor's range, so red at 1.0 arrives as 255.
    EXPECT_EQ(getSetting(kSerial, kProduct, "blackLevel"), (std::vector<double>{255, 0, 0}));

    pocketjson::Value const back = mon::getTargetSetting(kSerial, kProduct);
    EXPECT_EQ(text(back["whitePoint"]), R"({"type":"Standard","value":"sRGB"})");
    EXPECT_EQ(text(back["gamma"]), R"({"hlgClipping":true,"hlgSystemGamma":1.2,"type":"Standard","value":"HLG"})");
    EXPECT_EQ(text(back["gamut"]), R"({"clipping":true,"type":"Standard","value":"BT.2020"})");
    EXPECT_EQ(text(back["customContrast"]), R"({"contrastRatio":1000,"enable":true})");
    EXPECT_EQ(back["brightness"]["type"].toString(""), "Candela");
    // Brightness is allowed to be off by 1 cd/m2, while members that travel as codes must come
    // back exactly.
    EXPECT_NEAR(back["brightness"]["value"].toDouble(0), 120, 1);
    EXPECT_FALSE(back["optimizeForLimited109"].toBool(true));
    EXPECT_DOUBLE_EQ(back["advancedSettings"]["blackLevel"]["red"].toDouble(0), 1.0);

    // A power gamma switches limited 109 on; custom contrast off.
    mon::setTargetSetting(kSerial, kProduct, json(R"({"gamma": {"type": "Gamma", "value": 2.2},
        "customContrast": {"enable": false, "contrastRatio": 1000}})"));
    EXPECT_EQ(setting("gammaIndex"), 9);
    EXPECT_EQ(setting("limited109Setting"), 1);
    // The ratio of 1000 is still in the setting, but "enable": false wins and code 0 is written.
    EXPECT_EQ(setting("customContrastRatio"), 0);
    pocketjson::Value const off = mon::getTargetSetting(kSerial, kProduct);
    EXPECT_EQ(text(off["customContrast"]), R"({"enable":false})");
    // The expected text is parsed and serialized too, so both sides write the number 2.2 in the
    // same way.
    EXPECT_EQ(text(off["gamma"]), text(json(R"({"type":"Gamma","value":2.2})")));
}

// What the world's colorimeter reads on full white of the monitor (reading
// error off); the sensor goes back to its own monitor afterwards.
struct White {
    // x and y are chromaticity coordinates, Y is the luminance in cd/m2.
    double x, y, Y;
};
// The sensor has to sit on the monitor, and the white patch has to be on screen, before the
// measurement is taken. Failures are reported with EXPECT, since ASSERT cannot be used in a
// function that returns a value.
White measuredWhite(std::string const& serial, std::string const& product) {
    EXPECT_EQ(tws_place_sensor("colorimeter", serial.c_str(), product.c_str()), 0);
    GDHandle sensor = nullptr;
    EXPECT_EQ(GDOpen(20, &sensor), 0);
    EXPECT_EQ(tws_show_patch(serial.c_str(), product.c_str(), 1, 1, 1), 0);
    GDColour reading{};
    EXPECT_GE(GDMeasureXYZ(sensor, &reading), 0);
    GDClose(&sensor);
    EXPECT_EQ(tws_place_sensor("colorimeter", kSerial.c_str(), kProduct.c_str()), 0);
    // Dividing by the sum removes the brightness from the colour. A reading of X 95, Y 100 and Z
    // 109 has the sum 304 and gives x = 0.3125 and y = 0.3289.
    double const sum = reading.X + reading.Y + reading.Z;
    return {reading.X / sum, reading.Y / sum, reading.Y};
}

TEST_F(TargetSetting, WrittenTargetsShowOnTheScreen) {
    // A monitor with colour modes: cd/m2 and a colour temperature.
    for (auto [candela, kelvin] : {std::pair{150, 5000}, std::pair{300, 9300}}) {
        // The two numbers are left out of the text and filled in below for each pair, so the same
        // setting serves both rounds.
        pocketjson::Value setting = json(R"({"brightness": {"type": "Candela"}, "whitePoint": {"type": "Temperature"},
            "gamma": {"type": "Gamma", "value": 2.2}, "gamut": {"type": "Native"}})");
        setting["brightness"]["value"] = candela;
        setting["whitePoint"]["value"] = kelvin;
        auto const f = failure([&] { mon::setTargetSetting(kSerial, kProduct, setting); });
        ASSERT_FALSE(f) << f->message << " " << f->reason;
        White const white = measuredWhite(kSerial, kProduct);
        double x = 0, y = 0;
        // The expected colour comes from the colour library's own conversion of the temperature,
        // not from the code under test.
        ASSERT_GE(COLOUR_tmp2xy(&x, &y, kelvin), 0);
        EXPECT_NEAR(white.x, x, 0.002) << kelvin;
        EXPECT_NEAR(white.y, y, 0.002) << kelvin;
        // The luminance may be off by 2 percent, which is 3 cd/m2 at 150 and 6 cd/m2 at 300.
        EXPECT_NEAR(white.Y, candela, candela * 0.02) << candela;
    }

    // A Claritone monitor: percent brightness and a user white through the gains.
    ASSERT_EQ(tws_set_supported(kClaritoneSerial.c_str(), kClaritoneProduct.c_str(), "ColorTemperatureIndex", 1), 0);
    setSetting(kClaritoneSerial, kClaritoneProduct, "colorTemperature", {6500});
    // Writes one setting to the Claritone monitor and measures it. Members left out keep their
    // earlier state, so the brightness-only calls below still show the user white of the first
    // call.
    auto show = [](char const* setting) {
        auto const f = failure([&] { mon::setTargetSetting(kClaritoneSerial, kClaritoneProduct, json(setting)); });
        EXPECT_FALSE(f) << setting << ": " << f->message << " " << f->reason;
        return measuredWhite(kClaritoneSerial, kClaritoneProduct);
    };
    White const neutral = show(R"({"brightness": {"type": "Percent", "value": 80},
        "whitePoint": {"type": "User", "value": {"red": 1.0, "green": 1.0, "blue": 1.0}}})");
    White const dimmer = show(R"({"brightness": {"type": "Percent", "value": 40}})");
    White const darkest = show(R"({"brightness": {"type": "Percent", "value": 0}})");
    EXPECT_GT(neutral.Y, dimmer.Y);
    // The panel still glows at 0 percent, so that light is subtracted before comparing. With a
    // panel of 35 to 420 cd/m2, 80 percent gives 343 and 40 percent gives 189; 308 / 154 is 2,
    // whereas 343 / 189 would be only about 1.8.
    EXPECT_NEAR((neutral.Y - darkest.Y) / (dimmer.Y - darkest.Y), 2.0, 0.05);
    White const warm = show(R"({"brightness": {"type": "Percent", "value": 80},
        "whitePoint": {"type": "User", "value": {"red": 1.0, "green": 1.0, "blue": 0.5}}})");
    // Less blue mainly lowers Z, which shrinks the sum more than X or Y. Both coordinates
    // therefore rise and the white turns yellowish, while the luminance falls.
    EXPECT_GT(warm.x, neutral.x + 0.02);
    EXPECT_GT(warm.y, neutral.y + 0.02);
    EXPECT_LT(warm.Y, neutral.Y);
}

TEST_F(TargetSetting, WrittenValuesReadBackThroughTheMonitorBridge) {
    Pepper pepper;
    ASSERT_TRUE(pepper.ok());
    mon::setTargetSetting(kSerial, kProduct, json(R"({
        "gamma": {"type": "Standard", "value": "HLG", "hlgSystemGamma": 1.3},
        "gamut": {"type": "Standard", "value": "BT.709", "clipping": true}})"));
    // These values come by another route than getTargetSetting, so a mistake made alike in writing
    // and reading would still show up. They are raw codes: 273 for HLG, 5 for BT.709 and 3 for a
    // system gamma of 1.3.
    EXPECT_EQ(pepper.get("Gamma", kSerial, kProduct).toInt(0), 273);
    EXPECT_EQ(pepper.get("Gamut", kSerial, kProduct).toInt(0), 5);
    EXPECT_TRUE(pepper.get("GamutClipping", kSerial, kProduct).toBool(false));
    EXPECT_EQ(pepper.get("HLGSystemGamma", kSerial, kProduct)["systemGamma"].toInt(-1), 3);
    // Limited 109 stays off because the gamma is of type "Standard".
    EXPECT_EQ(pepper.get("Limited109Setting", kSerial, kProduct).toInt(-1), 0);
}

TEST_F(TargetSetting, UserWhiteGoesThroughTheGains) {
    mon::setTargetSetting(kSerial, kProduct,
                          json(R"({"whitePoint": {"type": "User", "value": {"red": 1.0, "green": 0.5, "blue": 0.0}}})"));
    EXPECT_EQ(setting("colorTemperature"), double(0x1000FFFD));
    pocketjson::Value const back = mon::getTargetSetting(kSerial, kProduct)["whitePoint"];
    EXPECT_EQ(back["type"].toString(""), "User");
    EXPECT_DOUBLE_EQ(back["value"]["red"].toDouble(0), 1.0);
    // Gains are stored as whole codes, so a middle value may shift a little on the way, while the
    // ends 1.0 and 0.0 come back exactly.
    EXPECT_NEAR(back["value"]["green"].toDouble(0), 0.5, 0.01);
    // The fallback of 9 makes a missing blue fail; with 0 as fallback it would pass unnoticed.
    EXPECT_DOUBLE_EQ(back["value"]["blue"].toDouble(9), 0.0);

    // A code without a JSON form reads as null, not as an object.
    setSetting(kSerial, kProduct, "colorTemperature", {double(0x10000001)}, TWS_MODE_SELECTED);
    EXPECT_TRUE(mon::getTargetSetting(kSerial, kProduct)["whitePoint"].isNull());
}

TEST_F(TargetSetting, EmptySettingsSwitchLimited109AndContrastOff) {
    // Both settings start switched on, otherwise the zeros at the end would prove nothing.
    setSetting(kSerial, kProduct, "limited109Setting", {1});
    setSetting(kSerial, kProduct, "customContrastRatio", {6});
    // None of the three texts has a member to offer, whether null, an empty object or an array,
    // and all must be handled alike without an error.
    for (char const* s : {"null", "{}", "[1]"}) {
        tws_clear_faults();
        mon::setTargetSetting(kSerial, kProduct, json(s));
        // The exact list proves two things: the other four setters were not called, and limited
        // 109 is written before custom contrast.
        EXPECT_EQ(callsOf({"MmCtrlSetColorTemperatureIndex", "MmCtrlSetGammaIndex", "MmCtrlSetGamutIndex",
                           "MmCtrlSetLimited109Setting", "MmCtrlSetCustomContrastRatio", "MmCtrlSetCandela"}),
                  (std::vector<std::string>{"MmCtrlSetLimited109Setting", "MmCtrlSetCustomContrastRatio"}))
            << s;
    }
    EXPECT_EQ(setting("limited109Setting"), 0);
    EXPECT_EQ(setting("customContrastRatio"), 0);
}

TEST_F(TargetSetting, RefusedSettingsChangeNothing) {
    // Each row pairs acceptable members with one that does not fit, so a check made too late would
    // leave a trace in the call log. A brightness without a type, a ratio of 550 and an enabled
    // contrast without any ratio are all refused.
    struct Case {
        char const* setting;
        int status;
        char const* message;
    } const cases[] = {
        // cd/m2 brightness only on this monitor.
        {R"({"gamma": {"type": "Gamma", "value": 2.2}, "whitePoint": {"type": "Temperature", "value": 5000},
             "brightness": {"type": "Percent", "value": 50}})",
         400, "Brightness type is invalid."},
        {R"({"gamma": {"type": "LStar"}, "brightness": {"value": 50}})", 400, "Brightness type is invalid."},
        {R"({"gamma": {"type": "Gamma", "value": 2.2}, "customContrast": {"enable": true, "contrastRatio": 550},
             "brightness": {"type": "Candela", "value": 100}})",
         500, "Invalid custom contrast ratio value."},
        {R"({"gamut": {"type": "Native"}, "customContrast": {"enable": true}})", 500,
         "Invalid custom contrast ratio value."},
    };
    for (auto const& c : cases) {
        tws_clear_faults();
        auto const f = failure([&] { mon::setTargetSetting(kSerial, kProduct, json(c.setting)); });
        ASSERT_TRUE(f) << c.setting;
        EXPECT_EQ(f->status, c.status) << c.setting;
        EXPECT_EQ(f->message, c.message) << c.setting;
        // rfind with position 0 tests for a prefix, so any call whose name begins with MmCtrlSet
        // fails the row. Queries are allowed, because the checks need them.
        for (auto const& call : callSequence())
            EXPECT_NE(call.rfind("MmCtrlSet", 0), 0u) << c.setting << ": " << call;
    }
    // A Claritone monitor without a candela map takes percent only.
    auto const refused = failure([] {
        mon::setTargetSetting(kClaritoneSerial, kClaritoneProduct,
                              json(R"({"whitePoint": {"type": "User", "value": {"red": 0.5}},
                                       "brightness": {"type": "Candela", "value": 1}})"));
    });
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->message, "Brightness type is invalid.");
    // A user white would write the gains first of all, so a count of zero shows that the
    // brightness was refused before that.
    EXPECT_EQ(tws_call_count("MmCtrlSetGain"), 0u);
}

TEST_F(TargetSetting, WriteFailuresNameTheirStep) {
    // Pairs the library call that is made to fail with the reason text expected in the error.
    struct Case {
        char const* function;
        char const* reason;
    } const cases[] = {
        {"MmCtrlSetColorTemperatureIndex", "Set color temperature index."},
        {"MmCtrlSetGammaIndex", "Set gamma index."},
        {"MmCtrlSetHLGSystemGamma", "Set HLG System Gamma."},
        {"MmCtrlSetGamutIndex", "Set gamut index."},
        {"MmCtrlSetClipping", "Set clipping."},
        {"MmCtrlSetCustomContrastRatio", "Set custom contrast ratio."},
        {"MmCtrlSetCandela", "Set candela."},
    };
    for (auto const& c : cases) {
        tws_clear_faults();
        // The fault is injected after the clearing, which would otherwise remove it, and it hits
        // one step per row while the steps before it succeed.
        tws_inject(c.function, kFailed, 1);
        auto const f = failure([] {
            // One setting reaches all the calls in the table. It needs no "customContrast",
            // because contrast is written as off when the member is missing, and that write can
            // fail too.
            mon::setTargetSetting(kSerial, kProduct, json(R"({"whitePoint": {"type": "Temperature", "value": 6500},
                "gamma": {"type": "Standard", "value": "HLG", "hlgSystemGamma": 1.0},
                "gamut": {"type": "Native", "clipping": true}, "brightness": {"type": "Candela", "value": 100}})"));
        });
        ASSERT_TRUE(f) << c.function;
        EXPECT_EQ(f->status, 500) << c.function;
        EXPECT_EQ(f->name, "MonitorMmError") << c.function;
        EXPECT_EQ(f->reason, c.reason) << c.function;
        EXPECT_EQ(f->code, 0x80000000) << c.function;
    }
}

TEST_F(TargetSetting, ReadFailures) {
    tws_inject("MmCtrlGetClipping", kFailed, 1);
    // The fallback is true, so the check passes only if the member is present and false.
    EXPECT_FALSE(mon::getTargetSetting(kSerial, kProduct)["gamut"]["clipping"].toBool(true));
    struct Case {
        char const* function;
        char const* reason;
    } const cases[] = {
        {"MmCtrlGetCandela", "Get candela."},
        {"MmCtrlGetColorTemperatureIndex", "Get color temperature index."},
        {"MmCtrlGetGammaIndex", "Get gamma index."},
        {"MmCtrlGetGamutIndex", "Get gamut index."},
        {"MmCtrlGetCustomContrastRatio", "Get custom contrast ratio."},
    };
    for (auto const& c : cases) {
        // Removes the fault of the previous row, so the first failure met is the one this row
        // names.
        tws_clear_faults();
        tws_inject(c.function, kFailed, 1);
        auto const f = failure([] { mon::getTargetSetting(kSerial, kProduct); });
        ASSERT_TRUE(f) << c.function;
        EXPECT_EQ(f->name, "MonitorMmError");
        EXPECT_EQ(f->reason, c.reason);
    }
}

TEST_F(TargetSetting, PercentMonitorsAndCandelaMaps) {
    // The Claritone variant with the index interface of white point and gamma.
    for (char const* feature : {"ColorTemperatureIndex", "GammaIndex"})
        ASSERT_EQ(tws_set_supported(kClaritoneSerial.c_str(), kClaritoneProduct.c_str(), feature, 1), 0);
    // Gives the two newly enabled indexes a starting value, so the first read has codes it can
    // translate.
    setSetting(kClaritoneSerial, kClaritoneProduct, "colorTemperature", {6500});
    setSetting(kClaritoneSerial, kClaritoneProduct, "gammaIndex", {9});
    pocketjson::Value const plain = mon::getTargetSetting(kClaritoneSerial, kClaritoneProduct);
    EXPECT_EQ(plain["brightness"]["type"].toString(""), "Percent");
    // Custom contrast was enabled only for the other monitor, and the member is left out
    // altogether where it is unsupported.
    EXPECT_FALSE(plain.hasKey("customContrast"));
    mon::setTargetSetting(kClaritoneSerial, kClaritoneProduct, json(R"({"brightness": {"type": "Percent", "value": 40}})"));
    EXPECT_NEAR(mon::getTargetSetting(kClaritoneSerial, kClaritoneProduct)["brightness"]["value"].toDouble(0), 40, 1);
    // The capability document is still empty here, so there is no map to turn cd/m2 into percent.
    // The same kind of request succeeds once the map has been written below.
    auto const refused = failure([] {
        mon::setTargetSetting(kClaritoneSerial, kClaritoneProduct, json(R"({"brightness": {"type": "Candela", "value": 1}})"));
    });
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->message, "Brightness type is invalid.");

    // With a candela map the monitor speaks cd/m2 both ways. This map follows
    // the simulated panel (full white 35 to 420 cd/m2 over the brightness
    // steps), so a luminance asked for is what the sensor then reads.
    writeCapability(R"({"TW2133C": {"candelaMap": {"Uniformity": [{"ratio": 0, "candela": 0.083333333333},
        {"ratio": 1, "candela": 1}]}}})");
    setSetting(kClaritoneSerial, kClaritoneProduct, "systemChromaticity", {0.64, 0.33, 0.30, 0.60, 0.15, 0.06, 0.3127, 0.3290});
    // With the panel figures above, 60 cd/m2 lies at (60 - 35) / 385, about 6.5 percent, and 150
    // cd/m2 at about 29.9 percent. The value read back and the light measured must each agree
    // within 1 percent.
    for (double candela : {60.0, 150.0}) {
        pocketjson::Value setting = json(R"({"brightness": {"type": "Candela"}})");
        setting["brightness"]["value"] = candela;
        auto const f = failure([&] { mon::setTargetSetting(kClaritoneSerial, kClaritoneProduct, setting); });
        ASSERT_FALSE(f) << f->message << " " << f->reason << " " << f->code;
        pocketjson::Value const mapped = mon::getTargetSetting(kClaritoneSerial, kClaritoneProduct)["brightness"];
        EXPECT_EQ(mapped["type"].toString(""), "Candela");
        EXPECT_NEAR(mapped["value"].toDouble(0), candela, candela * 0.01);
        EXPECT_NEAR(measuredWhite(kClaritoneSerial, kClaritoneProduct).Y, candela, candela * 0.01);
    }
    // Percent is still accepted when a map exists, but the read answers in cd/m2. At 100 percent
    // the map's ratio is 1, so the result must equal the white luminance itself.
    mon::setTargetSetting(kClaritoneSerial, kClaritoneProduct, json(R"({"brightness": {"type": "Percent", "value": 100}})"));
    EXPECT_NEAR(mon::getTargetSetting(kClaritoneSerial, kClaritoneProduct)["brightness"]["value"].toDouble(0),
                mon::getWhiteLuminance(kClaritoneSerial, kClaritoneProduct), 1e-6);
}

TEST_F(TargetSetting, SyncSignalModes) {
    pocketjson::Value const out = mon::getSyncSignalTargetSetting(kSerial, kProduct);
    // The three members must differ between the two halves: a bare "SyncSignal" type in the
    // target, the monitor's real state in the current value.
    for (char const* key : {"brightness", "gamma", "gamut"}) {
        EXPECT_EQ(out["targetSetting"][key]["type"].toString(""), "SyncSignal") << key;
        EXPECT_FALSE(out["targetSetting"][key].hasKey("value")) << key;
        EXPECT_TRUE(out["currentValue"][key].isObject()) << key;
    }
    EXPECT_TRUE(out["currentValue"]["brightness"].hasKey("value"));
    // Members outside the three stay in the target setting as they were read.
    EXPECT_TRUE(out["targetSetting"].hasKey("whitePoint"));

    // Only the gamut's clipping of the three, written last.
    double const gammaBefore = setting("gammaIndex");
    tws_clear_faults();
    // The percent brightness would be refused on this monitor and the gamma would change the
    // index, so the call succeeds with the old gamma only if both are dropped first.
    mon::setGamutClipping(kSerial, kProduct, json(R"({"gamma": {"type": "LStar"},
        "gamut": {"type": "Native", "clipping": true}, "brightness": {"type": "Percent", "value": 5},
        "whitePoint": {"type": "Temperature", "value": 5000}})"));
    EXPECT_EQ(setting("gammaIndex"), gammaBefore);
    EXPECT_EQ(setting("colorTemperature"), 5000);
    EXPECT_EQ(setting("gamutClipping"), 1);
    EXPECT_EQ(setting("limited109Setting"), 0);
    // Clipping appears once, after the white point: the gamut is removed from the inner write,
    // which therefore does not set clipping itself.
    EXPECT_EQ(callsOf({"MmCtrlSetClipping", "MmCtrlSetColorTemperatureIndex"}),
              (std::vector<std::string>{"MmCtrlSetColorTemperatureIndex", "MmCtrlSetClipping"}));
}

}  // namespace
