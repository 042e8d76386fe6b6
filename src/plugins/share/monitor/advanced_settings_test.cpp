/*
 * Covers reading, writing and defaulting a monitor's advanced settings, plus its parameter record,
 * against a simulated monitor. Settings are fractions in JSON that are mapped to device steps on
 * the way in and back to fractions on the way out. The monitor decides which adjustments are
 * offered, so tests that need hue or saturation switch them on first. The tests look both at the
 * values that arrive and at the calls made, since a skipped setting shows up only as a call that
 * never happened.
 */
#include "monitor/advanced_settings.h"
#include "monitor/advanced_settings_comparison.h"

#include <cmath>

#include "monitor_test.h"

namespace {

using namespace monitor_test;
namespace mon = tw7::monitor;

std::string text(pocketjson::Value const& v) { return v.serialize(pocketjson::SerializeOption()); }
pocketjson::Value json(char const* t) { return pocketjson::parse(t, pocketjson::ParseOption()); }

// Hue and saturation start out not offered on this monitor, which the skipping test relies on
// before it turns them on.
class AdvancedSettings : public MonitorWorld {
protected:
    // The whole-picture hue and saturation on, ranges -50..50; black level 0..255.
    void offerHueAndSaturation() {
        ASSERT_EQ(tws_set_supported(kSerial.c_str(), kProduct.c_str(), "Hue", 1), 0);
        ASSERT_EQ(tws_set_supported(kSerial.c_str(), kProduct.c_str(), "Saturation", 1), 0);
        // Clearing also restarts the call counts, so later counts cover only what the test itself
        // does.
        tws_clear_faults();
    }
};

TEST_F(AdvancedSettings, RangeMappings) {
    // 0.5 lies three quarters of the way from -1 to 1, and three quarters of the 100 steps above
    // -50 is 25.
    EXPECT_EQ(tw7::mapToRange(0.5, 1, -1, 50, -50), 25);
    EXPECT_EQ(tw7::mapToRange(-1, 1, -1, 50, -50), -50);
    // 0.01 maps to exactly half a step, 0.5, so this and the next line pin the rounding on both
    // sides of zero.
    EXPECT_EQ(tw7::mapToRange(0.01, 1, -1, 50, -50), 1);    // 0.5 rounds away from zero
    EXPECT_EQ(tw7::mapToRange(-0.01, 1, -1, 50, -50), -1);
    EXPECT_EQ(tw7::mapToRange(1.0, 1, 0, 255, 0), 255);
    EXPECT_EQ(tw7::mapToRange(1e300, 1, 0, 255, 0), INT32_MAX);  // no overflow
    // NaN has no position in the range and yields the low end, here 10 rather than 0.
    EXPECT_EQ(tw7::mapToRange(std::nan(""), 1, 0, 255, 10), 10);
    EXPECT_DOUBLE_EQ(mon::mapFromDeviceRange(0, 50, -50, 1, -1), 0.0);
    EXPECT_DOUBLE_EQ(mon::mapFromDeviceRange(-50, 50, -50, 1, -1), -1.0);
    // 51 / 255 is 0.2, the inverse of the black level written in WritesAndReadsBack.
    EXPECT_DOUBLE_EQ(mon::mapFromDeviceRange(51, 255, 0, 1, 0), 0.2);
    EXPECT_DOUBLE_EQ(mon::mapFromDeviceRange(7, 3, 3, 1, 0), 0.0);  // equal ends
}

TEST_F(AdvancedSettings, AvailabilityPerMonitorKind) {
    EXPECT_EQ(text(mon::getClaritoneInformation(kSerial, kProduct)),
              R"({"blackLevel":true,"hue":true,"saturation":true,"sixColors":true})");
    // Claritone monitor: fields 4, 5, 9, 10 of the record.
    setSetting(kClaritoneSerial, kClaritoneProduct, "claritoneInformation", {0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 0, 0});
    // Counting from 0, fields 4 and 9 are 1 while 5 and 10 are 0, hence two adjustments on and two
    // off.
    EXPECT_EQ(text(mon::getClaritoneInformation(kClaritoneSerial, kClaritoneProduct)),
              R"({"blackLevel":true,"hue":false,"saturation":true,"sixColors":false})");
    setSetting(kClaritoneSerial, kClaritoneProduct, "claritone", {29});
    tws_clear_faults();
    EXPECT_EQ(text(mon::getClaritoneInformation(kClaritoneSerial, kClaritoneProduct)),
              R"({"blackLevel":false,"hue":false,"saturation":false,"sixColors":true})");
    // With this mode the six colours alone are offered, and the answer is reached without asking
    // for the record.
    EXPECT_EQ(tws_call_count("MmCtrlGetClaritoneInformation"), 0u);
    // The mode is read first, so its failure ends the query under its own reason.
    tws_inject("MmCtrlGetClaritone", kFailed, 1);
    auto const f = failure([] { mon::getClaritoneInformation(kClaritoneSerial, kClaritoneProduct); });
    ASSERT_TRUE(f);
    EXPECT_EQ(f->reason, "Get claritone.");
}

TEST_F(AdvancedSettings, DefaultsAreIntegerZeros) {
    pocketjson::Value const d = mon::getDefaultAdvancedSettings(kSerial, kProduct);
    // The number type matters because serialized text is compared below, and an integer zero may
    // print differently from a floating one.
    EXPECT_TRUE(d["hue"].isInt());
    EXPECT_TRUE(d["blackLevel"]["green"].isInt());
    EXPECT_TRUE(d["sixColors"]["lightness"]["yellow"].isInt());
    // The default object's shape depends on the monitor: this one gets no lightness group at all.
    EXPECT_FALSE(mon::getDefaultAdvancedSettings(kClaritoneSerial, kClaritoneProduct)["sixColors"].hasKey("lightness"));
    // Nothing offered on the Claritone monitor: the defaults come back.
    EXPECT_EQ(text(mon::getAdvancedSettings(kClaritoneSerial, kClaritoneProduct)),
              text(mon::getDefaultAdvancedSettings(kClaritoneSerial, kClaritoneProduct)));
}

TEST_F(AdvancedSettings, WritesAndReadsBack) {
    offerHueAndSaturation();
    mon::setAdvancedSettings(kSerial, kProduct, json(R"({"hue": 0.5, "saturation": -1.0,
        "blackLevel": {"red": 1.0, "green": 0.2, "blue": 0.0},
        "sixColors": {"hue": {"red": 0.5, "green": 0, "blue": 0, "cyan": 0, "magenta": 0, "yellow": -0.5}}})"));
    // Saturation -1.0 is the low end of -50..50. For the black level, 0.2 of 255 is 51.
    EXPECT_EQ(getSetting(kSerial, kProduct, "sixColorsSaturation")[0], -50.0);
    EXPECT_EQ(getSetting(kSerial, kProduct, "blackLevel"), (std::vector<double>{255, 51, 0}));

    pocketjson::Value const back = mon::getAdvancedSettings(kSerial, kProduct);
    // The whole-picture hue reads red's hue, which the six colours wrote last.
    EXPECT_DOUBLE_EQ(back["hue"].toDouble(9), 0.5);
    EXPECT_DOUBLE_EQ(back["saturation"].toDouble(9), -1.0);
    EXPECT_DOUBLE_EQ(back["blackLevel"]["red"].toDouble(9), 1.0);
    EXPECT_DOUBLE_EQ(back["blackLevel"]["green"].toDouble(9), 0.2);
    // A value read from the device is a double even when it is zero, unlike the integer zeros of
    // the defaults.
    EXPECT_TRUE(back["blackLevel"]["blue"].isDouble());
    EXPECT_DOUBLE_EQ(back["sixColors"]["hue"]["yellow"].toDouble(9), -0.5);
    EXPECT_EQ(callsOf({"MmCtrlSet6ColorsHue", "MmCtrlSet6ColorsSaturation", "MmCtrlSetBlackLevel"}).size(), 5u);
}

TEST_F(AdvancedSettings, SkipsWhatIsNotANumberOrNotOffered) {
    // Hue not offered by the monitor: not written even when given.
    mon::setAdvancedSettings(kSerial, kProduct, json(R"({"hue": 0.5, "blackLevel": 3})"));
    // Two different reasons to skip: hue is a number but not offered, and the black level is 3
    // where an object of colours is needed.
    EXPECT_EQ(tws_call_count("MmCtrlSet6ColorsHue"), 0u);
    EXPECT_EQ(tws_call_count("MmCtrlSetBlackLevel"), 0u);
    offerHueAndSaturation();
    // Now both are offered, so only the value's type can stop the write. Text that looks like a
    // number is not converted.
    mon::setAdvancedSettings(kSerial, kProduct, json(R"({"hue": "0.5", "saturation": true})"));
    EXPECT_EQ(tws_call_count("MmCtrlSet6ColorsHue"), 0u);
    EXPECT_EQ(tws_call_count("MmCtrlSet6ColorsSaturation"), 0u);
    EXPECT_EQ(mon::getAdvancedSettings(kSerial, kProduct)["hue"].toDouble(9), 0.0);
    mon::setAdvancedSettings(kSerial, kProduct, json(R"({"hue": 0.5})"));
    // The same 0.5 as a real number is written, as step 25 on -50..50.
    EXPECT_EQ(lastArgs("MmCtrlSet6ColorsHue").find("25") != std::string::npos, true) << lastArgs("MmCtrlSet6ColorsHue");
}

TEST_F(AdvancedSettings, FailedStepsNameTheirOperation) {
    offerHueAndSaturation();
    struct Case {
        char const* function;
        char const* reason;
        bool write;
    } const cases[] = {
        {"MmCtrlGet6ColorsHue", "Get hue.", false},
        {"MmCtrlGetRange6ColorsSaturation", "Get saturation range.", false},
        {"MmCtrlGetBlackLevel", "Get red black level.", false},
        {"MmCtrlGetRangeBlackLevel", "Get red black level range.", false},
        {"MmCtrlSet6ColorsHue", "Set hue.", true},
        {"MmCtrlSetBlackLevel", "Set red black level.", true},
    };
    // Each function in the write cases needs a value here, or its step would be skipped and the
    // injected fault never met.
    pocketjson::Value const settings = json(R"({"hue": 0.1, "saturation": 0.1, "blackLevel": {"red": 0.5}})");
    for (auto const& c : cases) {
        // Drops what the previous case left behind, so that only the fault injected next can be
        // the cause.
        tws_clear_faults();
        // One failing call is enough. For the black level it hits red, the first colour handled,
        // which is why the reasons name red.
        tws_inject(c.function, kFailed, 1);
        auto const f = failure([&] {
            if (c.write)
                mon::setAdvancedSettings(kSerial, kProduct, settings);
            else
                mon::getAdvancedSettings(kSerial, kProduct);
        });
        ASSERT_TRUE(f) << c.function;
        EXPECT_EQ(f->name, "MonitorMmError");
        EXPECT_EQ(f->reason, c.reason);
    }
}

TEST_F(AdvancedSettings, MonitorParameters) {
    pocketjson::Value const params = mon::getMonitorParameter(kSerial, kProduct, 0);
    // The record as read has no gain matrix. It is added below from the emulation matrix to make a
    // record that can be written.
    EXPECT_FALSE(params.hasKey("gainMatrix"));
    EXPECT_TRUE(params.hasKey("brightness"));
    EXPECT_TRUE(params["hue"].isObject());
    EXPECT_TRUE(params["lightness"].isObject());
    EXPECT_GT(params["lut"]["red"].size(), 0u);

    // Written back and read again: the same parameters.
    pocketjson::Value changed = params;
    changed["hue"]["red"] = 0.5;
    changed["gainMatrix"] = params["emulationMatrix"];
    mon::setMonitorParameter(kSerial, kProduct, changed);
    pocketjson::Value const again = mon::getMonitorParameter(kSerial, kProduct, -1);
    // Only hue red was changed, so it must come back as 0.5, while the lookup table keeps its
    // length.
    EXPECT_DOUBLE_EQ(again["hue"]["red"].toDouble(9), 0.5);
    EXPECT_EQ(again["lut"]["red"].size(), params["lut"]["red"].size());
}

}  // namespace
