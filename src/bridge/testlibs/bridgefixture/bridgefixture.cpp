// A bridge library in miniature: a few resources exported the way every bridge
// library exports them, for tests that load it like the shell does.
#include <stdexcept>
#include <string>

#include "bridge/bridge_template.h"
#include "bridge/mmerror.h"

namespace brioche::bridge {

// GET only.
struct Five : BridgeTemplate {
    BridgeResult Get(BridgeData const&) override { return BridgeResultOK(5); }
};

// Every method: the handler name and the parsed request.
struct Echo : BridgeTemplate {
    static BridgeResult echo(char const* handler, BridgeData const& r) {
        pocketjson::Value v(pocketjson::Type::Object);
        v["handler"] = handler;
        v["params"] = r.params;
        v["query"] = r.query;
        v["data"] = r.data;
        return BridgeResultOK(v);
    }
    BridgeResult Get(BridgeData const& r) override { return echo("get", r); }
    BridgeResult Put(BridgeData const& r) override { return echo("put", r); }
    BridgeResult Post(BridgeData const& r) override { return echo("post", r); }
    BridgeResult Delete(BridgeData const& r) override { return echo("delete", r); }
};

// GET fails the way query member "kind" names.
struct Fail : BridgeTemplate {
    BridgeResult Get(BridgeData const& r) override {
        std::string const kind = r.query["kind"].toString("");
        if (kind == "notfound")
            throw BridgeResultError(BridgeStatusNotFound, "NotFoundError", "Monitor is not found.");
        if (kind == "device")
            BridgeCheckMmError(static_cast<MmError>(0x80000001), "Get SelfCalibration clock time.");
        if (kind == "request")
            BridgeCheckRequestCondition(r.params.hasKey("product"), "URI is invalid.");
        if (kind == "std")
            throw std::out_of_range("index");
        if (kind == "other")
            throw "a bare text";
        if (kind == "nan")
            return BridgeResultOK(std::stod("nan"));
        return BridgeResultOK(kind);
    }
};

// Constructed with its greeting, like a per-monitor resource with its name.
struct Greeting : BridgeTemplate {
    explicit Greeting(std::string text) : text(std::move(text)) {}
    BridgeResult Get(BridgeData const&) override { return BridgeResultOK(text); }
    std::string text;
};

// Its construction fails before any request runs.
struct Unbuildable : BridgeTemplate {
    Unbuildable() { throw std::runtime_error("no resource"); }
};

}  // namespace brioche::bridge

BRIDGE_EXPORT(Five, brioche::bridge::Five)
BRIDGE_EXPORT(Echo, brioche::bridge::Echo)
BRIDGE_EXPORT(Fail, brioche::bridge::Fail)
BRIDGE_EXPORT_WITH(Greeting, brioche::bridge::Greeting, "hello")
BRIDGE_EXPORT(Unbuildable, brioche::bridge::Unbuildable)
