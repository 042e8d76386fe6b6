// Requests on one monitor kept apart: two writers of different documents and
// a reader on the same multi-slot monitor, where each PUT rewrites every
// slot the other's document changed. Every GET must answer one whole
// document, never the frame of one with the modes of the other.
#include <atomic>
#include <thread>
#include <vector>

#include "monitor_request_lock.h"
#include "sync_test.h"

namespace {

using namespace sync_test;
using tw7::bridge::Monitor_MonitorInfoXML;

class OneMonitorRequests : public SyncWorld {
protected:
    static Answer get() { return call<Monitor_MonitorInfoXML>("GET", monitorParams(kSerial, kProduct)); }
    static Answer put(std::string const& doc) {
        return call<Monitor_MonitorInfoXML>("PUT", monitorParams(kSerial, kProduct), doc);
    }
    // The document as a GET answers it once it is stored on its own.
    static std::string storedForm(std::string const& doc) {
        Answer const stored = put(doc);
        EXPECT_EQ(stored.status, 200) << compact(stored.body);
        Answer const read = get();
        EXPECT_EQ(read.status, 200) << compact(read.body);
        return compact(read.value());
    }
};

TEST_F(OneMonitorRequests, GetAnswersOneWholeDocumentWhilePutsRace) {
    setSlots(kSerial, kProduct, 16384, 5);
    // The frame and a mode's slot differ between the two.
    Value const a = document();
    Value b = document();
    b["templateName"] = "Studio";
    b["monitorInformation"]["assetInformation"][0] = "B-2";
    b["modes"][1]["target"]["name"] = "Other";
    std::string const textA = compact(a), textB = compact(b);
    std::string const readB = storedForm(textB);
    std::string const readA = storedForm(textA);
    ASSERT_NE(readA, readB);

    constexpr int kRounds = 40;
    std::atomic<int> failedPuts{0};
    auto writer = [&](std::string const& text) {
        for (int i = 0; i < kRounds; ++i)
            if (put(text).status != 200) ++failedPuts;
    };
    std::atomic<bool> writing{true};
    std::vector<std::string> mixed;
    int reads = 0;
    std::thread reader([&] {
        // At least a few reads, and on until both writers are done.
        while (writing || reads < 5) {
            Answer const read = get();
            ++reads;
            std::string const seen = read.status == 200 ? compact(read.value()) : compact(read.body);
            if (seen != readA && seen != readB) mixed.push_back(seen);
        }
    });
    std::thread first(writer, textA), second(writer, textB);
    first.join();
    second.join();
    writing = false;
    reader.join();

    EXPECT_EQ(failedPuts, 0);
    EXPECT_TRUE(mixed.empty()) << mixed.size() << " of " << reads << " reads answered a mix, first: " << mixed[0];
    // The monitor ends holding one of the two whole.
    std::string const last = compact(get().value());
    EXPECT_TRUE(last == readA || last == readB) << last;
}

// Requests on different monitors never wait for each other: a holder of one
// monitor does not stop a request on another.
TEST(MonitorRequestLock, OtherMonitorsDoNotWait) {
    tw7::sync_adjust_info::MonitorRequestLock const held("TW1", "1");
    std::atomic<bool> done{false};
    std::thread other([&] {
        tw7::sync_adjust_info::MonitorRequestLock const serial("TW1", "2");
        tw7::sync_adjust_info::MonitorRequestLock const product("TW2", "1");
        done = true;
    });
    other.join();  // would hang if either shared the held mutex
    EXPECT_TRUE(done);
}

}  // namespace
