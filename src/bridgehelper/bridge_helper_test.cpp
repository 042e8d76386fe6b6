// The exported interface as a host uses it: symbols resolved by name.
#include "bridgehelper/bridge_helper.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(BridgeHelperExports, AllSevenResolveByName) {
    // RTLD_NOLOAD gives a handle only if the library is already in the process, so the names are
    // looked up in the loaded copy and no second one is brought in.
    void* self = dlopen("WebShellBridgeHelper_x64.so", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(self, nullptr) << dlerror();
    for (char const* name :
         {"BridgeHelperCreatePromiseID", "BridgeHelperSetResponse", "BridgeHelperGetResponse",
          "BridgeHelperAddEventCallback", "BridgeHelperRemoveEventCallback",
          "BridgeHelperRemoveAllEventObserver", "BridgeHelperDispatchEvent"})
        EXPECT_NE(dlsym(self, name), nullptr) << name;
    // Gives back the reference that dlopen took; the library stays loaded for the other tests.
    dlclose(self);
}

TEST(BridgeHelperExportsDeathTest, FirstIdentifiersOfAProcessAreOneAndTwo) {
    // The threadsafe style runs the test binary again for the child. The counter is process-wide,
    // so in this process other tests may already have drawn the first identifiers.
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process
    EXPECT_EXIT(
        {
            uint32_t a = BridgeHelperCreatePromiseID();
            uint32_t b = BridgeHelperCreatePromiseID();
            std::exit(a == 1 && b == 2 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// An answer stored and collected from inside an event callback, which is how a
// library answers a request it received as an event.
void answerInsideCallback(char const* type, char const* data, void* user) {
    uint32_t id = BridgeHelperCreatePromiseID();
    BridgeHelperSetResponse(id, 200, (std::string(type) + "/" + data).c_str());
    size_t length = 0;
    // With no buffer the call only reports the size needed, including the closing NUL: "ping/{}"
    // has 7 characters, so length becomes 8.
    BridgeHelperGetResponse(id, nullptr, &length);
    std::string text(length, '\0');
    BridgeHelperGetResponse(id, text.data(), &length);
    // Drops the NUL that was copied along, or the comparison with "ping/{}" would fail.
    text.resize(length - 1);
    *static_cast<std::string*>(user) = text;
}

TEST(BridgeHelperExports, CallbackMayUseTheStoreWhileDispatching) {
    std::string seen;
    BridgeHelperAddEventCallback(answerInsideCallback, &seen);
    BridgeHelperDispatchEvent("ping", "{}");
    BridgeHelperRemoveEventCallback(&seen);
    EXPECT_EQ(seen, "ping/{}");
    // The callback is gone by now, so seen must keep its earlier text.
    BridgeHelperDispatchEvent("ping", "again");
    EXPECT_EQ(seen, "ping/{}");
}

TEST(BridgeHelperExports, IdentifiersStayUniqueAcrossThreads) {
    constexpr int kThreads = 4, kPerThread = 2000;
    // Sized before the threads start. Each thread appends only to its own inner vector, so no lock
    // is needed.
    std::vector<std::vector<uint32_t>> ids(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&ids, t] {
            for (int i = 0; i < kPerThread; ++i) {
                uint32_t id = BridgeHelperCreatePromiseID();
                BridgeHelperSetResponse(id, 200, "x");
                size_t length = 0;
                // "x" and its NUL make 2. An identifier is recorded only if its answer is found
                // with the right size, so a lost answer shows up as a missing entry.
                if (BridgeHelperGetResponse(id, nullptr, &length) == 200 && length == 2) {
                    char buffer[2];
                    BridgeHelperGetResponse(id, buffer, &length);
                    ids[t].push_back(id);
                }
            }
        });
    // Every thread must be done before the lists are read.
    for (auto& thread : threads)
        thread.join();
    std::vector<uint32_t> all;
    for (auto& v : ids)
        all.insert(all.end(), v.begin(), v.end());
    // Sorting puts equal identifiers side by side, which is what adjacent_find looks for.
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all.size(), size_t(kThreads * kPerThread)) << "an answer went missing";
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end()) << "an identifier repeated";
}

}  // namespace
