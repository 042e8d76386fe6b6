#include "response_store.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace bridgehelper {
namespace {

TEST(IdCounter, CountsFromOneAndWrapsToZero) {
    IdCounter fresh;
    EXPECT_EQ(fresh.next(), 1u);
    EXPECT_EQ(fresh.next(), 2u);

    IdCounter nearEnd(0xFFFFFFFEu);
    EXPECT_EQ(nearEnd.next(), 0xFFFFFFFFu);
    EXPECT_EQ(nearEnd.next(), 0u);
    EXPECT_EQ(nearEnd.next(), 1u);
}

// Collects the way the shell does: query the length, then read into a buffer
// of `bufferSize` bytes (the announced length when negative).
struct Collected {
    int32_t queryStatus;
    size_t announced;
    int32_t collectStatus;
    std::string bytes;  // the whole buffer, NULs included
};

Collected collect(ResponseStore& store, uint32_t id, long bufferSize) {
    Collected c{};
    size_t length = 0;
    c.queryStatus = store.get(id, nullptr, &length);
    c.announced = length;
    size_t size = bufferSize < 0 ? length : size_t(bufferSize);
    std::vector<char> buffer(size + 1, '#');  // one guard byte past the end
    size_t given = size;
    c.collectStatus = store.get(id, buffer.data(), &given);
    EXPECT_EQ(given, size) << "the collect phase must not change the length";
    EXPECT_EQ(buffer[size], '#') << "wrote past the buffer";
    c.bytes.assign(buffer.data(), size);
    return c;
}

TEST(ResponseStore, CollectsLengthThenTextAndTruncatesToTheBuffer) {
    struct Case {
        char const* name;
        char const* text;
        long bufferSize;
        size_t announced;
        std::string bytes;
    };
    std::vector<Case> const cases = {
        {"exact buffer", "ab", -1, 3, std::string("ab\0", 3)},
        {"short buffer", "ab", 2, 3, std::string("a\0", 2)},
        {"one byte", "ab", 1, 3, std::string("\0", 1)},
        {"zero buffer writes nothing", "ab", 0, 3, std::string()},
        {"larger buffer", "ab", 5, 3, std::string("ab\0##", 5)},
        {"empty text", "", -1, 1, std::string("\0", 1)},
        {"null text is empty", nullptr, -1, 1, std::string("\0", 1)},
        {"utf-8 bytes", "\xC3\xA9", -1, 3, std::string("\xC3\xA9\0", 3)},
    };
    for (auto const& tc : cases) {
        SCOPED_TRACE(tc.name);
        ResponseStore store;
        store.set(7, 201, tc.text);
        Collected c = collect(store, 7, tc.bufferSize);
        EXPECT_EQ(c.queryStatus, 201);
        EXPECT_EQ(c.announced, tc.announced);
        EXPECT_EQ(c.collectStatus, 201);
        EXPECT_EQ(c.bytes, tc.bytes);
        EXPECT_EQ(store.size(), 0u) << "collecting removes the answer";
        size_t length = 0;
        EXPECT_EQ(store.get(7, nullptr, &length), 500);
        EXPECT_EQ(length, 0u);
    }
}

TEST(ResponseStore, QueryKeepsTheAnswerAndSecondSetReplacesIt) {
    ResponseStore store;
    store.set(1, 200, "first answer");
    store.set(1, 404, "x");
    size_t length = 0;
    EXPECT_EQ(store.get(1, nullptr, &length), 404);
    EXPECT_EQ(length, 2u);
    EXPECT_EQ(store.get(1, nullptr, &length), 404) << "a query does not remove";
    char buffer[2];
    EXPECT_EQ(store.get(1, buffer, &length), 404);
    EXPECT_STREQ(buffer, "x");
}

TEST(ResponseStore, UnknownIdOrNullLengthGives500AndChangesNothing) {
    ResponseStore store;
    store.set(3, 200, "kept");
    size_t length = 42;
    char buffer[8] = "zzzzzzz";
    EXPECT_EQ(store.get(4, nullptr, &length), 500);
    EXPECT_EQ(store.get(4, buffer, &length), 500);
    EXPECT_EQ(length, 42u);
    EXPECT_STREQ(buffer, "zzzzzzz");
    EXPECT_EQ(store.get(3, buffer, nullptr), 500);
    EXPECT_EQ(store.size(), 1u) << "a null length must not remove the answer";
}

TEST(ResponseStore, KeepsAnswersOfDifferentIdsApart) {
    ResponseStore store;
    store.set(0, 200, "zero");
    store.set(0xFFFFFFFFu, 500, "max");
    char buffer[16];
    size_t length = sizeof buffer;
    EXPECT_EQ(store.get(0xFFFFFFFFu, buffer, &length), 500);
    EXPECT_STREQ(buffer, "max");
    EXPECT_EQ(store.get(0, buffer, &length), 200);
    EXPECT_STREQ(buffer, "zero");
}

}  // namespace
}  // namespace bridgehelper
