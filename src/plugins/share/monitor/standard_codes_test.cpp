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

TEST(StandardCodes, WhitePointFromJson) {
    struct Case {
        char const* json;
        int32_t claritone, code;
    } const cases[] = {
        {R"({"type":"Temperature","value":6500})", -1, 6500},
        {R"({"type":"Temperature","value":"5000"})", -1, 5000},
        {R"({"type":"Native"})", -1, 0x10000000},
        {R"({"type":"Standard","value":"sRGB"})", -1, 0x1000FFD1},
        {R"({"type":"Standard","value":"sRGB"})", 4, 0x1000FFFE},
        {R"({"type":"Standard","value":"HLG"})", -1, 0},
        {R"({"type":"Standard","value":"nothing"})", -1, 0},
        {R"({"type":"User"})", -1, 0x1000FFFD},
        {R"({"type":"user"})", -1, 0},
        {"null", -1, 0},
    };
    for (auto const& c : cases)
        EXPECT_EQ(mon::whitePointFromJson(pocketjson::parse(c.json, pocketjson::ParseOption()), c.claritone), c.code)
            << c.json << " " << c.claritone;
}

TEST(StandardCodes, GammaFromJson) {
    struct Case {
        char const* json;
        int32_t claritone, code;
    } const cases[] = {
        {R"({"type":"Gamma","value":2.2})", -1, 9},
        {R"({"type":"Gamma","value":"2.2"})", -1, 9},
        {R"({"type":"Gamma","value":2.24})", -1, 9},
        {R"({"type":"Gamma","value":2.25})", -1, 10},
        {R"({"type":"Gamma","value":1.4})", -1, 1},
        {R"({"type":"Gamma","value":1e300})", -1, 0},
        {R"({"type":"LStar"})", -1, 240},
        {R"({"type":"Standard","value":"PQ","pqClipping":"Auto"})", -1, 0x8000},
        {R"({"type":"Standard","value":"PQ","pqClipping":1000})", -1, 270},
        {R"({"type":"Standard","value":"PQ"})", -1, 0},
        {R"({"type":"Standard","value":"BT.709"})", -1, 259},
        {R"({"type":"Standard","value":"Native"})", -1, 0},
        {R"({"type":"Standard","value":"BT.709"})", 18, 253},
        {R"({"type":"Other","value":2.2})", -1, 0},
    };
    for (auto const& c : cases)
        EXPECT_EQ(mon::gammaFromJson(pocketjson::parse(c.json, pocketjson::ParseOption()), c.claritone), c.code)
            << c.json << " " << c.claritone;
    // A code and its JSON form meet again.
    for (int32_t code : {1, 9, 239, 240, 256, 264, 268, 272, 273, 0x8000})
        EXPECT_EQ(mon::gammaFromJson(mon::gammaToJson(code, -1), -1), code) << code;
}

TEST(StandardCodes, Gamuts) {
    EXPECT_EQ(text(mon::gamutToJson(1, -1)), R"({"type":"Native"})");
    EXPECT_EQ(text(mon::gamutToJson(3, -1)), R"({"type":"Standard","value":"sRGB"})");
    EXPECT_EQ(text(mon::gamutToJson(12, -1)), R"({"type":"Standard","value":""})");
    EXPECT_TRUE(mon::gamutToJson(255, -1).isNull());
    EXPECT_TRUE(mon::gamutToJson(0, -1).isNull());
    EXPECT_EQ(text(mon::gamutToJson(7, 48)), R"({"type":"Standard","value":"BT.2020"})");
    EXPECT_EQ(text(mon::gamutToJson(7, 34)), R"({"type":"Native"})");
    EXPECT_TRUE(mon::gamutToJson(7, 5).isNull());
    EXPECT_EQ(mon::gamutFromJson(pocketjson::parse(R"({"type":"Native"})", pocketjson::ParseOption())), 1);
    EXPECT_EQ(mon::gamutFromJson(pocketjson::parse(R"({"type":"Standard","value":"DCI"})", pocketjson::ParseOption())), 8);
    EXPECT_EQ(mon::gamutFromJson(pocketjson::parse(R"({"type":"Standard","value":"PQ_1000"})", pocketjson::ParseOption())), 0);
    EXPECT_EQ(mon::gamutFromJson(pocketjson::parse(R"({"type":"User"})", pocketjson::ParseOption())), 0);
}

TEST(StandardCodes, NameLookups) {
    pocketjson::Value pq;
    pq["type"] = "Standard";
    pq["value"] = "PQ";
    pq["pqClipping"] = 4000;
    EXPECT_EQ(mon::gammaStandardName(pq), "PQ_4000");
    pq["type"] = "Gamma";
    EXPECT_EQ(mon::gammaStandardName(pq), "PQ");
    EXPECT_EQ(mon::whiteCodeFromStandardName("D65_CRT"), 0x1000FFDA);
    EXPECT_EQ(mon::whiteCodeFromStandardName("d65"), 0);
    EXPECT_EQ(mon::gamutIndexFromStandardName("User"), 255);
    EXPECT_EQ(mon::gamutIndexFromStandardName("HLG"), 0);
}

TEST(StandardCodes, ContrastRatios) {
    EXPECT_EQ(mon::contrastRatioToCode(500), 1);
    EXPECT_EQ(mon::contrastRatioToCode(1000), 6);
    EXPECT_EQ(mon::contrastRatioToCode(2000), 16);
    EXPECT_EQ(mon::contrastRatioToCode(1050), 0);
    EXPECT_EQ(mon::contrastRatioToCode(400), 0);
    EXPECT_EQ(mon::contrastRatioFromCode(16), 2000u);
    EXPECT_EQ(mon::contrastRatioFromCode(1), 500u);
    EXPECT_EQ(mon::contrastRatioFromCode(0), 0u);
    EXPECT_EQ(mon::contrastRatioFromCode(17), 0u);
}

}  // namespace
