// Monitor_MonitorInfoXML_Apply: every check refuses its document before the
// monitor is written; a valid document writes the schedule form and kind
// code that the monitor's schedule version selects, the standard-mode
// result, the sync-signal mapping and the emulations, and answers the apply
// flows' result.
#include "document_checks.h"
#include "libmmc_self_calibration.h"
#include "monitor/colour_modes.h"
#include "sync_test.h"

namespace {

using namespace sync_test;
using tw7::bridge::Monitor_MonitorInfoXML_Apply;

std::string const kS = monitor_test::kSerial, kP = monitor_test::kProduct;

// Clearing afterwards empties the record of monitor calls, so a later look at the writes does not
// count this set-up.
void setScheduleVersion(int version) {
    monitor_test::setScheduleVersion(kS, kP, version);
    tws_clear_faults();
}

// The policy is pasted in as raw JSON, so it has to be a complete value such as {"type": "None"}.
// The other fields are in the form the document check accepts.
Value information(std::string const& policy) {
    return parse(R"({"id": "TW3240H_83240001", "serial": ")" + kS + R"(", "product": ")" + kP +
                 R"(", "applyingTargets": [], "managementPolicy": )" + policy + "}");
}

// A complete target that passes the document check. A case that needs a faulty one takes a field
// out, so the error can come only from that field.
Value calibrationTarget() {
    return parse(R"({"name": "Cal", "modeName": "Cal", "protection": false, "profileUpdateRule": "Everytime",
        "profilePolicy": {"profileVersion": "4.2", "toneCurve": "LUT", "reflectBlackLevels": false},
        "targetSetting": {"modeType": "Calibration", "brightness": {"type": "Candela", "value": 120},
          "blackLevel": {"type": "Min"}, "whitePoint": {"type": "Temperature", "value": 6500},
          "gamma": {"type": "Gamma", "value": 2.2}, "gamut": {"type": "Native", "clipping": false},
          "calibrationPolicy": "FixedGamma", "optimizeForLimited109": false}})");
}

// Gives the tests a monitor with an empty capability entry and no schedule version, a way to post
// a document, and a filter over the recorded monitor calls.
class ApplyDocument : public SyncWorld {
protected:
    void SetUp() override {
        SyncWorld::SetUp();
        writeCapability(R"({"TW3240H": {}})");
        setScheduleVersion(0);
    }
    // Both documents travel in one request body. The checking document is an empty object unless a
    // test gives one, so most tests only state what is to be applied.
    static Answer post(Value const& applying, Value const& checking = Value(pocketjson::Type::Object)) {
        Value data;
        data["applyingData"] = applying;
        data["checkingData"] = checking;
        return call<Monitor_MonitorInfoXML_Apply>("POST", monitorParams(kS, kP), compact(data));
    }
    // Monitor calls that change something.
    static std::vector<std::string> writes() {
        std::vector<std::string> out;
        // Calls are matched by the start of their function names, so reads such as MmCtrlGet calls
        // are left out. A new kind of writing call has to be added to the list, or the tests for
        // no writes would overlook it.
        for (auto const& c : callSequence())
            for (char const* kind : {"MmCtrlSet", "MmCtrlFSSet", "MmCtrlSave", "MmCtrlEnable", "MmCtrlClear", "MmCtrlExecute"})
                if (c.find(kind) != std::string::npos) {
                    out.push_back(c);
                    // One match is enough; without the break a call that fits two kinds would be
                    // listed twice.
                    break;
                }
        return out;
    }
};

