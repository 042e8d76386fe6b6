/*
 * Tests the candela map lookup, the conversions built on it and the luminance range, using a
 * simulated monitor, a capability document written per test and a real data store reached through
 * the bridge library. The library is loaded and the store's folder created once for the suite,
 * because the store stays open between tests. Each test recreates the store's model and the
 * capability document and removes them again, so entities added by one test cannot reach the next.
 * The expected numbers mostly come from the "Uniformity" map that SetUp writes.
 */
#include "monitor/candela_map.h"

#include <dlfcn.h>

#include "bridgehelper/bridge_helper.h"
#include "monitor/monitor_capability.h"
#include "capability_test.h"
#include "monitor_test.h"
#include "runtime/decrypt.h"
#include "runtime/dynamic_library.h"
#include "twsim/twsim_correlation.h"

namespace {

using namespace monitor_test;
namespace mon = tw7::monitor;

std::string text(pocketjson::Value const& v) { return v.serialize(pocketjson::SerializeOption()); }

// The capability document of a temporary plug-ins folder, and the data store
// of a temporary folder through the data-store bridge the plug-in loads.
class CandelaMaps : public MonitorWorld {
protected:
    static void SetUpTestSuite() {
        MonitorWorld::SetUpTestSuite();
        store_ = new twtest::TempDir;
        std::string const library = std::string(TW_TEST_LIB_DIR) + "/libtreacle_x64.so";
        // Loads into the shared instance that getCandelaMap itself looks functions up in, so
        // entities added here are the ones it finds.
        ASSERT_TRUE(tw7::BridgeLibrary::shared().load(tw7::Path(library)));
        // The store keeps process-wide objects for good; kept mapped at exit,
        // the leak scan still sees them.
        ASSERT_NE(dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE), nullptr);
    }
    static void TearDownTestSuite() {
        // The shell closes the data store before the library goes.
        if (auto const tearDown = tw7::BridgeLibrary::shared().function<void (*)()>("TearDown")) tearDown();
        // The folder object goes only after the store that works in it has been told to close.
        delete store_;
        store_ = nullptr;
        MonitorWorld::TearDownTestSuite();
    }

    void SetUp() override {
        MonitorWorld::SetUp();
        pocketjson::Value settings = pocketjson::parse(
            R"({"autoBackup":{"enable":false,"disableBackupAtOpen":false,"outputDirectory":"","maxOutputCount":1}})",
            pocketjson::ParseOption());
        settings["path"] = store_->path();
        pocketjson::Value put;
        put["method"] = "PUT";
        // The three PUT calls depend on one another: the database gets its folder, then the file
        // is made in it, then the model in that file. A failure stops SetUp at the step that
        // caused it.
        pocketjson::Value const answer = tw7::BridgeLibrary::shared().call("Database", put, {}, {}, settings);
        ASSERT_EQ(answer["statuscode"].toInt(0), 200) << text(answer);
        pocketjson::Value model;
        model["file"] = "db.0";
        pocketjson::Value const file = tw7::BridgeLibrary::shared().call("DatabaseFile", put, model, {}, {});
        ASSERT_EQ(file["statuscode"].toInt(0), 200) << text(file);
        model["model"] = "CandelaMap";
        pocketjson::Value const created = tw7::BridgeLibrary::shared().call("DatabaseModel", put, model, {}, {});
        ASSERT_EQ(created["statuscode"].toInt(0), 200) << text(created);
        // The EVN priority outlives a world load: none, so "Uniformity".
        ASSERT_EQ(tws_set_evn_priority(kClaritoneSerial.c_str(), kClaritoneProduct.c_str(), 0, 1), 0);
        setSetting(kClaritoneSerial, kClaritoneProduct, "systemChromaticity",
                   {0.64, 0.33, 0.30, 0.60, 0.15, 0.06, 0.3127, 0.3290});
        tws_clear_faults();
        // The "Uniformity" samples are out of order and hold one candela as text, so sorting and
        // number conversion are both exercised. The second product's map is an object instead of
        // an array, which must count as having no samples.
        writeCapability(R"({"TW2133C": {"candelaMap": {
            "Uniformity": [{"ratio": 1.0, "candela": 1.0}, {"ratio": 0.0, "candela": 0.1}, {"ratio": 0.5, "candela": "0.4"}],
            "Brightness": [{"ratio": 0.0, "candela": 0.0}, {"ratio": 1.0, "candela": 1.0}]}},
            "TW2740X": {"candelaMap": {"Uniformity": {"ratio": 1}}}})");
    }
    void TearDown() override {
        // The data store stays open between tests: its entities go with the model.
        pocketjson::Value del, model;
        del["method"] = "DELETE";
        model["file"] = "db.0";
        model["model"] = "CandelaMap";
        tw7::BridgeLibrary::shared().call("DatabaseModel", del, model, {}, {});
        // Points the capability lookup away from this test's folder before that folder goes with
        // the fixture.
        mon::resetMonitorCapabilityForTesting(tw7::Path());
        MonitorWorld::TearDown();
    }

    // The qualification is needed: inside the class the plain name finds this one-argument member,
    // which hides the namespace's function.
    void writeCapability(std::string const& document) { monitor_test::writeCapability(plugins_.path(), document); }
    static void addEntity(std::string const& entity) {
        using Add = uint32_t (*)(char const*, char const*, char const*);
        auto const add = tw7::BridgeLibrary::shared().function<Add>("DatabaseEntityAdd");
        ASSERT_NE(add, nullptr);
        // The add call returns only an identifier. Its outcome is known once the stored answer has
        // been read.
        BridgeResult const r = tw7::readBridgeResult(add("db.0", "CandelaMap", entity.c_str()));
        ASSERT_EQ(r.statusCode, 200);
    }

    // A fresh folder for each test, unlike the store's.
    twtest::TempDir plugins_;
    static inline twtest::TempDir* store_ = nullptr;  // the data store opens its folder once
};

