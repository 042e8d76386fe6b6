// What the plug-in's tests share: the share's monitor world, the two
// resources called with the four request texts as the shell calls them, the
// request lines the module logged, and documents that pass every check.
#pragma once

#include <bridgehelper/bridge_helper.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <pocketjson/parser.h>

#include "monitor/monitor_test.h"
#include "resources.h"
#include "twtest/bridge_call.h"
#include "twtest/plugin_harness.h"

namespace mcei_test {

using monitor_test::kProduct;
using monitor_test::kSerial;
using pocketjson::Value;

inline Value json(std::string const& text) {
    std::string error;
    Value value;
    EXPECT_TRUE(pocketjson::parse(value, text, pocketjson::ParseOption(), &error)) << error << "\n" << text;
    return value;
}
inline std::string text(Value const& value) { return value.serialize(pocketjson::SerializeOption()); }

struct Answer {
    int status = 0;
    Value body;
    Value const& value() const { return body["value"]; }
    std::string name() const { return body["error"]["name"].toString(std::string()); }
    std::string message() const { return body["error"]["message"].toString(std::string()); }
    // "<status> <name>: <message>", or "200" on success.
    std::string summary() const {
        return status == 200 ? "200" : std::to_string(status) + " " + name() + ": " + message();
    }
};

template <class Resource>
Answer request(std::string const& settings, std::string const& params, std::string const& query,
               std::string const& data) {
    uint32_t const id = bridge_call<Resource>(settings.c_str(), params.c_str(), query.c_str(), data.c_str());
    twtest::BridgeAnswer const raw = twtest::bridge_collect(BridgeHelperGetResponse, id);
    return {raw.status, pocketjson::parse(raw.text, pocketjson::ParseOption())};
}

inline std::string monitorParams(std::string const& serial, std::string const& product) {
    return R"({"serial":")" + serial + R"(","product":")" + product + "\"}";
}

// The module's request lines go to a log folder of their own for the whole
// test program; the logging library comes from a temporary registry.
class LogFolder {
public:
    static LogFolder& get() {
        static LogFolder folder;
        return folder;
    }
    // The module's lines written so far.
    std::vector<std::string> lines() const {
        tw7::monitorConfigExportImport::Logger::Instance().sync();
        return twtest::moduleLogLines(folder_, "tw7MonitorConfigExportImport");
    }
    std::string const& folder() const { return folder_; }

private:
    LogFolder() {
        environment_.linkExports(TW_BIN_DIR, {"libinkprint_x64.so", "libmtk_x64.so"});
        folder_ = environment_.path("log");
        std::filesystem::create_directories(folder_);
        auto& logger = tw7::monitorConfigExportImport::Logger::Instance();
        logger.setOutputDirectory(folder_, "tw7");
        logger.setOutputLevel(tw7::kLogTrace);
    }
    twtest::PluginEnvironment environment_;
    std::string folder_;
};

// The share's world; the first variant ("TW3240H": mode interface, target
// selection, critical section, four modes) with a key-lock state and the
// EVN priority. The logger is set up before the first request.
class World : public monitor_test::MonitorWorld {
protected:
    void SetUp() override {
        LogFolder::get();
        monitor_test::MonitorWorld::SetUp();
        monitor_test::setSetting(kSerial, kProduct, "keyLockState", {1});
        tws_clear_faults();
    }
};

// Targets that pass the target checks, as the page keeps them.
inline std::string standardTarget(char const* gamut = R"({"type":"Standard","value":"sRGB","clipping":false})") {
    return std::string(R"({"id":"t-1","name":"Office","applyingEmulation":"e-1","profileUpdateRule":"Everytime",
        "protection":false,"profilePolicy":{"profileVersion":"4.2","toneCurve":"LUT","reflectBlackLevels":false},
        "profileData":{"storedData":{"path":"office.icc"}},
        "targetSetting":{"modeType":"Standard","brightness":{"type":"Candela","value":120},
            "whitePoint":{"type":"Native"},"gamma":{"type":"Gamma","value":2.2},"gamut":)") +
           gamut + "}}";
}
inline std::string calibrationTarget() {
    return R"({"name":"Print","profileUpdateRule":"Concrete","protection":true,
        "profilePolicy":{"profileVersion":"2.2","toneCurve":"GammaValue","reflectBlackLevels":true},
        "profileData":{"concreteBinary":{"profileDescription":"Print","profileContent":"AAAA"},
            "storedData":{"path":"print.icc"}},
        "targetSetting":{"modeType":"Calibration","brightness":{"type":"Max"},"blackLevel":{"type":"Min"},
            "whitePoint":{"type":"Temperature","value":5000},"gamma":{"type":"Gamma","value":1.8},
            "gamut":{"type":"Native","clipping":false},"calibrationPolicy":"GrayBalance"}})";
}
inline std::string profileEmulation() {
    return R"({"id":"m-1","type":"Profile","name":"Paper","lutIndex":3,"lutData":"AAAA",
        "params":{"profileData":{},"preserveRGB":true,"cmmID":"lcms","renderingIntent":"Relative"}})";
}

// A document for the first variant that passes every check.
inline Value validDocument() {
    return json(std::string(R"({"product":")") + kProduct + R"(","serial":")" + kSerial + R"(",
        "colorModeSettings":[{"name":"Office","enabled":true,"target":)" + standardTarget() + R"(},
            {"name":"Movie","enabled":false},
            {"name":"Print","enabled":true,"target":)" + calibrationTarget() + R"(},
            {"name":"Spare","enabled":true}],
        "managementPolicy":{"type":"TWCalibration","schedule":{"type":"Daily","hour":3,"minute":30}},
        "keyLock":"Color","evnPriority":"Uniformity"})");
}

}  // namespace mcei_test