// Each row spoils one document and expects the exact status and message with no write recorded.
// The rows take in the shape of the monitor information, the schedule rules of the different
// versions, the modes and the two optional results.
TEST_F(ApplyDocument, EveryCheckAnswersBeforeAnyWrite) {
    // The smallest document that passes: a policy of type None and an empty list of modes.
    // Whatever a row reports therefore comes from its own change.
    Value const base = [] {
        Value d;
        d["monitorInformation"] = information(R"({"type": "None"})");
        d["modes"] = Value(pocketjson::Type::Array);
        return d;
    }();
    // A copy of its own: erase and push_back change a shared container in place.
    auto with = [&](std::function<void(Value&)> const& change) {
        Value d = parse(compact(base));
        change(d);
        return d;
    };
    // Replaces the whole policy, so a schedule in the row is the only one in the document.
    auto policy = [&](std::string const& p) {
        return with([&](Value& d) { d["monitorInformation"]["managementPolicy"] = parse(p); });
    };
    struct Case {
        char const* what;
        Value document;
        // The schedule version the monitor is given before the post. The rules depend on it:
        // minute 15 is refused on version 1, and on version 2 minute 7 is refused for its step.
        int version;
        int status;
        char const* message;
    } const cases[] = {
        {"no monitorInformation", with([](Value& d) { d.erase("monitorInformation"); }), 0, 500, "Invalid id format."},
        {"id a number", with([](Value& d) { d["monitorInformation"]["id"] = 5; }), 0, 500, "Invalid id format."},
        {"no serial", with([](Value& d) { d["monitorInformation"].erase("serial"); }), 0, 500, "Invalid serial format."},
        {"product null", with([](Value& d) { d["monitorInformation"]["product"] = Value(); }), 0, 500,
         "Invalid product format."},
        {"applyingTargets an object", with([](Value& d) { d["monitorInformation"]["applyingTargets"] = parse("{}"); }),
         0, 500, "Invalid applyingTarget format."},
        {"no managementPolicy", with([](Value& d) { d["monitorInformation"].erase("managementPolicy"); }), 0, 500,
         "Invalid managementPolicy format."},
        {"assetInformation an object", with([](Value& d) { d["monitorInformation"]["assetInformation"] = parse("{}"); }),
         0, 500, "Invalid assetInformation format."},
        {"policy type lower case", policy(R"({"type": "selfCalibration"})"), 0, 500, "Invalid type value."},
        {"self-correction without schedule", policy(R"({"type": "SelfCorrection"})"), 3, 500, "Invalid schedule format."},
        {"half-hour rule of version 1",
         policy(R"({"type": "SelfCalibration", "schedule": {"type": "Daily", "hour": 1, "minute": 15}})"), 1, 500,
         "Invalid minute value."},
        {"week interval of version 1",
         policy(R"({"type": "SelfCalibration", "schedule": {"type": "Weekly", "weekday": "Monday", "hour": 1,
                    "minute": 0}})"), 1, 500, "Invalid intervalWeek format."},
        {"step of version 2",
         policy(R"({"type": "SelfCalibration", "schedule": {"type": "Daily", "hour": 1, "minute": 7}})"), 2, 500,
         "Invalid minute step."},
        {"usage time", policy(R"({"type": "SelfCorrection", "schedule": {"type": "EveryUsageTime", "intervalHour": 75}})"),
         3, 500, "Invalid intervalHour step."},
        {"calibration result null", with([](Value& d) { d["modes"].push_back(parse(R"({"calibrationResult": null})")); }),
         0, 400, "invalid format calibrationResult"},
        {"target without profile policy", with([](Value& d) {
             Value t = calibrationTarget();
             // The target is complete apart from this field, so the check gets as far as the
             // profile policy and names it.
             t.erase("profilePolicy");
             // A null entry is added first and then filled through its index, which turns it into
             // an object.
             d["modes"].push_back(Value());
             d["modes"][0]["target"] = t;
         }), 0, 500, "Invalid profilePolicy format."},
        {"target a string", with([](Value& d) { d["modes"].push_back(parse(R"({"target": "x"})")); }), 0, 500,
         "Invalid name format."},
        {"the first failing mode decides", with([](Value& d) {
             // The first mode is valid, the second has a text as emulation, and the sync-signal
             // settings are wrong as well. The expected message names the emulation, so modes are
             // checked in order and before the sync-signal settings.
             d["modes"].push_back(parse("{}"));
             d["modes"].push_back(parse(R"({"emulation": "x"})"));
             d["syncSignalV2Settings"] = "x";
         }), 0, 400, "invalid format emulation"},
        {"standard-mode result an array", with([](Value& d) { d["standardModeCalibrationResult"] = parse("[]"); }), 0,
         400, "invalid format standardModeCalibrationResult"},
        {"sync-signal settings a number", with([](Value& d) { d["syncSignalV2Settings"] = 5; }), 0, 400,
         "invalid format syncSignalV2Settings"},
    };
    for (auto const& c : cases) {
        // Also empties the call record, so the writes looked at below belong to this row alone.
        setScheduleVersion(c.version);
        Answer const a = post(c.document);
        EXPECT_EQ(a.status, c.status) << c.what;
        // Status 400 goes with BadRequestError and status 500 with InternalError, so the name
        // follows from the status in the table.
        EXPECT_EQ(a.name(), c.status == 400 ? "BadRequestError" : "InternalError") << c.what;
        EXPECT_EQ(a.message(), c.message) << c.what;
        // The first recorded write is printed on failure, which shows which step ran too early.
        EXPECT_TRUE(writes().empty()) << c.what << ": " << (writes().empty() ? "" : writes()[0]);
    }
}