TEST_F(CandelaMaps, StoredAnswers) {
    uint32_t const id = BridgeHelperCreatePromiseID();
    // The trailing text after the JSON must not spoil the parse. The error also carries an extra
    // key, which should end up in the detail value.
    BridgeHelperSetResponse(id, 404, R"({"error": {"name": "X", "message": "Y", "code": 1}, "value": [1]} tail)");
    BridgeResult const r = tw7::readBridgeResult(id);
    EXPECT_EQ(r.statusCode, 404);
    EXPECT_EQ(r.error.name, "X");
    EXPECT_EQ(r.error.message, "Y");
    EXPECT_EQ(text(r.error.value), R"({"code":1})");
    EXPECT_EQ(text(r.value), "[1]");
    BridgeResult const gone = tw7::readBridgeResult(id);  // read once, then removed
    EXPECT_EQ(gone.statusCode, 500);
    EXPECT_TRUE(gone.value.isNull());
}

TEST_F(CandelaMaps, InterpolatesLinearly) {
    std::vector<double> const ys = {0, 10, 30}, xs = {0, 1, 2};
    EXPECT_EQ(mon::interpolateLinear({}, {}, 3), 0);
    EXPECT_EQ(mon::interpolateLinear(ys, xs, -1), 0);
    // Halfway through the first step, 0 to 10, is 5. The next line is halfway from 10 to 30, which
    // is 20.
    EXPECT_EQ(mon::interpolateLinear(ys, xs, 0.5), 5);
    EXPECT_EQ(mon::interpolateLinear(ys, xs, 1.5), 20);
    EXPECT_EQ(mon::interpolateLinear(ys, xs, 9), 30);
    // Equal samples enclosing the value: no division by their zero width.
    std::vector<double> const steps = {0, 10, 20, 30}, flat = {0, 1, 1, 2};
    // An x of 1 already ends the step from 0 to 1, giving 10, so the 20 at the same x is not used.
    // At 1.5 the last step runs from 20 to 30 and gives 25.
    EXPECT_EQ(mon::interpolateLinear(steps, flat, 1), 10);
    EXPECT_EQ(mon::interpolateLinear(steps, flat, 1.5), 25);
    // x is not above the first sample, so the first y is returned.
    EXPECT_EQ(mon::interpolateLinear({5, 7}, {1, 1}, 1), 5);
}

