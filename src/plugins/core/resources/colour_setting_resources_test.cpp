// The colour-setting resources against the share's world: both monitor
// generations read back what was written, write the codes the page's values
// stand for, and refuse bad data before any write.
#include "resources/colour_setting_resources.h"

#include <gtest/gtest.h>

#include "core_test.h"
#include "monitor/monitor_queries.h"
#include "monitor/monitor_test.h"

namespace {

using core_test::Answer;
using core_test::parse;
using namespace monitor_test;
namespace bridge = tw7::bridge;

// Sends one request for resource R with the monitor named in the parameters and the data as JSON
// text; these resources take no query.
template <class R>
Answer on(std::string const& serial, std::string const& product, char const* method, std::string const& data = "") {
    return core_test::request<R>(method, core_test::monitorParams(serial, product), "", data);
}

class ColourSettings : public MonitorWorld {
protected:
    void SetUp() override {
        // Comes first, because the lines below change the world that it sets up.
        MonitorWorld::SetUp();
        // The Claritone variant with colour-temperature and gamma codes.
        for (char const* feature : {"ColorTemperatureIndex", "GammaIndex"})
            tws_set_supported(kClaritoneSerial.c_str(), kClaritoneProduct.c_str(), feature, 1);
        setSetting(kClaritoneSerial, kClaritoneProduct, "colorTemperature", {6500});
        setSetting(kClaritoneSerial, kClaritoneProduct, "gammaIndex", {9});
    }
};

// A number is written as it stands, while a name is turned into a code of its own. Each case
// writes, checks the argument of the monitor call, and then reads the value back through GET.
TEST_F(ColourSettings, WhitePointWritesTheCodeOfEachValueAndReadsItBack) {
    struct Case {
        std::string serial, product, data;
        char const* code;  // the written colour-temperature code, "" for no write
        char const* readBack;
    };
    // The cases with a read-back cover both directions of the translation: "sRGB" goes out as
    // 268500945 and has to come back as "sRGB". The case with nullptr checks the write alone.
    std::vector<Case> const cases = {
        {kSerial, kProduct, "5000", "5000", "5000"},
        {kSerial, kProduct, "\"sRGB\"", "268500945", "\"sRGB\""},
        {kSerial, kProduct, "\"Native\"", "268435456", "\"Native\""},
        {kClaritoneSerial, kClaritoneProduct, "\"Native\"", "268435456", "\"Native\""},
        // An older monitor takes any standard as its preset's white.
        {kClaritoneSerial, kClaritoneProduct, "\"D65\"", "268500990", nullptr},
        {kClaritoneSerial, kClaritoneProduct, "6500", "6500", "6500"},
    };
    for (Case const& c : cases) {
        // Clears the recorded calls, so that the arguments found below belong to this case and not
        // to the one before.
        tws_clear_faults();
        Answer const put = on<bridge::Monitor_WhitePoint>(c.serial, c.product, "PUT", c.data);
        ASSERT_EQ(put.status, 200) << c.data << " " << put.message;
        EXPECT_TRUE(put.value.isNull());
        // The arguments are compared as one JSON text. The code stands in it without quotes, since
        // it is passed as a number.
        EXPECT_EQ(lastArgs("MmCtrlSetColorTemperatureIndex"), "[\"" + c.serial + "\",\"" + c.product + "\"," + c.code + "]")
            << c.data;
        if (!c.readBack) continue;
        Answer const get = on<bridge::Monitor_WhitePoint>(c.serial, c.product, "GET");
        EXPECT_EQ(get.status, 200) << get.message;
        EXPECT_EQ(core_test::text(get.value), c.readBack) << c.data;
    }
    EXPECT_EQ(on<bridge::Monitor_WhitePoint>(kSerial, kProduct, "GET").uri, "/tw7/Monitors/TW3240H/83240001/WhitePoint");
}

TEST_F(ColourSettings, GammaAndGamutWriteTheirCodesOnBothGenerations) {
    struct Case {
        std::string serial, product;
        bool gamma;  // else gamut
        std::string data;
        char const* function;
        char const* code;
        char const* readBack;
    };
    // Codes differ between the generations: "sRGB" gamma is 257 on the newer monitor and 253 on
    // the older one. 2.2 reads back as 2.2000000000000002 because the text is written with 17
    // significant digits and 2.2 has no exact binary form; 1.8 happens to come out short.
    std::vector<Case> const cases = {
        {kSerial, kProduct, true, "2.2", "MmCtrlSetGammaIndex", "9", "2.2000000000000002"},
        {kSerial, kProduct, true, "\"sRGB\"", "MmCtrlSetGammaIndex", "257", "\"sRGB\""},
        {kClaritoneSerial, kClaritoneProduct, true, "1.8", "MmCtrlSetGammaIndex", "5", "1.8"},
        {kClaritoneSerial, kClaritoneProduct, true, "\"sRGB\"", "MmCtrlSetGammaIndex", "253", nullptr},
        {kSerial, kProduct, false, "\"sRGB\"", "MmCtrlSetGamutIndex", "3", "\"sRGB\""},
        {kSerial, kProduct, false, "\"Native\"", "MmCtrlSetGamutIndex", "1", "\"Native\""},
    };
    for (Case const& c : cases) {
        tws_clear_faults();
        Answer const put = c.gamma ? on<bridge::Monitor_Gamma>(c.serial, c.product, "PUT", c.data)
                                   : on<bridge::Monitor_Gamut>(c.serial, c.product, "PUT", c.data);
        ASSERT_EQ(put.status, 200) << c.data << " " << put.message;
        EXPECT_EQ(lastArgs(c.function), "[\"" + c.serial + "\",\"" + c.product + "\"," + c.code + "]") << c.data;
        if (!c.readBack) continue;
        Answer const get = c.gamma ? on<bridge::Monitor_Gamma>(c.serial, c.product, "GET")
                                   : on<bridge::Monitor_Gamut>(c.serial, c.product, "GET");
        EXPECT_EQ(core_test::text(get.value), c.readBack) << c.data;
    }
    // Without gamut indexes a gamut write is no write at all.
    tws_clear_faults();
    // "PQ_1000" is refused as an invalid gamut index on the newer monitor, as the next test shows.
    // Here the missing function ends the request first, so the answer is 200.
    EXPECT_EQ(on<bridge::Monitor_Gamut>(kClaritoneSerial, kClaritoneProduct, "PUT", "\"PQ_1000\"").status, 200);
    EXPECT_EQ(tws_call_count("MmCtrlSetGamutIndex"), 0u);
}

// Two kinds of refusal are told apart. A JSON type the resource does not take is 400; a value of
// the right type for which the monitor layer has no code is 500. Neither may reach a function that
// writes.
TEST_F(ColourSettings, BadDataIsRefusedBeforeAnyWrite) {
    struct Case {
        int which;  // 0 white point, 1 gamma, 2 gamut, 3 custom contrast, 4 XYZ format
        char const* data;
        int status;
        char const* message;
    };
    // A JSON null is listed for white point and gamma because it reaches the resources as the text
    // "null", which would otherwise count as a string there.
    std::vector<Case> const cases = {
        {0, "true", 400, "data type is invalid."},
        {0, "null", 400, "data type is invalid."},
        {0, "[1]", 400, "data type is invalid."},
        {0, "0", 500, "Invalid color temperature index."},
        {0, "\"Unknown\"", 500, "Invalid color temperature index."},
        {1, "{}", 400, "data type is invalid."},
        {1, "null", 400, "data type is invalid."},
        {1, "1.3", 500, "Invalid gamma index."},
        {1, "\"Unknown\"", 500, "Invalid gamma index."},
        {2, "3", 400, "data type is invalid."},
        {2, "\"PQ_1000\"", 500, "Invalid gamut index."},
        {2, "\"D65\"", 500, "Invalid gamut index."},
        {3, "\"on\"", 400, "data type is invalid."},
        {4, "\"off\"", 400, "data supports only 'Off'."},
        {4, "\"OFF\"", 400, "data supports only 'Off'."},
    };
    // Both functions are switched on so that the refusals come from the data. Without support, a
    // custom contrast write is accepted silently.
    tws_set_supported(kSerial.c_str(), kProduct.c_str(), "CustomContrastRatio", 1);
    tws_set_supported(kSerial.c_str(), kProduct.c_str(), "XYZFormat", 1);
    for (Case const& c : cases) {
        tws_clear_faults();
        Answer answer;
        switch (c.which) {
        case 0: answer = on<bridge::Monitor_WhitePoint>(kSerial, kProduct, "PUT", c.data); break;
        case 1: answer = on<bridge::Monitor_Gamma>(kSerial, kProduct, "PUT", c.data); break;
        case 2: answer = on<bridge::Monitor_Gamut>(kSerial, kProduct, "PUT", c.data); break;
        case 3: answer = on<bridge::Monitor_CustomContrast>(kSerial, kProduct, "PUT", c.data); break;
        default: answer = on<bridge::Monitor_XYZFormat>(kSerial, kProduct, "PUT", c.data); break;
        }
        EXPECT_EQ(answer.status, c.status) << c.data;
        EXPECT_EQ(answer.message, c.message) << c.data;
        // Looks at the start of each call's name: reads are allowed before a refusal, calls
        // beginning with MmCtrlSet are not.
        for (std::string const& call : callSequence())
            EXPECT_EQ(call.rfind("MmCtrlSet", 0), std::string::npos) << c.data << " wrote " << call;
    }
}

TEST_F(ColourSettings, WhitePointGainsWriteOnlyTheGains) {
    Answer const put = on<bridge::Monitor_WhitePoint>(kSerial, kProduct, "PUT", R"({"red": 1, "green": 0.5, "blue": 0})");
    ASSERT_EQ(put.status, 200) << put.message;
    EXPECT_EQ(tws_call_count("MmCtrlSetColorTemperatureIndex"), 0u);
    // Gains from 0 to 1 are scaled to 0 to 1023 and rounded: 0.5 gives 511.5 and is written as
    // 512. The colour-temperature code stays untouched.
    EXPECT_EQ(getSetting(kSerial, kProduct, "gain"), (std::vector<double>{1023, 512, 0}));
}

TEST_F(ColourSettings, CustomContrastFollowsTheRatioTable) {
    char const* s = kSerial.c_str();
    char const* p = kProduct.c_str();
    // Without the function: null, and writes are accepted silently.
    EXPECT_TRUE(on<bridge::Monitor_CustomContrast>(kSerial, kProduct, "GET").value.isNull());
    EXPECT_EQ(on<bridge::Monitor_CustomContrast>(kSerial, kProduct, "PUT", R"({"enable": true})").status, 200);
    EXPECT_EQ(tws_call_count("MmCtrlSetCustomContrastRatio"), 0u);

    tws_set_supported(s, p, "CustomContrastRatio", 1);
    struct Case {
        char const* data;
        int status;
        char const* readBack;  // or the message
    };
    // Text is accepted for both members, and "700" reads back as a number. The ratio counts only
    // when the contrast is enabled: 550 is not in the table, yet it passes with enable false and
    // is refused with enable true.
    std::vector<Case> const cases = {
        {R"({"enable": true, "contrastRatio": 2000})", 200, R"({"contrastRatio":2000,"enable":true})"},
        {R"({"enable": "true", "contrastRatio": "700"})", 200, R"({"contrastRatio":700,"enable":true})"},
        {R"({"enable": false, "contrastRatio": 550})", 200, R"({"enable":false})"},
        {R"({"enable": true, "contrastRatio": 550})", 500, "Invalid custom contrast ratio value."},
    };
    for (Case const& c : cases) {
        tws_clear_faults();
        Answer const put = on<bridge::Monitor_CustomContrast>(kSerial, kProduct, "PUT", c.data);
        EXPECT_EQ(put.status, c.status) << c.data;
        // For a refused case the readBack column holds the message, and the setting must not have
        // been written at all.
        if (c.status != 200) {
            EXPECT_EQ(put.message, c.readBack);
            EXPECT_EQ(tws_call_count("MmCtrlSetCustomContrastRatio"), 0u);
            continue;
        }
        EXPECT_EQ(core_test::text(on<bridge::Monitor_CustomContrast>(kSerial, kProduct, "GET").value), c.readBack);
    }
    // A code outside the table reads as enabled with ratio 0.
    setSetting(kSerial, kProduct, "customContrastRatio", {17});
    EXPECT_EQ(core_test::text(on<bridge::Monitor_CustomContrast>(kSerial, kProduct, "GET").value),
              R"({"contrastRatio":0,"enable":true})");
}

TEST_F(ColourSettings, XyzFormatIsSwitchedOffWhereTheMonitorHasIt) {
    // Support is not switched on yet, so "Off" is accepted and no call is made.
    EXPECT_EQ(on<bridge::Monitor_XYZFormat>(kSerial, kProduct, "PUT", "\"Off\"").status, 200);
    EXPECT_EQ(tws_call_count("MmCtrlSetXYZFormat"), 0u);
    tws_set_supported(kSerial.c_str(), kProduct.c_str(), "XYZFormat", 1);
    setSetting(kSerial, kProduct, "xyzFormat", {1});
    EXPECT_TRUE(tw7::monitor::getXyzFormat(kSerial, kProduct));
    // The word is sent without quotes, so it is no valid JSON; it reaches the resource as plain
    // text and counts like the quoted form.
    EXPECT_EQ(on<bridge::Monitor_XYZFormat>(kSerial, kProduct, "PUT", "Off").status, 200);
    EXPECT_FALSE(tw7::monitor::getXyzFormat(kSerial, kProduct));
}

TEST_F(ColourSettings, GamutWarningIsReadFromTheSelectionAndSwitchedOff) {
    char const* s = kSerial.c_str();
    char const* p = kProduct.c_str();
    setSetting(kSerial, kProduct, "mediaEmuSelection", {5, 129});
    // The default passed to toBool is the opposite of the expected value, so an answer without a
    // boolean fails the check instead of passing by accident.
    EXPECT_EQ(on<bridge::Monitor_GamutWarning>(kSerial, kProduct, "GET").value.toBool(true), false);  // unsupported
    tws_set_supported(s, p, "REC709GamutWarningForREC2020", 1);
    EXPECT_EQ(on<bridge::Monitor_GamutWarning>(kSerial, kProduct, "GET").value.toBool(false), true);
    tws_inject("MmCtrlGetMediaEmuSelection", 0x80000000LL, 1);
    // A selection that cannot be read counts as no warning: GET answers false and not an error.
    EXPECT_EQ(on<bridge::Monitor_GamutWarning>(kSerial, kProduct, "GET").value.toBool(true), false);

    tws_clear_faults();
    ASSERT_EQ(on<bridge::Monitor_GamutWarning>(kSerial, kProduct, "PUT").status, 200);
    // The order matters to this check: the selection is cleared first, the gamut index follows,
    // and the save comes last so that it covers both.
    EXPECT_EQ(callsOf({"MmCtrlSetMediaEmuSelection", "MmCtrlSetGamutIndex", "MmCtrlSave"}),
              (std::vector<std::string>{"MmCtrlSetMediaEmuSelection", "MmCtrlSetGamutIndex", "MmCtrlSave"}));
    // The pair of -1 is the cleared selection, from which the next GET reads the warning as off.
    EXPECT_EQ(getSetting(kSerial, kProduct, "mediaEmuSelection"), (std::vector<double>{-1, -1}));
    EXPECT_EQ(getSetting(kSerial, kProduct, "gamutIndex"), (std::vector<double>{9}));
    EXPECT_EQ(on<bridge::Monitor_GamutWarning>(kSerial, kProduct, "GET").value.toBool(true), false);
    // Off already: nothing is written.
    tws_clear_faults();
    ASSERT_EQ(on<bridge::Monitor_GamutWarning>(kSerial, kProduct, "PUT").status, 200);
    // The save belongs to the change, so a PUT that finds the warning off already makes none.
    EXPECT_EQ(tws_call_count("MmCtrlSave"), 0u);
}

TEST_F(ColourSettings, AvailabilityListsWhatTheMonitorOffers) {
    Answer const modern = on<bridge::Monitor_ColorAvailability>(kSerial, kProduct, "GET");
    ASSERT_EQ(modern.status, 200) << modern.message;
    // Checks just the shape: the three choices are objects, and the list of white points sits in
    // the member "value".
    for (char const* key : {"whitePoint", "gamma", "gamut"}) EXPECT_TRUE(modern.value[key].isObject()) << key;
    EXPECT_TRUE(modern.value["whitePoint"]["value"].isArray());
    EXPECT_TRUE(modern.value["supportsGainAdjust"].toBool(false));
    // An older monitor adjusts its gains in some Claritone modes only.
    for (auto const& [claritone, gains] : std::vector<std::pair<double, bool>>{{22, true}, {4, false}, {3, true}}) {
        setSetting(kClaritoneSerial, kClaritoneProduct, "claritone", {claritone});
        Answer const older = on<bridge::Monitor_ColorAvailability>(kClaritoneSerial, kClaritoneProduct, "GET");
        ASSERT_EQ(older.status, 200) << older.message;
        EXPECT_EQ(older.value["supportsGainAdjust"].toBool(!gains), gains) << claritone;
    }
}

TEST(SetMemberOfEach, TurnsParallelListsIntoObjects) {
    // Starts as null, which the first call turns into an array of two objects.
    pocketjson::Value target;
    tw7::json::setMemberOfEach(target, "name", parse(R"(["A", "B"])"));
    EXPECT_EQ(core_test::text(target), R"([{"name":"A"},{"name":"B"}])");
    // The second list goes into the objects that exist already, so the names stay beside the new
    // flags.
    tw7::json::setMemberOfEach(target, "enable", parse("[true, false]"));
    EXPECT_EQ(core_test::text(target), R"([{"enable":true,"name":"A"},{"enable":false,"name":"B"}])");
    // 7 is no array, so the call changes nothing and target keeps its two entries.
    tw7::json::setMemberOfEach(target, "x", parse("7"));
    EXPECT_EQ(target.size(), 2u);
}

}  // namespace
