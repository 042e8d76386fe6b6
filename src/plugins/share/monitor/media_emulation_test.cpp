/*
 * Drives the selection against a simulated monitor and looks both at the error raised and at which
 * library calls were made. The call lists matter because a refused index must be stopped before
 * the write, which the error alone would not prove.
 */
#include "monitor/media_emulation.h"

#include "monitor/monitor_test.h"

namespace {

using monitor_test::callsOf;
using monitor_test::failure;
using monitor_test::kProduct;
using monitor_test::kSerial;

// Each test starts with three emulations and a selection of {-1, -1}, a pair no accepted index can
// produce, so a write is recognisable.
class MediaEmulation : public monitor_test::MonitorWorld {
protected:
    void SetUp() override {
        MonitorWorld::SetUp();
        tws_set_supported(kSerial.c_str(), kProduct.c_str(), "MediaEmu", 1);
        monitor_test::setSetting(kSerial, kProduct, "mediaEmuCount", {3});
        monitor_test::setSetting(kSerial, kProduct, "mediaEmuSelection", {-1, -1});
        tws_clear_faults();
    }
};

TEST_F(MediaEmulation, IndexesBelowTheCountOnly) {
    tw7::monitor::selectMediaEmulation(kSerial, kProduct, 2);
    EXPECT_EQ(monitor_test::getSetting(kSerial, kProduct, "mediaEmuSelection", TWS_MODE_MONITOR),
              (std::vector<double>{2, 2}));

    struct Case {
        uint32_t index;
        // 3 is the first index past the count. The other two are negative when read as int32_t and
        // would slip under the count in a signed comparison.
        char const* message;
    } const cases[] = {{3, "Invalid lutIndex"}, {0xFFFFFFFFu, "Invalid lutIndex"}, {0x80000000u, "Invalid lutIndex"}};
    for (auto const& c : cases) {
        // Clears the calls recorded so far; otherwise the successful write above would show up in
        // the check for an empty list.
        tws_clear_faults();
        auto const f = failure([&] { tw7::monitor::selectMediaEmulation(kSerial, kProduct, c.index); });
        ASSERT_TRUE(f) << c.index;
        EXPECT_EQ(f->status, 400);
        EXPECT_EQ(f->name, "BadRequestError");
        EXPECT_EQ(f->message, c.message);
        // Nothing outside the monitor's emulations is sent to it.
        EXPECT_TRUE(callsOf({"MmCtrlSetMediaEmuSelection"}).empty()) << c.index;
    }
}

TEST_F(MediaEmulation, UnsupportedAndFailedWrites) {
    tws_set_supported(kSerial.c_str(), kProduct.c_str(), "MediaEmu", 0);
    tws_clear_faults();
    auto f = failure([] { tw7::monitor::selectMediaEmulation(kSerial, kProduct, 0); });
    ASSERT_TRUE(f);
    EXPECT_EQ(f->message, "Connected monitor is not supported with media emu");
    // The support test comes first, so not even the count is queried.
    EXPECT_TRUE(callsOf({"MmCtrlSetMediaEmuSelection", "MmCtrlGetMediaEmuCount"}).empty());

    tws_set_supported(kSerial.c_str(), kProduct.c_str(), "MediaEmu", 1);
    // Support and count still answer normally here, and index 1 is valid, so the write itself is
    // what fails.
    tws_inject("MmCtrlSetMediaEmuSelection", monitor_test::kFailed, 1);
    f = failure([] { tw7::monitor::selectMediaEmulation(kSerial, kProduct, 1); });
    ASSERT_TRUE(f);
    EXPECT_EQ(f->status, 500);
    EXPECT_EQ(f->name, "MonitorMmError");
    EXPECT_EQ(f->reason, "Set media emu selection");
    EXPECT_EQ(f->code, 0x80000000);
}

}  // namespace