TEST_F(CandelaMaps, CapabilityMapsSortedByRatio) {
    mon::CandelaMap const map = mon::getCandelaMap(kClaritoneSerial, kClaritoneProduct);
    ASSERT_EQ(map.size(), 3u);
    EXPECT_EQ(map[0], (std::pair{0.0, 0.1}));
    // The candela here was written as the text "0.4".
    EXPECT_EQ(map[1], (std::pair{0.5, 0.4}));
    EXPECT_EQ(map[2], (std::pair{1.0, 1.0}));
    // Any priority other than 1 selects the "Brightness" map, which has two samples. SetUp puts
    // the priority back for the next test.
    ASSERT_EQ(tws_set_evn_priority(kClaritoneSerial.c_str(), kClaritoneProduct.c_str(), 1, 2), 0);
    EXPECT_EQ(mon::getCandelaMap(kClaritoneSerial, kClaritoneProduct).size(), 2u);  // the "Brightness" map

    // No map anywhere, or one that is no array.
    for (std::string const& product : {kProduct, kDefaultProduct}) {
        auto const f = failure([&] { mon::getCandelaMap(kSerial, product); });
        ASSERT_TRUE(f) << product;
        EXPECT_EQ(f->name, "MonitorMmError");
        EXPECT_EQ(f->reason, "Cannot get candela map");
        EXPECT_EQ(f->code, 0x80000000);
    }
}

TEST_F(CandelaMaps, StoredEntitiesComeFirst) {
    // Added first but for the other priority, so it must be passed over.
    addEntity(R"({"product": "TW2133C", "serial": "52133001", "evnPriority": "Brightness",
                  "candelaMap": [{"ratio": 0.2, "candela": 0.9}]})");
    addEntity(R"({"product": "TW2133C", "serial": "52133001", "evnPriority": "Uniformity",
                  "candelaMap": [{"ratio": 0.3, "candela": 0.7}, {"ratio": 0.1, "candela": 0.2}]})");
    // A second match for the same monitor and priority. Its single sample must not appear, as the
    // search stops at the first match.
    addEntity(R"({"product": "TW2133C", "serial": "52133001", "evnPriority": "Uniformity",
                  "candelaMap": [{"ratio": 0.9, "candela": 0.9}]})");
    mon::CandelaMap const map = mon::getCandelaMap(kClaritoneSerial, kClaritoneProduct);
    ASSERT_EQ(map.size(), 2u);
    // Stored samples are sorted as well: they were added with 0.3 ahead of 0.1.
    EXPECT_EQ(map[0], (std::pair{0.1, 0.2}));
    EXPECT_EQ(map[1], (std::pair{0.3, 0.7}));
}

TEST_F(CandelaMaps, MatchWithoutMapFallsBackToTheCapability) {
    // The first match decides even though its map is null. The result is the capability's three
    // samples and not the one sample of the entity after it.
    addEntity(R"({"product": "TW2133C", "serial": "52133001", "evnPriority": "Uniformity", "candelaMap": null})");
    addEntity(R"({"product": "TW2133C", "serial": "52133001", "evnPriority": "Uniformity",
                  "candelaMap": [{"ratio": 0.9, "candela": 0.9}]})");
    EXPECT_EQ(mon::getCandelaMap(kClaritoneSerial, kClaritoneProduct).size(), 3u);
}