// Calls the document check directly, without a monitor, and widens one document step by step. It
// shows what the check lets through, as a counterpart to the refusals above.
TEST(MonitorInfoDocumentCheck, AcceptedShapes) {
    Value doc;
    doc["monitorInformation"] = information(R"({"type": "None"})");
    EXPECT_NO_THROW(tw7::json::validateMonitorInfoDocument(doc));
    // The stored form keeps no applying targets: a GET answers none.
    doc["monitorInformation"].erase("applyingTargets");
    EXPECT_NO_THROW(tw7::json::validateMonitorInfoDocument(doc));
    doc["modes"] = parse(R"({"x": {"calibrationResult": 5}})");  // not an array: not looked into
    EXPECT_NO_THROW(tw7::json::validateMonitorInfoDocument(doc));
    // Index 99 passes because this check looks only at the document. Whether the monitor has such
    // an emulation is tested later, in the checks made against the monitor.
    doc["modes"] = parse(R"([{}, {"calibrationResult": {}, "emulation": {"lutIndex": 99}}])");
    doc["modes"][0]["target"] = calibrationTarget();
    // Empty objects are enough for both optional results here; an array or a number in their place
    // is refused.
    doc["standardModeCalibrationResult"] = parse("{}");
    doc["syncSignalV2Settings"] = parse("{}");
    EXPECT_NO_THROW(tw7::json::validateMonitorInfoDocument(doc));
}

// Adds what a full apply needs to end with 200 on a monitor with self-calibration, and a way to
// read back the schedule that was stored.
class AppliedSchedule : public ApplyDocument {
protected:
    static MmCtrlSelfCalibrationScheduleV2 schedule() {
        // Starts zeroed, so a field the call does not fill reads as 0.
        MmCtrlSelfCalibrationScheduleV2 record{};
        MmCtrlGetSelfCalibrationScheduleV2(kS.c_str(), kP.c_str(), &record);
        return record;
    }
    static Value policyDocument(std::string const& policy) {
        Value d;
        d["monitorInformation"] = information(policy);
        // The modes have to be complete ones, because these documents are really applied and not
        // just checked.
        d["modes"] = pageModes();
        return d;
    }
    // What the self-calibration apply reads of the first variant.
    void SetUp() override {
        // The base comes first: it builds the simulated monitor that the settings below are stored
        // on, and sets the schedule version to 0. The tests then choose a version of their own.
        ApplyDocument::SetUp();
        setSetting(kS, kP, "selfTargetPairing", {0, 1, 2, 3});
        setSetting(kS, kP, "selfTargetIndex", {0});
        setSetting(kS, kP, "selfTargetEnable", {0});
        setSetting(kS, kP, "calibrationExecutionTime", {0});
        setSetting(kS, kP, "usageTime", {1234, 5});
        setSetting(kS, kP, "selfCalLUTSize", {256});
        setSetting(kS, kP, "selfQCEnable", {0, 0, 0, 0});
        tws_set_supported(kS.c_str(), kP.c_str(), "SelfCalibrationV5", 1);
        tws_set_supported(kS.c_str(), kP.c_str(), "SelfNextSchedule", 1);
        // Drops the calls made while setting up, so the tests see only those of their own posts.
        tws_clear_faults();
    }
};

