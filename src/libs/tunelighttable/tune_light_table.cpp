// The bisection of libTuneLightTable and its flat interface.
#include <chrono>
#include <cmath>
#include <cstring>
#include <mutex>

#include "bridge/sleep.h"
#include "lighttable/lighttable.h"
#include "tunelighttable/tunelighttable.h"

namespace {

constexpr int32_t kFailed = static_cast<int32_t>(0x80000000);
constexpr int32_t kInvalidArgument = static_cast<int32_t>(0x80000001);
constexpr int32_t kOutOfRange = static_cast<int32_t>(0x8000000A);
constexpr int32_t kCanceled = static_cast<int32_t>(0x8000000C);

constexpr double kLowestTarget = -0.0001;
constexpr double kHighestTarget = 2500.0;
constexpr double kEpsilon = 0.000001;
constexpr int kPasses = 10;

struct State {
    std::recursive_mutex lock;
    bool running = false;
    colour last{};
    int32_t waitingMs = 5000;
    double tolerance = 10.0;

    bool isRunning() {
        std::lock_guard guard(lock);
        return running;
    }
};

State& state() {
    static State s;
    return s;
}

int32_t runBisection(double target, TuneLightTableMeasure measure) {
    State& s = state();
    double lowY = kLowestTarget, highY = kHighestTarget;
    double lowB = 0.0, highB = 1.0;
    double previous = -1.0;
    for (int pass = 0; pass < kPasses; ++pass) {
        if (!s.isRunning()) return kCanceled;
        colour record{};
        if (measure(&record) == 0) return kFailed;
        if (!s.isRunning()) return kCanceled;
        {
            std::lock_guard guard(s.lock);
            s.last = record;
        }
        double const y = record.Y;
        double b = 0.0;
        if (LightTableGetBrightness(&b) != LightTableOK) return kFailed;
        if (std::fabs(b - previous) < kEpsilon) return kOutOfRange;
        if (std::fabs(previous + 1) >= kEpsilon && (std::fabs(b) < kEpsilon || std::fabs(b - 1) < kEpsilon))
            return kOutOfRange;
        previous = b;
        // Also refuses a NaN reading.
        if (!(y > lowY && y < highY)) return kOutOfRange;
        if (std::fabs(target - y) < s.tolerance) return 0;
        if (y > target) {
            highY = y;
            highB = b;
        } else {
            lowY = y;
            lowB = b;
        }
        if (LightTableSetBrightness((highB + lowB) * 0.5) != LightTableOK) return kFailed;
        int32_t waiting = 0;
        {
            std::lock_guard guard(s.lock);
            waiting = std::max(s.waitingMs, 0);
        }
        // A cancel need not wait out the settling time.
        brioche::scaledSleep(std::chrono::milliseconds(waiting), [&s] { return !s.isRunning(); });
    }
    return 0;
}

}  // namespace

extern "C" {

uint32_t TuneLightTableVersion(void) { return 0x01000300u; }

void TuneLightTableSetWaitingTime(int32_t milliseconds) {
    std::lock_guard guard(state().lock);
    state().waitingMs = milliseconds;
}

int32_t TuneLightTableGetWaitingTime(void) {
    std::lock_guard guard(state().lock);
    return state().waitingMs;
}

void TuneLightTableSetTolerance(double tolerance) {
    std::lock_guard guard(state().lock);
    state().tolerance = tolerance;
}

double TuneLightTableGetTolerance(void) {
    std::lock_guard guard(state().lock);
    return state().tolerance;
}

int32_t TuneLightTableStart(double target, TuneLightTableMeasure measure, TuneLightTableDone done) {
    if (!measure || !done) return -2;
    if (!(target >= kLowestTarget && target <= kHighestTarget)) {
        done(kFailed);
        return -2;
    }
    State& s = state();
    {
        std::lock_guard guard(s.lock);
        s.last = colour{};
        s.running = true;
    }
    int32_t status = kFailed;
    if (LightTableGetProductName() == LightTableProductColorCommunicator) status = runBisection(target, measure);
    done(status);
    {
        std::lock_guard guard(s.lock);
        s.running = false;
    }
    return status < 0 ? -1 : 0;
}

int32_t TuneLightTableEnd(void) {
    std::lock_guard guard(state().lock);
    state().running = false;
    return 0;
}

int32_t TuneLightTableGetLastXYZ(colour* record) {
    if (!record) return kInvalidArgument;
    std::lock_guard guard(state().lock);
    *record = state().last;
    return state().running ? 2 : 0;
}

void TuneLightTableSetGTIFineAdjustment(int32_t) {}

int32_t TuneLightTableGetGTIFineAdjustment(void) { return -1; }

}  // extern "C"
