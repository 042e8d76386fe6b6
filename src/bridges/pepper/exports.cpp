// The exports of libpepper: Setup, TearDown and one resource export per row of
// resources.def. Each export builds its row's class on the stack, runs the
// request and returns the response identifier.
#include "bridge/bridge_template.h"
#include "mmc.h"
#include "resources.h"

BRIDGE_EXPORT_VISIBILITY void Setup() {}

BRIDGE_EXPORT_VISIBILITY void TearDown() { MmCtrlRelease(); }

#define PEPPER_MONITOR_RESOURCE(Export, Class, path, methods) \
  BRIDGE_EXPORT_WITH(Export, ::brioche::bridge::Class, path)
#define PEPPER_RESOURCE(Export, Class, path, methods) BRIDGE_EXPORT(Export, ::brioche::bridge::Class)
#include "resources.def"
#undef PEPPER_MONITOR_RESOURCE
#undef PEPPER_RESOURCE
