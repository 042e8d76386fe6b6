/*
 * Checks the monitor queries against simulated monitors by planting settings, calling a query and
 * comparing what it returns or throws. Values go in as flat lists of doubles through setSetting,
 * and getSetting reads them back without going through the queries under test. Injected faults
 * stand for failing libmmc calls, and failure() turns the thrown bridge error into fields that can
 * be compared. Call counts show which libmmc functions a query reached, and they run from the last
 * tws_clear_faults, so a test must clear before a count that should cover only its last step.
 */
#include "monitor/monitor_queries.h"

#include <cmath>

#include "monitor_test.h"
#include "monitor/value_readers.h"
#include "twsim/twsim_correlation.h"

namespace {

using namespace monitor_test;
namespace mon = tw7::monitor;

// Adds nothing to the base, whose SetUp reloads the world and clears faults and counts before each
// test, so settings planted through setSetting in one test do not have to be undone for the next.
class MonitorQueries : public MonitorWorld {};

TEST_F(MonitorQueries, SingleValues) {
    // Without the features: fixed answers, and no reads.
    EXPECT_FALSE(mon::getXyzFormat(kSerial, kProduct));
    // The count shows that the answer comes from the support check alone. A false that had been
    // read from the monitor would look the same to the caller.
    EXPECT_EQ(tws_call_count("MmCtrlGetXYZFormat"), 0u);
    EXPECT_EQ(mon::getEvnPriority(kSerial, kProduct), "Uniformity");
    EXPECT_EQ(tws_call_count("MmCtrlGetEVNPriority"), 0u);
    // Null rather than 0 lets a caller tell a monitor without the feature from a reading.
    EXPECT_TRUE(mon::getMaxCandela(kClaritoneSerial, kClaritoneProduct).isNull());

    ASSERT_EQ(tws_set_supported(kSerial.c_str(), kProduct.c_str(), "XYZFormat", 1), 0);
    setSetting(kSerial, kProduct, "xyzFormat", {1});
    EXPECT_TRUE(mon::getXyzFormat(kSerial, kProduct));
    // Only 2 means brightness. The 0 row shows that the other name is the fallback for other
    // values, not a match on 1.
    for (auto [value, text] : {std::pair{2, "Brightness"}, std::pair{1, "Uniformity"}, std::pair{0, "Uniformity"}}) {
        ASSERT_EQ(tws_set_evn_priority(kSerial.c_str(), kProduct.c_str(), 1, value), 0);
        EXPECT_EQ(mon::getEvnPriority(kSerial, kProduct), text) << value;
    }
    // Reloading the world in SetUp does not undo this setting, so it is put back by hand.
    // Otherwise a later test would start with the priority still switched on.
    ASSERT_EQ(tws_set_evn_priority(kSerial.c_str(), kProduct.c_str(), 0, 1), 0);  // outlives the world

    setSetting(kSerial, kProduct, "usageTime", {1234, 56});
    EXPECT_EQ(mon::getUsageTime(kSerial, kProduct).serialize(pocketjson::SerializeOption()),
              R"({"hour":1234,"minute":56})");
    // The pair is record size, then record count. The query must return the second number, 3, and
    // not 4096.
    setSetting(kSerial, kProduct, "calibrationDataSlots", {4096, 3});
    EXPECT_EQ(mon::getCalibrationDataRecordCount(kSerial, kProduct), 3u);
    // The order is X, Y, Z, x, y, so the checks below pick the second and the fifth number.
    // Telling Y from y is the point here.
    setSetting(kSerial, kProduct, "d65CrtColor", {95.0, 100.0, 108.9, 0.3127, 0.329});
    colour const d65 = mon::getD65CrtColor(kSerial, kProduct);
    EXPECT_EQ(d65.Y, 100.0);
    EXPECT_EQ(d65.y, 0.329);

    ASSERT_EQ(tws_set_supported(kSerial.c_str(), kProduct.c_str(), "MaxCandela", 1), 0);
    pocketjson::Value const max = mon::getMaxCandela(kSerial, kProduct);
    // The type is checked as well as the value, because callers are promised a double even when
    // the luminance is a whole number.
    EXPECT_TRUE(max.isDouble());
    EXPECT_GT(max.toDouble(0), 0.0);
}

// Fails one libmmc function per case and expects the reason text of that very step.
// getFrontLutMaxRawValue is listed twice because it depends on two calls, the bit depth and then
// the maximum, and only the reason tells which one failed.
TEST_F(MonitorQueries, FailedReadsAreMonitorErrors) {
    struct Case {
        char const* function;
        char const* reason;
        std::function<void()> call;
    } const cases[] = {
        {"MmCtrlGetUsageTime", "Get usage time.", [] { mon::getUsageTime(kSerial, kProduct); }},
        {"MmCtrlGetSystemChromaticity", "Get system chromaticity.",
         [] { mon::getSystemChromaticity(kSerial, kProduct); }},
        {"MmCtrlFSGetCalDataSize", "Get monitor record size and count.",
         [] { mon::getCalibrationDataRecordCount(kSerial, kProduct); }},
        {"MmCtrlGetD65CRTColor", "Get D65 (CRT) color.", [] { mon::getD65CrtColor(kSerial, kProduct); }},
        {"MmCtrlGetNativeLUTBitDepth", "Get input bit-depth of LUT.",
         [] { mon::getFrontLutMaxRawValue(kSerial, kProduct); }},
        {"MmCtrlGetFrontLUTMaxRawValue", "Get Front LUT max size.",
         [] { mon::getFrontLutMaxRawValue(kSerial, kProduct); }},
    };
    for (auto const& c : cases) {
        // Drops whatever the previous case left behind, so that a fault can only hit the case it
        // was injected for.
        tws_clear_faults();
        tws_inject(c.function, kFailed, 1);
        auto const f = failure(c.call);
        ASSERT_TRUE(f) << c.function;
        EXPECT_EQ(f->status, 500);
        EXPECT_EQ(f->name, "MonitorMmError");
        EXPECT_EQ(f->reason, c.reason);
        // kFailed is negative as an int32_t. Widened with its sign it would be -2147483648, while
        // the error must carry 2147483648.
        EXPECT_EQ(f->code, 0x80000000);  // the value carries the unsigned code
    }
}

TEST_F(MonitorQueries, FrontLutSizes) {
    uint32_t const size = mon::getFrontLutSize(kSerial, kProduct);
    EXPECT_GE(size, 256u);
    // A power of two shares no bit with the number below it: 1024 & 1023 is 0, whereas 1000 & 999
    // is 992.
    EXPECT_EQ(size & (size - 1), 0u);  // 2 to the bit depth
    EXPECT_GT(mon::getFrontLutMaxRawValue(kSerial, kProduct), 0u);
    // The same failed read that makes getFrontLutMaxRawValue throw is absorbed here, and the size
    // falls back to 256, which is 2 to the 8th.
    tws_inject("MmCtrlGetNativeLUTBitDepth", kFailed, 1);
    EXPECT_EQ(mon::getFrontLutSize(kSerial, kProduct), 256u);
    EXPECT_EQ(tws_call_count("MmCtrlGetFrontLUTSize"), 1u);  // the first call only
    // A size that is a failure status, or beyond any LUT, is the failure.
    for (int64_t answer : {int64_t(kFailed), int64_t(0x7FFFFFFF)}) {
        tws_clear_faults();
        // The function returns the size itself, so a failure status arrives looking like a number.
        // 0x7FFFFFFF is positive, so a test of the sign alone would let it through; an upper limit
        // is needed too.
        tws_inject("MmCtrlGetFrontLUTSize", answer, 1);
        EXPECT_EQ(mon::getFrontLutSize(kSerial, kProduct), 256u) << answer;
    }
}

TEST_F(MonitorQueries, MediaEmulationLuts) {
    std::vector<double> lut(3 * MMC_MEDIA_EMU_1DLUT_SIZE);
    // Each entry holds its own index, so an output value names the entry it was taken from. The
    // three channels lie one after another, MMC_MEDIA_EMU_1DLUT_SIZE entries each.
    for (size_t i = 0; i < lut.size(); ++i) lut[i] = double(i);
    setSetting(kSerial, kProduct, "mediaEmu1dLut", lut);
    // No 3D grid: the 1D LUT was read, then the count fails the request.
    setSetting(kSerial, kProduct, "mediaEmu3dLutGridCount", {});
    auto const none = failure([] { mon::getMediaEmulationLuts(kSerial, kProduct); });
    ASSERT_TRUE(none);
    EXPECT_EQ(none->name, "InternalError");
    EXPECT_EQ(none->message, "Invalid 3d lut count.");
    EXPECT_EQ(tws_call_count("MmCtrlGetMediaEmu1DLUT"), 1u);

    setSetting(kSerial, kProduct, "mediaEmu3dLutGridCount", {2});
    std::vector<double> grid(2 * 2 * 2 * 6);
    // The largest value is 47 * 5 = 235, so all 48 fit in a byte and differ. The conversion to
    // uint8_t below loses nothing, and a swapped byte would show in the Base64 text.
    for (size_t i = 0; i < grid.size(); ++i) grid[i] = double(i * 5);
    setSetting(kSerial, kProduct, "mediaEmu3dLut", grid);
    pocketjson::Value const out = mon::getMediaEmulationLuts(kSerial, kProduct);
    ASSERT_EQ(out["lut"]["red"].size(), 256u);
    EXPECT_EQ(out["lut"]["red"][1].toDouble(-1), 4.0);
    // Output 255 is source entry 255 * 4 = 1020 of the second channel, hence the offset of one
    // whole channel.
    EXPECT_EQ(out["lut"]["green"][255].toDouble(-1), double(MMC_MEDIA_EMU_1DLUT_SIZE + 1020));
    EXPECT_EQ(out["lut"]["blue"][0].toDouble(-1), double(2 * MMC_MEDIA_EMU_1DLUT_SIZE));
    EXPECT_EQ(out["lut3DGridCount"].toInt(0), 2);
    std::vector<uint8_t> bytes(grid.begin(), grid.end());
    EXPECT_EQ(out["lut3D"].toString(""), tw7::base64Encode(bytes));
    EXPECT_EQ(lastArgs("MmCtrlGetMediaEmu3DLUTDirect").find("2") != std::string::npos, true);

    tws_inject("MmCtrlGetMediaEmu3DLUTDirect", kFailed, 1);
    auto const f = failure([] { mon::getMediaEmulationLuts(kSerial, kProduct); });
    ASSERT_TRUE(f);
    EXPECT_EQ(f->reason, "Get media emulation 3d lut.");

    // A grid beyond any monitor's is a failed read, never a buffer of its cube.
    tws_clear_faults();
    // 65535 cubed times 6 bytes is about 1.7e15, so the count has to be refused before a buffer is
    // sized from it.
    tws_inject("MmCtrlGetMediaEmu3DLUTGridCount", 0xFFFF, 1);
    auto const huge = failure([] { mon::getMediaEmulationLuts(kSerial, kProduct); });
    ASSERT_TRUE(huge);
    EXPECT_EQ(huge->name, "MonitorMmError");
    EXPECT_EQ(huge->reason, "Get media emulation 3d lut.");
    EXPECT_EQ(tws_call_count("MmCtrlGetMediaEmu3DLUTDirect"), 0u);
}

TEST_F(MonitorQueries, SystemChromaticities) {
    auto const none = failure([] { mon::getSystemChromaticities(kSerial, kProduct); });
    ASSERT_TRUE(none);
    EXPECT_EQ(none->name, "MonitorMmError");
    EXPECT_EQ(none->code, 0x80000007);
    EXPECT_EQ(none->reason, "Connected monitor is not supported system chromaticities.");

    // Eight numbers make one set: x and y of red, green, blue and white. Sixteen therefore give
    // two sets, and list[1].green.y is number 8 + 3 = 11 counted from 0, which is 0.69.
    setSetting(kSerial, kProduct, "systemChromaticityAll",
               {0.64, 0.33, 0.30, 0.60, 0.15, 0.06, 0.3127, 0.3290, 0.68, 0.32, 0.265, 0.69, 0.15, 0.06, 0.314, 0.351});
    auto const list = mon::getSystemChromaticities(kSerial, kProduct);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].green.y, 0.69);
    EXPECT_EQ(list[0].white.x, 0.3127);

    // sRGB primaries and D65: the primaries' Y sum to the white's 1.
    mon::PrimaryColours filled = mon::fillSystemChromaticityXyz(list[0]);
    EXPECT_EQ(filled.white.Y, 1.0);
    EXPECT_NEAR(filled.red.Y, 0.2126, 1e-3);
    EXPECT_NEAR(filled.green.Y, 0.7152, 1e-3);
    EXPECT_NEAR(filled.blue.Y, 0.0722, 1e-3);
    EXPECT_NEAR(filled.red.X + filled.green.X + filled.blue.X, filled.white.X, 1e-9);
    // X is x * Y / y with Y = 1, about 0.9505. The line above holds because the matrix is scaled
    // so that full red, green and blue add up to white.
    EXPECT_NEAR(filled.white.X, 0.3127 / 0.3290, 1e-9);
    EXPECT_EQ(filled.black.X, 0.0);

    // Primaries on one line give no matrix.
    mon::PrimaryColours flat = list[0];
    // The midpoint of red (0.64, 0.33) and blue (0.15, 0.06) is (0.395, 0.195). The triangle has
    // no area, so the matrix cannot be solved.
    flat.green.x = 0.395;
    flat.green.y = 0.195;
    auto const f = failure([&] { mon::fillSystemChromaticityXyz(flat); });
    ASSERT_TRUE(f);
    EXPECT_EQ(f->reason, "Get RGB to XYZ matrix.");
}

