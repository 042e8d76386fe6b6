// The resource exports of libtw7RgbValidation.
#include "runtime/bridge_template.h"
#include "targets.h"
#include "validation_resource.h"

// Exposes three bridge classes as resources of the library, pairing each exported name with the
// class that answers its requests.
TW7_RESOURCE_EXPORT(Monitor_Validation_RGB, tw7::bridge::Monitor_Validation_RGB)
TW7_RESOURCE_EXPORT(ValidationTarget_Preset_RGB, tw7::bridge::ValidationTarget_Preset_RGB)
TW7_RESOURCE_EXPORT(ValidationTargetFile_RGB, tw7::bridge::ValidationTargetFile_RGB)
