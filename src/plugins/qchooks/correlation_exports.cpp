// The exports of libtw7Correlation, looked up by name by the quality
// control bridge.
#include "bridge/bridge_template.h"
#include "correlation_hook.h"

namespace cor = tw7::correlation;

BRIDGE_EXPORT_VISIBILITY void* QCHookCorrelationBegin(char const* serial, char const* product, GDHandle reference,
                                                      GDHandle target, char const* options) {
    // An exception from Begin, such as the one for a monitor that cannot be read, passes through
    // here to the bridge, which then has no handle to end.
    return cor::beginCorrelation(serial, product, reference, target, options);
}

BRIDGE_EXPORT_VISIBILITY void QCHookCorrelationEnd(void* handle) {
    cor::endCorrelation(static_cast<cor::CorrelationHook*>(handle));
}

BRIDGE_EXPORT_VISIBILITY int32_t QCHookCorrelationProgress(char const*, char const*, GDHandle, uint32_t, int32_t,
                                                           int32_t, void*) {
    // The answer is a fixed 1; neither the arguments nor the handle are looked at.
    return 1;
}

BRIDGE_EXPORT_VISIBILITY int32_t QCHookCorrelationCheckSensorInterference(char const*, char const* product,
                                                                          GDHandle reference, void*) {
    // A null product becomes an empty string first, since std::string must not be built from a
    // null pointer.
    return cor::checkSensorInterference(product ? product : "", reference);
}
