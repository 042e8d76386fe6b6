// The resource exports of libtw7ApiServer.
#include "api_resources.h"

namespace {

// Made as the module loads, before the framework registers its exit handler,
// so that at exit the handler's stop comes first and the state goes after.
tw7::api::ApiServerState& g_state = tw7::api::apiServerState();

}  // namespace

// The starting call runs the server on its caller's thread and logs after it
// stops; it is counted until its answer is stored, so a stop waits for it.
// Its caller keeps the module loaded for the call, as the shell does.
BRIDGE_EXPORT_VISIBILITY uint32_t Api_Server(char const* settings, char const* params, char const* query,
                                             char const* data) {
    tw7::http::ServingCalls::Scope const counted{g_state.startingCalls};
    return bridge_call<tw7::bridge::Api_Server>(settings, params, query, data);
}

TW7_RESOURCE_EXPORT(Api_Server_Result, tw7::bridge::Api_Server_Result)

// The framework's stop, before it unloads the module.
BRIDGE_EXPORT_VISIBILITY void StopPlugin() { g_state.shutDown(); }
