// The share's monitor as the measured-data tests use it: system
// chromaticities reported and the shipped standard values read.
#pragma once

#include "monitor/monitor_test.h"
#include "monitor/standard_values.h"

namespace measured_data_test {

class MeasuredDataWorld : public monitor_test::MonitorWorld {
protected:
    void SetUp() override {
        MonitorWorld::SetUp();
        tw7::StandardValues::setFolderForTesting(tw7::Path(TW_TEST_PLUGIN_DATA));
        using monitor_test::kProduct;
        using monitor_test::kSerial;
        ASSERT_EQ(tws_set_supported(kSerial.c_str(), kProduct.c_str(), "SystemChromaticity", 1), 0);
        monitor_test::setSetting(kSerial, kProduct, "systemChromaticity",
                                 {0.68, 0.31, 0.265, 0.69, 0.15, 0.06, 0.3127, 0.329});
        tws_clear_faults();
    }
    void TearDown() override {
        tw7::StandardValues::setFolderForTesting(tw7::Path());
        MonitorWorld::TearDown();
    }
};

}  // namespace measured_data_test
