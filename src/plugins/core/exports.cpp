// The exports of libtw7Core: the start and stop entries that the plug-in
// framework and the shell call, and one resource export per row of
// resources.def.
#include "bridge/bridge_template.h"
#include "core_logger.h"
#include "runtime/bridge_template.h"
#include "start_stop.h"

BRIDGE_EXPORT_VISIBILITY void StartPlugin() { tw7::startPlugin(); }
BRIDGE_EXPORT_VISIBILITY void StopPlugin() { tw7::stopPlugin(); }
BRIDGE_EXPORT_VISIBILITY void TearDown() { tw7::tearDownPlugin(); }

#define TW7_CORE_RESOURCE(Export, Class, path) TW7_RESOURCE_EXPORT(Export, tw7::Class)
#include "resources.def"
#undef TW7_CORE_RESOURCE
