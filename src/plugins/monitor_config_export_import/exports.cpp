// The resource exports of libtw7MonitorConfigExportImport; it exports nothing else.
#include "resources.h"

TW7_RESOURCE_EXPORT(MonitorConfiguration, tw7::bridge::MonitorConfiguration)
TW7_RESOURCE_EXPORT(MonitorConfigurationFile, tw7::bridge::MonitorConfigurationFile)