TEST_F(CandelaMaps, ConvertsBetweenCandelaAndPercent) {
    double const white = mon::getWhiteLuminance(kClaritoneSerial, kClaritoneProduct);
    // Identity matrix: the system white's Y, the panel's full white at the top step.
    double top[3] = {}, black[3] = {};
    setSetting(kClaritoneSerial, kClaritoneProduct, "brightness", {255});
    ASSERT_EQ(tws_model_xyz(kClaritoneSerial.c_str(), kClaritoneProduct.c_str(), 1, 1, 1, top), 0);
    ASSERT_EQ(tws_model_xyz(kClaritoneSerial.c_str(), kClaritoneProduct.c_str(), 0, 0, 0, black), 0);
    EXPECT_GT(white, 100);
    // The computed white has no black offset, so the panel's black is taken off its measured white
    // before comparing. The tolerance is relative because the white's size depends on the panel.
    EXPECT_NEAR(white, top[1] - black[1], white * 1e-6);
    // Half the colour matrix halves the white.
    setSetting(kClaritoneSerial, kClaritoneProduct, "colorMatrix", {0.5, 0, 0, 0, 0.5, 0, 0, 0, 0.5});
    double const half = mon::getWhiteLuminance(kClaritoneSerial, kClaritoneProduct);
    EXPECT_NEAR(half, white / 2, 1e-9);

    // 50 percent hits the sample (0.5, 0.4) exactly. 75 percent is halfway from 0.4 to 1.0, which
    // is 0.7. Both scale with the halved white, since the colour matrix is still in effect.
    EXPECT_NEAR(mon::percentToCandela(kClaritoneSerial, kClaritoneProduct, 50), half * 0.4, 1e-9);
    EXPECT_NEAR(mon::percentToCandela(kClaritoneSerial, kClaritoneProduct, 75), half * 0.7, 1e-9);
    EXPECT_NEAR(mon::candelaToPercent(kClaritoneSerial, kClaritoneProduct, half * 0.4), 50, 1e-9);
    // The lowest sample is 0.1 of white at ratio 0, so 0.05 is held at 0 percent.
    EXPECT_NEAR(mon::candelaToPercent(kClaritoneSerial, kClaritoneProduct, half * 0.05), 0, 1e-9);   // below the map
    EXPECT_NEAR(mon::candelaToPercent(kClaritoneSerial, kClaritoneProduct, half * 2.0), 100, 1e-9);  // beyond it

    tws_inject("MmCtrlGetAsicMatrix32", kFailed, 1);
    auto const f = failure([] { mon::getWhiteLuminance(kClaritoneSerial, kClaritoneProduct); });
    ASSERT_TRUE(f);
    EXPECT_EQ(f->name, "MonitorMmError");
    // The matrix read is checked with an empty reason, and the error then reports having none.
    EXPECT_FALSE(f->hasReason);
}

TEST_F(CandelaMaps, SupportAndRanges) {
    EXPECT_TRUE(mon::supportsCandelaMap(kClaritoneProduct));
    EXPECT_FALSE(mon::supportsCandelaMap(kProduct));
    EXPECT_TRUE(mon::supportsCandela(kSerial, kProduct));  // takes cd/m2 itself
    EXPECT_TRUE(mon::supportsCandela(kClaritoneSerial, kClaritoneProduct));
    // Neither way applies: the monitor does not take cd/m2 and the product has no capability
    // entry.
    EXPECT_FALSE(mon::supportsCandela(kDefaultSerial + "x", "TW9999Z"));

    // The value -1 is no luminance a query would give, so finding it afterwards shows that the
    // output was left alone.
    double high = -1, low = -1;
    EXPECT_EQ(mon::getCandelaRange(kClaritoneSerial, kClaritoneProduct, &high, &low), 0);
    EXPECT_EQ(high, 350.0);
    EXPECT_EQ(low, 50.0);
    high = low = -1;
    EXPECT_EQ(mon::getCandelaRange("none", "TW9999Z", &high, &low), kFailed);
    EXPECT_EQ(high, -1);

    ASSERT_EQ(mon::getCandelaRange(kSerial, kProduct, &high, &low), 0);
    EXPECT_GT(high, low);
    // This status is negative but counts as success, so it is passed on to the caller. The null
    // minimum checks that an output may be omitted.
    tws_inject("MmCtrlGetCandelaParam", int64_t(static_cast<int32_t>(0x80000006u)), 1);
    EXPECT_EQ(mon::getCandelaRange(kSerial, kProduct, &high, nullptr), static_cast<int32_t>(0x80000006u));
    tws_inject("MmCtrlGetCandelaParam", kFailed, 1);
    high = -1;
    EXPECT_EQ(mon::getCandelaRange(kSerial, kProduct, &high, &low), kFailed);
    EXPECT_EQ(high, -1);

    // The on-screen HDR list gives the maximum.
    ASSERT_EQ(tws_set_supported(kSerial.c_str(), kProduct.c_str(), "CandelaOSDRangeHDR", 1), 0);
    // The list is announced but still empty, and a count of 0 is a failure and not a fall back to
    // the plain maximum.
    auto const noList = mon::getCandelaRange(kSerial, kProduct, &high, &low);
    EXPECT_EQ(noList, kFailed);
    setSetting(kSerial, kProduct, "candelaOSDRangeHDR", {400, 600, 1000});
    EXPECT_EQ(mon::getCandelaRange(kSerial, kProduct, &high, &low), 0);
    // The maximum is the last entry of the list, so the list is expected in ascending order.
    EXPECT_EQ(high, 1000.0);
}

}  // namespace
