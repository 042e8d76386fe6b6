// The agent's notifications as page events, the observer called from a
// thread of the test as the agent calls it from its own.
#include "agent_observer.h"

#include <openssl/sha.h>

#include <cstdio>
#include <thread>

#include "network_test.h"

namespace {

using namespace network_test;
using tw7::network::NetAgentObserver;

#define MODES \
    "<KeyLock>0</KeyLock><ColorModeSettings><ColorMode><Index>0</Index><Name>User</Name>" \
    "<Availability>1</Availability></ColorMode></ColorModeSettings>"
constexpr char kInfo[] =
    R"(<MonitorInformation Version="3"><SyncID>old</SyncID><MonitorConfiguration><Name>Office</Name>)"
    R"(<Model>TW3240H</Model><Serial>83240001</Serial>)" MODES R"(</MonitorConfiguration>)"
    R"(<ManagementPolicy Type="None"/></MonitorInformation>)";
constexpr char kBare[] =
    R"(<MonitorInformation Version="2"><MonitorConfiguration>)" MODES
    R"(</MonitorConfiguration><ManagementPolicy Type="None"/></MonitorInformation>)";

// The sync id form: the digest's first 19 bytes in hexadecimal without
// leading zeros, made here independently of the plug-in.
std::string syncIdOf(std::string const& text) {
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<unsigned char const*>(text.data()), text.size(), digest);
    std::string out;
    char field[3];
    for (int i = 0; i < SHA_DIGEST_LENGTH - 1; ++i) {
        std::snprintf(field, sizeof field, "%x", digest[i]);
        out += field;
    }
    return out;
}

class AgentEvents : public NetworkWorld {
protected:
    // Runs the notification on a thread of its own and gives its events.
    template <class F>
    std::vector<Event> raised(F&& notify) {
        EventCatcher catcher;
        std::thread agentThread([&] { notify(observer_); });
        agentThread.join();
        return catcher.events();
    }
    Event one(std::function<void(NetAgentObserver&)> const& notify) {
        std::vector<Event> events = raised(notify);
        EXPECT_EQ(events.size(), 1u);
        return events.empty() ? Event{} : events[0];
    }
    NetAgentObserver observer_;
};

TEST_F(AgentEvents, PostProcessCarriesTheConvertedMonitorWithItsSyncId) {
    Event e = one([](NetAgentObserver& o) { o.onPostProcessExecute("83240001", "TW3240H", 0, kInfo); });
    ASSERT_EQ(e.type, "netagentExecutePostProcess");
    EXPECT_EQ(e.data["serial"].toString(), "83240001");
    EXPECT_EQ(e.data["product"].toString(), "TW3240H");
    EXPECT_EQ(e.data["error"].toInt(-7), 0);
    Value info = e.data["monitorInfo"];
    ASSERT_TRUE(info.isObject()) << compact(e.data);
    EXPECT_EQ(info["templateName"].toString(), "Office");
    EXPECT_FALSE(info["isVXFormat"].toBool(true));
    EXPECT_EQ(info["monitorInformation"]["id"].toString(), "TW3240H_83240001");
    std::string const id = info["syncID"].toString();
    info["syncID"] = "old";  // the object as it stood before the id was set
    EXPECT_EQ(id, syncIdOf(compact(info)));

    // The monitor library's "Unknown." status still converts.
    e = one([](NetAgentObserver& o) { o.onPostProcessExecute("83240001", "TW3240H", int(0x80000006u), kInfo); });
    EXPECT_EQ(e.data["error"].toInt(0), -2147483642);
    EXPECT_TRUE(e.data["monitorInfo"].isObject());
}