// Posts one policy for each row and reads the stored record back. The second part shows the two
// other outcomes of a policy: switching a schedule off, and leaving a monitor alone.
TEST_F(AppliedSchedule, FormAndKindCodeByScheduleVersion) {
    struct Case {
        int version;
        char const* policy;
        // In these rows PowerSave is stored as timing 1 and Immediately as 2. The weekly schedule
        // has type 1 on version 1 but 0x21 on version 2, so the code depends on the version as
        // well as on the kind. The usage-time row names no hour or minute and expects 0 for both.
        uint32_t timing, type, hour, minute;
    } const cases[] = {
        {1, R"({"type": "SelfCalibration", "schedule": {"type": "Weekly", "intervalWeek": 2, "weekday": "Friday",
              "hour": 3, "minute": 30, "executeTiming": "PowerSave"}})", 1, 1, 3, 30},
        {2, R"({"type": "SelfCalibration", "schedule": {"type": "Weekly", "weekday": "Friday", "hour": 4,
              "minute": 25, "executeTiming": "Immediately"}})", 2, 0x21, 4, 25},
        {2, R"({"type": "SelfCalibration", "schedule": {"type": "Monthly", "thWeek": 1, "weekday": "Friday",
              "hour": 5, "minute": 0, "executeTiming": "PowerSave"}})", 1, 0x32, 5, 0},
        {3, R"({"type": "SelfCorrection", "schedule": {"type": "EveryUsageTime", "intervalHour": 200,
              "weekday": "Friday", "executeTiming": "PowerSave"}})", 1, 0x1F, 0, 0},
    };
    for (auto const& c : cases) {
        setScheduleVersion(c.version);
        // A self-correction monitor keeps its schedule in the second-form record.
        if (c.version == 3) tws_set_supported(kS.c_str(), kP.c_str(), "SelfCalibrationScheduleV2", 1);
        Answer const a = post(policyDocument(c.policy));
        // Stops here on failure, since the record would still hold the schedule of an earlier row.
        ASSERT_EQ(a.status, 200) << c.policy << compact(a.body);
        MmCtrlSelfCalibrationScheduleV2 const r = schedule();
        EXPECT_EQ(r.timing, c.timing) << c.policy;
        EXPECT_EQ(r.type, c.type) << c.policy;
        EXPECT_EQ(r.hour, c.hour) << c.policy;
        EXPECT_EQ(r.minute, c.minute) << c.policy;
        // Friday in every row, so one fixed value of 5 serves them all.
        EXPECT_EQ(r.dayOfWeek, 5u) << c.policy;
    }

    // A policy the application runs switches the monitor's schedule off...
    setScheduleVersion(2);
    // The daily schedule in this policy is not written to the monitor: the type is neither
    // SelfCalibration nor SelfCorrection, so applyPolicy only disables what is there.
    ASSERT_EQ(post(policyDocument(R"({"type": "TWCalibration", "schedule": {"type": "Daily", "hour": 1,
                                      "minute": 0}})")).status, 200);
    EXPECT_EQ(schedule().timing, 0u);
    // 0x1F was written by the last row of the table, the usage-time schedule, so disabling has
    // changed the timing and kept the type.
    EXPECT_EQ(schedule().type, 0x1Fu);  // the rest of the kept schedule stays
    // ...and leaves a monitor without self-calibration alone.
    setScheduleVersion(0);
    ASSERT_EQ(post(policyDocument(R"({"type": "None"})")).status, 200);
    // With version 0 neither support test in applyPolicy holds, so the schedule is not touched.
    // The record was emptied when the version was set, so older calls cannot show up here.
    EXPECT_TRUE(callsOf({"MmCtrlSetSelfCalibrationScheduleV2"}).empty());
}

