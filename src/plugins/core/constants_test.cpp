/*
 * Pins the size and case-sensitive lookup of the model set, and the rule tying contrast ratios to
 * codes.
 */
#include "constants.h"

#include <gtest/gtest.h>

#include "monitor/standard_codes.h"

namespace {

TEST(CoreConstants, PreviousGenerationModelsAndContrastTable) {
    std::set<std::string> const& models = tw7::tintwise6SupportedModels();
    EXPECT_EQ(models.size(), 33u);
    EXPECT_EQ(models.count("TW2133C"), 1u);
    EXPECT_EQ(models.count("tw2133c"), 0u) << "membership is case-sensitive";

    auto const& table = tw7::monitor::customContrastRatioTable();
    ASSERT_EQ(table.size(), 16u);
    // Ratios rise by 100 per code: code 1 is 500, code 3 is 700.
    for (auto const& [ratio, code] : table) EXPECT_EQ(ratio, 500u + 100u * uint32_t(code - 1));
}

}  // namespace