TEST_F(AgentEvents, PostProcessFailuresGiveNullMonitorInformation) {
    struct Case {
        int result;
        char const* text;
        int error;
    } const cases[] = {
        {-1, kInfo, -1},                               // a failed run: nothing converted
        {0, "not xml", -2147483648},                   // no XML
        {0, "", -2147483648},                          // no root
        {0, "<M Version=\"3\"/>", -2147483648},        // no MonitorConfiguration
        {0, R"(<M><MonitorConfiguration/><ManagementPolicy Type="None"/></M>)", -2147483648},  // no Version
    };
    for (auto const& c : cases) {
        Event e = one([&](NetAgentObserver& o) { o.onPostProcessExecute("S", "P", c.result, c.text); });
        EXPECT_EQ(e.data["error"].toInt(0), c.error) << c.text;
        EXPECT_TRUE(e.data["monitorInfo"].isNull()) << c.text;
        EXPECT_TRUE(e.data.hasKey("monitorInfo"));
    }
}

TEST_F(AgentEvents, MissingModelAndSerialComeFromTheNotification) {
    Event e = one([](NetAgentObserver& o) { o.onCancelExecute("83240009", "TW2730X", kBare); });
    ASSERT_EQ(e.type, "netagentExecuteCancel");
    EXPECT_FALSE(e.data.hasKey("error"));
    Value const& info = e.data["monitorInfo"];
    EXPECT_EQ(info["monitorInformation"]["id"].toString(), "TW2730X_83240009");
    EXPECT_TRUE(info["isVXFormat"].toBool(false));
    EXPECT_TRUE(info["syncID"].isNull());  // no replacement on a cancel
    EXPECT_TRUE(info["templateName"].isNull());

    std::string const completed = tw7::network::completeMonitorInformationXml("S1", "", kBare);
    EXPECT_NE(completed.find("<Model/>"), std::string::npos) << completed;
    EXPECT_NE(completed.find("<Serial>S1</Serial>"), std::string::npos) << completed;

    e = one([](NetAgentObserver& o) { o.onCancelExecute("S", "P", "<<"); });
    EXPECT_TRUE(e.data["monitorInfo"].isNull());
}

TEST_F(AgentEvents, AssetInformationEntries) {
    struct Case {
        char const* text;
        char const* expected;
    } const cases[] = {
        {"<AssetInfo><Asset3>desk 3</Asset3></AssetInfo>", R"([null,null,"desk 3",null,null,null,null,null])"},
        {"<A><Asset1/><Asset8>z</Asset8><Asset9>n</Asset9></A>", R"(["",null,null,null,null,null,null,"z"])"},
        {"<AssetInfo><Other/></AssetInfo>", "null"},
        {"<!-- no element -->", "null"},
        {"not xml", "null"},
    };
    for (auto const& c : cases) {
        Event e = one([&](NetAgentObserver& o) { o.onAssetInfoChange("S", "P", c.text); });
        EXPECT_EQ(e.type, "netagentChangeAssetInfo");
        EXPECT_EQ(compact(e.data), std::string(R"({"assetInformation":)") + c.expected +
                                       R"(,"product":"P","serial":"S"})")
            << c.text;
    }
}

TEST_F(AgentEvents, ProcessStepsAndSilentNotifications) {
    std::vector<Event> events = raised([](NetAgentObserver& o) {
        o.onMonitorInfoXMLChange("S", "P");
        o.onWillPreProcessExecute("S", "P");
        o.onPreProcessExecute("S", "P", int(0x80000000u));
        o.onWillPostProcessExecute("S", "P");
        o.onMonitorColorModeChange("S", "P", 2);
        o.onApplicationChangeProfile("S", "P", "/x.icc", 0);
        o.onProfileMatching("S", "P", true);
        o.onSignalMatching("S", "P", true, false, true);
        o.onInitialProcess();
    });
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].type, "netagentWillExecutePreProcess");
    EXPECT_EQ(compact(events[0].data), R"({"product":"P","serial":"S"})");
    EXPECT_EQ(events[1].type, "netagentExecutePreProcess");
    EXPECT_EQ(compact(events[1].data), R"({"error":-2147483648,"product":"P","serial":"S"})");
    EXPECT_EQ(events[2].type, "netagentWillExecutePostProcess");
}

}  // namespace
