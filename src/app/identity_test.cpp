#include "identity.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include <twtest/twtest.h>

namespace {

TEST(Identity, IdentifierIsThePlainDecimalUserId) {
    EXPECT_EQ(tw7::identifierText(1001), "1001");
    EXPECT_EQ(tw7::identifierText(0), "0");
    EXPECT_EQ(tw7::identifierText(4000000000u), "4000000000");
    EXPECT_EQ(tw7::localServerIdentifier(), std::to_string(::getuid()));
}

TEST(Identity, MarkerIsCreatedEmptyAndReusedWhenLeftBehind) {
    twtest::TempDir dir;
    tw7::Path const data(dir / "Mirelo/Tintwise 7");
    tw7::Path const marker = tw7::createInstanceMarker("1001", data);
    EXPECT_EQ(marker.string(), dir / "Mirelo/Tintwise 7/lid/1001");
    ASSERT_TRUE(std::filesystem::is_regular_file(marker.string()));

    twtest::write_file(marker.string(), "left by a crashed instance");
    EXPECT_EQ(tw7::createInstanceMarker("1001", data).string(), marker.string());
    EXPECT_EQ(std::filesystem::file_size(marker.string()), 0u);
    tw7::createInstanceMarker("1002", data);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "Mirelo/Tintwise 7/lid"),
                            std::filesystem::directory_iterator()), 2);
}

TEST(Identity, MarkerThatCannotBeMadeLeavesNoTrace) {
    twtest::TempDir dir;
    twtest::write_file(dir / "data", "a file where the folder should be");
    tw7::Path const marker = tw7::createInstanceMarker("1001", tw7::Path(dir / "data"));
    EXPECT_FALSE(std::filesystem::exists(marker.string()));
}

}  // namespace
