// The user session and what the application does at log-in: login and lock
// state, the preferred language of the page's resources, the login item, and
// the event-log backup (which Linux does not have). The desktop work is in
// desktop_linux.h.
#pragma once

#include <string>
#include <vector>

#include "bridge/bridge_log.h"

namespace brioche::bridge {

// The language choice of SystemPreferredLanguage over a language list.
// False when there is nothing to answer ("Failed to get languages.").
bool ChoosePreferredLanguage(std::vector<std::string> const& languages, std::string const& fallback,
                             std::string const& resources, std::string& chosen);

class SystemLoginState : public Bridge {
 public:
  BridgeResult Get(BridgeData const& request) override;
};
class SystemLockState : public Bridge {
 public:
  BridgeResult Get(BridgeData const& request) override;
};
class SystemPreferredLanguage : public Bridge {
 public:
  BridgeResult Get(BridgeData const& request) override;
};
class SystemLoginItem : public Bridge {
 public:
  BridgeResult Put(BridgeData const& request) override;
};
class SystemEventLogBackup : public Bridge {
 public:
  BridgeResult Post(BridgeData const& request) override;
};

}  // namespace brioche::bridge
