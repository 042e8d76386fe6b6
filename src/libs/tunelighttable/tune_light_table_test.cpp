// The bisection against a world light box whose lamp the measure callback
// reads, with the box opened through libLightTableCtl.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

#include "lighttable/lighttable.h"
#include "tunelighttable/tunelighttable.h"
#include "twsim/twsim.h"
#include "twsim/twsim_lightboxes.h"

namespace {

constexpr char kBox[] = "LB000001";
constexpr int32_t kFailed = static_cast<int32_t>(0x80000000);
constexpr int32_t kOutOfRange = static_cast<int32_t>(0x8000000A);
constexpr int32_t kCanceled = static_cast<int32_t>(0x8000000C);

// What the measure callback does: by default read the box's lamp.
std::function<int32_t(colour*)> measureBehaviour;
std::vector<int32_t> doneCodes;
int measurements = 0;

int32_t measure(colour* record) {
    ++measurements;
    return measureBehaviour(record);
}
void done(int32_t code) { doneCodes.push_back(code); }

int32_t readLamp(colour* record) {
    double y = 0;
    if (tws_lightbox_luminance(kBox, &y) != 0) return 0;
    record->Y = y;
    return 1;
}

class TuneLightTable : public ::testing::Test {
protected:
    void SetUp() override { useBox(R"({"serial":"LB000001","level":50,"luminance":{"min":0,"max":2000,"gamma":1}})"); }
    void useBox(char const* json) {
        LightTableReleaseDevice();
        tws_lightbox_clear();
        char error[256] = {};
        ASSERT_EQ(tws_lightbox_add(json, error, sizeof error), 0) << error;
        ASSERT_EQ(LightTableSetDevice(0), LightTableOK);
        measureBehaviour = readLamp;
        doneCodes.clear();
        measurements = 0;
        TuneLightTableSetTolerance(10);
        TuneLightTableSetWaitingTime(5000);
    }
    void TearDown() override {
        LightTableReleaseDevice();
        tws_lightbox_clear();
    }
    static int32_t level() {
        int32_t l = -1;
        EXPECT_EQ(tws_lightbox_level(kBox, &l), 0);
        return l;
    }
};

TEST_F(TuneLightTable, SettingsAndFixedAnswers) {
    EXPECT_EQ(TuneLightTableVersion(), 0x01000300u);
    EXPECT_EQ(TuneLightTableGetWaitingTime(), 5000);
    EXPECT_EQ(TuneLightTableGetTolerance(), 10.0);
    TuneLightTableSetWaitingTime(-7);
    EXPECT_EQ(TuneLightTableGetWaitingTime(), -7);
    TuneLightTableSetGTIFineAdjustment(3);
    EXPECT_EQ(TuneLightTableGetGTIFineAdjustment(), -1);
    EXPECT_EQ(TuneLightTableGetLastXYZ(nullptr), static_cast<int32_t>(0x80000001));
}

TEST_F(TuneLightTable, ConvergesOnTheTarget) {
    ASSERT_EQ(TuneLightTableStart(300, measure, done), 0);
    EXPECT_EQ(doneCodes, std::vector<int32_t>{0});
    colour last{};
    EXPECT_EQ(TuneLightTableGetLastXYZ(&last), 0);
    EXPECT_NEAR(last.Y, 300, 10);
    double lamp = 0;
    ASSERT_EQ(tws_lightbox_luminance(kBox, &lamp), 0);
    EXPECT_DOUBLE_EQ(lamp, last.Y);  // the box stays where it was measured
}

TEST_F(TuneLightTable, EachWayTheBisectionEnds) {
    struct Case {
        char const* name;
        char const* box;
        double target;
        std::function<int32_t(colour*)> behaviour;
        int32_t startResult;
        int32_t code;
        int measurements;
    };
    auto reading = [](double y) {
        return [y](colour* r) {
            r->Y = y;
            return 1;
        };
    };
    char const* plain = R"({"serial":"LB000001","level":50,"luminance":{"min":0,"max":2000,"gamma":1}})";
    Case const cases[] = {
        {"within tolerance at once", plain, 1005, readLamp, 0, 0, 1},
        {"the sensor fails", plain, 300, [](colour*) { return 0; }, -1, kFailed, 1},
        {"a reading at the top of the bracket", plain, 300, reading(2500), -1, kOutOfRange, 1},
        {"a NaN reading", plain, 300, reading(std::nan("")), -1, kOutOfRange, 1},
        {"full brightness below the target",
         R"({"serial":"LB000001","level":100,"luminance":{"min":0,"max":200,"gamma":1}})", 1000, readLamp, -1,
         kOutOfRange, 2},
        {"a reading that no longer moves the bracket", plain, 1000, reading(900), -1, kOutOfRange, 2},
        {"a target too high", plain, 2500.5, readLamp, -2, kFailed, 0},
        {"a target too low", plain, -0.001, readLamp, -2, kFailed, 0},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        useBox(c.box);
        measureBehaviour = c.behaviour;
        EXPECT_EQ(TuneLightTableStart(c.target, measure, done), c.startResult);
        EXPECT_EQ(doneCodes, std::vector<int32_t>{c.code});
        EXPECT_EQ(measurements, c.measurements);
    }
    // The highest target is allowed.
    useBox(plain);
    measureBehaviour = reading(2495);
    EXPECT_EQ(TuneLightTableStart(2500.0, measure, done), 0);
}

TEST_F(TuneLightTable, RefusalsBeforeAnythingRuns) {
    EXPECT_EQ(TuneLightTableStart(300, measure, nullptr), -2);
    EXPECT_EQ(TuneLightTableStart(300, nullptr, done), -2);
    EXPECT_TRUE(doneCodes.empty());
    EXPECT_EQ(measurements, 0);

    LightTableReleaseDevice();  // no box open
    EXPECT_EQ(TuneLightTableStart(300, measure, done), -1);
    EXPECT_EQ(doneCodes, std::vector<int32_t>{kFailed});
    EXPECT_EQ(measurements, 0);
}

TEST_F(TuneLightTable, TheFirstChangeGoesHalfwayTowardTheTargetsSide) {
    measureBehaviour = [](colour* r) {
        readLamp(r);
        return measurements < 2 ? 1 : 0;  // stop after the first change
    };
    TuneLightTableStart(300, measure, done);
    EXPECT_EQ(level(), 25);  // measured 1000 at 50: between 0 and 50
    useBox(R"({"serial":"LB000001","level":50,"luminance":{"min":0,"max":2000,"gamma":1}})");
    measureBehaviour = [](colour* r) {
        readLamp(r);
        return measurements < 2 ? 1 : 0;
    };
    TuneLightTableStart(1500, measure, done);
    EXPECT_EQ(level(), 75);
}

TEST_F(TuneLightTable, AnEndFromAnotherThreadCancels) {
    // End while the measurement runs: that measurement is not kept.
    std::atomic<bool> measuring{false}, ended{false};
    measureBehaviour = [&](colour* r) {
        measuring = true;
        while (!ended) std::this_thread::yield();
        r->Y = 777;
        return 1;
    };
    std::thread other([&] {
        while (!measuring) std::this_thread::yield();
        colour running{};
        EXPECT_EQ(TuneLightTableGetLastXYZ(&running), 2);
        TuneLightTableEnd();
        ended = true;
    });
    EXPECT_EQ(TuneLightTableStart(300, measure, done), -1);
    other.join();
    EXPECT_EQ(doneCodes, std::vector<int32_t>{kCanceled});
    colour last{};
    EXPECT_EQ(TuneLightTableGetLastXYZ(&last), 0);
    EXPECT_EQ(last.Y, 0);

    // End during the settling wait, at the real time scale: it does not wait
    // the five seconds out.
    doneCodes.clear();
    measureBehaviour = readLamp;
    setenv("TINTWISE_TIME_SCALE", "1", 1);
    std::thread canceller([] {
        colour r{};
        while (TuneLightTableGetLastXYZ(&r) != 2 || r.Y == 0) std::this_thread::yield();
        TuneLightTableEnd();
    });
    auto const started = std::chrono::steady_clock::now();
    EXPECT_EQ(TuneLightTableStart(300, measure, done), -1);
    canceller.join();
    setenv("TINTWISE_TIME_SCALE", "0", 1);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(4));
    EXPECT_EQ(doneCodes, std::vector<int32_t>{kCanceled});
}

}  // namespace
