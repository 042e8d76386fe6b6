// The exports of libtw7Core: the start and stop entries that the plug-in
// framework and the shell call, and one resource export per row of
// resources.def.
#include "bridge/bridge_template.h"
#include "core_logger.h"
#include "resources/application_resources.h"
#include "resources/capability_resources.h"
#include "resources/colour_mode_resources.h"
#include "resources/colour_setting_resources.h"
#include "resources/core_resource.h"
#include "resources/device_resources.h"
#include "resources/emulation_resources.h"
#include "resources/file_resources.h"
#include "resources/icc_profile_resources.h"
#include "resources/measurement_resources.h"
#include "resources/monitor_capability_resources.h"
#include "resources/other_application_resources.h"
#include "resources/parameter_resources.h"
#include "resources/pixel_resources.h"
#include "resources/preferences_resources.h"
#include "resources/self_schedule_resources.h"
#include "resources/standard_mode_resources.h"
#include "resources/status_check_resources.h"
#include "resources/system_resources.h"
#include "resources/target_conversion_resources.h"
#include "resources/target_file_resources.h"
#include "resources/target_resources.h"
#include "resources/tw6db_resources.h"
#include "runtime/bridge_template.h"
#include "start_stop.h"

// The three entries only forward, so what starting and stopping involve is decided behind
// start_stop.h.
BRIDGE_EXPORT_VISIBILITY void StartPlugin() { tw7::startPlugin(); }
BRIDGE_EXPORT_VISIBILITY void StopPlugin() { tw7::stopPlugin(); }
BRIDGE_EXPORT_VISIBILITY void TearDown() { tw7::tearDownPlugin(); }

// The classes whose handlers are not built yet.
#define TW7_CORE_Built(Export, Base, path)
// A Pending row gets its class here: named like the export, derived from the row's base, passing
// on the path and overriding no handler, so the base answers its requests. A Built row expands to
// nothing because its class already exists.
#define TW7_CORE_Pending(Export, Base, path)                     \
    namespace tw7::bridge {                                     \
    class Export : public Base##Resource {                      \
    public:                                                     \
        Export() : Base##Resource(path) {}                      \
    };                                                          \
    }
// Token pasting turns the Kind column into a macro name, so it must read Built or Pending. This
// pass comes before the next, which needs the classes.
#define TW7_CORE_RESOURCE(Export, Base, path, Kind) TW7_CORE_##Kind(Export, Base, path)
#include "resources.def"
#undef TW7_CORE_RESOURCE

// Second pass over the same table, so resources.def must stay free of an include guard. Path and
// Kind go unused here: pending and built classes are exported alike.
#define TW7_CORE_RESOURCE(Export, Base, path, Kind) TW7_RESOURCE_EXPORT(Export, tw7::bridge::Export)
#include "resources.def"
#undef TW7_CORE_RESOURCE
