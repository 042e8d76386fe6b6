// The RGB validation plug-in as the shell calls it: the module and the
// sensor control bridge opened from the build folder over the default
// world (one monitor with the colorimeter on it), a display profile made
// for the simulated panel, and the events of a run.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <pocketjson/parser.h>

#include "bridgehelper/bridge_helper.h"
#include "iccwrap/IccWrap.h"
#include "twsim/twsim.h"
#include "twtest/bridge_call.h"
#include "twtest/plugin_answer.h"
#include "twtest/plugin_harness.h"

namespace rgbtest {

inline constexpr char kSerial[] = "71203001";
inline constexpr char kProduct[] = "TW2740X";

// The error's detail members ("code", "reason") as one compact object.
struct Answer : twtest::PluginAnswer {
    Answer() = default;
    Answer(twtest::PluginAnswer const& a) : twtest::PluginAnswer(a) {}  // NOLINT: a plain widening
    std::string errorName() const { return name(); }
    std::string detail() const {
        pocketjson::Value d;
        d.setType(pocketjson::Type::Object);
        for (char const* k : {"code", "reason"})
            if (json["error"].isObject() && !json["error"][k].isNull()) d[k] = json["error"][k];
        return twtest::compact(d);
    }
};

inline twtest::BridgeLibrary& module() {
    static auto* lib = new twtest::BridgeLibrary(TW_BIN_DIR, "libtw7RgbValidation_x64.so");
    return *lib;
}
inline twtest::BridgeLibrary& honey() {
    static auto* lib = new twtest::BridgeLibrary(TW_BIN_DIR, "libhoney_x64.so");
    return *lib;
}

inline Answer call(char const* resource, char const* method, std::string const& params = "",
                   std::string const& query = "", std::string const& data = "") {
    return twtest::call_parsed(module(), resource, method, params, query, data);
}

inline std::string monitorParams(std::string const& serial = kSerial, std::string const& product = kProduct) {
    return R"({"serial":")" + serial + R"(","product":")" + product + "\"}";
}

inline std::string openSensor(int deviceID) { return twtest::open_sensor(honey(), deviceID); }

inline colour modelColour(char const* serial, char const* product, double r, double g, double b) {
    double xyz[3] = {};
    tws_model_xyz(serial, product, r, g, b, xyz);
    colour c{};
    c.R = r, c.G = g, c.B = b;
    c.X = xyz[0], c.Y = xyz[1], c.Z = xyz[2];
    double const sum = xyz[0] + xyz[1] + xyz[2];
    if (sum > 0) c.x = xyz[0] / sum, c.y = xyz[1] / sum;
    return c;
}

// A version 4 display profile of the monitor as it is set now: its
// primaries, white and black from the display model and gamma 2.2 curves
// (the default world's front LUT).
inline void writePanelProfile(std::string const& path, char const* serial = kSerial, char const* product = kProduct) {
    IccProfExtDisplayData data{};
    data.white = modelColour(serial, product, 1, 1, 1);
    data.black = modelColour(serial, product, 0, 0, 0);
    data.red = modelColour(serial, product, 1, 0, 0);
    data.green = modelColour(serial, product, 0, 1, 0);
    data.blue = modelColour(serial, product, 0, 0, 1);
    data.luminance = data.white.Y;
    for (IccProfExtTRC* t : {&data.redCurve, &data.greenCurve, &data.blueCurve}) {
        t->kind = 1;
        t->body.gamma = 2.2;
    }
    int32_t const handle = IccProfExtCreateDisplayProfileUTF8(ICCPROF_EXT_VERSION4, "panel", "test", data, 0, 0);
    ASSERT_NE(handle, 0);
    ASSERT_EQ(IccProfSaveUTF8(handle, path.c_str()), 0);
    IccProfClose(handle);
}

// The calibration result the page sends: one white entry measured now.
inline pocketjson::Value calibrationResult(char const* serial = kSerial, char const* product = kProduct) {
    colour const w = modelColour(serial, product, 1, 1, 1);
    pocketjson::Value entry;
    entry["RGB"]["R"] = 1.0;
    entry["RGB"]["G"] = 1.0;
    entry["RGB"]["B"] = 1.0;
    entry["XYZ"]["X"] = w.X;
    entry["XYZ"]["Y"] = w.Y;
    entry["XYZ"]["Z"] = w.Z;
    pocketjson::Value result;
    result["measurementData"].push_back(entry);
    result["basicData"]["sensorInformation"]["colorSensorID"] = int64_t(20);
    return result;
}

inline pocketjson::Value patchList(std::vector<std::array<double, 3>> const& rgbs) {
    pocketjson::Value patches;
    patches.setType(pocketjson::Type::Array);
    for (auto const& rgb : rgbs) {
        pocketjson::Value p;
        p["RGB"]["R"] = rgb[0];
        p["RGB"]["G"] = rgb[1];
        p["RGB"]["B"] = rgb[2];
        patches.push_back(p);
    }
    return patches;
}

// The default world with what a run reads besides the display: the usage time.
inline void loadWorld() {
    ASSERT_EQ(tws_load_default(), 0);
    double const usage[2] = {1234, 56};
    ASSERT_EQ(tws_set_setting(kSerial, kProduct, "usageTime", TWS_MODE_MONITOR, usage, 2), 0);
}

inline std::string text(pocketjson::Value const& v) { return twtest::compact(v); }

}  // namespace rgbtest
