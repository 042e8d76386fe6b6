// Base answers until the post-process stages land.
#include "netagent/device/generations.h"
#include "netagent/mm_error.h"

namespace tw::netagent::device {
// Gives eight monitor control classes the same collectModeResults body, which hands its arguments
// unchanged to MonitorControl and returns that answer. The base call is qualified by class name,
// so it binds statically; an unqualified call would enter the same override again without end.
#define TW_PENDING(Class)                                                                                   \
  int32_t Class::collectModeResults(tw::MonitorConfiguration const& a, tw::CorrelationInfo const& b,       \
                                    tw::CalibrationModeResult& c, int32_t& d) {                             \
    return MonitorControl::collectModeResults(a, b, c, d);                                                  \
  }
TW_PENDING(MonitorControlCSFlat)
TW_PENDING(MonitorControlCSFlatV2)
TW_PENDING(MonitorControlSelfCalibrationG5)
TW_PENDING(MonitorControlSelfCalibrationG5Plus)
TW_PENDING(MonitorControlSelfCalibrationG5PlusFlat)
TW_PENDING(MonitorControlSelfCalibrationSelfV5)
TW_PENDING(MonitorControlSelfCorrectionG5Plus)
TW_PENDING(MonitorControlSelfCorrectionG5PlusFlat)
}  // namespace tw::netagent::device
