// The road of one export and import: monitor A's configuration exported
// into a file, the file imported for monitor B of the same model, the
// document applied to B; B then reads back, through the monitor bridge, as A.
#include "libmmc_correlation.h"
#include "mcei_test.h"
#include "twsim/twsim_correlation.h"

namespace {

using namespace mcei_test;
using tw7::bridge::MonitorConfiguration;
using tw7::bridge::MonitorConfigurationFile;

std::string const kSerialB = "83240002";

class EndToEnd : public World {
protected:
    void SetUp() override {
        World::SetUp();
        addVariant(kProduct, kSerialB);
        for (std::string const& serial : {kSerial, kSerialB}) {
            for (char const* feature : {"SelfCalibration", "SelfCalibrationScheduleV2", "KeyLockSetting"})
                ASSERT_EQ(tws_set_supported(serial.c_str(), kProduct.c_str(), feature, 1), 0);
            monitor_test::setSetting(serial, kProduct, "selfQCEnable", std::vector<double>(16, 0));
            monitor_test::setSetting(serial, kProduct, "selfTargetPairing", {0, 1, 2, 3});
            monitor_test::setSetting(serial, kProduct, "keyLockState", {0});
            ASSERT_EQ(tws_set_evn_priority(serial.c_str(), kProduct.c_str(), 1, 1), 0);
        }
        tws_clear_faults();
    }

    static Answer put(std::string const& serial, Value const& document) {
        return request<MonitorConfiguration>(R"({"method":"PUT"})", monitorParams(serial, kProduct), "{}",
                                             text(document));
    }
    // What the monitor bridge reads of a monitor's configuration.
    static Value readBack(std::string const& serial) {
        monitor_test::Pepper pepper;
        EXPECT_TRUE(pepper.ok());
        Value out;
        out["names"] = pepper.get("ModeName", serial, kProduct);
        out["skips"] = pepper.get("ModeSkip", serial, kProduct);
        out["keyLock"] = pepper.get("KeyLock", serial, kProduct);
        out["schedule"] = pepper.get("SelfCalibrationSchedule", serial, kProduct);
        // The monitor bridge has no EVN priority resource: the monitor's own answer.
        MmCtrlEVNPriority evn = 0;
        EXPECT_EQ(MmCtrlGetEVNPriority(serial.c_str(), kProduct.c_str(), &evn), 0);
        out["evn"] = evn;
        return out;
    }
};

TEST_F(EndToEnd, MonitorBEndsUpAsMonitorA) {
    // Monitor A as its user left it.
    Value configurationA = validDocument();
    configurationA["managementPolicy"] = json(R"({"type":"SelfCalibration","schedule":{"type":"Weekly",
        "weekday":"Thursday","hour":22,"minute":45,"executeTiming":"Immediately"}})");
    configurationA["keyLock"] = "Child";
    configurationA["evnPriority"] = "Brightness";
    ASSERT_EQ(put(kSerial, configurationA).summary(), "200");
    Value const a = readBack(kSerial);
    Value const bBefore = readBack(kSerialB);
    ASSERT_NE(text(a), text(bBefore));

    // The page exports A with its targets and policy.
    twtest::TempDir folder;
    std::string const path = folder / "A.tw7conf";
    Value data = json(R"({"product":"TW3240H","modes":[{"target":)" + standardTarget() + R"(},{},{"target":)" +
                      calibrationTarget() + R"(},{}],"managementPolicy":)" + text(configurationA["managementPolicy"]) +
                      "}");
    data["serial"] = kSerial;
    data["filePath"] = path;
    ASSERT_EQ(request<MonitorConfigurationFile>(R"({"method":"PUT"})", "{}", "{}", text(data)).summary(), "200");

    // Imported for B, then applied to B.
    Value query;
    query["filePath"] = path;
    query["serial"] = kSerialB;
    query["product"] = kProduct;
    Answer const imported = request<MonitorConfigurationFile>(R"({"method":"GET"})", "{}", text(query), "");
    ASSERT_EQ(imported.summary(), "200");
    EXPECT_EQ(imported.value()["serial"].toString(""), kSerialB);
    EXPECT_EQ(imported.value()["keyLock"].toString(""), "Child");
    ASSERT_EQ(put(kSerialB, imported.value()).summary(), "200");

    Value const b = readBack(kSerialB);
    EXPECT_EQ(text(b), text(a));
    EXPECT_EQ(text(b["names"]).find("Office") != std::string::npos, true) << text(b);
    EXPECT_EQ(b["keyLock"].toInt(-1), 2);
    EXPECT_EQ(b["evn"].toInt(-1), 2);
    EXPECT_EQ(b["schedule"]["hour"].toInt(-1), 22);
    EXPECT_EQ(b["schedule"]["minute"].toInt(-1), 45);
}

}  // namespace
