// The resource export of libtw7TargetCreationAssist.
#include "runtime/bridge_template.h"
#include "target_resource.h"

TW7_RESOURCE_EXPORT(Monitor_Target_ICCProfile, tw7::bridge::Monitor_Target_ICCProfile)
