// The resource exports of libtw7DeviceMeasurement.
#include "runtime/bridge_template.h"
#include "server_resource.h"

TW7_RESOURCE_EXPORT(DeviceMeasurement_Server, tw7::bridge::DeviceMeasurement_Server)
