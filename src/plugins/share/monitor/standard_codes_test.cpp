#include "monitor/standard_codes.h"

#include <gtest/gtest.h>

namespace {

namespace mon = tw7::monitor;

std::string text(pocketjson::Value const& v) { return v.serialize(pocketjson::SerializeOption()); }

TEST(StandardCodes, WhitePoints) {
    EXPECT_EQ(text(mon::whitePointToJson(6500, -1)), R"({"type":"Temperature","value":6500})");
    EXPECT_EQ(text(mon::whitePointToJson(0x10000000, -1)), R"({"type":"Native"})");
    EXPECT_EQ(text(mon::whitePointToJson(0x1000FFD1, -1)), R"({"type":"Standard","value":"sRGB"})");
    EXPECT_EQ(text(mon::whitePointToJson(0x1000FFDB, -1)), R"({"type":"Standard","value":""})");
    EXPECT_EQ(text(mon::whitePointToJson(0x1000FFFE, 4)), R"({"type":"Standard","value":"sRGB"})");
    EXPECT_EQ(text(mon::whitePointToJson(0x1000FFFE, 34)), R"({"type":"Standard","value":""})");
    EXPECT_EQ(text(mon::whitePointToJson(0x1000FFFD, -1)), R"({"type":"User"})");
    EXPECT_TRUE(mon::whitePointToJson(0x10000001, -1).isNull());
    EXPECT_TRUE(mon::whitePointToJson(0, -1).isNull());
}

TEST(StandardCodes, Gammas) {
    EXPECT_DOUBLE_EQ(mon::gammaToJson(9, -1)["value"].toDouble(0), (9 + 13.0) * 0.1);
    EXPECT_EQ(text(mon::gammaToJson(240, -1)), R"({"type":"LStar"})");
    EXPECT_EQ(text(mon::gammaToJson(270, -1)), R"({"pqClipping":1000,"type":"Standard","value":"PQ"})");
    EXPECT_EQ(mon::pqStandardName(mon::gammaToJson(0x8000, -1)), "PQ_Auto");
    EXPECT_EQ(mon::pqStandardName(mon::gammaToJson(268, -1)), "PQ_300");
    EXPECT_EQ(text(mon::gammaToJson(273, -1)), R"({"type":"Standard","value":"HLG"})");
    EXPECT_EQ(text(mon::gammaToJson(253, 34)), R"({"type":"Standard","value":"Paper"})");
    EXPECT_TRUE(mon::gammaToJson(266, -1).isNull());
    EXPECT_TRUE(mon::gammaToJson(254, -1).isNull());
}

TEST(StandardCodes, TablesAndNames) {
    EXPECT_EQ(mon::standardColorSpaceTable().size(), 21u);
    EXPECT_EQ(mon::standardPresetTable().size(), 12u);
    EXPECT_EQ(mon::standardPresetTable().at(18).gamutIndex, 5);
    EXPECT_EQ(mon::standardNameFromGamutIndex(9), "BT.2020");
    EXPECT_EQ(mon::standardNameFromGamutIndex(1), "Native");
    EXPECT_EQ(mon::standardNameFromGamutIndex(0), "");
    EXPECT_EQ(mon::standardNameFromGammaCode(257), "sRGB");
}

TEST(StandardCodes, HlgSystemGamma) {
    EXPECT_EQ(mon::hlgSystemGammaToIndex(1.2), 2);
    EXPECT_EQ(mon::hlgSystemGammaToIndex(1.0), 0);
    EXPECT_EQ(mon::hlgSystemGammaToIndex(1.5), 5);
    EXPECT_EQ(mon::hlgSystemGammaToIndex(1.25), -1);
    EXPECT_EQ(mon::hlgSystemGammaToIndex(0.0), static_cast<int32_t>(0x80000000u));
    EXPECT_EQ(mon::hlgSystemGammaToIndex(-0.004), static_cast<int32_t>(0x80000000u));
    EXPECT_EQ(mon::hlgSystemGammaToIndex(1e300), -1);
    EXPECT_EQ(mon::hlgSystemGammaFromIndex(static_cast<int32_t>(0x80000000u)), 0.0);
    EXPECT_EQ(mon::hlgSystemGammaFromIndex(3), 1.3);
}

}  // namespace