TEST_F(MonitorQueries, ColorMatrixSlots) {
    double const matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    EXPECT_EQ(mon::setColorMatrix(kSerial, kProduct, matrix), 0);
    tws_inject("MmCtrlGetColorMatrixCount", int64_t(static_cast<int32_t>(0x80000006u)), 1);
    EXPECT_EQ(mon::setColorMatrix(kSerial, kProduct, matrix), 0);  // "Unknown." counts as success
    tws_inject("MmCtrlSetColorMatrix32", kFailed, 1);
    // The code comes back as the return value and is not thrown, unlike the failures of the other
    // queries, so callers must look at it.
    EXPECT_EQ(mon::setColorMatrix(kSerial, kProduct, matrix), kFailed);
}

class SyncSignalV2 : public MonitorWorld {
protected:
    // The base must run first, since it loads the world that the setting is planted in. The list
    // holds pairs of kind and mode: 0 to 1, 2 to 4 and 4 to 5.
    void SetUp() override {
        MonitorWorld::SetUp();
        setSetting(kSerial, kProduct, "syncSignalV2", {0, 1, 2, 4, 4, 5});
        tws_clear_faults();
    }
    // The text is pasted in unchecked, so a test can also pass an array or wrong value types as
    // the mapping.
    static pocketjson::Value mapping(char const* text) {
        return pocketjson::parse(std::string(R"({"colorModeMapping":)") + text + "}", pocketjson::ParseOption());
    }
};

