#include "monitor/colour_matrix.h"

#include "monitor/monitor_queries.h"
#include "monitor_test.h"

namespace {

using namespace monitor_test;
namespace mon = tw7::monitor;

std::vector<double> numbers(pocketjson::Value const& v) {
    std::vector<double> out;
    for (size_t i = 0; i < v.size(); ++i) out.push_back(v[i].toDouble(0));
    return out;
}

class ColourMatrix : public MonitorWorld {};

TEST_F(ColourMatrix, MiddleSlotOfTheMatricesAMonitorKeeps) {
    EXPECT_EQ(mon::colorMatrixSlot(5), 2);
    EXPECT_EQ(mon::colorMatrixSlot(4), 1);
    EXPECT_EQ(mon::colorMatrixSlot(3), 1);
    EXPECT_EQ(mon::colorMatrixSlot(1), 0);
    EXPECT_EQ(mon::colorMatrixSlot(0), 0);

    mon::getColorMatrix(kSerial, kProduct, -1);
    EXPECT_EQ(lastArgs("MmCtrlGetColorMatrix32"), R"(["83240001","TW3240H",1,"ptr"])");
    setSetting(kSerial, kProduct, "colorMatrix", {1, 0, 0, 0, 1, 0, 0, 0, 1}, 0);
    mon::setColorMatrixFromJson(kSerial, kProduct, pocketjson::parse("[2]", 0));
    EXPECT_EQ(lastArgs("MmCtrlSetColorMatrix32"), R"(["83240001","TW3240H",0,"ptr"])");
    EXPECT_EQ(getSetting(kSerial, kProduct, "colorMatrix", 0), (std::vector<double>{2, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(ColourMatrix, ReadsAnotherModeAtItsSlot) {
    EXPECT_EQ(numbers(mon::getColorMatrix(kSerial, kProduct, 1)),
              (std::vector<double>{0.5, 0.25, 0.25, 0, 1, 0, 0, 0, 0.8}));
    EXPECT_EQ(lastArgs("MmCtrlGetColorMatrix32AtMode"), R"(["83240001","TW3240H",1,1,"ptr"])");
}

TEST_F(ColourMatrix, WritesLenientElements) {
    mon::setColorMatrixFromJson(kSerial, kProduct, pocketjson::parse(R"(["1", true, 0.5, [], "x"])", 0));
    EXPECT_EQ(numbers(mon::getColorMatrix(kSerial, kProduct, -1)), (std::vector<double>{1, 1, 0.5, 0, 0, 0, 0, 0, 0}));
    mon::setColorMatrixFromJson(kSerial, kProduct, pocketjson::parse(R"({"a": 1})", 0));
    EXPECT_EQ(numbers(mon::getColorMatrix(kSerial, kProduct, -1)), std::vector<double>(9, 0.0));
}

TEST_F(ColourMatrix, GainsAreRowSumsAndTheRestIsEmulation) {
    pocketjson::Value g = mon::getColorMatrixGains(kSerial, kProduct, 0);
    EXPECT_EQ(g["gain"]["red"].toDouble(0), 1.0);
    EXPECT_EQ(g["gain"]["green"].toDouble(0), 1.0);
    EXPECT_EQ(g["gain"]["blue"].toDouble(0), 1.0);
    EXPECT_EQ(numbers(g["gainMatrix"]), (std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
    EXPECT_EQ(numbers(g["emulationMatrix"]), (std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0, 1}));

    g = mon::getColorMatrixGains(kSerial, kProduct, 1);
    EXPECT_EQ(numbers(g["gainMatrix"]), (std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0, 0.8}));
    std::vector<double> const e = numbers(g["emulationMatrix"]);
    std::vector<double> const expected = {0.5, 0.25, 0.25, 0, 1, 0, 0, 0, 1};
    for (size_t i = 0; i < 9; ++i) EXPECT_NEAR(e[i], expected[i], 1e-12) << i;

    // A zero row sum: the gain matrix can't be inverted, so the emulation is G x M.
    setSetting(kSerial, kProduct, "colorMatrix", {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 2);
    g = mon::getColorMatrixGains(kSerial, kProduct, 2);
    EXPECT_EQ(numbers(g["emulationMatrix"]), (std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0, 0}));
}

TEST_F(ColourMatrix, FailedCallsCarryTheirOperationText) {
    struct Case {
        char const* function;
        char const* reason;
        std::function<void()> call;
    };
    Case const cases[] = {
        {"MmCtrlGetColorMatrixCount", "Get color matrix count.", [] { mon::getColorMatrix(kSerial, kProduct, -1); }},
        {"MmCtrlGetColorMatrix32", "Get color matrix.", [] { mon::getColorMatrix(kSerial, kProduct, -1); }},
        {"MmCtrlGetColorMatrix32AtMode", "Get color matrix at mode.",
         [] { mon::getColorMatrixGains(kSerial, kProduct, 2); }},
        {"MmCtrlSetColorMatrix32", "Set color matrix.",
         [] { mon::setColorMatrixFromJson(kSerial, kProduct, pocketjson::Value()); }},
        {"MmCtrlSetGammaIndex", "Set gamma index.", [] { mon::setGammaIndex(kSerial, kProduct, 9); }},
    };
    for (Case const& c : cases) {
        tws_inject(c.function, kFailed, 1);
        auto f = failure(c.call);
        ASSERT_TRUE(f) << c.function;
        EXPECT_EQ(f->reason, c.reason);
        tws_clear_faults();
    }
}

TEST_F(ColourMatrix, SetColorMatrixReportsByCode) {
    double const m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    EXPECT_EQ(mon::setColorMatrix(kSerial, kProduct, m), 0);
    tws_inject("MmCtrlGetColorMatrixCount", static_cast<int32_t>(0x80000006u), 1);
    EXPECT_EQ(mon::setColorMatrix(kSerial, kProduct, m), 0);  // "Unknown." counts as success
    tws_inject("MmCtrlSetColorMatrix32", kUnsupported, 1);
    EXPECT_EQ(mon::setColorMatrix(kSerial, kProduct, m), kUnsupported);
}

TEST_F(ColourMatrix, GammaIndexes) {
    EXPECT_EQ(mon::enumGammaIndices(kSerial, kProduct),
              (std::vector<uint32_t>{5, 9, 11, 240, 257, 260, 270, 273, 32768}));
    tws_inject("MmCtrlEnumGammaIndex", kFailed, 1);
    EXPECT_TRUE(mon::enumGammaIndices(kSerial, kProduct).empty());

    // The preset curve on a single-calibration model showing Claritone value 34.
    addVariant("TW2131S", "52131001", 1);
    setSetting("52131001", "TW2131S", "gammaIndex", {9});
    setSetting("52131001", "TW2131S", "claritone", {34});
    mon::setGammaIndex("52131001", "TW2131S", 253);
    EXPECT_EQ(tws_call_count("MmCtrlSetGammaIndex"), 0u);
    setSetting("52131001", "TW2131S", "claritone", {33});
    mon::setGammaIndex("52131001", "TW2131S", 253);
    EXPECT_EQ(getSetting("52131001", "TW2131S", "gammaIndex"), std::vector<double>{253});
    mon::setGammaIndex(kSerial, kProduct, 260);
    EXPECT_EQ(getSetting(kSerial, kProduct, "gammaIndex"), std::vector<double>{260});
}

}  // namespace
