// The page's calibration of one monitor: PUT runs it on the calling thread
// and answers the results; DELETE, from another call, cancels it.
#pragma once

#include "bridge/bridge_log.h"
#include "bridge/mmerror.h"

namespace brioche {

// Returns for a non-negative status or 0x80000006; otherwise throws 500
// "MmError" with the status text and {"code", "reason", reasonKey}.
void BridgeCheckMmErrorWithErrorReason(MmError status, std::string const& reason, std::string const& reasonKey,
                                       uint32_t reasonValue);

namespace bridge {

class Calibration : public Bridge {
 public:
  BridgeResult Put(BridgeData const& request) override;
  BridgeResult Delete(BridgeData const& request) override;
};

}  // namespace bridge
}  // namespace brioche
