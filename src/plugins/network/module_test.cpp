// The built module as the shell opens it: its eight exports by name, a file
// resource answered through the bridge helper, TearDown without an agent.
#include "network_test.h"

namespace {

using namespace network_test;

class NetworkModule : public NetworkWorld {};

TEST_F(NetworkModule, ExportsAndAnswers) {
    twtest::BridgeLibrary module(TW_BIN_DIR, "libtw7TWNetwork_x64.so");
    ASSERT_TRUE(module.ok()) << dlerror();
    for (char const* name :
         {"TWNetwork_NetAgent", "TWNetwork_NetAgent_TryLockMonitorControl", "TWNetwork_NetAgent_UnlockMonitorControl",
          "TWNetwork_ConnectabilityChecker", "TWNetwork_ConnectabilityChecker_Check", "TWNetwork_ConnectionFile",
          "TWNetwork_ProxyFile", "TearDown"})
        EXPECT_NE(dlsym(module.handle(), name), nullptr) << name;

    auto answer = module.call("TWNetwork_ProxyFile", "GET", "{}", "{}", "");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->text, R"({"error":null,"value":null})");
    answer = module.call("TWNetwork_NetAgent_UnlockMonitorControl", "POST", "{}", "{}", "");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    answer = module.call("TWNetwork_ProxyFile", "POST", "{}", "{}", "");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 405);
    EXPECT_NE(answer->text.find("POST method is not allowed."), std::string::npos);
    reinterpret_cast<void (*)()>(dlsym(module.handle(), "TearDown"))();
}

}  // namespace
