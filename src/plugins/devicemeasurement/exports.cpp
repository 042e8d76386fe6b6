// The resource exports of libtw7DeviceMeasurement.
#include "measurement_file.h"
#include "profile_creation.h"
#include "resources.h"
#include "runtime/bridge_template.h"
#include "server_resource.h"

TW7_RESOURCE_EXPORT(DeviceMeasurement, tw7::bridge::DeviceMeasurement)
TW7_RESOURCE_EXPORT(DeviceMeasurementFile, tw7::bridge::DeviceMeasurementFile)
TW7_RESOURCE_EXPORT(DeviceMeasurement_Check, tw7::bridge::DeviceMeasurement_Check)
TW7_RESOURCE_EXPORT(DeviceMeasurement_ICCProfile, tw7::bridge::DeviceMeasurement_ICCProfile)
TW7_RESOURCE_EXPORT(DeviceMeasurement_PatchList, tw7::bridge::DeviceMeasurement_PatchList)
TW7_RESOURCE_EXPORT(DeviceMeasurement_Premeasure, tw7::bridge::DeviceMeasurement_Premeasure)
TW7_RESOURCE_EXPORT(DeviceMeasurement_Server, tw7::bridge::DeviceMeasurement_Server)
