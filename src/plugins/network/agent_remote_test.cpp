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
#include "xml/monitor_info.h"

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

// A flat monitor whose post-process succeeds: three modes with a skip table
// of two input ports, and its key lock.
constexpr char kSettlingSerial[] = "F1000001";
constexpr char kSettlingProduct[] = "TW24FL1";
constexpr char kSettlingWorld[] = R"({"monitors": [
 {"product": "TW24FL1", "serial": "F1000001", "supports": {"FirmwareVersion": 1, "Mode": 1, "Flavor": 1},
  "settings": {"mode": 1, "power": 1, "usageTime": [4321, 17], "osdDisplayFirmwareVersions": [3],
               "inputPorts": [1, 3], "brightnessRange": [255, 0], "brightness": 0, "gammaValue": 0,
               "keyLockState": 5, "calibrationDataSlots": [65536, 1], "claritones": [0, 1, 2],
               "modeSkipAll": [0, 0, 0, 0, 0, 0], "colorTemperature": 6500,
               "colorTemperatureRange": [10000, 4000]},
  "modes": [{"name": "M0", "settings": {"flavor": 1}}, {"name": "M1", "settings": {"flavor": 1}},
            {"name": "M2", "settings": {"flavor": 2}}]}]})";

class RemoteWork : public NetworkWorld {
protected:
    virtual char const* world() const { return kWorld; }
    void SetUp() override {
        NetworkWorld::SetUp();
        char error[256] = {};
        ASSERT_EQ(tws_load_text(world(), error, sizeof error), 0) << error;
        tws_set_firmware(kSerial, kProduct, "3.1.4");
        tws_set_firmware(kSettlingSerial, kSettlingProduct, "3.1.4");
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
    server_.queueCommand(kSerial, commands);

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

class RemotePostProcess : public RemoteWork {
protected:
    char const* world() const override { return kSettlingWorld; }
};

// The server sends the monitor's configuration with the post-process; the
// monitor takes it, and the page hears the result with the converted
// monitor document and its "syncID".
TEST_F(RemotePostProcess, ASucceedingPostProcessReachesThePageWithItsSyncId) {
    std::string const kParameters =
        R"(<ParameterSetting Version="2" MinorVersion="0"><Brightness Type="Percent"><Value>50</Value></Brightness>)"
        R"(<WhitePoint Type="Temperature"><Temperature>6500</Temperature></WhitePoint>)"
        R"(<Gamma Type="Value"><Value>220</Value></Gamma>)"
        R"(<Gamut Type="Fixed"><Fixed>Native</Fixed><Clipping>0</Clipping></Gamut></ParameterSetting>)"
        R"(<ProfilePolicy Version="2" MinorVersion="0"><UpdateRule Type="Everytime"/>)"
        "<ProfileVersion>2.2</ProfileVersion><ToneCurve>Gamma value</ToneCurve>"
        "<ReflectBlackLevels>false</ReflectBlackLevels></ProfilePolicy>";
    std::string const commands =
        std::string("<RemoteCommand><MonitorSerial>") + kSettlingSerial + "</MonitorSerial><MonitorProduct>" +
        kSettlingProduct +
        "</MonitorProduct><Record><Command>6</Command><RemoteIDCode>r6</RemoteIDCode>"
        R"(<MonitorConfiguration Version="2" MinorVersion="0"><ColorModeSettings Version="2" MinorVersion="0">)"
        R"(<ColorMode Type="Standard"><Index>0</Index><Name>Office</Name><Availability>1</Availability>)" +
        kParameters + "</ColorMode>" +
        R"(<ColorMode Type="Standard"><Index>1</Index><Name>Print</Name><Availability>1</Availability>)" +
        kParameters + "</ColorMode>" +
        "</ColorModeSettings><KeyLock>0</KeyLock></MonitorConfiguration></Record></RemoteCommand>";
    server_.queueCommand(kSettlingSerial, commands);

    EventCatcher catcher;
    ASSERT_EQ(call<TWNetwork_NetAgent>("POST").status, 200);
    Event post;
    ASSERT_TRUE(catcher.waitFor("netagentExecutePostProcess", post));
    ASSERT_EQ(call<TWNetwork_NetAgent>("DELETE").status, 200);

    EXPECT_EQ(post.data["serial"].toString(), kSettlingSerial);
    EXPECT_EQ(post.data["error"].toInt(-1), 0) << compact(post.data);
    Value const& information = post.data["monitorInfo"];
    ASSERT_TRUE(information.isObject()) << compact(post.data);
    std::string const id = information["syncID"].toString();
    // The id of the document as converted, before it carried one.
    Value unnamed = information;
    unnamed["syncID"] = Value();
    EXPECT_EQ(id, crypto::sha1Hex(unnamed.serialize(pocketjson::SerializeOption()).c_str()));
    EXPECT_NE(compact(information).find("Office"), std::string::npos) << "the configuration the server sent";
}

}  // namespace
