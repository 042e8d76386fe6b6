// The resource exports of libbutter, each building its resource object for
// one call (bridge/bridge_template.h), and the library's logger and host.
#include "bridge/bridge_template.h"
#include "resources.h"

BRIOCHE_BRIDGE_LIBRARY(brioche::ButterLogger, "butter")

BRIDGE_EXPORT(Application, brioche::bridge::Application)
BRIDGE_EXPORT(ApplicationUpdate, brioche::bridge::ApplicationUpdate)
BRIDGE_EXPORT(ApplicationAnnounce, brioche::bridge::ApplicationAnnounce)
BRIDGE_EXPORT(ApplicationDownload, brioche::bridge::ApplicationDownload)
BRIDGE_EXPORT(Download, brioche::bridge::Download)
BRIDGE_EXPORT(Registry, brioche::bridge::Registry)
BRIDGE_EXPORT(Cache, brioche::bridge::Cache)
BRIDGE_EXPORT(Plugins, brioche::bridge::Plugins)
BRIDGE_EXPORT(PluginInfo, brioche::bridge::PluginInfo)
BRIDGE_EXPORT(PluginInstall, brioche::bridge::PluginInstall)
BRIDGE_EXPORT(PluginUpdate, brioche::bridge::PluginUpdate)
BRIDGE_EXPORT(PluginDownload, brioche::bridge::PluginDownload)
BRIDGE_EXPORT(PluginFile, brioche::bridge::PluginFile)
BRIDGE_EXPORT(PluginFileFile, brioche::bridge::PluginFileFile)
