// The resource exports of libtw7SyncAdjustmentInformation; no start, stop or
// set-up export: both answer from the first call.
#include "resources.h"

TW7_RESOURCE_EXPORT(Monitor_MonitorInfoXML, tw7::bridge::Monitor_MonitorInfoXML)
TW7_RESOURCE_EXPORT(Monitor_MonitorInfoXML_Apply, tw7::bridge::Monitor_MonitorInfoXML_Apply)
