#include "event_hub.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bridgehelper {
namespace {

// Each callback appends "<tag>:<type>:<data>" to the Log it was registered with.
struct Log {
    std::vector<std::string> calls;
};

void first(char const* type, char const* data, void* user) {
    static_cast<Log*>(user)->calls.push_back(std::string("first:") + type + ":" + data);
}
void second(char const* type, char const* data, void* user) {
    static_cast<Log*>(user)->calls.push_back(std::string("second:") + type + ":" + data);
}

TEST(EventHub, CallsEveryEntryInOrderWithItsUserPointer) {
    EventHub hub;
    Log a, b;
    hub.add(first, &a);
    hub.add(second, &b);
    hub.dispatch("monitor", "{\"x\":1}");
    EXPECT_EQ(a.calls, std::vector<std::string>{"first:monitor:{\"x\":1}"});
    EXPECT_EQ(b.calls, std::vector<std::string>{"second:monitor:{\"x\":1}"});
}

TEST(EventHub, OneEntryPerUserPointerReplacedInPlace) {
    EventHub hub;
    std::vector<std::string> order;
    Log a, b;
    hub.add(first, &a);
    hub.add(first, &b);
    hub.add(second, &a);  // replaces a's function, a stays first
    EXPECT_EQ(hub.size(), 2u);
    hub.dispatch("t", "d");
    EXPECT_EQ(a.calls, std::vector<std::string>{"second:t:d"});
    EXPECT_EQ(b.calls, std::vector<std::string>{"first:t:d"});
}

TEST(EventHub, RemovesByUserPointerAndAll) {
    EventHub hub;
    Log a, b, never;
    hub.add(first, &a);
    hub.add(first, &b);
    hub.remove(&never);
    EXPECT_EQ(hub.size(), 2u);
    hub.remove(&a);
    hub.dispatch("t", "d");
    EXPECT_TRUE(a.calls.empty());
    EXPECT_EQ(b.calls.size(), 1u);
    hub.removeAll();
    hub.dispatch("t", "d");
    EXPECT_EQ(b.calls.size(), 1u);
    EXPECT_EQ(hub.size(), 0u);
}

TEST(EventHub, NullTextsArrivePassedAsEmpty) {
    EventHub hub;
    Log a;
    hub.add(first, &a);
    hub.dispatch(nullptr, nullptr);
    EXPECT_EQ(a.calls, std::vector<std::string>{"first::"});
}

// A callback that changes the hub while a dispatch walks it.
struct Reentrant {
    EventHub* hub;
    Log* victim;
    Log added;
    int calls = 0;
};

void removesVictimAndAddsOne(char const* type, char const*, void* user) {
    auto* r = static_cast<Reentrant*>(user);
    ++r->calls;
    if (std::string(type) == "change") {
        r->hub->remove(r->victim);
        r->hub->add(first, &r->added);
        r->hub->dispatch("nested", "");  // the lock is recursive
    }
}

TEST(EventHub, CallbacksMayChangeTheListDuringDispatch) {
    EventHub hub;
    Log victim;
    Reentrant r{&hub, &victim, {}};
    hub.add(removesVictimAndAddsOne, &r);
    hub.add(first, &victim);
    hub.dispatch("change", "");
    // The removed entry is called neither by the nested nor the outer dispatch;
    // the added one only by the nested dispatch, which started after adding.
    EXPECT_TRUE(victim.calls.empty());
    EXPECT_EQ(r.added.calls, std::vector<std::string>{"first:nested:"});
    EXPECT_EQ(r.calls, 2);
    hub.dispatch("again", "");
    EXPECT_EQ(r.added.calls.size(), 2u);
}

}  // namespace
}  // namespace bridgehelper
