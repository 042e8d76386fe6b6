#include "monitor/front_lut.h"

#include <cmath>

#include "monitor/colour_modes.h"
#include "monitor_test.h"

namespace {

using namespace monitor_test;
namespace mon = tw7::monitor;

pocketjson::Value ramp(size_t n, double scale = 1.0) {
    pocketjson::Value a(pocketjson::Type::Array);
    for (size_t i = 0; i < n; ++i) a.push_back(pocketjson::Value(scale * double(i) / double(n - 1)));
    return a;
}

class FrontLut : public MonitorWorld {};

TEST_F(FrontLut, ReadsAtTheNativeDepth) {
    pocketjson::Value const lut = mon::getFrontLut(kSerial, kProduct, -1);
    ASSERT_EQ(lut["red"].size(), 1024u);
    EXPECT_EQ(lut["blue"].size(), 1024u);
    EXPECT_NEAR(lut["green"][512].toDouble(0), std::pow(512.0 / 1023, 2.2), 1e-9);
    EXPECT_EQ(lastArgs("MmCtrlGetFrontLUT"), R"(["83240001","TW3240H",10,"ptr","ptr","ptr",1024])");

    // The mode shown by its index uses the plain read; another mode the per-mode one.
    tws_clear_faults();
    mon::getFrontLut(kSerial, kProduct, 0);
    EXPECT_EQ(tws_call_count("MmCtrlGetFrontLUT"), 1u);
    pocketjson::Value const linear = mon::getFrontLut(kSerial, kProduct, 1);
    EXPECT_EQ(tws_call_count("MmCtrlGetFrontLUTAtMode"), 1u);
    EXPECT_NEAR(linear["red"][512].toDouble(0), 512.0 / 1023, 1e-9);
}

TEST_F(FrontLut, WriteDepthFollowsTheLength) {
    struct Case {
        size_t n;
        uint32_t depth;
    };
    for (Case c : {Case{1024, 10}, Case{256, 8}}) {
        pocketjson::Value lut;
        lut["red"] = ramp(c.n);
        lut["green"] = ramp(c.n / 2);  // short: zeros past its end
        mon::setFrontLut(kSerial, kProduct, lut);
        EXPECT_EQ(lastArgs("MmCtrlSetFrontLUT"), "[\"83240001\",\"TW3240H\"," + std::to_string(c.depth) +
                                                     ",\"ptr\",\"ptr\",\"ptr\"," + std::to_string(c.n) + "]");
        std::vector<double> const stored = getSetting(kSerial, kProduct, "frontLUT");
        ASSERT_EQ(stored.size(), 3 * c.n);
        EXPECT_EQ(stored[c.n - 1], 1.0);
        EXPECT_EQ(stored[c.n + c.n - 1], 0.0);
        EXPECT_EQ(stored[3 * c.n - 1], 0.0);  // no blue at all
    }
    pocketjson::Value lut;
    lut["red"] = ramp(4096);
    auto f = failure([&] { mon::setFrontLut(kSerial, kProduct, lut); });  // 4096 entries go at depth 8
    ASSERT_TRUE(f);
    EXPECT_EQ(f->reason, "Set lut.");
    EXPECT_EQ(lastArgs("MmCtrlSetFrontLUT"), R"(["83240001","TW3240H",8,"ptr","ptr","ptr",4096])");
    tws_clear_faults();
    f = failure([] { mon::setFrontLut(kSerial, kProduct, pocketjson::Value()); });
    EXPECT_EQ(lastArgs("MmCtrlSetFrontLUT"), R"(["83240001","TW3240H",8,null,null,null,0])");  // no entries
}

TEST_F(FrontLut, WrittenLutReadsBackAndMovesTheGreys) {
    Pepper pepper;
    ASSERT_TRUE(pepper.ok());
    pocketjson::Value lut;
    lut["red"] = ramp(1024);
    lut["green"] = ramp(1024);
    lut["blue"] = ramp(1024, 0.5);
    mon::setFrontLut(kSerial, kProduct, lut);
    pocketjson::Value const back = pepper.get("LUT1D", kSerial, kProduct, R"({"depth": 10})");
    EXPECT_NEAR(back["red"][256].toDouble(0), 256.0 / 1023, 1e-12);
    EXPECT_NEAR(back["blue"][1023].toDouble(0), 0.5, 1e-12);

    // A linear curve: the grey at half drive gives half the white above black.
    lut["blue"] = ramp(1024);
    mon::setFrontLut(kSerial, kProduct, lut);
    auto Y = [](double v) { return sensorY(v, v, v); };
    double const black = Y(0);
    EXPECT_NEAR(Y(0.5) - black, 0.5 * (Y(1) - black), 1e-3 * Y(1));
}

TEST_F(FrontLut, SizesAndFailures) {
    tws_inject("MmCtrlGetFrontLUTSize", 0x7FFFFFFF, 1);
    auto f = failure([] { mon::getFrontLut(kSerial, kProduct, -1); });
    ASSERT_TRUE(f);
    EXPECT_EQ(f->reason, "Get lut.");
    EXPECT_EQ(f->message, "Invalid data size.");
    EXPECT_EQ(tws_call_count("MmCtrlGetFrontLUT"), 0u);

    struct Case {
        char const* function;
        char const* reason;
        int32_t mode;
    };
    for (Case c : {Case{"MmCtrlGetNativeLUTBitDepth", "Get input bit-depth of lut.", -1},
                   Case{"MmCtrlGetFrontLUT", "Get lut.", -1}, Case{"MmCtrlGetFrontLUTAtMode", "Get lut at mode.", 2}}) {
        tws_inject(c.function, kFailed, 1);
        f = failure([&] { mon::getFrontLut(kSerial, kProduct, c.mode); });
        ASSERT_TRUE(f) << c.function;
        EXPECT_EQ(f->reason, c.reason);
        tws_clear_faults();
    }
}

}  // namespace
