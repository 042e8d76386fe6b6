// The resource exports of libtw7ApiServer.
#include "api_resources.h"

// The starting call runs the server on its caller's thread and logs after it
// stops; it is counted until its answer is stored, so an unload waits for it.
BRIDGE_EXPORT_VISIBILITY uint32_t Api_Server(char const* settings, char const* params, char const* query,
                                             char const* data) {
    auto& state = tw7::api::apiServerState();
    state.runningCalls.fetch_add(1);
    struct Counted {
        std::atomic<int>& count;
        ~Counted() { count.fetch_sub(1); }
    } const counted{state.runningCalls};
    return bridge_call<tw7::bridge::Api_Server>(settings, params, query, data);
}

TW7_RESOURCE_EXPORT(Api_Server_Result, tw7::bridge::Api_Server_Result)
