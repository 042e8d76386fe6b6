// The resource export of libtw7ManualAdjustment.
#include "manual_adjustment.h"
#include "runtime/bridge_template.h"

TW7_RESOURCE_EXPORT(Monitor_ManualAdjustment, tw7::bridge::Monitor_ManualAdjustment)
