// A resource library for the shell's tests, exported the way bridge libraries
// export: echo, a trivial answer, events raised from native code, slow calls,
// and exports that misbehave (throw, store no answer). Set-up and tear-down
// append "<event> <file name>" lines to the file named by TW_SHELLTEST_TRACE.
#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>

#include <bridgehelper/bridge_helper.h>

#include "bridge/bridge_template.h"

namespace {

void trace(char const* event) {
    char const* path = std::getenv("TW_SHELLTEST_TRACE");
    if (!path || !*path) return;
    Dl_info info{};
    dladdr(reinterpret_cast<void*>(&trace), &info);
    char const* file = info.dli_fname ? std::strrchr(info.dli_fname, '/') : nullptr;
    if (FILE* out = std::fopen(path, "a")) {
        std::fprintf(out, "%s %s\n", event, file ? file + 1 : "?");
        std::fclose(out);
    }
}

}  // namespace

namespace shelltest {

struct Echo : BridgeTemplate {
    static BridgeResult echo(char const* method, BridgeData const& r) {
        pocketjson::Value v(pocketjson::Type::Object);
        v["method"] = method;
        v["settings"] = r.settings;
        v["params"] = r.params;
        v["query"] = r.query;
        v["rawData"] = r.rawData;
        return BridgeResultOK(v);
    }
    BridgeResult Get(BridgeData const& r) override { return echo("GET", r); }
    BridgeResult Put(BridgeData const& r) override { return echo("PUT", r); }
    BridgeResult Post(BridgeData const& r) override { return echo("POST", r); }
    BridgeResult Delete(BridgeData const& r) override { return echo("DELETE", r); }
};

struct Trivial : BridgeTemplate {
    BridgeResult Get(BridgeData const&) override { return BridgeResultOK(1); }
};

// Raises query "type" with the raw data text, then answers.
struct RaiseEvent : BridgeTemplate {
    BridgeResult Get(BridgeData const& r) override {
        std::string const type = r.query["type"].toString("");
        BridgeHelperDispatchEvent(type.c_str(), r.rawData.c_str());
        return BridgeResultOK(type);
    }
};

// Sleeps query "ms" milliseconds, then answers query "tag".
struct Slow : BridgeTemplate {
    BridgeResult Get(BridgeData const& r) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(r.query["ms"].toInt(0)));
        return BridgeResultOK(r.query["tag"]);
    }
};

}  // namespace shelltest

BRIDGE_EXPORT(Echo, shelltest::Echo)
BRIDGE_EXPORT(Trivial, shelltest::Trivial)
BRIDGE_EXPORT(RaiseEvent, shelltest::RaiseEvent)
BRIDGE_EXPORT(Slow, shelltest::Slow)

extern "C" {
__attribute__((visibility("default"))) uint32_t Throwing(char const*, char const*, char const*, char const*) {
    throw std::runtime_error("an export that does not catch its own errors");
}
// Returns an identifier it never answered under.
__attribute__((visibility("default"))) uint32_t NoAnswer(char const*, char const*, char const*, char const*) {
    return BridgeHelperCreatePromiseID();
}
// Answers 200 with an empty text.
__attribute__((visibility("default"))) uint32_t EmptyAnswer(char const*, char const*, char const*, char const*) {
    uint32_t const id = BridgeHelperCreatePromiseID();
    BridgeHelperSetResponse(id, 200, "");
    return id;
}
__attribute__((visibility("default"))) void Setup() { trace("setup"); }
__attribute__((visibility("default"))) void TearDown() { trace("teardown"); }
}
