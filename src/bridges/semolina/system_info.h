// The computer's description and its inventories, from libsightsys: linked
// exports, and functions older builds may lack looked up by name.
#pragma once

#include <string>

#include "bridge/bridge_log.h"

namespace brioche::bridge {

// A libsightsys text converted to UTF-8 ("" for null).
std::string sightsysText(char const* text);

class SystemInformation : public Bridge {
 public:
  BridgeResult Get(BridgeData const& request) override;
};
class SystemProcesses : public Bridge {
 public:
  BridgeResult Get(BridgeData const& request) override;
};
class SystemUSBDevices : public Bridge {
 public:
  BridgeResult Get(BridgeData const& request) override;
};
class SystemApplications : public Bridge {
 public:
  BridgeResult Get(BridgeData const& request) override;
};
class SystemApplicationWindows : public Bridge {
 public:
  BridgeResult Get(BridgeData const& request) override;
};
class SystemKEXT : public Bridge {
 public:
  BridgeResult Get(BridgeData const& request) override;
};
class SystemPrinters : public Bridge {
 public:
  BridgeResult Get(BridgeData const& request) override;
};

}  // namespace brioche::bridge
