// The user session and what the application does at log-in: login and lock
// state (logind on the system bus), the preferred language of the page's
// resources, the XDG autostart entry, and the event-log backup (which Linux
// does not have).
#pragma once

#include <string>
#include <vector>

#include "bridge/bridge_log.h"

namespace brioche::system {

// The number of sessions logind lists (one, the caller's own, without logind).
int GetLoginUsers();
// Whether logind says the caller's session is locked (false without logind).
bool IsSessionLocked();
// Writes or removes $XDG_CONFIG_HOME/autostart/<name>.desktop.
bool SetLoginItem(bool enable, std::string const& name, std::string const& executablePath,
                  std::string const& workingDirectoryPath, std::string const& arguments,
                  std::string const& description, std::string const& iconPath);
// A plain file name: not empty, no "/", not "." or "..".
bool IsPlainFileName(std::string const& name);
// The Exec value of a desktop entry for the program and its argument text.
std::string DesktopExecLine(std::string const& program, std::string const& arguments);

}  // namespace brioche::system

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
