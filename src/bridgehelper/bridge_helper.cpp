// The seven exports: thin forwarders to one process-wide counter, answer table
// and callback list, created when the library is loaded.
#include "bridgehelper/bridge_helper.h"

#include "event_hub.h"
#include "response_store.h"

namespace {
bridgehelper::IdCounter g_ids;
bridgehelper::ResponseStore g_answers;
bridgehelper::EventHub g_events;
}  // namespace

extern "C" {

uint32_t BridgeHelperCreatePromiseID(void) { return g_ids.next(); }

void BridgeHelperSetResponse(uint32_t id, int32_t status, char const* text) {
    g_answers.set(id, status, text);
}

int32_t BridgeHelperGetResponse(uint32_t id, char* buffer, size_t* length) {
    return g_answers.get(id, buffer, length);
}

void BridgeHelperAddEventCallback(BridgeHelperEventCallback callback, void* user) {
    g_events.add(callback, user);
}

void BridgeHelperRemoveEventCallback(void* user) { g_events.remove(user); }

void BridgeHelperRemoveAllEventObserver(void) { g_events.removeAll(); }

void BridgeHelperDispatchEvent(char const* type, char const* data) {
    g_events.dispatch(type, data);
}

}  // extern "C"
