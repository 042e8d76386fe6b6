// The colour-mode resources against the share's world: the list, the filter
// of the current mode, its selection, name, enable flag (one skip row for
// every input port) and type, and the target mode held between requests.
#include "resources/colour_mode_resources.h"

#include <gtest/gtest.h>

#include "core_test.h"
#include "monitor/monitor_test.h"
#include "monitor/target_modes.h"

namespace {

using core_test::Answer;
using core_test::parse;
using core_test::text;
using namespace monitor_test;
namespace bridge = tw7::bridge;

// Sends one request for resource R through the framework, with the monitor named in the
// parameters. Data and query are JSON texts, and an empty one stands for none.
template <class R>
Answer on(std::string const& serial, std::string const& product, char const* method, std::string const& data = "",
          std::string const& query = "") {
    return core_test::request<R>(method, core_test::monitorParams(serial, product), query, data);
}

class ColourModes : public MonitorWorld {};

TEST_F(ColourModes, ListNamesEveryModeAndTheCurrentOne) {
    Answer const modern = on<bridge::Monitor_ColorModes>(kSerial, kProduct, "GET");
    ASSERT_EQ(modern.status, 200) << modern.message;
    EXPECT_EQ(modern.uri, "/tw7/Monitors/TW3240H/83240001/ColorModes");
    pocketjson::Value const& modes = modern.value["colorModes"];
    ASSERT_EQ(modes.size(), 4u);
    // Members appear in alphabetical order in the text, whatever order the handler set them in, so
    // expected strings have to be sorted as well.
    EXPECT_EQ(text(modes[1]),
              R"({"active":true,"enable":true,"index":1,"name":"HDR PQ","supportedTypes":["Standard","Calibration","SyncSignal"],"type":"SyncSignal"})");
    EXPECT_EQ(modes[2]["type"].toString(), "Calibration");
    // The current mode is a full copy of its list entry, index and supported types included, so
    // the two texts are equal.
    EXPECT_EQ(text(modern.value["current"]), text(modes[0]));

    Answer const older = on<bridge::Monitor_ColorModes>(kClaritoneSerial, kClaritoneProduct, "GET");
    ASSERT_EQ(older.status, 200) << older.message;
    pocketjson::Value const& claritones = older.value["colorModes"];
    ASSERT_EQ(claritones.size(), 5u);
    // On this older monitor a mode has a single supported type, where the modern one offers three
    // for the same request.
    EXPECT_EQ(text(claritones[3]["supportedTypes"]), R"(["Calibration"])");
    EXPECT_EQ(claritones[3]["type"].toString(), "Calibration");
    EXPECT_EQ(text(claritones[0]["supportedTypes"]), R"(["Standard"])");
    EXPECT_FALSE(claritones[1]["enable"].toBool(true));
    // Mode 1 is disabled, as checked just above, and is still the current one: the enable flag
    // does not decide what can be current.
    EXPECT_EQ(older.value["current"]["index"].toInt(-1), 1);

    // Flavours the monitor lists for a mode, others left out.
    setSetting(kSerial, kProduct, "supportedFlavors", {2, 7, 1}, 3);
    // The monitor's codes 2, 7 and 1 come out as Calibration and Standard: its order is kept, and
    // 7, which has no name here, is dropped.
    EXPECT_EQ(text(on<bridge::Monitor_ColorModes>(kSerial, kProduct, "GET").value["colorModes"][3]["supportedTypes"]),
              R"(["Calibration","Standard"])");
}

TEST_F(ColourModes, MonitorWithoutModesListsNone) {
    // With the mode count failing, no list comes back. The answer is still 200 with both members
    // null, rather than an error.
    tws_inject("MmCtrlGetModeCount", -3, 100);
    Answer const answer = on<bridge::Monitor_ColorModes>(kSerial, kProduct, "GET");
    ASSERT_EQ(answer.status, 200) << answer.message;
    EXPECT_EQ(text(answer.value), R"({"colorModes":null,"current":null})");
}

TEST_F(ColourModes, CurrentModeFilter) {
    struct Case {
        char const* filter;
        char const* answer;
    };
    // The order of the words does not matter. A space after the comma becomes part of the word, so
    // " index" is not found; a filter of unknown words alone leaves the value null; an empty
    // filter gives all five members.
    std::vector<Case> const cases = {
        {"type,index", R"({"index":0,"type":"Standard"})"},
        {"type, index", R"({"type":"Standard"})"},
        {"bogus", "null"},
        {"supportedTypes", R"({"supportedTypes":["Standard","Calibration","SyncSignal"]})"},
        {"", R"({"enable":true,"index":0,"name":"Standard","supportedTypes":["Standard","Calibration","SyncSignal"],"type":"Standard"})"},
    };
    for (Case const& c : cases) {
        pocketjson::Value query;
        query["filter"] = c.filter;
        Answer const answer = on<bridge::Monitor_ColorModes_Current>(kSerial, kProduct, "GET", "", text(query));
        EXPECT_EQ(text(answer.value), c.answer) << c.filter;
    }
    // A request without a query behaves like one with an empty filter.
    EXPECT_EQ(on<bridge::Monitor_ColorModes_Current>(kSerial, kProduct, "GET").value.size(), 5u);
}

TEST_F(ColourModes, CurrentModeIsSelectedRenamedAndRetyped) {
    auto current = [] { return on<bridge::Monitor_ColorModes_Current>(kSerial, kProduct, "GET").value; };
    struct Case {
        char const* data;
        int index;
    };
    // The cases run in order on one monitor, so each starts from the mode the last one left. 2.6
    // is rounded to 3, -1 reads as 0, and the text "2" is ignored, which leaves the 0 from before.
    for (Case const& c : std::vector<Case>{{R"({"index": 2.6})", 3}, {R"({"index": -1})", 0}, {R"({"index": "2"})", 0},
                                           {R"({"index": 2})", 2}}) {
        ASSERT_EQ(on<bridge::Monitor_ColorModes_Current>(kSerial, kProduct, "PUT", c.data).status, 200) << c.data;
        EXPECT_EQ(current()["index"].toInt(-1), c.index) << c.data;
    }
    // No index is sent, so the name goes to mode 2, the one the loop selected last.
    ASSERT_EQ(on<bridge::Monitor_ColorModes_Current>(kSerial, kProduct, "PUT", R"({"name": "Photo 2"})").status, 200);
    EXPECT_EQ(current()["name"].toString(), "Photo 2");

    ASSERT_EQ(on<bridge::Monitor_ColorModes_Current>(kSerial, kProduct, "PUT", R"({"type": "Standard"})").status, 200);
    EXPECT_EQ(current()["type"].toString(), "Standard");
    tws_clear_faults();
    // The same type again is accepted without a write. The counts were cleared just before, so the
    // earlier change does not show up in them.
    ASSERT_EQ(on<bridge::Monitor_ColorModes_Current>(kSerial, kProduct, "PUT", R"({"type": "Standard"})").status, 200);
    EXPECT_EQ(tws_call_count("MmCtrlSetFlavor"), 0u);
    // Type names are case-sensitive, and a text that is none of the three is 400.
    Answer const bad = on<bridge::Monitor_ColorModes_Current>(kSerial, kProduct, "PUT", R"({"type": "standard"})");
    EXPECT_EQ(bad.status, 400);
    EXPECT_EQ(bad.message, "type must be 'Standard', 'SyncSignal' or 'Calibration'.");
    // A valid type name is refused as well where the monitor cannot change types, with a message
    // of its own.
    Answer const older =
        on<bridge::Monitor_ColorModes_Current>(kClaritoneSerial, kClaritoneProduct, "PUT", R"({"type": "Standard"})");
    EXPECT_EQ(older.status, 400);
    EXPECT_EQ(older.message, "Mode type is not supported.");
}

TEST_F(ColourModes, EnableWritesOneSkipRowForEveryPort) {
    auto put = [](char const* data) {
        return on<bridge::Monitor_ColorModes_Current>(kSerial, kProduct, "PUT", data).status;
    };
    // Selected before the counts are cleared, so that the calls of this change stay out of the
    // checks below.
    ASSERT_EQ(put(R"({"index": 1})"), 200);
    tws_clear_faults();
    ASSERT_EQ(put(R"({"enable": "false"})"), 200);  // only a JSON boolean counts
    ASSERT_EQ(put(R"({"enable": true})"), 200);     // already enabled
    EXPECT_EQ(tws_call_count("MmCtrlSetModeSkipAll"), 0u);

    ASSERT_EQ(put(R"({"enable": false})"), 200);
    // Twelve numbers are three rows of the monitor's four modes. The 1 in second place of each row
    // marks mode 1 as skipped, so one write disables it for all rows.
    EXPECT_EQ(getSetting(kSerial, kProduct, "modeSkipAll", TWS_MODE_MONITOR),
              (std::vector<double>{0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0}));
    EXPECT_FALSE(on<bridge::Monitor_ColorModes_Current>(kSerial, kProduct, "GET").value["enable"].toBool(true));
    ASSERT_EQ(put(R"({"enable": true})"), 200);
    // Enabling the mode again clears its place in all three rows, not just in one.
    EXPECT_EQ(getSetting(kSerial, kProduct, "modeSkipAll", TWS_MODE_MONITOR), std::vector<double>(12, 0));

    // The current mode outside the list.
    tws_inject("MmCtrlGetCurrentMode", 0, 0);
    // Mode 9 lies outside the list of four, so there is no place in a skip row for it and the
    // request is 400.
    setSetting(kSerial, kProduct, "mode", {9});
    Answer const outside = on<bridge::Monitor_ColorModes_Current>(kSerial, kProduct, "PUT", R"({"enable": false})");
    EXPECT_EQ(outside.status, 400);
    EXPECT_EQ(outside.message, "Invalid color mode index.");
}

TEST_F(ColourModes, TargetModeIsHeldUntilReleasedAndLeavesTheMonitorAsBefore) {
    char const* s = kSerial.c_str();
    char const* p = kProduct.c_str();
    // The checks below compare with the depth found here instead of a fixed number, so they hold
    // whatever depth the world starts with.
    int32_t const depth = tws_critical_section_depth(s, p);
    int32_t const selection = tws_target_selection(s, p);
    ASSERT_EQ(selection, -1);

    ASSERT_EQ(on<bridge::Monitor_TargetModes>(kSerial, kProduct, "PUT", R"({"index": 2})").status, 200);
    EXPECT_EQ(tws_critical_section_depth(s, p), depth + 1);
    EXPECT_EQ(tws_target_selection(s, p), 2);
    EXPECT_TRUE(tw7::monitor::holdsTargetMode(kSerial, kProduct));
    // A second hold first undoes the one it replaces.
    ASSERT_EQ(on<bridge::Monitor_TargetModes>(kSerial, kProduct, "PUT", R"({"index": 3})").status, 200);
    // Still one level deeper, not two: the first hold left its critical section before the second
    // entered its own. Otherwise a single DELETE could not bring the depth back.
    EXPECT_EQ(tws_critical_section_depth(s, p), depth + 1);
    EXPECT_EQ(tws_target_selection(s, p), 3);

    Answer const release = on<bridge::Monitor_TargetModes>(kSerial, kProduct, "DELETE");
    ASSERT_EQ(release.status, 200) << release.message;
    EXPECT_EQ(release.uri, "/tw7/Monitors/TW3240H/83240001/TargetModes");
    EXPECT_EQ(tws_critical_section_depth(s, p), depth);
    EXPECT_EQ(tws_target_selection(s, p), selection);
    EXPECT_FALSE(tw7::monitor::holdsTargetMode(kSerial, kProduct));

    // Releasing without a hold touches nothing.
    tws_clear_faults();
    ASSERT_EQ(on<bridge::Monitor_TargetModes>(kSerial, kProduct, "DELETE").status, 200);
    // The one call is the question whether the monitor has target selection. A DELETE without a
    // hold neither leaves a critical section nor touches the selection.
    EXPECT_EQ(callSequence(), std::vector<std::string>{"MmCtrlSupportedTargetSelection"});
    // The index 4294967295 selects nothing; the critical section is still taken.
    ASSERT_EQ(on<bridge::Monitor_TargetModes>(kSerial, kProduct, "PUT", R"({"index": 4294967295})").status, 200);
    // 4294967295 has the same 32 bits as -1, the value the selection shows when no target is
    // chosen. The hold itself is real, so the depth rises and a DELETE is needed as usual.
    EXPECT_EQ(tws_target_selection(s, p), -1);
    EXPECT_EQ(tws_critical_section_depth(s, p), depth + 1);
    ASSERT_EQ(on<bridge::Monitor_TargetModes>(kSerial, kProduct, "DELETE").status, 200);
    EXPECT_EQ(tws_critical_section_depth(s, p), depth);
    // No number, no hold.
    ASSERT_EQ(on<bridge::Monitor_TargetModes>(kSerial, kProduct, "PUT", R"({"index": "2"})").status, 200);
    EXPECT_FALSE(tw7::monitor::holdsTargetMode(kSerial, kProduct));
}

// Replacing a hold means undoing the old one first. When that undo fails the new mode is not taken
// and the old hold stays on record, so a later DELETE can still finish the job.
TEST_F(ColourModes, AReplacedHoldStaysUntilItsUndoSucceeds) {
    char const* s = kSerial.c_str();
    char const* p = kProduct.c_str();
    int32_t const depth = tws_critical_section_depth(s, p);
    ASSERT_EQ(on<bridge::Monitor_TargetModes>(kSerial, kProduct, "PUT", R"({"index": 2})").status, 200);
    // Makes the exit from the critical section fail once; the DELETE further down then gets
    // through.
    tws_inject("MmCtrlExitCriticalSection", 0x80000000LL, 1);
    Answer const failed = on<bridge::Monitor_TargetModes>(kSerial, kProduct, "PUT", R"({"index": 3})");
    EXPECT_EQ(failed.status, 500);
    EXPECT_EQ(failed.errorValue["reason"].toString(""), "Release critical section.");
    EXPECT_TRUE(tw7::monitor::holdsTargetMode(kSerial, kProduct));
    // The failed exit left the monitor inside its critical section, which is why the hold must not
    // be forgotten here.
    EXPECT_EQ(tws_critical_section_depth(s, p), depth + 1);
    // The release finishes the undo: the monitor leaves its critical section.
    ASSERT_EQ(on<bridge::Monitor_TargetModes>(kSerial, kProduct, "DELETE").status, 200);
    EXPECT_EQ(tws_critical_section_depth(s, p), depth);
    EXPECT_EQ(tws_target_selection(s, p), -1);
    EXPECT_FALSE(tw7::monitor::holdsTargetMode(kSerial, kProduct));
}

// The critical section is entered before the target mode is set, so a failure of the second step
// leaves the first in force. The hold is kept in spite of the error answer, and DELETE undoes what
// was done.
TEST_F(ColourModes, FailedHoldStaysForTheReleaseToUndo) {
    char const* s = kSerial.c_str();
    char const* p = kProduct.c_str();
    int32_t const depth = tws_critical_section_depth(s, p);
    tws_inject("MmCtrlSetTargetSelectionMode", 0x80000000LL, 1);
    Answer const failed = on<bridge::Monitor_TargetModes>(kSerial, kProduct, "PUT", R"({"index": 1})");
    EXPECT_EQ(failed.status, 500);
    EXPECT_EQ(failed.name, "MonitorMmError");
    // The request failed with 500, yet the depth has risen by one: the page has to send DELETE
    // after a failed PUT too.
    EXPECT_EQ(tws_critical_section_depth(s, p), depth + 1);
    ASSERT_EQ(on<bridge::Monitor_TargetModes>(kSerial, kProduct, "DELETE").status, 200);
    EXPECT_EQ(tws_critical_section_depth(s, p), depth);
    EXPECT_EQ(tws_target_selection(s, p), -1);
}

TEST_F(ColourModes, WithoutTargetSelectionTheModeIsSelected) {
    ASSERT_EQ(on<bridge::Monitor_TargetModes>(kClaritoneSerial, kClaritoneProduct, "PUT", R"({"index": 3})").status, 200);
    // Index 3 is translated to the monitor's own Claritone code, here 29; index 0 below becomes 5.
    EXPECT_EQ(getSetting(kClaritoneSerial, kClaritoneProduct, "claritone", TWS_MODE_MONITOR), std::vector<double>{29});
    // There is no hold to release on this monitor, so DELETE carries the index of the mode to
    // return to and selects it like a PUT.
    ASSERT_EQ(on<bridge::Monitor_TargetModes>(kClaritoneSerial, kClaritoneProduct, "DELETE", R"({"index": 0})").status,
              200);
    EXPECT_EQ(getSetting(kClaritoneSerial, kClaritoneProduct, "claritone", TWS_MODE_MONITOR), std::vector<double>{5});
    EXPECT_FALSE(tw7::monitor::holdsTargetMode(kClaritoneSerial, kClaritoneProduct));
}

}  // namespace
