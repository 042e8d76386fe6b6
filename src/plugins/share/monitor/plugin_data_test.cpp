// The capability and standard-values documents the build ships into the
// plug-ins folder (<build>/plugin-data), read as the plug-ins read them.
#include <gtest/gtest.h>

#include <set>

#include "monitor/candela_map.h"
#include "monitor/monitor_capability.h"
#include "monitor/monitor_test.h"
#include "monitor/standard_codes.h"
#include "monitor/standard_values.h"
#include "monitor/target_setting.h"
#include "twsim/world.hpp"

namespace {

namespace mon = tw7::monitor;

// Points the capability and standard-values lookups at the shipped documents for the length of
// each test. Both folders are set through static or free functions and outlive the fixture, so
// they have to be put back afterwards.
class ShippedData : public monitor_test::MonitorWorld {
protected:
    void SetUp() override {
        MonitorWorld::SetUp();
        mon::resetMonitorCapabilityForTesting(tw7::Path(TW_TEST_PLUGIN_DATA));
        tw7::StandardValues::setFolderForTesting(tw7::Path(TW_TEST_PLUGIN_DATA));
    }
    // Undoes SetUp in reverse, resetting both folders before the base class takes its world down,
    // so that later tests in the same process don't read the shipped data.
    void TearDown() override {
        mon::resetMonitorCapabilityForTesting(tw7::Path());
        tw7::StandardValues::setFolderForTesting(tw7::Path());
        MonitorWorld::TearDown();
    }
};

// Gathers the product names from both the default world and the tests' own world; the set drops
// names that occur in both.
std::set<std::string> worldProducts() {
    std::set<std::string> products;
    for (std::string const& text : {tws::World::defaultWorldText(), monitor_test::worldText()}) {
        pocketjson::Value const world = pocketjson::parse(text, pocketjson::ParseOption());
        for (size_t i = 0; i < world["monitors"].size(); ++i)
            products.insert(world["monitors"][i]["product"].toString(""));
    }
    return products;
}

TEST_F(ShippedData, CapabilityCoversTheWorldsProducts) {
    std::set<std::string> const products = worldProducts();
    // Without this check an empty set would skip the loop and let the test pass having looked at
    // nothing.
    ASSERT_FALSE(products.empty());
    for (std::string const& product : products) {
        pocketjson::Value const entry = mon::getProductCapability(product);
        ASSERT_TRUE(entry.isObject()) << product;
        for (char const* flag : {"supportsGamutEmulation", "supportsCalibrationModeClipping", "supportsHDR",
                                 "supports3DLUTEmulation"})
            EXPECT_TRUE(entry[flag].isBool()) << product << " " << flag;
        // A candela map is optional, but a product that has one must have it for both priorities.
        if (!entry.hasKey("candelaMap")) continue;
        // Maps run over the whole ratio range, rising, within full white.
        for (char const* priority : {"Uniformity", "Brightness"}) {
            pocketjson::Value const& map = entry["candelaMap"][priority];
            // Has to stop the test, because map.size() - 1 below would wrap round for an empty
            // map.
            ASSERT_GE(map.size(), 2u) << product << " " << priority;
            EXPECT_EQ(map[0]["ratio"].toDouble(-1), 0.0);
            EXPECT_EQ(map[map.size() - 1]["ratio"].toDouble(-1), 1.0);
            for (size_t i = 1; i < map.size(); ++i) {
                // Strict growth in both columns keeps the map reversible: each luminance belongs
                // to a single ratio.
                EXPECT_GT(map[i]["ratio"].toDouble(0), map[i - 1]["ratio"].toDouble(0));
                EXPECT_GT(map[i]["candela"].toDouble(0), map[i - 1]["candela"].toDouble(0));
                // The fallback of 2 makes an entry without a candela value fail the upper limit.
                EXPECT_LE(map[i]["candela"].toDouble(2), 1.0);
            }
        }
    }
    // The percent-only monitor converts through its map; the HDR one switches chromaticities.
    EXPECT_TRUE(mon::getProductCapability(monitor_test::kClaritoneProduct).hasKey("candelaMap"));
    EXPECT_TRUE(mon::hasChromaUpLuminance(mon::getProductCapability(monitor_test::kProduct)));
}

// The percent monitor's map fits its simulated panel: a luminance asked for
// in cd/m2 is what the screen then shows.
TEST_F(ShippedData, CandelaMapFitsThePercentMonitor) {
    using namespace monitor_test;
    setSetting(kClaritoneSerial, kClaritoneProduct, "systemChromaticity",
               {0.64, 0.33, 0.30, 0.60, 0.15, 0.06, 0.3127, 0.3290});
    double const top = mon::getWhiteLuminance(kClaritoneSerial, kClaritoneProduct);
    // Three points, low, middle and near the top, are scaled from the monitor's own white
    // luminance so that they stay within its reach.
    for (double candela : {0.2 * top, 0.5 * top, 0.9 * top}) {
        pocketjson::Value setting;
        setting["brightness"]["type"] = "Candela";
        setting["brightness"]["value"] = candela;
        mon::setTargetSetting(kClaritoneSerial, kClaritoneProduct, setting);
        double white[3] = {}, black[3] = {};
        ASSERT_EQ(tws_model_xyz(kClaritoneSerial.c_str(), kClaritoneProduct.c_str(), 1, 1, 1, white), 0);
        ASSERT_EQ(tws_model_xyz(kClaritoneSerial.c_str(), kClaritoneProduct.c_str(), 0, 0, 0, black), 0);
        // Compares the Y component of white less that of black with the request, allowing one per
        // cent of the requested value.
        EXPECT_NEAR(white[1] - black[1], candela, candela * 0.01);
    }
}

TEST_F(ShippedData, StandardValuesDescribeTheNamedStandards) {
    tw7::StandardValues& values = tw7::StandardValues::instance();
    for (auto const& [name, codes] : mon::standardColorSpaceTable()) {
        // Native, User and D65_CRT name the monitor's own values; PQ_Auto follows the signal.
        if (name == "Native" || name == "User" || name == "D65_CRT" || name == "PQ_Auto") continue;
        // The code table and the shipped document must agree both ways: a nonzero code needs a
        // value, and a zero code must not have one.
        EXPECT_EQ(values.hasWhitePoint(name), codes.whiteCode != 0) << name;
        EXPECT_EQ(values.hasGamma(name), codes.gammaCode != 0) << name;
        EXPECT_EQ(values.hasGamut(name), codes.gamutIndex != 0) << name;
        for (size_t size : {256u, 1024u}) {
            // The curve is requested before the code is looked at, so names without a gamma go
            // through this call as well, at both table sizes.
            pocketjson::Value const curve = values.createGammaLut(name, size);
            if (codes.gammaCode == 0) continue;
            ASSERT_EQ(curve.size(), size) << name;
            EXPECT_EQ(curve[0].toDouble(-1), 0.0) << name;
            EXPECT_EQ(curve[size - 1].toDouble(-1), 1.0) << name;
            // Equal neighbours are allowed because a clipped curve stays flat at full white after
            // its peak.
            for (size_t i = 1; i < size; ++i) ASSERT_GE(curve[i].toDouble(0), curve[i - 1].toDouble(0)) << name;
        }
    }
    // Published values.
    colour const white = mon::getStandardWhitePoint("D50");
    // These fixed numbers check the shipped values themselves, where the loop above only checks
    // that they exist and have the right shape.
    EXPECT_DOUBLE_EQ(white.x, 0.3457);
    EXPECT_DOUBLE_EQ(white.y, 0.3585);
    mon::PrimaryColours const bt2020 = mon::getStandardSystemChromaticity("BT.2020");
    EXPECT_DOUBLE_EQ(bt2020.red.x, 0.708);
    EXPECT_DOUBLE_EQ(bt2020.blue.y, 0.046);
    EXPECT_DOUBLE_EQ(values.getGammaValue("BT.1886"), 2.4);
    // The BT.709 curve: linear below 0.081 of the signal.
    EXPECT_NEAR(values.createGammaLut("BT.709", 1024)[20].toDouble(0), 20.0 / 1023 / 4.5, 1e-6);
    // A PQ curve clipped at 1000 cd/m2 reaches full white at that signal (about 0.75).
    pocketjson::Value const pq = values.createGammaLut("PQ_1000", 1024);
    // Entry 740 is a signal of about 0.723 and entry 780 about 0.762, one on each side of the
    // clipping point.
    EXPECT_LT(pq[740].toDouble(0), 1.0);
    EXPECT_EQ(pq[780].toDouble(0), 1.0);
}

}  // namespace
