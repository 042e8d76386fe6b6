/*
 * Checks the value-or-status type first by itself, with hand-made values and codes, and then
 * through the folder listing that returns it. The sign of the code decides between success and
 * failure, and reading the value of a failure throws the held error.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mtk/list_paths.h"
#include "mtk/result.h"
#include <twtest/twtest.h>

namespace {

using Paths = mtk::Result<std::vector<std::string>>;

TEST(Result, SuccessHoldsTheValue) {
    Paths r(std::vector<std::string>{"a", "b"});
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.code(), 0);
    EXPECT_EQ(r.value(), (std::vector<std::string>{"a", "b"}));
    // Calls the overload for temporaries, which returns a movable reference; size() merely reads
    // through it.
    EXPECT_EQ(std::move(r).value().size(), 2u);
}

TEST(Result, CodeDecidesSuccessAndFailureThrowsTheCode) {
    struct Case {
        // Zero and positive codes are successes, so code 1 passes although no value was given; the
        // value is then a default-constructed, empty list.
        int32_t code;
        bool ok;
    } cases[] = {{0, true}, {1, true}, {-1, false}, {MTK_E_FAILED, false}, {MTK_E_TIMEOUT, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const Paths r{mtk::Error(c.code)};
        EXPECT_EQ(r.ok(), c.ok);
        EXPECT_EQ(r.code(), c.code);
        if (c.ok) {
            EXPECT_TRUE(r.value().empty());
            continue;
        }
        try {
            (void)r.value();
            ADD_FAILURE() << "value() of a failure must throw";
        } catch (const mtk::Error& e) {
            EXPECT_EQ(e.code(), c.code);
            EXPECT_NE(e.what(), nullptr);
        }
    }
}

TEST(Result, ErrorIsAStandardException) {
    try {
        throw mtk::Error(MTK_E_INVALIDARG);
    } catch (const std::exception& e) {
        // The cast to a reference throws if the caught object is not an mtk::Error, so the code is
        // read only from the right type.
        EXPECT_EQ(dynamic_cast<const mtk::Error&>(e).code(), MTK_E_INVALIDARG);
    }
}

TEST(ListPathsResult, ListsTheFirstLevel) {
    twtest::TempDir d;
    twtest::write_file(d / "a.txt", "a");
    twtest::write_file(d / "s/b.txt", "b");
    auto r = mtk::list_paths(d.path());
    ASSERT_TRUE(r.ok());
    auto paths = r.value();
    // Entries arrive in file-system order, so they are sorted before the comparison. The file
    // s/b.txt must be missing, as only the first level is asked for.
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{d / "a.txt", d / "s"}));

    twtest::TempDir empty;
    // An empty folder is a success with an empty list, distinct from a folder that cannot be read.
    auto none = mtk::list_paths(empty.path());
    EXPECT_TRUE(none.ok());
    EXPECT_TRUE(none.value().empty());
}

TEST(ListPathsResult, MissingFolderIsAFailure) {
    twtest::TempDir d;
    auto r = mtk::list_paths(d / "missing");
    // The flat call's -1 reaches the caller as this status code.
    EXPECT_EQ(r.code(), MTK_E_FAILED);
    EXPECT_THROW((void)r.value(), mtk::Error);
}

}  // namespace
