// The resource object behind every resource export: parses the four request
// texts, dispatches by method, turns every outcome into exactly one answer
// stored in the bridge helper, and returns its response identifier.
// One object per call, on the caller's stack; no shared state, no locks.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include <pocketjson/pocketjson.h>

#include "bridge/bridge_result.h"

// The parsed request, passed to every hook and handler.
struct BridgeData {
    pocketjson::Value settings;  // member "method" selects the handler
    pocketjson::Value params;    // route parameters ("product", "serial" ...)
    pocketjson::Value query;
    pocketjson::Value data;      // parsed, or the raw text as a JSON string
    std::string rawData;         // the fourth text exactly as received
};

enum class BridgeMethod : int32_t { Get = 0, Post = 1, Put = 2, Delete = 3 };

class BridgeTemplate {
public:
    virtual ~BridgeTemplate() = default;

    // The whole request: takes an identifier, stores one answer under it and
    // returns it. Never throws. Null texts count as empty texts.
    uint32_t operator()(char const* settings, char const* params, char const* query,
                        char const* data);

    // Parses, runs the hooks around the handler, catches what the handler throws.
    virtual BridgeResult execute(char const* settings, char const* params, char const* query,
                                 char const* data);
    virtual void onBeginBridge(BridgeData const&) {}
    virtual void onEndBridge(BridgeData const&, BridgeResult const&) {}

    // The defaults answer 405 "MethodError".
    virtual BridgeResult Get(BridgeData const& request);
    virtual BridgeResult Put(BridgeData const& request);
    virtual BridgeResult Post(BridgeData const& request);
    virtual BridgeResult Delete(BridgeData const& request);

    // "method" of the settings object, any letter case; everything else is GET.
    static BridgeMethod getMethod(pocketjson::Value const& settings);
};

// The answer text of a result: {"error":...,"value":...}, compact. A result
// that cannot be written as JSON (NaN or infinite numbers) gives the text of a
// 500 "InternalError" instead; `statusCode` receives the status to store.
std::string bridgeAnswerText(BridgeResult const& result, int32_t* statusCode);

// Stores a 500 "UnknownError" answer under a new identifier; for exports whose
// resource object could not even be built.
uint32_t bridgeAnswerUnknownError();

// The body of a resource export: builds R from `args` on the stack and runs the
// request. A constructor that throws still yields one answer.
template <class R, class... A>
uint32_t bridge_call(char const* settings, char const* params, char const* query, char const* data,
                     A&&... args) {
    try {
        R resource(std::forward<A>(args)...);
        return resource(settings, params, query, data);
    } catch (...) {
        return bridgeAnswerUnknownError();
    }
}

#define BRIDGE_EXPORT_VISIBILITY extern "C" __attribute__((visibility("default")))

// BRIDGE_EXPORT(Monitors, brioche::bridge::Monitors) defines the export
// `uint32_t Monitors(char const*, char const*, char const*, char const*)`;
// arguments after the class go to its constructor.
#define BRIDGE_EXPORT(name, ...)                                                        \
    BRIDGE_EXPORT_VISIBILITY uint32_t name(char const* settings, char const* params,    \
                                           char const* query, char const* data) {       \
        return bridge_call<__VA_ARGS__>(settings, params, query, data);                 \
    }

#define BRIDGE_EXPORT_WITH(name, cls, ...)                                              \
    BRIDGE_EXPORT_VISIBILITY uint32_t name(char const* settings, char const* params,    \
                                           char const* query, char const* data) {       \
        return bridge_call<cls>(settings, params, query, data, __VA_ARGS__);            \
    }
