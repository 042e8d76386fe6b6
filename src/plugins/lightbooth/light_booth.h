// The light booth resources of libtw7LightBooth: the list of connected
// booths, and an adjustment of one booth's lamp until a sensor lent by the
// sensor control bridge reads the target, with progress events and cancel.
// The adjustment runs on the PUT's calling thread; DELETE comes on another.
#pragma once

#include <atomic>
#include <cstdint>

#include "libgaugedevice.h"
#include "runtime/bridge_template.h"
#include "runtime/logger.h"

namespace tw7 {

TW7_LOGGER_CLASS(LightBoothLogger, "tw7LightBooth");

// The one adjustment of the process. `claimed` is taken atomically at the
// start of a PUT and given back at its end, so a second PUT in any phase is
// refused; the other fields belong to the claiming PUT and its callbacks.
struct LightBoothAdjustmentState {
    GDHandle sensor = nullptr;
    double progress = 0;
    double target = 0;
    int32_t status = 0;
    std::atomic<bool> cancelRequested{false};
    std::atomic<bool> claimed{false};

    static LightBoothAdjustmentState& Instance();
};

namespace bridge {

class LightBooths final : public LoggableBridgeTemplate<LightBoothLogger> {
public:
    LightBooths() : LoggableBridgeTemplate(std::string(kPluginUriPrefix) + "/LightBooths") {}
    BridgeResult Get(BridgeData const& data) override;
};

class LightBooths_Adjustment final : public LoggableBridgeTemplate<LightBoothLogger> {
public:
    BridgeResult Put(BridgeData const& data) override;
    BridgeResult Delete(BridgeData const& data) override;

private:
    void setUri(BridgeData const& data);
};

}  // namespace bridge
}  // namespace tw7
