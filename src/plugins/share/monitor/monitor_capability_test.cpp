/*
 * Writes enciphered files into a temporary plug-ins folder and reads them back through the public
 * functions, covering the good path, the cache, concurrent first use and each kind of load
 * failure. The cache lives as long as the process, so the fixture empties it around each test.
 * Errors are compared as one line of text holding status, name and message.
 */
#include "monitor/monitor_capability.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "bridge/bridge_result.h"
#include "runtime/decrypt.h"
#include "twtest/twtest.h"

namespace {

namespace mon = tw7::monitor;

std::vector<uint8_t> bytes(std::string const& text) { return {text.begin(), text.end()}; }

class MonitorCapability : public testing::Test {
protected:
    // Points the loader at this test's folder and drops anything loaded earlier, so the first
    // query reads the file written here.
    void SetUp() override { mon::resetMonitorCapabilityForTesting(tw7::Path(folder_.path())); }
    // Restores the regular folder and empties the cache, so later tests do not see this document
    // after the temporary folder has gone.
    void TearDown() override { mon::resetMonitorCapabilityForTesting(tw7::Path()); }

    std::string file() const { return folder_.path() + "/" + mon::kCapabilityFolder + "/MonitorCapability"; }
    void writeEnciphered(std::string const& text) {
        // Enciphered under the same name the loader uses to look up its key; another name would
        // give bytes it cannot turn into the document.
        std::vector<uint8_t> const sealed = tw7::encryptDataFile("MonitorCapability", bytes(text));
        twtest::write_file(file(), std::string(sealed.begin(), sealed.end()));
    }
    // Gives for example "500 FileIOError: Failed to open file.", or an empty string when nothing
    // was thrown. Other exception types pass through and fail the test.
    static std::string error(std::function<void()> const& work) {
        try {
            work();
        } catch (BridgeResultError const& e) {
            return std::to_string(e.statusCode) + " " + e.error.name + ": " + e.error.message;
        }
        return {};
    }

    twtest::TempDir folder_;
};

TEST_F(MonitorCapability, EntriesOfTheDocument) {
    // The three products hold a long enough array, an array that is too short, and an object with
    // two members; only the first qualifies.
    writeEnciphered("\xEF\xBB\xBF" R"({"TW3240H": {"chromaUpLuminance": [1, 2], "candelaMap": {}},
        "TW2133C": {"chromaUpLuminance": [1]}, "TW2740X": {"chromaUpLuminance": {"a": 1, "b": 2}}})");
    pocketjson::Value const entry = mon::getProductCapability("TW3240H");
    EXPECT_TRUE(entry.hasKey("candelaMap"));
    EXPECT_TRUE(mon::hasChromaUpLuminance(entry));
    EXPECT_FALSE(mon::hasChromaUpLuminance(mon::getProductCapability("TW2133C")));
    EXPECT_FALSE(mon::hasChromaUpLuminance(mon::getProductCapability("TW2740X")));
    EXPECT_TRUE(mon::getProductCapability("tw3240h").isNull());
    EXPECT_FALSE(mon::hasChromaUpLuminance(mon::getProductCapability("Nothing")));

    // Loaded once: the file is not read again.
    std::filesystem::remove(file());
    EXPECT_TRUE(mon::hasChromaUpLuminance(mon::getProductCapability("TW3240H")));
}

TEST_F(MonitorCapability, ConcurrentFirstUsesAllSeeTheDocument) {
    writeEnciphered(R"({"TW3240H": {"chromaUpLuminance": [1, 2]}})");
    std::atomic<int> seen{0};
    std::vector<std::thread> threads;
    // All eight threads may find the cache empty; one loads while the others wait on the lock and
    // then find it filled.
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&] { seen += mon::hasChromaUpLuminance(mon::getProductCapability("TW3240H")) ? 1 : 0; });
    for (auto& t : threads) t.join();
    EXPECT_EQ(seen, 8);
}

TEST_F(MonitorCapability, FailedLoadsAreRetried) {
    // No file has been written yet. The steps below run in one test without a reset, so each of
    // them also proves that the failure before it was not cached.
    EXPECT_EQ(error([] { mon::getProductCapability("TW3240H"); }), "500 FileIOError: Failed to open file.");
    // The text is 47 bytes long, which is not a multiple of the 16-byte AES block.
    twtest::write_file(file(), "not enciphered at all, and not a block multiple");
    EXPECT_EQ(error([] { mon::getProductCapability("TW3240H"); }),
              "500 InternalError: Failed to decrypt capability data.");
    // Nothing deciphered is a decipher failure.
    writeEnciphered("");
    EXPECT_EQ(error([] { mon::getProductCapability("TW3240H"); }),
              "500 InternalError: Failed to decrypt capability data.");
    // The first two are valid JSON but not objects, and the last is not JSON; both kinds end in
    // the same message.
    for (char const* text : {"[1, 2]", "42", "x"}) {
        writeEnciphered(text);
        EXPECT_EQ(error([] { mon::getProductCapability("TW3240H"); }),
                  "500 InternalError: Failed to parse capability file.")
            << text;
        EXPECT_TRUE(mon::monitorCapabilityCache().isNull());
    }
    // Zero bytes after the text are padding.
    writeEnciphered(std::string(R"({"TW3240H": {}})") + std::string(5, '\0') + "junk");
    EXPECT_EQ(error([] { mon::getProductCapability("TW3240H"); }), "");
    EXPECT_TRUE(mon::getProductCapability("TW3240H").isObject());
}

TEST_F(MonitorCapability, TextAfterTheObjectIsNotLookedAt) {
    // The rest of the line would break a strict parse of the whole text, so success shows that
    // parsing stops at the closing brace.
    writeEnciphered("\xEF\xBB\xBF" R"({"TW3240H": {"chromaUpLuminance": [1, 2]}} trailing, "bytes" ]})");
    EXPECT_EQ(error([] { mon::getProductCapability("TW3240H"); }), "");
    EXPECT_TRUE(mon::hasChromaUpLuminance(mon::getProductCapability("TW3240H")));
}

TEST_F(MonitorCapability, DecipheringNeedsTheKeyOfTheName) {
    // Works on bytes directly, with no file and no cache, so only the choice of key differs
    // between the calls.
    std::vector<uint8_t> const sealed = tw7::encryptDataFile("MonitorCapability", bytes(R"({"a": 1})"));
    EXPECT_EQ(mon::decryptCapabilityFile(sealed, "MonitorCapability")["a"].toInt(0), 1);
    EXPECT_EQ(error([&] { mon::decryptCapabilityFile(sealed, "NoSuchFile"); }),
              "500 InternalError: Decrypt key is not found.");
    // Another kind's key deciphers to garbage padding, or to no object.
    EXPECT_NE(error([&] { mon::decryptCapabilityFile(sealed, "SensorCapability"); }), "");
}

}  // namespace
