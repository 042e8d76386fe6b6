// The share's simulated monitors with the self-calibration generations the
// XML model asks about.
#pragma once

#include "monitor/monitor_test.h"

namespace xml_test {

inline std::string const kSelfCalSerial = "83240002", kSelfCalProduct = "TW3240S";      // generation 2
inline std::string const kCorrectionSerial = "83240003", kCorrectionProduct = "TW3240R";  // generation 3

class XmlWorld : public monitor_test::MonitorWorld {
protected:
    void SetUp() override {
        monitor_test::MonitorWorld::SetUp();
        addMonitor(kSelfCalProduct, kSelfCalSerial, {"SelfCalibration", "SelfCalibrationScheduleV2"});
        addMonitor(kCorrectionProduct, kCorrectionSerial, {"SelfCorrection"});
    }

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
