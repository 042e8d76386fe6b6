// A plug-in module for the runtime's tests: one resource on each template,
// logging through its own logger class, as every module of the system is
// built. Its handlers answer from the request alone or fail with a monitor
// error, so a test sees the whole road: four texts in, one answer and one
// request line out.
#include "runtime/bridge_template.h"
#include "runtime/mm_error.h"

namespace {

TW7_LOGGER_CLASS(TestModuleLogger, "tw7TestModule");

class Params final : public tw7::LoggableBridgeTemplate<TestModuleLogger> {
public:
    Params() : LoggableBridgeTemplate(std::string(tw7::kPluginUriPrefix) + "/Test/Params") {}
    BridgeResult Get(BridgeData const& request) override { return BridgeResultOK(request.query); }
    BridgeResult Put(BridgeData const& request) override {
        tw7::checkMmError(request.data.toInt(0), "Set the test parameters.");
        return BridgeResultOK(request.data);
    }
};

class MonitorName final : public tw7::MonitorBridgeTemplate<TestModuleLogger> {
public:
    BridgeResult Get(char const* serial, char const* product, BridgeData const&) override {
        uri += "/Name";
        return BridgeResultOK(pocketjson::Value(std::string(product) + " " + serial));
    }
};

}  // namespace

TW7_RESOURCE_EXPORT(Test_Params, Params)
TW7_RESOURCE_EXPORT(Monitor_Name, MonitorName)

// The test points the module's log at its own folder.
BRIDGE_EXPORT_VISIBILITY void TestModule_SetLogOutput(char const* folder) {
    TestModuleLogger::Instance().setOutputDirectory(folder, "tw7");
    TestModuleLogger::Instance().setOutputLevel(tw7::kLogDebug);
}
BRIDGE_EXPORT_VISIBILITY void TestModule_SyncLog() { TestModuleLogger::Instance().sync(); }