TEST_F(SyncSignalV2, ReadsAndMapsSignalKinds) {
    EXPECT_EQ(mon::syncSignalKindNames().size(), 7u);
    EXPECT_EQ(mon::syncSignalKindNames().at(6), "OtherOther");
    auto const list = mon::getSyncSignalV2Settings(kSerial, kProduct);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1].kind, 2);
    EXPECT_EQ(list[1].mode, 4);

    // Entries are matched by kind and not by position: PqBt2020 is kind 2 and goes from 4 to 3,
    // SdrBt709 is kind 0 and goes from 1 to 2, and kind 4 keeps its 5. The 2.0 shows that a double
    // is accepted as a mode index.
    mon::setSyncSignalV2Settings(kSerial, kProduct, mapping(R"({"PqBt2020": 3, "SdrBt709": 2.0})"));
    EXPECT_EQ(getSetting(kSerial, kProduct, "syncSignalV2"), (std::vector<double>{0, 2, 2, 3, 4, 5}));
    tws_clear_faults();
    mon::setSyncSignalV2Settings(kSerial, kProduct, mapping("{}"));
    EXPECT_EQ(tws_call_count("MmCtrlSetSyncSignalV2Settings"), 1u);  // the list rewritten unchanged
    EXPECT_EQ(getSetting(kSerial, kProduct, "syncSignalV2"), (std::vector<double>{0, 2, 2, 3, 4, 5}));
}