// Applies a document with all the optional parts and checks what reached the monitor. The same
// document then serves as the valid base for a table of refusals, which shows that those come from
// the changed part only.
TEST_F(ApplyDocument, ModesResultSyncMappingAndEmulation) {
    char const* s = kS.c_str();
    char const* p = kP.c_str();
    // These functions have to be supported for the matching parts of the document to be applied.
    // The first row of the table below takes one of them away again.
    tws_set_supported(s, p, "SystemChromaticity", 1);
    tws_set_supported(s, p, "SyncSignalV2", 1);
    tws_set_supported(s, p, "MediaEmu", 1);
    setSetting(kS, kP, "systemChromaticity", {0.64, 0.33, 0.3, 0.6, 0.15, 0.06, 0.3127, 0.329});
    // The last of the four entries starts as 1 and is the one the document changes to 3; the
    // others must stay.
    setSetting(kS, kP, "syncSignalV2", {0, 1, 2, 1});
    // A count of 4 makes index 2, used by mode 0, valid, and index 4, used in the table below, the
    // first one past the end.
    setSetting(kS, kP, "mediaEmuCount", {4});
    setSetting(kS, kP, "mediaEmuSelection", {-1, -1});
    setSetting(kS, kP, "mediaEmu1dLut", std::vector<double>(3 * 1022, 0.5));
    setSetting(kS, kP, "mediaEmu3dLutGridCount", {2});
    // Replaces the empty capability entry from the fixture, which says nothing about 3D LUT
    // emulation.
    writeCapability(R"({"TW3240H": {"supports3DLUTEmulation": true}})");
    tw7::monitor::setCurrentMode(kS, kP, 0);  // the current mode is visited last
    tws_clear_faults();

    Value doc;
    doc["monitorInformation"] = information(R"({"type": "None"})");
    doc["standardModeCalibrationResult"] = parse(R"({"measurementData": [
        {"RGB": {"R": 1, "G": 0, "B": 0}, "XYZ": {"X": 6, "Y": 3, "Z": 1}},
        {"RGB": {"R": 0, "G": 1, "B": 0}, "XYZ": {"X": 3, "Y": 6, "Z": 1}},
        {"RGB": {"R": 0, "G": 0, "B": 1}, "XYZ": {"X": 1.5, "Y": 0.5, "Z": 8}},
        {"RGB": {"R": 1, "G": 1, "B": 1}, "XYZ": {"X": 95, "Y": 100, "Z": 105}}]})");
    doc["syncSignalV2Settings"] = parse(R"({"enabled": true, "colorModeMapping": {"PqBt2020": 3}})");
    doc["modes"] = pageModes();
    // Set after the page's modes are in place, because that assignment replaces the whole list.
    // Only mode 0 gets an emulation.
    doc["modes"][0]["emulation"] = parse(R"({"type": "Film", "name": "F", "lutIndex": 2})");
    // Building the document is not part of the test, so the calls counted further down start from
    // here.
    tws_clear_faults();

    Answer const a = post(doc);
    ASSERT_EQ(a.status, 200) << compact(a.body).substr(0, 400);
    // The flows' answer: one entry per mode.
    ASSERT_TRUE(a.value()["modes"].isArray()) << compact(a.value()).substr(0, 300);
    EXPECT_EQ(a.value()["modes"].size(), 4u);
    EXPECT_EQ(a.value()["modes"][2]["status"]["target"].toString(), "new");
    // The standard-mode result's primaries and white.
    std::vector<double> const system = getSetting(kS, kP, "systemChromaticity");
    ASSERT_EQ(system.size(), 8u);
    // Red was measured as X 6, Y 3, Z 1, so its x is 6 / (6 + 3 + 1) = 0.6. The white's x follows
    // the three pairs of primaries at index 6: 95 / (95 + 100 + 105).
    EXPECT_NEAR(system[0], 0.6, 1e-12);
    EXPECT_NEAR(system[6], 95.0 / 300, 1e-12);
    // The sync-signal mapping: PQ BT.2020 now shows mode 3.
    EXPECT_EQ(getSetting(kS, kP, "syncSignalV2"), (std::vector<double>{0, 1, 2, 3}));
    // Mode 0 selects its emulation, the others clear theirs.
    EXPECT_EQ(callsOf({"MmCtrlSetMediaEmuSelection"}).size(), 4u);
    // Mode 0 is the current mode and is visited last, so its index 2 is what remains after the
    // other modes have cleared theirs.
    EXPECT_EQ(getSetting(kS, kP, "mediaEmuSelection", TWS_MODE_MONITOR), (std::vector<double>{2, 2}));
    // Compared as text, so it does not matter whether the answer holds the index as a number or as
    // a string.
    EXPECT_EQ(a.value()["modes"][0]["emulation"]["lutIndex"].toString(), "2");

    // The tests of the later steps refuse the document before the first
    // write: the call book holds no write afterwards.
    struct Case {
        char const* what;
        // A function and not a ready document, because some rows change what the monitor supports
        // as well as what is sent.
        std::function<void(Value&)> change;
        char const* message;
    } const cases[] = {
        {"monitor without sync signal V2", [&](Value&) { tws_set_supported(s, p, "SyncSignalV2", 0); },
         "Connected monitor does not support SyncSignalV2."},
        {"no mapping", [](Value& d) { d["syncSignalV2Settings"] = parse(R"({"enabled": true})"); },
         "syncSignalV2Settings must contain colorModeMapping."},
        {"mapping an array", [](Value& d) { d["syncSignalV2Settings"] = parse(R"({"colorModeMapping": []})"); },
         "colorModeMapping must be object."},
        {"unknown kind", [](Value& d) { d["syncSignalV2Settings"] = parse(R"({"colorModeMapping": {"Nope": 1}})"); },
         "colorModeMapping contains unknown metadata."},
        {"emulation past the count", [](Value& d) { d["modes"][3]["emulation"] = parse(R"({"lutIndex": 4})"); },
         "Invalid lutIndex"},
        {"a mode without a target", [](Value& d) { d["modes"][3] = Value(pocketjson::Type::Object); },
         "type must be 'Standard', 'SyncSignal' or 'Calibration'."},
        {"no maximum candela", [&](Value& d) {
             // The support is switched on only for this row, where the maximum of 0 is then
             // refused.
             tws_set_supported(s, p, "MaxCandela", 1);
             d["standardModeCalibrationResult"]["maxWhite"] = 0;
         }, "maxCandela is invalid."},
        {"negative chromaticity", [](Value& d) {
             d["standardModeCalibrationResult"]["measurementData"][0]["XYZ"] = parse(R"({"X": -6, "Y": 3, "Z": 1})");
         }, "Chromaticity is invalid."},
    };
    for (auto const& c : cases) {
        // A deep copy, so the change of one row does not reach the base document or the next row.
        Value bad = doc.clone();
        c.change(bad);
        // Comes after the change and before the post, so neither the full apply above nor the
        // row's own preparation is in the record.
        tws_clear_faults();
        Answer const refused = post(bad);
        EXPECT_EQ(refused.status, 400) << c.what;
        EXPECT_EQ(refused.message(), c.message) << c.what;
        EXPECT_TRUE(writes().empty()) << c.what << ": " << (writes().empty() ? "" : writes()[0]);
        // Puts back what a row may have switched. Without it the first row would leave sync signal
        // V2 unsupported, and the later rows would meet that message instead of their own.
        tws_set_supported(s, p, "SyncSignalV2", 1);
        tws_set_supported(s, p, "MaxCandela", 0);
    }
}

