// What the monitor tests share: the share's world of monitor variants
// (src/outside/sim/worlds/monitor_share.json) loaded as text, so no state
// file is written beside it; the monitor error a wrapper throws; and the call
// book of the libmmc stand-in.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <pocketjson/pocketjson.h>

#include "bridge/bridge_result.h"
#include "monitor/mmc.h"
#include "libgaugedevice.h"
#include "twsim/twsim.h"
#include "twtest/bridge_call.h"
#include "twtest/twtest.h"

namespace monitor_test {

// The variant with the mode interface, target selection, HLG, limited 109 %,
// six-colour lightness and a built-in sensor, keeping one calibration-data
// record; and the Claritone variant, keeping six.
inline std::string const kSerial = "83240001";
inline std::string const kProduct = "TW3240H";
inline std::string const kClaritoneSerial = "52133001";
inline std::string const kClaritoneProduct = "TW2133C";
// The default world's monitor.
inline std::string const kDefaultSerial = "71203001";
inline std::string const kDefaultProduct = "TW2740X";

inline constexpr int32_t kFailed = static_cast<int32_t>(0x80000000u);
inline constexpr int32_t kUnsupported = static_cast<int32_t>(0x80000007u);

inline std::string worldText() {
    std::ifstream in(TW_TEST_WORLD);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline pocketjson::Value worldJson() { return pocketjson::parse(worldText(), pocketjson::ParseOption()); }

struct Failure {
    int32_t status = 0;
    std::string name, message, reason;
    bool hasReason = false;
    int64_t code = 0;
};

inline std::optional<Failure> failure(std::function<void()> const& work) {
    try {
        work();
    } catch (BridgeResultError const& e) {
        Failure f;
        f.status = e.statusCode;
        f.name = e.error.name;
        f.message = e.error.message;
        f.hasReason = e.error.value.hasKey("reason");
        f.reason = e.error.value["reason"].toString("");
        f.code = e.error.value["code"].toInt64(0);
        return f;
    }
    return std::nullopt;
}

// The stand-in's calls since the last tws_clear_faults, oldest first.
inline std::vector<std::string> callSequence() {
    std::vector<char> buffer(1 << 20);
    tws_call_sequence(buffer.data(), uint32_t(buffer.size()));
    pocketjson::Value const list = pocketjson::parse(buffer.data(), pocketjson::ParseOption());
    std::vector<std::string> out;
    for (size_t i = 0; i < list.size(); ++i) out.push_back(list[i].toString(""));
    return out;
}

// The calls among `names`, in order.
inline std::vector<std::string> callsOf(std::vector<std::string> const& names) {
    std::vector<std::string> out;
    for (auto const& call : callSequence())
        for (auto const& n : names)
            if (call == n) out.push_back(call);
    return out;
}

inline std::string lastArgs(char const* function) {
    char buffer[4096] = {};
    tws_last_args(function, buffer, sizeof buffer);
    return buffer;
}

inline void setSetting(std::string const& serial, std::string const& product, char const* key,
                       std::vector<double> const& values, int32_t mode = TWS_MODE_MONITOR) {
    ASSERT_EQ(tws_set_setting(serial.c_str(), product.c_str(), key, mode, values.data(), uint32_t(values.size())), 0)
        << key;
}

inline std::vector<double> getSetting(std::string const& serial, std::string const& product, char const* key,
                                      int32_t mode = TWS_MODE_SELECTED) {
    std::vector<double> values(16384);
    uint32_t count = 0;
    if (tws_get_setting(serial.c_str(), product.c_str(), key, mode, values.data(), uint32_t(values.size()), &count))
        return {};
    values.resize(count);
    return values;
}

// The monitor set to one self-calibration schedule version: 0 none, 1 both
// schedule forms, 2 the second form only, 3 self-correction only.
inline void setScheduleVersion(std::string const& serial, std::string const& product, int version) {
    char const* s = serial.c_str();
    char const* p = product.c_str();
    tws_set_supported(s, p, "SelfCalibration", version == 1 || version == 2);
    tws_set_supported(s, p, "SelfCalibrationScheduleV2", version == 1 || version == 2);
    tws_set_supported(s, p, "SelfCalibrationSchedule", version == 1);
    tws_set_supported(s, p, "SelfCorrection", version == 3);
}

// The share's world, no faults, an empty call book. addVariant() adds the
// first variant once more under another product (the model lists).
class MonitorWorld : public testing::Test {
protected:
    // The share's log and folders point at a temporary folder, never at the user's.
    static void SetUpTestSuite() {
        folder_ = new twtest::TempDir;
        env_ = new twtest::ScopedEnv;
        for (char const* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "TINTWISE_COMMON_APPDATA_DIR"})
            env_->set(name, folder_->path());
    }
    static void TearDownTestSuite() {
        delete env_;
        delete folder_;
        env_ = nullptr;
        folder_ = nullptr;
    }
    static inline twtest::TempDir* folder_ = nullptr;
    static inline twtest::ScopedEnv* env_ = nullptr;

    void SetUp() override {
        char error[512] = {};
        ASSERT_EQ(tws_load_text(worldText().c_str(), error, sizeof error), 0) << error;
        tws_clear_faults();
    }
    void TearDown() override { tws_clear_faults(); }

    static void addVariant(std::string const& product, std::string const& serial, int index = 0) {
        pocketjson::Value monitor = worldJson()["monitors"][index];
        monitor["product"] = product;
        monitor["serial"] = serial;
        char error[512] = {};
        ASSERT_EQ(tws_add_monitor(monitor.serialize(pocketjson::SerializeOption()).c_str(), error, sizeof error), 0)
            << error;
        tws_clear_faults();
    }
};

}  // namespace monitor_test

namespace monitor_test {

// libpepper as the shell calls it: what a monitor setting reads back as.
class Pepper {
public:
    Pepper() : library_(TW_TEST_LIB_DIR, "libpepper_x64.so") {}
    bool ok() const { return library_.ok(); }
    // The answer's "value" of a GET with the query object text.
    pocketjson::Value get(char const* resource, std::string const& serial, std::string const& product,
                          std::string const& query = "") const {
        std::string const params = R"({"product":")" + product + R"(","serial":")" + serial + R"("})";
        auto answer = library_.call(resource, "GET", params, query, "");
        if (!answer) return {};
        EXPECT_EQ(answer->status, 200) << resource << " " << answer->text;
        return pocketjson::parse(answer->text, pocketjson::ParseOption())["value"];
    }

private:
    twtest::BridgeLibrary library_;
};

}  // namespace monitor_test

namespace monitor_test {

// The world's colorimeter, which sits on the first variant: the Y it reads
// on a patch shown full screen (reading error off).
inline double sensorY(double r, double g, double b) {
    GDHandle sensor = nullptr;
    EXPECT_EQ(GDOpen(20, &sensor), 0);
    EXPECT_EQ(tws_show_patch(kSerial.c_str(), kProduct.c_str(), r, g, b), 0);
    GDColour reading{};
    int32_t const status = GDMeasureXYZ(sensor, &reading);
    // A black patch reads below the sensor's dark floor: still filled.
    EXPECT_TRUE(status >= 0 || status == static_cast<int32_t>(0x80000020u)) << status;
    GDClose(&sensor);
    return reading.Y;
}

}  // namespace monitor_test