TEST_F(SyncSignalV2, RefusedMappingsLeaveTheMonitorAlone) {
    struct Case {
        pocketjson::Value json;
        char const* message;
    } const cases[] = {
        {pocketjson::parse(R"({"other": 1})", pocketjson::ParseOption()),
         "syncSignalV2Settings must contain colorModeMapping."},
        {pocketjson::Value(3), "syncSignalV2Settings must contain colorModeMapping."},
        {mapping(R"({"PqBt2020": "3"})"), "colorModeMapping value must be number."},
        {mapping(R"({"Bogus": 3})"), "colorModeMapping contains unknown metadata."},
        // Kind 3 is a known name, but this monitor keeps no setting of it.
        {mapping(R"({"PqBt2020": 1, "PqOther": 3})"), "colorModeMapping contains unknown metadata."},
        {mapping("[1]"), "colorModeMapping must be an object."},
    };
    for (auto const& c : cases) {
        tws_clear_faults();
        auto const f = failure([&] { mon::setSyncSignalV2Settings(kSerial, kProduct, c.json); });
        ASSERT_TRUE(f) << c.message;
        EXPECT_EQ(f->status, 400);
        EXPECT_EQ(f->name, "BadRequestError");
        EXPECT_EQ(f->message, c.message);
        // This matters most for the mapping whose first entry is valid: PqBt2020 must not be
        // written before PqOther is refused.
        EXPECT_EQ(tws_call_count("MmCtrlSetSyncSignalV2Settings"), 0u) << c.message;
    }
    EXPECT_EQ(getSetting(kSerial, kProduct, "syncSignalV2"), (std::vector<double>{0, 1, 2, 4, 4, 5}));
}

