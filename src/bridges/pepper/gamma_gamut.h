// Tone-curve and gamut resources of one monitor: Gamma and Gamut (a code
// and the codes offered), GamutClipping and HLGSystemGamma/Clipping
// (switches), Flavor (with the current mode's preset), HLGSystemGamma (an
// enable and a code), HybridGammaPXL (a switch, of another colour mode
// through target selection under the critical section) and
// IFSCalibrationWindow (a state and a colour, written back whole). Codes
// pass unchanged; PUT answers null.
#pragma once

#include <cstdint>
#include <vector>

#include "monitor_bridge_template.h"

namespace brioche::bridge {

#define PEPPER_GET_PUT_RESOURCE(Class)                                                                 \
  class Class : public ::brioche::MonitorBridgeTemplate {                                              \
   public:                                                                                             \
    using MonitorBridgeTemplate::MonitorBridgeTemplate;                                                \
    BridgeResult Get(char const* serial, char const* product, BridgeData const& request) override;   \
    BridgeResult Put(char const* serial, char const* product, BridgeData const& request) override;   \
  };
PEPPER_GET_PUT_RESOURCE(Gamma)
PEPPER_GET_PUT_RESOURCE(Gamut)
PEPPER_GET_PUT_RESOURCE(GamutClipping)
PEPPER_GET_PUT_RESOURCE(Flavor)
PEPPER_GET_PUT_RESOURCE(HLGSystemGamma)
PEPPER_GET_PUT_RESOURCE(HLGSystemGammaClipping)
PEPPER_GET_PUT_RESOURCE(HybridGammaPXL)
PEPPER_GET_PUT_RESOURCE(IFSCalibrationWindow)
#undef PEPPER_GET_PUT_RESOURCE

// The codes a monitor offers, in enumeration order; the first failing index
// ends the list.
std::vector<uint32_t> MmCtrlGetSupportedGammaIndex(char const* serial, char const* product);
std::vector<uint32_t> MmCtrlGetSupportedGamutIndex(char const* serial, char const* product);

// Products whose monitors keep their gamma when asked for the "Paper" curve
// (263), which they lack.
inline constexpr char const* kProductsWithoutPaperGamma[] = {"TW2420S", "TW2430S"};

}  // namespace brioche::bridge
