// The page's sensor correlations of one monitor: PUT runs one on the calling
// thread (progress events reach the page meanwhile) and answers the
// verification; a second PUT resumes a run that suspended itself, DELETE
// cancels it. Both resources share the monitor's correlation slot in the
// quality manager.
#pragma once

#include <string>

#include "bridge/bridge_log.h"
#include "libautocal.h"

namespace brioche::bridge {

pocketjson::Value ToJson(AUTOCALVerifyInfo const& info);

// Runs (or resumes) the monitor's correlation; the PUT answer, or throws.
BridgeResult ExecuteCorrelation(std::string const& serial, std::string const& product,
                                pocketjson::Value const& data, bool matrix);
// Cancels the monitor's correlation; throws 400 when none is running.
void CancelCorrelation(std::string const& serial, std::string const& product);

class Correlation : public Bridge {
 public:
  BridgeResult Put(BridgeData const& request) override;
  BridgeResult Delete(BridgeData const& request) override;
};

class MatrixCorrelation : public Bridge {
 public:
  BridgeResult Put(BridgeData const& request) override;
  BridgeResult Delete(BridgeData const& request) override;
};

}  // namespace brioche::bridge