TEST_F(SyncSignalV2, MonitorsWithoutSettingsAndWrongLengths) {
    // Nothing to map: the mapping is not examined and nothing is written.
    mon::setSyncSignalV2Settings(kClaritoneSerial, kClaritoneProduct, mapping(R"({"Bogus": "x"})"));
    EXPECT_TRUE(mon::getSyncSignalV2Settings(kClaritoneSerial, kClaritoneProduct).empty());
    // One entry against none is also a wrong length, yet no error is raised, so the check for a
    // monitor without settings has to come before the length check.
    mon::writeSyncSignalV2Settings(kClaritoneSerial, kClaritoneProduct, {{0, 1}});
    EXPECT_EQ(tws_call_count("MmCtrlSetSyncSignalV2Settings"), 0u);

    auto const f = failure([] { mon::writeSyncSignalV2Settings(kSerial, kProduct, {{0, 1}}); });
    ASSERT_TRUE(f);
    EXPECT_EQ(f->name, "InternalError");
    EXPECT_EQ(f->message,
              "The size of settings is different from the actual settings size obtained from the monitor.");
    // The fault hits the first call of this function, which asks for the number of settings, so
    // the reason speaks of the count.
    tws_inject("MmCtrlGetSyncSignalV2Settings", kFailed, 1);
    auto const count = failure([] { mon::getSyncSignalV2Settings(kSerial, kProduct); });
    ASSERT_TRUE(count);
    EXPECT_EQ(count->reason, "Get sync signal V2 settings count.");
}

}  // namespace
