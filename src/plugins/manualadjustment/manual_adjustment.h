// Monitor_ManualAdjustment: PUT runs one manual adjustment of the monitor on
// its caller's thread (neutral measuring state, sensor correction, contrast
// check, tone-curve correction of the front LUT, readings of the primaries,
// white and black, optionally white through the monitor's own sensor) and
// answers a record shaped like a calibration result; DELETE, from another
// thread, asks the running adjustment to stop. One run at a time per
// process.
#pragma once

#include <functional>

#include <cstdint>
#include <string>

#include <pocketjson/pocketjson.h>

#include "computations.h"
#include "libgaugedevice.h"
#include "manual_adjustment_logger.h"
#include "runtime/bridge_template.h"

namespace tw7 {
namespace manual_adj {

struct RunResults {
    int32_t code = 0;
    FullLevelSet full;
    Limited109Set limited;
    colour correlationWhite{};
    colour pqWhite{};
    double P = 0, Q = 0, R = 0;
    bool pqrMeasured = false;
    bool ablWasActive = false;
    // After a run that ended with code 0 and changed the front LUT: puts the
    // LUT of the start back, for a caller that answers a failure after all.
    std::function<void()> restoreFrontLut;
};

struct RunRequest {
    std::string serial, product;
    GDHandle sensor = nullptr;
    int32_t correctionKind = 0;
    uint32_t compensationID = 0;
    uint32_t correlationID = 0;
    uint32_t depth = 8;
    pocketjson::Value gamma;
    int32_t policy = 0;
    bool optimizeForLimited109 = false;
    bool measurePQR = false;
};

// 2 without touching anything when a run is active; else the run's code.
int32_t runManualAdjustment(RunState& state, IManualAdjusteDelegate& delegate, RunRequest const& request,
                            RunResults& results);

// The request's truth values: a boolean as it is, a number not 0 (NaN
// counts), the text "true"; anything else false.
bool truthValue(pocketjson::Value const& value);

// The answer of a run that ended with code 0 (reads the sensor and the
// monitor; throws what those reads throw).
pocketjson::Value adjustmentAnswer(RunRequest const& request, RunResults const& results);

}  // namespace manual_adj

namespace bridge {

class Monitor_ManualAdjustment : public MonitorBridgeTemplate<manual_adjustment::Logger> {
public:
    Monitor_ManualAdjustment() : MonitorBridgeTemplate(kPluginUriPrefix, "/ManualAdjustment") {}
    using MonitorBridgeTemplate::Delete;
    using MonitorBridgeTemplate::Put;
    BridgeResult Put(char const* serial, char const* product, BridgeData const& request) override;
    BridgeResult Delete(char const* serial, char const* product, BridgeData const& request) override;
};

}  // namespace bridge
}  // namespace tw7
