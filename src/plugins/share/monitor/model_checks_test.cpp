/*
 * Pins down the product lists and the firmware rule at their edges: names off by one character or
 * by case, versions on either side of a bound, and a monitor with no firmware record. The firmware
 * tests register a simulated monitor per case, while the list tests need none.
 */
#include "monitor/model_checks.h"

#include "monitor/monitor_queries.h"
#include "monitor_test.h"

namespace {

using namespace monitor_test;
using tw7::monitor::hasSingleCalibrationMode;

class ModelChecks : public MonitorWorld {};

TEST_F(ModelChecks, ListsCompareWholeProductTexts) {
    EXPECT_TRUE(tw7::monitor::isSingleCalibrationModel("TW2431S"));
    EXPECT_FALSE(tw7::monitor::isSingleCalibrationModel("TW2431SX"));  // one character longer
    EXPECT_FALSE(tw7::monitor::isSingleCalibrationModel("tw2431s"));
    EXPECT_TRUE(tw7::monitor::isCalibrationBrightnessModel("TW3221C"));
    EXPECT_FALSE(tw7::monitor::isCalibrationBrightnessModel("TW3221"));
    EXPECT_TRUE(tw7::monitor::isPictureResetModel("TW3231P"));
    EXPECT_FALSE(tw7::monitor::isPictureResetModel(kProduct));
    EXPECT_TRUE(tw7::monitor::isG5Model("TW27G5"));
    // One trailing space is enough to fail the match; names are not trimmed.
    EXPECT_FALSE(tw7::monitor::isG5Model("TW27G5 "));
}

TEST_F(ModelChecks, FirmwareBoundedModelsFollowTheirBound) {
    struct Case {
        char const* product;
        double version;
        bool single;
    };
    // Version 10002 is single for one product and not for the other, which shows that each product
    // uses its own bound.
    Case const cases[] = {
        {"TW2433F", 10002, true}, {"TW2433F", 10003, false}, {"TW2733F", 10000, true},
        {"TW2733F", 10002, false}, {"TW2733F", 10003, false},
    };
    int n = 0;
    for (Case const& c : cases) {
        // Each case gets its own serial, 50000000 to 50000004, so no case reads another's firmware
        // setting.
        std::string const serial = "5000000" + std::to_string(n++);
        addVariant(c.product, serial, 1);
        setSetting(serial, c.product, "osdDisplayFirmwareVersions", {c.version, 1});
        EXPECT_EQ(hasSingleCalibrationMode(serial, c.product), c.single) << c.product << " " << c.version;
    }
}

TEST_F(ModelChecks, FirmwareBoundedModelWithoutRecordsIsSingle) {
    addVariant("TW2733F", "50000009", 1);
    setSetting("50000009", "TW2733F", "osdDisplayFirmwareVersions", {});
    EXPECT_TRUE(hasSingleCalibrationMode("50000009", "TW2733F"));
}

TEST_F(ModelChecks, OtherProductsMakeNoCall) {
    EXPECT_TRUE(hasSingleCalibrationMode("anything", "TW2131S"));
    EXPECT_FALSE(hasSingleCalibrationMode(kClaritoneSerial, kClaritoneProduct));
    // Both answers above came from the tables alone, which is why an arbitrary serial was good
    // enough.
    EXPECT_TRUE(callSequence().empty());
}

}  // namespace
