// The base of every per-monitor resource of libpepper: takes "serial" and
// "product" from the params, completes the request URI, refuses an empty
// identity (400) and a monitor that is not connected (500 "MmError"), and
// only then runs the resource's per-monitor operation. One object per
// request, on the caller's thread.
#pragma once

#include <string>

#include "bridge/bridge_log.h"

namespace brioche {

class MonitorBridgeTemplate : public Bridge {
 public:
  explicit MonitorBridgeTemplate(std::string resourcePath) : resourcePath(std::move(resourcePath)) {}
  ~MonitorBridgeTemplate() override = default;

  BridgeResult Get(BridgeData const& request) final;
  BridgeResult Put(BridgeData const& request) final;
  BridgeResult Post(BridgeData const& request) final;
  BridgeResult Delete(BridgeData const& request) final;

  // The resource's work for a connected monitor (texts never empty). The
  // defaults answer 405 "<METHOD> is not allowed.".
  virtual BridgeResult Get(char const* serial, char const* product, BridgeData const& request);
  virtual BridgeResult Put(char const* serial, char const* product, BridgeData const& request);
  virtual BridgeResult Post(char const* serial, char const* product, BridgeData const& request);
  virtual BridgeResult Delete(char const* serial, char const* product, BridgeData const& request);

  // Throws 500 "MmError" "Failed." {"code": 2147483648, "reason": "Monitor is
  // not found."} unless libmmc lists a monitor with exactly this identity.
  static void checkMonitorExistence(char const* serial, char const* product);

  std::string const resourcePath;  // e.g. "Brightness", "SelfQC/Calibration/Target"

 private:
  template <class Operation>
  BridgeResult forMonitor(BridgeData const& request, Operation operation);
};

}  // namespace brioche
