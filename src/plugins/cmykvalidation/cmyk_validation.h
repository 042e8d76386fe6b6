// Monitors_Validation_CMYK: PUT measures the monitor's white, then shows
// each CMYK patch through the viewer, measures it and compares it with the
// patch's reference CIELAB against a D50 white at the monitor's luminance;
// the request's thread blocks for the run. DELETE, from another thread,
// asks the run to stop. One run at a time in the process.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <pocketjson/pocketjson.h>

#include "cmyk_validation_logger.h"
#include "libgaugedevice.h"
#include "measurement/measurement_state.h"
#include "runtime/bridge_template.h"

namespace tw7 {
namespace ext::cmykvalidation {

// The process-wide flag word: bit 0 a run is active, bit 1 a cancel asked.
using RunState = MeasurementState;
RunState& runState();

struct Differences {
    double dE76 = 0, dChroma = 0, dHab = 0, dE94 = 0, dE00 = 0;
};

struct RunRequest {
    std::string serial, product, appName;
    GDHandle sensor = nullptr;
    std::vector<colour> patches;
    bool usesD50Chad = false;
    int32_t correctionKind = 0;
    uint32_t correlationID = 0;
    colour correlationRecalcWhite{};
    int32_t compensationID = 0;
};

struct RunResults {
    int32_t code = 0;
    colour referenceWhite{};
    std::vector<colour> measured;
    std::vector<Differences> differences;
    colour correlationWhite{};
};

// The measured white's Y as D50.
colour referenceWhiteFor(double Y);
// Bradford from the source white to the destination white, row by row.
void bradford(colour const& source, colour const& destination, double* matrix);

int32_t runValidation(RunState& state, RunRequest const& request, RunResults& results);

}  // namespace ext::cmykvalidation

namespace bridge {

class Monitors_Validation_CMYK : public LoggableBridgeTemplate<ext::cmykvalidation::Logger> {
public:
    Monitors_Validation_CMYK()
        : LoggableBridgeTemplate(std::string(kPluginUriPrefix) + "/Monitors/:product/:serial/Validation/CMYK/:application") {}
    BridgeResult Put(BridgeData const& request) override;
    BridgeResult Delete(BridgeData const& request) override;
};

}  // namespace bridge
}  // namespace tw7
