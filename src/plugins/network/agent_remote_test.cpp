// Remote work that the fake management server sends for a simulated
// monitor reaches the page as the process events, raised on the agent's
// thread.
#include <cstring>

#include "agent_files.h"
#include "agent_observer.h"
#include "agent_resources.h"
#include "libmmc.h"
#include "mmlock/mmlock.h"
#include "net_agent.h"
#include "netagent/application.h"
#include "netagent/testing/fake_server.h"
#include "netagent/testing/recording_observer.h"
#include "network_test.h"
#include "twsim/twsim.h"

namespace {

using namespace network_test;
using namespace tw7::bridge;
namespace na = tw::netagent::testing;

// A flat monitor: it reports without self-calibration reads; its pre- and
// post-process steps fail, and the events carry those failures.
constexpr char kSerial[] = "F0000002";
constexpr char kProduct[] = "TW24FL2";
constexpr char kWorld[] = R"({"monitors": [
 {"product": "TW24FL2", "serial": "F0000002", "supports": {"FirmwareVersion": 1, "Mode": 1},
  "settings": {"mode": 0, "power": 1, "usageTime": [4321, 17], "osdDisplayFirmwareVersions": [3],
               "inputPorts": [1, 3], "calibrationDataSlots": [65536, 1], "keyLockState": 0},
  "modes": [{"name": "Standard", "settings": {}}, {"name": "sRGB", "settings": {}}]}]})";

class RemoteWork : public NetworkWorld {
protected:
    void SetUp() override {
        NetworkWorld::SetUp();
        char error[256] = {};
        ASSERT_EQ(tws_load_text(kWorld, error, sizeof error), 0) << error;
        tws_set_firmware(kSerial, kProduct, "3.1.4");
        tws_clear_faults();
        // The application has listed its monitors and set up the monitor
        // locks; the agent, without monitor management, does neither.
        MmCtrlFind(nullptr, nullptr);
        ASSERT_EQ(MMLInit(), 0);
        Value c;
        c["url"] = server_.url();
        c["connectionCode"] = "CODE-1";
        ASSERT_EQ(call<TWNetwork_ConnectionFile>("PUT", compact(c)).status, 200);
    }
    void TearDown() override {
        call<TWNetwork_NetAgent>("DELETE");
        MMLRelease();
        NetworkWorld::TearDown();
    }
    na::FakeServer server_;
};

TEST_F(RemoteWork, PreAndPostProcessBecomePageEvents) {
    std::string const commands = std::string("<RemoteCommand><MonitorSerial>") + kSerial +
                                 "</MonitorSerial><MonitorProduct>" + kProduct +
                                 "</MonitorProduct><Record><Command>5</Command><RemoteIDCode>r5</RemoteIDCode>"
                                 "</Record><Record><Command>6</Command><RemoteIDCode>r6</RemoteIDCode></Record>"
                                 "</RemoteCommand>";
    for (char const* type : {"SimpleMonitorInfo", "DetailMonitorInfo"})
        server_.script("ClientReport", type, 0, na::Answer::document("ClientReport", commands, 0, "CommandSetB"));

    EventCatcher catcher;
    ASSERT_EQ(call<TWNetwork_NetAgent>("POST").status, 200);
    // A second facade on the agent's one implementation, to see the text the
    // agent hands to the observers; it goes with the agent.
    auto calls = std::make_shared<std::vector<std::string>>();
    auto* probe = new tw::netagent::Application();
    probe->addObserver(new na::RecordingObserver(calls));

    Event pre, post, will;
    ASSERT_TRUE(catcher.waitFor("netagentExecutePreProcess", pre));
    ASSERT_TRUE(catcher.waitFor("netagentExecutePostProcess", post));
    EXPECT_TRUE(catcher.waitFor("netagentWillExecutePreProcess", will));
    EXPECT_EQ(compact(will.data), std::string(R"({"product":")") + kProduct + R"(","serial":")" + kSerial + "\"}");
    EXPECT_TRUE(catcher.waitFor("netagentWillExecutePostProcess", will));
    ASSERT_EQ(call<TWNetwork_NetAgent>("DELETE").status, 200);
    delete probe;

    // The events carry what the agent passed: its result codes, and for a
    // failed post-process (this monitor cannot run one) no monitor object.
    auto passed = [&](std::string const& name) {
        for (auto const& line : *calls)
            if (line.rfind(name + " ", 0) == 0) return line;
        return std::string();
    };
    std::string const preLine = passed("PreProcessExecute");
    std::string const postLine = passed("PostProcessExecute");
    ASSERT_FALSE(preLine.empty());
    ASSERT_FALSE(postLine.empty());
    EXPECT_EQ(pre.data["serial"].toString(), kSerial);
    EXPECT_EQ(pre.data["product"].toString(), kProduct);
    EXPECT_NE(preLine.find(" " + std::to_string(pre.data["error"].toInt(1))), std::string::npos) << preLine;
    EXPECT_EQ(post.data["serial"].toString(), kSerial);
    int const result = std::stoi(postLine.substr(std::string("PostProcessExecute ").size() + std::strlen(kSerial) +
                                                 std::strlen(kProduct) + 2));
    ASSERT_LT(result, 0) << postLine;
    EXPECT_EQ(post.data["error"].toInt(1), result);
    EXPECT_TRUE(post.data["monitorInfo"].isNull());
}

}  // namespace
