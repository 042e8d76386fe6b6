// The share's simulated monitors with the self-calibration generations the
// XML model asks about; the capability data and standard values documents of
// a temporary plug-ins folder (no product has a capability entry unless a
// test writes one).
#pragma once

#include "monitor/capability_test.h"
#include "monitor/monitor_test.h"
#include "monitor/standard_values.h"

namespace xml_test {

inline std::string const kSelfCalSerial = "83240002", kSelfCalProduct = "TW3240S";      // generation 2
// sRGB: a LUT tone curve; BT.709: a power curve; DCI-P3: a white point of
// its own.
inline constexpr char kStandardValues[] = R"({
  "sRGB": {"whitePoint": {"XYZ": {"x": 0.3127, "y": 0.329}},
           "gamma": {"type": "LUT", "value": [0, 0.5, 1], "value10bit": [0, 0.25, 0.5, 0.75, 1]},
           "gamut": {"red": {"XYZ": {"x": 0.64, "y": 0.33}}, "green": {"XYZ": {"x": 0.3, "y": 0.6}},
                     "blue": {"XYZ": {"x": 0.15, "y": 0.06}}}},
  "BT.709": {"gamma": {"type": "Gamma", "value": 2.4},
             "gamut": {"red": {"XYZ": {"x": 0.64, "y": 0.33}}, "green": {"XYZ": {"x": 0.3, "y": 0.6}},
                       "blue": {"XYZ": {"x": 0.15, "y": 0.06}}}},
  "DCI-P3": {"whitePoint": {"XYZ": {"x": 0.314, "y": 0.351}}, "gamma": {"type": "Gamma", "value": 2.6},
             "gamut": {"red": {"XYZ": {"x": 0.68, "y": 0.32}}, "green": {"XYZ": {"x": 0.265, "y": 0.69}},
                       "blue": {"XYZ": {"x": 0.15, "y": 0.06}}}}
})";

inline std::string const kCorrectionSerial = "83240003", kCorrectionProduct = "TW3240R";  // generation 3

class XmlWorld : public monitor_test::MonitorWorld {
protected:
    void SetUp() override {
        monitor_test::MonitorWorld::SetUp();
        addMonitor(kSelfCalProduct, kSelfCalSerial, {"SelfCalibration", "SelfCalibrationScheduleV2"});
        addMonitor(kCorrectionProduct, kCorrectionSerial, {"SelfCorrection"});
        writeCapability("{}");
        twtest::write_file(plugins_.path() + "/html/data/ColorStandardValue.json", kStandardValues);
        twtest::write_file(plugins_.path() + "/html/data/StandardValueTargetSetting.json", "{}");
        tw7::StandardValues::setFolderForTesting(tw7::Path(plugins_.path()));
    }
    void TearDown() override {
        tw7::StandardValues::setFolderForTesting(tw7::Path());
        tw7::monitor::resetMonitorCapabilityForTesting(tw7::Path());
        monitor_test::MonitorWorld::TearDown();
    }

    void writeCapability(std::string const& document) { monitor_test::writeCapability(plugins_.path(), document); }

    twtest::TempDir plugins_;

    static void addMonitor(std::string const& product, std::string const& serial,
                           std::vector<std::string> const& supports) {
        pocketjson::Value monitor = monitor_test::worldJson()["monitors"][0];
        monitor["product"] = product;
        monitor["serial"] = serial;
        for (auto const& s : supports) monitor["supports"][s] = 1;
        char error[512] = {};
        ASSERT_EQ(tws_add_monitor(monitor.serialize(pocketjson::SerializeOption()).c_str(), error, sizeof error), 0)
            << error;
        tws_clear_faults();
    }
};

}  // namespace xml_test