// Calls prepareModes directly with four modes: a standard one with an almost white patch, a
// calibration made by the application, one made by the monitor itself with a text among its PQR
// values, and one whose target is not an object.
TEST(ApplyPreparation, ModesReadiedForTheFlows) {
    Value applying = parse(R"({"modes": [
        {"target": {"targetSetting": {"modeType": "Standard"}},
         "calibrationResult": {"measurementData": [{"RGB": {"R": 1, "G": 1, "B": 0.999}, "PQR": {"P": 9, "Q": 9, "R": 9}}]}},
        {"target": {"targetSetting": {"modeType": "Calibration"}},
         "calibrationResult": {"basicData": {"executor": {"type": "TW"}}, "measurementData": [
           {"RGB": {"R": 1, "G": 0, "B": 0}, "PQR": {"P": 1, "Q": 1, "R": 1}},
           {"RGB": {"R": 1, "G": 1, "B": 1}, "PQR": {"P": 0.1, "Q": 0.2, "R": 0.3}}]}},
        {"target": {"targetSetting": {"modeType": "Calibration"}},
         "calibrationResult": {"basicData": {"executor": {"type": "Self"}}, "measurementData": [
           {"RGB": {"R": 1, "G": 1, "B": 1}, "PQR": {"P": "0.1", "Q": 0.2, "R": 0.3}}]}},
        {"target": "Calibration"}]})");
    // The latest result lies at the top level of this document, not under a mode; the third mode
    // takes it from there.
    Value checking = parse(R"({"latestTWCalibrationResult": {"kept": true}})");
    Value const check = tw7::sync_adjust_info::prepareModes(applying, checking);

    Value const& modes = applying["modes"];
    EXPECT_FALSE(modes[0].hasKey("targetPQR"));  // B 0.999 is not white
    // The red patch at index 0 is passed over, and the whole white measurement is copied, with its
    // RGB.
    EXPECT_EQ(modes[1]["targetPQR"], modes[1]["calibrationResult"]["measurementData"][1]);
    EXPECT_FALSE(modes[2].hasKey("targetPQR"));  // a text is no number
    // A result of the application's own: the mode's, in both documents.
    EXPECT_EQ(modes[1]["latestTWCalibrationResult"], modes[1]["calibrationResult"]);
    EXPECT_EQ(checking["modes"][1]["latestTWCalibrationResult"], modes[1]["calibrationResult"]);
    // The document had no modes at first. Writing the entry at index 1 created the list, with null
    // in the place before it.
    EXPECT_TRUE(checking["modes"][0].isNull());
    // A result the monitor made itself: the checking document's latest.
    EXPECT_EQ(compact(modes[2]["latestTWCalibrationResult"]), R"({"kept":true})");
    EXPECT_FALSE(checking["modes"][2].hasKey("latestTWCalibrationResult"));
    EXPECT_FALSE(modes[0].hasKey("latestTWCalibrationResult"));

    // One entry per mode: the calibration targets' modes, as readied.
    ASSERT_EQ(check["settings"].size(), 4u);
    EXPECT_TRUE(check["settings"][0].isNull());
    // Equal to the finished mode, so the entry was added after the extra fields had been set.
    EXPECT_EQ(check["settings"][1], modes[1]);
    EXPECT_EQ(check["settings"][2], modes[2]);
    // The target is the text "Calibration" and not an object, so it does not count as a
    // calibration target.
    EXPECT_TRUE(check["settings"][3].isNull());
    EXPECT_FALSE(check.hasKey("standardModeCalibrationresult"));
    // The key was not in the document that was parsed: the lookup inside prepareModes added it.
    EXPECT_TRUE(applying.hasKey("standardModeCalibrationResult"));

    // The standard-mode result goes to the request unless it is empty.
    struct Case {
        char const* result;
        bool handed;
    } const cases[] = {{"{}", false}, {"[]", false}, {R"("")", false}, {R"({"a": 1})", true}, {R"("x")", true}};
    // Empty values of three types are held back, while a text that is not empty is handed on like
    // an object. The rule is emptiness, not type.
    for (auto const& c : cases) {
        Value doc = parse(std::string(R"({"standardModeCalibrationResult": )") + c.result + "}");
        Value none;
        Value const request = tw7::sync_adjust_info::prepareModes(doc, none);
        EXPECT_EQ(request.hasKey("standardModeCalibrationresult"), c.handed) << c.result;
        // These documents have no list of modes, so prepareModes returns before it adds any
        // settings.
        EXPECT_FALSE(request.hasKey("settings")) << c.result;
    }
}

