// The resource classes of libbutter, one per export, over the plug-in
// framework. Each handler first appends its resource path to the URI (so the
// request log names it even when the request fails); a method a resource does
// not list answers the framework's 405. Objects live for one call.
#pragma once

#include "bridge/bridge_log.h"

namespace brioche {

BRIOCHE_LOGGER_CLASS(ButterLogger, "Butter");

namespace bridge {

struct Application : Bridge {
  BridgeResult Get(BridgeData const& request) override;
};

struct ApplicationUpdate : Bridge {
  BridgeResult Get(BridgeData const& request) override;
};

struct ApplicationAnnounce : Bridge {
  BridgeResult Get(BridgeData const& request) override;
  BridgeResult Put(BridgeData const& request) override;
};

struct ApplicationDownload : Bridge {
  BridgeResult Get(BridgeData const& request) override;
  BridgeResult Post(BridgeData const& request) override;
  BridgeResult Delete(BridgeData const& request) override;
};

struct Download : Bridge {
  BridgeResult Delete(BridgeData const& request) override;
};

struct Registry : Bridge {
  BridgeResult Put(BridgeData const& request) override;
};

struct Cache : Bridge {
  BridgeResult Delete(BridgeData const& request) override;
};

struct Plugins : Bridge {
  BridgeResult Get(BridgeData const& request) override;
};

struct PluginInfo : Bridge {
  BridgeResult Get(BridgeData const& request) override;
  BridgeResult Delete(BridgeData const& request) override;
};

struct PluginInstall : Bridge {
  BridgeResult Post(BridgeData const& request) override;
};

struct PluginUpdate : Bridge {
  BridgeResult Get(BridgeData const& request) override;
  BridgeResult Post(BridgeData const& request) override;
};

struct PluginDownload : Bridge {
  BridgeResult Post(BridgeData const& request) override;
};

struct PluginFile : Bridge {
  BridgeResult Get(BridgeData const& request) override;
};

struct PluginFileFile : Bridge {
  BridgeResult Get(BridgeData const& request) override;
};

}  // namespace bridge
}  // namespace brioche
