// The emulation resources over the share's world and the emulation stand-in:
// writing a slot from parameters and from "lutData", computing without
// writing, each mode's selection, switching off, and device-emulation
// targets from IccWrap profiles and Debian's sRGB profile.
#include "resources/emulation_resources.h"

#include <gtest/gtest.h>

#include <lcms2.h>

#include <cstring>
#include <filesystem>

#include "core_test.h"
#include "files/test_profiles.h"
#include "libmimic_emulation.h"
#include "monitor/capability_test.h"
#include "monitor/monitor_test.h"
#include "monitor/target_conversion.h"
#include "monitor/value_readers.h"
#include "xml/display_data_target.h"

namespace {

using core_test::Answer;
using core_test::parse;
using core_test::text;
using namespace monitor_test;
namespace bridge = tw7::bridge;

// Wider than int32_t because answers carry codes as unsigned numbers: 0x80000001 arrives as
// 2147483649, not as a negative value.
constexpr int64_t kInvalidArgument = 0x80000001;

std::string srgbProfileBase64() {
    cmsHPROFILE p = cmsCreate_sRGBProfile();
    cmsUInt32Number size = 0;
    // With a null buffer Little CMS only reports the size needed; the second call fills the
    // buffer.
    cmsSaveProfileToMem(p, nullptr, &size);
    std::vector<uint8_t> bytes(size);
    cmsSaveProfileToMem(p, bytes.data(), &size);
    cmsCloseProfile(p);
    return tw7::base64Encode(bytes);
}

// Runs the emulation resources on one monitor of the simulated world. on() sends a request, while
// slot() and head() read back what reached the monitor, so that tests can compare the answer with
// the written record.
class Emulation : public MonitorWorld {
protected:
    void SetUp() override {
        MonitorWorld::SetUp();
        // Five grid steps fix the sizes expected below: 5 * 5 * 5 points of 6 bytes make 750 bytes
        // after the head.
        double const grid = 5;
        tws_set_setting(kSerial.c_str(), kProduct.c_str(), "emulationGridCount", TWS_MODE_MONITOR, &grid, 1);
        // Both values differ from the -1 that DELETE must leave behind, so its test sees a real
        // change.
        double const none[2] = {0, 1};
        tws_set_setting(kSerial.c_str(), kProduct.c_str(), "mediaEmuSelection", TWS_MODE_MONITOR, none, 2);
    }
    template <class R>
    static Answer on(char const* method, pocketjson::Value const& data = pocketjson::Value()) {
        return core_test::request<R>(method, core_test::monitorParams(kSerial, kProduct), "",
                                     data.isNull() ? std::string() : text(data));
    }
    // Both profiles are given inline as base64, not by path, which is why the computation's answer
    // holds no emulationICCProfileData.
    static pocketjson::Value params() {
        pocketjson::Value p;
        p["type"] = "Profile";
        p["monitorICCProfileData"] = srgbProfileBase64();
        p["emulationICCProfileData"] = srgbProfileBase64();
        p["renderingIntent"] = "Perceptual";
        return p;
    }
    // The slot's record as the stand-in keeps it: the head, then the points.
    static std::vector<uint8_t> slot(int index) {
        // One MiB leaves ample room for the head and the points; resize then cuts the buffer to
        // the bytes read. A failed read gives an empty vector, which the calculate test takes as
        // the sign of an unwritten slot.
        std::vector<uint8_t> bytes(1 << 20);
        uint32_t size = 0;
        std::string const name = "emulationData." + std::to_string(index);
        if (tws_get_record(kSerial.c_str(), kProduct.c_str(), name.c_str(), bytes.data(), uint32_t(bytes.size()),
                           &size) != 0)
            return {};
        bytes.resize(size);
        return bytes;
    }
    // Copies the fixed part only and leaves what lies beyond it zeroed, so the points have to be
    // read from the record itself. The record must hold at least LIBMIMIC_EMULATION_HEAD_SIZE
    // bytes; callers assert its size first.
    static EmulationData head(std::vector<uint8_t> const& record) {
        EmulationData d{};
        std::memcpy(&d, record.data(), LIBMIMIC_EMULATION_HEAD_SIZE);
        return d;
    }
    twtest::TempDir tmp;
    // Declared after tmp because it takes the path from it; members are destroyed in reverse
    // order, so this one ends before the directory does.
    twtest::ScopedEnv tmpdir{"TMPDIR", tmp.path().c_str()};
};

// A failed library call has to show the error name, the unchanged code and the reason given to
// checkCode. Reasons are compared letter by letter, so their spelling in the resources must not
// change alone.
void expectMonitorError(Answer const& a, int64_t code, char const* reason) {
    EXPECT_EQ(a.status, 500) << a.message;
    EXPECT_EQ(a.name, "MonitorMmError");
    EXPECT_EQ(a.errorValue["code"].toInt64(0), code);
    EXPECT_EQ(a.errorValue["reason"].toString(""), reason);
}

TEST_F(Emulation, PutFromParamsWritesTheSlotAndAnswersTheComputation) {
    pocketjson::Value data;
    data["index"] = 2;
    data["params"] = params();
    // A grid count of 3 would show in the answer if this were used; the monitor's own 5 is
    // expected instead.
    data["lutData"] = parse(R"({"lut3DGridCount": 3})");  // ignored when params are given
    Answer const a = on<bridge::Monitor_Emulation>("PUT", data);
    ASSERT_EQ(a.status, 200) << a.message;
    EXPECT_EQ(a.uri, "/tw7/Monitors/TW3240H/83240001/Emulation");
    EXPECT_EQ(a.value["lutData"]["lut3DGridCount"].toInt(), 5);
    std::vector<uint8_t> const record = slot(2);
    ASSERT_EQ(record.size(), LIBMIMIC_EMULATION_HEAD_SIZE + 5 * 5 * 5 * 6);
    EXPECT_EQ(head(record).gridCount, 5);
    // The answered points are what was written.
    std::vector<uint8_t> written(record.begin() + long(LIBMIMIC_EMULATION_HEAD_SIZE), record.end());
    EXPECT_EQ(a.value["lutData"]["lut3D"].toString(), tw7::base64Encode(written));
}

// Covers the path that takes ready-made tables instead of computing them. No index is sent, so the
// record must land in slot 0, and no matrix is sent, so the diagonal set by Put must survive.
TEST_F(Emulation, PutFromLutDataWritesTheIdentityMatrixAndAnswersNull) {
    pocketjson::Value lut;
    for (char const* channel : {"red", "green", "blue"}) {
        pocketjson::Value values(pocketjson::Type::Array);
        // A straight ramp from 0 at entry 0 to 1.0 at entry 255; the last green entry is checked
        // below.
        for (int i = 0; i < 256; ++i) values.push_back(pocketjson::Value(i / 255.0));
        lut["lut"][channel] = values;
    }
    lut["lut3DGridCount"] = 2;
    // Two grid steps need 2 * 2 * 2 * 6 = 48 bytes, and the length must match the grid count.
    lut["lut3D"] = tw7::base64Encode(std::vector<uint8_t>(2 * 2 * 2 * 6, 0x11));
    pocketjson::Value data;
    data["lutData"] = lut;
    Answer const a = on<bridge::Monitor_Emulation>("PUT", data);
    ASSERT_EQ(a.status, 200) << a.message;
    EXPECT_TRUE(a.value.isNull());
    std::vector<uint8_t> const record = slot(0);
    ASSERT_EQ(record.size(), LIBMIMIC_EMULATION_HEAD_SIZE + 48);
    EmulationData const d = head(record);
    double const identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(d.matrix[i], identity[i]) << i;
    EXPECT_DOUBLE_EQ(d.green[255], 1.0);
    EXPECT_EQ(record.back(), 0x11);
}

// Put can fail while building the record or while writing it, and the reason tells which.
TEST_F(Emulation, PutRefusals) {
    struct Case {
        char const* what;
        char const* data;
        int64_t code;
        char const* reason;
    };
    // Members of the wrong type count as absent, so the first two rows keep Put's start value
    // 0x80000000. "AAAA" decodes to 3 bytes where a grid of 2 needs 48. The last row's empty
    // lutData is accepted, so its failure comes from the write to slot 99.
    Case const cases[] = {
        {"neither params nor lutData", R"({"index": 1})", 0x80000000, "Failed to get emualtion data"},
        {"params not an object", R"({"params": "Profile", "lutData": 3})", 0x80000000, "Failed to get emualtion data"},
        {"params of no computation", R"({"params": {"type": "Film"}})", kInvalidArgument,
         "Failed to get emualtion data"},
        {"lutData of the wrong size", R"({"lutData": {"lut3DGridCount": 2, "lut3D": "AAAA"}})", kInvalidArgument,
         "Failed to get emualtion data"},
        {"a slot the monitor lacks", R"({"index": 99, "lutData": {}})", 0x8000000A, "Failed to set emualtion data"},
    };
    for (Case const& c : cases) {
        tws_clear_faults();
        expectMonitorError(on<bridge::Monitor_Emulation>("PUT", parse(c.data)), c.code, c.reason);
        if (std::string(c.reason) == "Failed to get emualtion data")
            EXPECT_EQ(tws_call_count("LIBMIMIC_ApplyEmulationDataToEmuLUT"), 0u) << c.what;
    }
    // The parameters are good here, so the computation succeeds and the error comes from the
    // injected failure of the write.
    tws_inject("LIBMIMIC_ApplyEmulationDataToEmuLUT", 0x80000000, 1);
    pocketjson::Value data;
    data["params"] = params();
    expectMonitorError(on<bridge::Monitor_Emulation>("PUT", data), 0x80000000, "Failed to set emualtion data");
}

// Uses the same parameters as PUT; the proof lies in what does not happen: no call of the write
// function and an empty slot 0.
TEST_F(Emulation, CalculateComputesWithoutWriting) {
    pocketjson::Value data;
    data["params"] = params();
    Answer const a = on<bridge::Monitor_Emulation_Calculate>("POST", data);
    ASSERT_EQ(a.status, 200) << a.message;
    EXPECT_EQ(a.uri, "/tw7/Monitors/TW3240H/83240001/Emulation/Calculate");
    EXPECT_EQ(a.value["lutData"]["lut3DGridCount"].toInt(), 5);
    EXPECT_FALSE(a.value.hasKey("emulationICCProfileData"));  // given as data, not read from a path
    EXPECT_EQ(tws_call_count("LIBMIMIC_ApplyEmulationDataToEmuLUT"), 0u);
    EXPECT_TRUE(slot(0).empty());

    expectMonitorError(on<bridge::Monitor_Emulation_Calculate>("POST", parse(R"({"params": {"type": "Other"}})")),
                       kInvalidArgument, "Failed to calculate emulation data");
    // An array reaches createEmulationData and is refused there with kInvalidArgument; PUT gives
    // 0x80000000 for params that are not an object, because it does not call the computation then.
    expectMonitorError(on<bridge::Monitor_Emulation_Calculate>("POST", parse(R"({"params": [1]})")), kInvalidArgument,
                       "Failed to calculate emulation data");
    EXPECT_EQ(on<bridge::Monitor_Emulation_Calculate>("GET").status, 405);
}

TEST_F(Emulation, IndexReportsEachModesSelection) {
    // Each row is the pair of one mode. The second value wins unless it is -1, so the rows give 3,
    // 2, 5 and -1; the last shows that a mode without a selection keeps its place in the array.
    double const selections[4][2] = {{0, 3}, {2, -1}, {-1, 5}, {-1, -1}};
    for (int mode = 0; mode < 4; ++mode)
        ASSERT_EQ(tws_set_setting(kSerial.c_str(), kProduct.c_str(), "mediaEmuSelection", mode, selections[mode], 2),
                  0);
    Answer a = on<bridge::Monitor_Emulation_Index>("GET");
    ASSERT_EQ(a.status, 200) << a.message;
    EXPECT_EQ(text(a.value), "[3,2,5,-1]");
    EXPECT_EQ(a.uri, "/tw7/Monitors/TW3240H/83240001/Emulation/Index");

    tws_inject("MmCtrlGetMediaEmuSelectionAtMode", 0x80000000, 1);
    expectMonitorError(on<bridge::Monitor_Emulation_Index>("GET"), 0x80000000, "Failed to get emulation index");
    tws_clear_faults();
    tws_inject("MmCtrlGetModeCount", 0, 1);  // no modes: nothing read, "Failed."
    expectMonitorError(on<bridge::Monitor_Emulation_Index>("GET"), 0x80000000, "Failed to get emulation index");
}

TEST_F(Emulation, DeleteSwitchesBothSelectionsOff) {
    Answer const a = on<bridge::Monitor_Emulation>("DELETE");
    ASSERT_EQ(a.status, 200) << a.message;
    EXPECT_TRUE(a.value.isNull());
    double values[2] = {};
    uint32_t count = 0;
    ASSERT_EQ(tws_get_setting(kSerial.c_str(), kProduct.c_str(), "mediaEmuSelection", TWS_MODE_MONITOR, values, 2,
                              &count),
              0);
    EXPECT_EQ(values[0], -1);
    EXPECT_EQ(values[1], -1);
    // A code other than the general failure shows that the library's value is passed on unchanged.
    tws_inject("MmCtrlSetMediaEmuSelection", 0x80000007, 1);
    expectMonitorError(on<bridge::Monitor_Emulation>("DELETE"), 0x80000007, "Failed to delete emulation");
}

// Posts profile files and compares the target with one made by the same steps. The monitor gets an
// empty capability entry of its own, so that the adjustment does not depend on other tests.
class DeviceEmulation : public MonitorWorld {
protected:
    void SetUp() override {
        MonitorWorld::SetUp();
        writeCapability(capability.path(), R"({"TW3240H": {}})");
    }
    void TearDown() override {
        // Runs while the TempDir members still exist, so the capability setting does not outlive
        // its directory.
        tw7::monitor::resetMonitorCapabilityForTesting(tw7::Path());
        MonitorWorld::TearDown();
    }
    static Answer post(std::string const& path) {
        pocketjson::Value data;
        data["path"] = path;
        return core_test::request<bridge::Monitor_Target_DeviceEmulation>(
            "POST", core_test::monitorParams(kSerial, kProduct), "", text(data));
    }
    // The setting the resource starts from, with its fixed members, as the
    // monitor adjusts it.
    static pocketjson::Value expectedSetting(pocketjson::Value setting) {
        // Repeats the fixed members of Monitor_Target_DeviceEmulation::Post, so both must change
        // together. The adjustment is done by the same convertTargetSetting, so a comparison
        // checks what goes into it, not its own arithmetic. Only settings of mode type Calibration
        // fit, as that is passed as a constant.
        setting["blackLevel"]["type"] = "Min";
        setting["gamma"] = parse(R"({"type": "Gamma", "value": 2.2})");
        setting["gamut"]["type"] = "Native";
        setting["gamut"].erase("value");
        setting["calibrationPolicy"] = "Standard";
        return tw7::monitor::convertTargetSetting(kSerial, kProduct, setting, "modeType",
                                                  "Calibration")["targetSetting"];
    }
    std::string file(std::string const& name) const { return dir.path() + "/" + name; }
    twtest::TempDir capability, dir;
};

TEST_F(DeviceEmulation, TargetOfAnIccWrapProfileCarriesItsLuminanceAndWhite) {
    // The name holds all nine characters to be replaced, and gamma 1.8 differs from the 2.2 that
    // the target must have.
    core_test::writeDisplayProfile(file("device.icc"), "Tablet: \"A/B\" <1>?*|\\", 160, core_test::gammaCurve(1.8));
    Answer const a = post(file("device.icc"));
    ASSERT_EQ(a.status, 200) << a.message;
    EXPECT_EQ(a.uri, "/tw7/Monitors/TW3240H/83240001/Emulation/CreateDeviceEmulationTarget");
    pocketjson::Value const target = a.value["target"];
    // One blank for one character, none merged or trimmed: the colon, blank and quote after Tablet
    // give three blanks, and the five characters after 1 give five.
    EXPECT_EQ(target["name"].toString(), "Tablet   A B   1     ");
    EXPECT_EQ(target["profileUpdateRule"].toString(), "Everytime");
    // The fallback true makes a missing member fail too.
    EXPECT_FALSE(target["protection"].toBool(true));
    pocketjson::Value const setting = target["targetSetting"];
    EXPECT_EQ(setting["gamma"]["type"].toString(), "Gamma");
    EXPECT_EQ(setting["gamma"]["value"].toDouble(), 2.2);
    EXPECT_EQ(setting["gamut"]["type"].toString(), "Native");
    EXPECT_FALSE(setting["gamut"].hasKey("value"));
    EXPECT_EQ(setting["blackLevel"]["type"].toString(), "Min");
    EXPECT_EQ(setting["calibrationPolicy"].toString(), "Standard");
    // Luminance and white of the profile, adjusted to the monitor: the
    // 10-bit record of the profile is the starting point.
    int32_t handle = 0;
    // The 10-bit record is the one Post reads when the front LUT size is 1024.
    ASSERT_EQ(IccProfOpenUTF8(file("device.icc").c_str(), &handle), IccProfSuccess);
    auto record = std::make_unique<IccProfExtDisplayData10bit>();
    ASSERT_EQ(IccProfExtGetDisplayData10bit(handle, record.get()), IccProfSuccess);
    IccProfClose(handle);
    pocketjson::Value const expected = expectedSetting(tw7::json::targetSettingFromDisplayData10bit(*record));
    EXPECT_EQ(text(setting), text(expected));
    EXPECT_EQ(setting["brightness"]["type"].toString(), "Candela");
    EXPECT_NEAR(setting["brightness"]["value"].toDouble(), 160, 0.5);
    EXPECT_EQ(setting["whitePoint"]["type"].toString(), "Coordinate");
    EXPECT_NEAR(setting["whitePoint"]["value"]["XYZ"]["x"].toDouble(), 0.3127, 0.001);
    EXPECT_NEAR(setting["whitePoint"]["value"]["XYZ"]["y"].toDouble(), 0.3290, 0.001);
    EXPECT_EQ(a.value["profileData"].toString(), tw7::base64Encode([&] {
                  std::string const bytes = twtest::read_file(file("device.icc"));
                  return std::vector<uint8_t>(bytes.begin(), bytes.end());
              }()));
}

TEST_F(DeviceEmulation, ProfileWithoutLuminanceGetsEightyCandela) {
    core_test::writeDisplayProfile(file("plain.icc"), "Plain");
    Answer const a = post(file("plain.icc"));
    ASSERT_EQ(a.status, 200) << a.message;
    EXPECT_NEAR(a.value["target"]["targetSetting"]["brightness"]["value"].toDouble(), 80, 0.5);
    EXPECT_EQ(a.value["target"]["name"].toString(), "Plain");
}

TEST_F(DeviceEmulation, DebianSRGBProfile) {
    char const* const path = "/usr/share/color/icc/sRGB.icc";
    // The file comes from a system package, so its absence skips the test instead of failing it.
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "icc-profiles-free is not installed";
    Answer const a = post(path);
    ASSERT_EQ(a.status, 200) << a.message;
    pocketjson::Value const setting = a.value["target"]["targetSetting"];
    EXPECT_EQ(setting["brightness"]["type"].toString(), "Candela");
    EXPECT_GT(setting["brightness"]["value"].toDouble(), 0);
    EXPECT_EQ(setting["whitePoint"]["type"].toString(), "Coordinate");
    EXPECT_NEAR(setting["whitePoint"]["value"]["XYZ"]["x"].toDouble(), 0.3127, 0.002);
    EXPECT_EQ(setting["gamma"]["value"].toDouble(), 2.2);
    EXPECT_EQ(setting["gamut"]["type"].toString(), "Native");
    EXPECT_FALSE(a.value["target"]["name"].toString().empty());
}

TEST_F(DeviceEmulation, ProfileWithoutDisplayDataStartsFromTheDefaults) {
    // A printer profile opens without error but yields no display record, so settingOfProfile
    // returns null and Post fills in its defaults.
    core_test::writePrinterProfile(file("press.icc"), "Press");
    Answer const a = post(file("press.icc"));
    ASSERT_EQ(a.status, 200) << a.message;
    pocketjson::Value const expected = expectedSetting(parse(R"({"modeType": "Calibration",
        "brightness": {"type": "Candela", "value": 80}, "whitePoint": {"type": "Temperature", "value": 6500}})"));
    EXPECT_EQ(text(a.value["target"]["targetSetting"]), text(expected));
}

TEST_F(DeviceEmulation, Refusals) {
    // The file can be opened, so it passes readable() and fails only when getIccProfileInformation
    // finds no profile in it.
    twtest::write_file(file("notes.icc"), "these are notes, not a profile");
    Answer a = post(file("notes.icc"));
    EXPECT_EQ(a.status, 500);
    EXPECT_EQ(a.name, "InternalError");
    EXPECT_EQ(a.message, "Cannot load ICC Profile");
    a = post(file("missing.icc"));
    EXPECT_EQ(a.status, 500);
    EXPECT_EQ(a.name, "FileIOError");
    EXPECT_EQ(a.message, "Cannot open file.");
    a = core_test::request<bridge::Monitor_Target_DeviceEmulation>("POST", core_test::monitorParams(kSerial, ""), "",
                                                                    R"({"path": "x"})");
    EXPECT_EQ(a.status, 400);
}

}  // namespace
