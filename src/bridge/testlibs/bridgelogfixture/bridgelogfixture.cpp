// A bridge library whose resources log their requests through its own
// logger, for tests of the request log with the real logging library.
#include <string>

#include "bridge/bridge_log.h"
#include "bridge/mmerror.h"

namespace brioche {

BRIOCHE_LOGGER_CLASS(LogFixtureLogger, "LogFixture");

namespace bridge {

// GET and PUT answer 200 under "Monitors/<product>/<serial>/Brightness";
// DELETE fails the way query member "kind" names.
struct Brightness : Bridge {
  BridgeResult Get(BridgeData const& r) override {
    uri += "Monitors/" + r.params["product"].toString("") + "/" + r.params["serial"].toString("") + "/Brightness";
    return BridgeResultOK(120);
  }
  BridgeResult Put(BridgeData const& r) override { return Get(r); }
  BridgeResult Delete(BridgeData const& r) override {
    uri += "Brightness";
    std::string const kind = r.query["kind"].toString("");
    if (kind == "device") BridgeCheckMmError(static_cast<MmError>(0x80000001), "Invalid argument.");
    throw BridgeResultError(BridgeStatusNotFound, "NotFoundError", "Monitor is not found.");
  }
};

}  // namespace bridge
}  // namespace brioche

BRIOCHE_BRIDGE_LIBRARY(brioche::LogFixtureLogger, "logfixture")

BRIDGE_EXPORT(Brightness, brioche::bridge::Brightness)

// The module name and the logger handle the library's logger ended up with.
extern "C" __attribute__((visibility("default"))) void* LogFixtureLoggerHandle() {
  return brioche::LogFixtureLogger::Instance().logger;
}