// What a GET answers is applied as it stands, to the monitor it came from.
TEST_F(ApplyDocument, TheDocumentAGetAnswers) {
    setSlots(kS, kP, 16384, 5);
    setSetting(kS, kP, "systemChromaticity", {0.64, 0.33, 0.3, 0.6, 0.15, 0.06, 0.3127, 0.329});
    tws_set_supported(kS.c_str(), kP.c_str(), "SystemChromaticity", 1);
    Value page = document();
    page["modes"] = pageModes();
    // Stores the page first, so that the GET below has a document to answer.
    Answer const stored = call<tw7::bridge::Monitor_MonitorInfoXML>("PUT", monitorParams(kS, kP), compact(page));
    ASSERT_EQ(stored.status, 200) << compact(stored.body);
    Answer const read = call<tw7::bridge::Monitor_MonitorInfoXML>("GET", monitorParams(kS, kP));
    ASSERT_TRUE(read.value().isObject()) << compact(read.body);
    // The answer has no standard-mode result, so the apply skips that step.
    EXPECT_FALSE(read.value().hasKey("standardModeCalibrationResult"));
    // Posted unchanged and with an empty checking document, so a field in the GET answer that the
    // checks did not accept would show up here.
    Answer const applied = post(read.value());
    ASSERT_EQ(applied.status, 200) << compact(applied.body).substr(0, 400);
    EXPECT_EQ(applied.value()["modes"].size(), 4u);
}

}  // namespace
