// MonitorConfiguration PUT on monitors with and without target selection and
// the mode interface: the order of the modes, what each mode gets, the
// policy, key lock, EVN and sync-signal steps, and the monitor left as it
// was found (target selection, critical section, current mode) after success
// and after a failure part-way.
#include <algorithm>

#include "libmmc_correlation.h"
#include "mcei_test.h"
#include "monitor/colour_modes.h"
#include "monitor/json_values.h"
#include "twsim/twsim_correlation.h"

namespace {

using namespace mcei_test;
using tw7::bridge::MonitorConfiguration;
using monitor_test::getSetting;
using monitor_test::setSetting;

std::string const kClaritoneSerial = monitor_test::kClaritoneSerial;
std::string const kClaritoneProduct = monitor_test::kClaritoneProduct;

// Fixture for the PUT tests. SetUp brings the monitor to a known state with the features that
// selfCalibrationDocument() needs, and the helpers send the request and read back what it did.
// Some tests call SetUp again between cases, so it has to stay repeatable within one test.
class Applying : public World {
protected:
    void SetUp() override {
        World::SetUp();
        char const* s = kSerial.c_str();
        char const* p = kProduct.c_str();
        // Tests that need a feature absent turn it off themselves after this loop, so each of them
        // names just the feature it is about.
        for (char const* feature : {"MediaEmu", "SelfCalibration", "SelfCalibrationScheduleV2", "KeyLockSetting"})
            ASSERT_EQ(tws_set_supported(s, p, feature, 1), 0) << feature;
        // The start values differ from the results the tests expect, so a step that did nothing
        // shows up: the emulation {2, 3} has to become {-1, -1}, and entry 0 of the pairing has to
        // change from 0 to 4294967295.
        setSetting(kSerial, kProduct, "mediaEmuSelection", {2, 3});
        setSetting(kSerial, kProduct, "selfQCEnable", std::vector<double>(16, 0));
        setSetting(kSerial, kProduct, "selfTargetPairing", {0, 1, 2, 3});
        ASSERT_EQ(tws_set_evn_priority(s, p, 1, 1), 0);
        // Starting in mode 2 rather than 0 makes the writing order 3, 0, 1, 2 distinguishable from
        // plain index order.
        ASSERT_EQ(MmCtrlSetMode(s, p, 2), 0);
        // Has to come last: the tests count and list the calls made by a request, and the
        // MmCtrlSetMode above would otherwise be among them.
        tws_clear_faults();
    }

    // The monitor is addressed by the request parameters, separately from the "product" inside the
    // document, so the two can be made to disagree.
    static Answer apply(Value const& document, std::string const& serial = kSerial,
                        std::string const& product = kProduct) {
        return request<MonitorConfiguration>(R"({"method":"PUT"})", monitorParams(serial, product), "{}",
                                             text(document));
    }
    // Takes the body as raw text, which lets a test send an empty body or text that is not JSON.
    static Answer apply(std::string const& document, std::string const& serial = kSerial,
                        std::string const& product = kProduct) {
        return request<MonitorConfiguration>(R"({"method":"PUT"})", monitorParams(serial, product), "{}", document);
    }

    // Reads the names in index order, so element i is mode i whatever order the request wrote them
    // in.
    static std::vector<std::string> names(std::string const& serial = kSerial, std::string const& product = kProduct) {
        std::vector<std::string> out;
        int32_t const count = tw7::monitor::getModeCount(serial, product);
        for (int32_t i = 0; i < count; ++i) out.push_back(tw7::monitor::getModeName(serial, product, i));
        return out;
    }
    static int32_t currentMode(std::string const& serial = kSerial, std::string const& product = kProduct) {
        return tw7::monitor::getCurrentMode(serial, product);
    }
    // The monitor as the request found it: nothing selected, no section held.
    static void expectLeftAsFound(int32_t startMode) {
        // Selection -1 means that no mode is selected, and depth 0 that each entered section was
        // left again. Both are checked on the default monitor only, as is the mode.
        EXPECT_EQ(tws_target_selection(kSerial.c_str(), kProduct.c_str()), -1);
        EXPECT_EQ(tws_critical_section_depth(kSerial.c_str(), kProduct.c_str()), 0);
        EXPECT_EQ(currentMode(), startMode);
    }
    // Builds the sixteen-entry enable set with 1 at the given places: flags({2, 15}) is all zeros
    // except entries 2 and 15. The indices are not checked, so they must lie in 0 to 15.
    static std::vector<double> flags(std::initializer_list<int> set) {
        std::vector<double> out(16, 0);
        for (int i : set) out[static_cast<size_t>(i)] = 1;
        return out;
    }
};

// A document whose policy makes the self-calibration steps run.
Value selfCalibrationDocument() {
    // Starts from the valid document and replaces just the members the later steps read. "Child"
    // and "Brightness" both arrive at the monitor as 2, while the fixture's EVN priority starts at
    // 1.
    Value document = validDocument();
    document["managementPolicy"] =
        json(R"({"type":"SelfCalibration","schedule":{"type":"Daily","hour":3,"minute":30,"executeTiming":"PowerSave"}})");
    document["keyLock"] = "Child";
    document["evnPriority"] = "Brightness";
    return document;
}

// Covers the complete successful request in three parts: the values that reached the monitor, the
// state it is left in, and the exact order of the calls.
TEST_F(Applying, TargetSelectionWritesEveryModeAndThenThePolicy) {
    Value document = selfCalibrationDocument();
    // Mode 0 carries an emulation on purpose. Without it, the {-1, -1} checked below would not
    // show that the document's emulation is passed over.
    document["colorModeSettings"][0ul]["emulation"] = json(profileEmulation());
    document["syncSignalV2Settings"] = json(R"({"enabled":true,"colorModeMapping":{}})");
    Answer const answer = apply(document);
    // An ASSERT, because after a refused request every later check would fail too and hide the
    // real cause.
    ASSERT_EQ(answer.summary(), "200");
    EXPECT_TRUE(answer.value().isNull());

    EXPECT_EQ(names(), (std::vector<std::string>{"Office", "Movie", "Print", "Spare"}));
    // A skip entry is the inverse of "enabled": 1 takes the mode out, so {0, 1, 0, 0} means that
    // mode 1 alone is disabled.
    EXPECT_EQ(getSetting(kSerial, kProduct, "modeSkip"), (std::vector<double>{0, 1, 0, 0}));
    // Standard for the standard target, calibration modes for the others.
    for (auto [mode, flavor] : std::vector<std::pair<int, double>>{{0, 1}, {1, 2}, {2, 2}, {3, 2}})
        EXPECT_EQ(getSetting(kSerial, kProduct, "flavor", mode), std::vector<double>{flavor}) << mode;
    EXPECT_EQ(getSetting(kSerial, kProduct, "gamutIndex", 0), std::vector<double>{3});  // sRGB
    EXPECT_EQ(getSetting(kSerial, kProduct, "gammaIndex", 0), std::vector<double>{9});  // 2.2
    // One save for four modes: it belongs to the standard target, and mode 0 is the one mode that
    // has such a target. ModesFollowTheStartModeWhichComesLast uses the same link to choose the
    // mode that fails.
    EXPECT_EQ(tws_call_count("MmCtrlSave"), 1u);
    EXPECT_EQ(monitor_test::lastArgs("MmCtrlSave"), R"(["83240001","TW3240H",1])");
    // Every written mode loses its emulation; the document's is not applied.
    EXPECT_EQ(tws_call_count("MmCtrlSetMediaEmuSelection"), 4u);
    EXPECT_EQ(getSetting(kSerial, kProduct, "mediaEmuSelection"), (std::vector<double>{-1, -1}));

    // The enabled standard mode sets entry 15; the calibration target mode 2
    // takes part in self calibration; modes 1..3 pair with their targets.
    EXPECT_EQ(getSetting(kSerial, kProduct, "selfQCEnable", TWS_MODE_MONITOR), flags({2, 15}));
    // 4294967295 is the largest unsigned 32-bit value, that is -1 stored unsigned, and marks a
    // mode without a pairing. Standard mode 0 gets it, while modes 1 to 3 hold their own index.
    EXPECT_EQ(getSetting(kSerial, kProduct, "selfTargetPairing"), (std::vector<double>{4294967295.0, 1, 2, 3}));
    // Starts at a value that is not expected, so a getter that wrote nothing could not pass for a
    // correct result. The same goes for the 0 in evn below.
    int32_t lock = -1;
    ASSERT_EQ(MmCtrlGetKeyLockState(kSerial.c_str(), kProduct.c_str(), &lock), 0);
    EXPECT_EQ(lock, 2);
    MmCtrlEVNPriority evn = 0;
    ASSERT_EQ(MmCtrlGetEVNPriority(kSerial.c_str(), kProduct.c_str(), &evn), 0);
    EXPECT_EQ(evn, 2);
    expectLeftAsFound(2);

    // The section is held around the modes only; each mode is selected and
    // unselected around its own writes; the policy steps follow in order.
    std::vector<std::string> const expected = {
        "MmCtrlEnterCriticalSection",
        "MmCtrlSetTargetSelectionMode", "MmCtrlSetModeName", "MmCtrlSetMediaEmuSelection", "MmCtrlSetTargetSelectionMode",
        "MmCtrlSetTargetSelectionMode", "MmCtrlSetModeName", "MmCtrlSetMediaEmuSelection", "MmCtrlSetTargetSelectionMode",
        "MmCtrlSetTargetSelectionMode", "MmCtrlSetModeName", "MmCtrlSetMediaEmuSelection", "MmCtrlSetTargetSelectionMode",
        "MmCtrlSetTargetSelectionMode", "MmCtrlSetModeName", "MmCtrlSetMediaEmuSelection", "MmCtrlSetTargetSelectionMode",
        "MmCtrlExitCriticalSection",
        "MmCtrlSetSelfCalibrationScheduleV2", "MmCtrlSetEnableSelfCalibrationMode", "MmCtrlSetSelfTargetPairing",
        "MmCtrlSetKeyLockState", "MmCtrlSetEVNPriority", "MmCtrlGetSyncSignalV2Settings"};
    // The filter for callsOf is made from the expected list itself. Repeated or reordered calls of
    // these functions therefore break the comparison, while calls of functions not listed, such as
    // those writing the flavor, do not take part. The local variable hides the fixture's names()
    // from here on.
    std::vector<std::string> names(expected);
    // std::unique drops neighbouring duplicates only, so the names have to be sorted first.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    EXPECT_EQ(monitor_test::callsOf(names), expected);
    // The mapping goes to the monitor whatever its sync-signal support says.
    EXPECT_EQ(MmCtrlSupportedSyncSignalV2(kSerial.c_str(), kProduct.c_str()), 0);
}

// Start mode 2 of four: the modes are written 3, 0, 1 and 2. A failure in
// mode X (its save) leaves the modes before it written and the later ones
// untouched, and the monitor as it was found.
TEST_F(Applying, ModesFollowTheStartModeWhichComesLast) {
    // "failing" is the mode whose save fails, and "written" lists the modes that carry their new
    // name afterwards. The failing mode is in its own list because the name is written before the
    // save: with failing 0, modes 3 and 0 are renamed while 1 and 2 keep their old names.
    struct Case {
        unsigned long failing;
        std::vector<int> written;
    } const cases[] = {{3, {3}}, {0, {3, 0}}, {1, {3, 0, 1}}, {2, {3, 0, 1, 2}}};
    // The monitor is not set up again between the cases, so names from earlier rounds are still
    // there. The case number in the name keeps them apart: "Run3-3" left by the first case cannot
    // pass for the "Run0-3" of the second.
    for (auto const& c : cases) {
        Value document = selfCalibrationDocument();
        // Bare entries without targets replace the valid ones, so that the standard target added
        // below is the only one and the injected fault can hit no other mode's save.
        for (unsigned long i = 0; i < 4; ++i) document["colorModeSettings"][i] = json(R"({"enabled":true})");
        for (unsigned long i = 0; i < 4; ++i)
            document["colorModeSettings"][i]["name"] = "Run" + std::to_string(c.failing) + "-" + std::to_string(i);
        document["colorModeSettings"][c.failing]["target"] = json(standardTarget());
        setSetting(kSerial, kProduct, "keyLockState", {1});
        tws_clear_faults();
        tws_inject("MmCtrlSave", monitor_test::kFailed, 1);

        Answer const answer = apply(document);
        EXPECT_EQ(answer.summary(), "500 MonitorMmError: Failed.") << c.failing;
        // The error comes in two parts: the summary carries the library's failure, and "reason"
        // names the step that failed. Checking the reason proves that it was the save and not an
        // earlier write.
        EXPECT_EQ(answer.body["error"]["reason"].toString(""), "Failed to save color.");
        std::vector<std::string> const now = names();
        // Each mode is checked both ways, renamed or untouched. rfind with position 0 can match at
        // the very start only, so it serves as a starts-with test for this round's prefix.
        for (int mode = 0; mode < 4; ++mode) {
            bool const written = std::find(c.written.begin(), c.written.end(), mode) != c.written.end();
            if (written)
                EXPECT_EQ(now[size_t(mode)], "Run" + std::to_string(c.failing) + "-" + std::to_string(mode));
            else
                EXPECT_NE(now[size_t(mode)].rfind("Run" + std::to_string(c.failing), 0), 0u) << mode;
        }
        // The cleanup has to hold wherever the failure falls, from the first mode written (3) to
        // the last (2).
        expectLeftAsFound(2);
        // Nothing after the modes ran.
        EXPECT_EQ(tws_call_count("MmCtrlSetKeyLockState"), 0u);
        EXPECT_EQ(tws_call_count("MmCtrlSetEnableSelfCalibrationMode"), 0u);
    }
}

// Without target selection a mode can be written only while it is the current one, so the request
// switches through the modes. Having the start mode last saves a separate switch back on success;
// a failure needs one.
TEST_F(Applying, WithoutTargetSelectionTheModesAreSwitchedAndTheStartModeComesBack) {
    ASSERT_EQ(tws_set_supported(kSerial.c_str(), kProduct.c_str(), "TargetSelection", 0), 0);
    ASSERT_EQ(MmCtrlSetMode(kSerial.c_str(), kProduct.c_str(), 1), 0);
    // Drops the MmCtrlSetMode call made just above, which would otherwise turn the four switches
    // counted below into five.
    tws_clear_faults();
    ASSERT_EQ(apply(selfCalibrationDocument()).summary(), "200");
    EXPECT_EQ(names(), (std::vector<std::string>{"Office", "Movie", "Print", "Spare"}));
    EXPECT_EQ(tws_call_count("MmCtrlEnterCriticalSection"), 0u);
    EXPECT_EQ(tws_call_count("MmCtrlSetTargetSelectionMode"), 0u);
    // Modes 2, 3, 0, 1, then the start mode is already shown.
    EXPECT_EQ(monitor_test::callsOf({"MmCtrlSetMode"}).size(), 4u);
    // The last switch goes to mode 1 because that mode is written last, not because of an extra
    // restoring call: the count of 4 leaves no room for one.
    EXPECT_EQ(monitor_test::lastArgs("MmCtrlSetMode"), R"(["83240001","TW3240H",1])");
    EXPECT_EQ(currentMode(), 1);

    // A failure part-way: the start mode is selected again.
    tws_clear_faults();
    // Mode 2 is the first one written, so a failing name step finds the monitor already switched
    // away from mode 1. The final MmCtrlSetMode with 1 then comes from the cleanup.
    tws_inject("MmCtrlSetModeName", monitor_test::kFailed, 1);
    Answer const failed = apply(selfCalibrationDocument());
    EXPECT_EQ(failed.summary(), "500 MonitorMmError: Failed.");
    EXPECT_EQ(failed.body["error"]["reason"].toString(""), "Set mode name.");
    EXPECT_EQ(currentMode(), 1);
    EXPECT_EQ(monitor_test::lastArgs("MmCtrlSetMode"), R"(["83240001","TW3240H",1])");
}

// An older monitor addresses its modes by Claritone value, has no mode types
// and no target selection.
TEST_F(Applying, WithoutTheModeInterface) {
    std::string const& s = kClaritoneSerial;
    std::string const& p = kClaritoneProduct;
    // One input with a skip table, so enabled states can be written.
    setSetting(s, p, "modeSkipAll", {0, 0, 0, 0, 0});
    setSetting(s, p, "supportedInputPortCount", {1});
    tws_clear_faults();
    // Start mode 1 gives the writing order 2, 3, 4, 0, 1. The number of switches expected below
    // depends on this start, so it is asserted rather than assumed.
    int32_t const start = currentMode(s, p);
    ASSERT_EQ(start, 1);
    // The document asks for a calibration target, a key lock and an EVN priority although the
    // monitor takes none of them. The request still has to succeed and leave those steps out.
    Value document = json(R"({"product":"TW2133C","colorModeSettings":[{"name":"One","enabled":true},
        {"name":"Two","enabled":true},{"name":"Three","enabled":false,"target":)" + calibrationTarget() + R"(},
        {"name":"Four","enabled":true},{"name":"Five","enabled":true}],
        "managementPolicy":{"type":"None"},"keyLock":"Color","evnPriority":"Brightness"})");
    ASSERT_EQ(apply(document, s, p).summary(), "200");
    EXPECT_EQ(names(s, p), (std::vector<std::string>{"One", "Two", "Three", "Four", "Five"}));
    // "Three" is the one disabled entry, so index 2 alone becomes 1 in the skip table.
    EXPECT_EQ(getSetting(s, p, "claritoneSkip", TWS_MODE_MONITOR), (std::vector<double>{0, 0, 1, 0, 0}));
    EXPECT_EQ(currentMode(s, p), start);
    // Values 28, 29, 30, 5, then 10 (the start): nothing left to restore.
    EXPECT_EQ(monitor_test::callsOf({"MmCtrlSetClaritone"}).size(), 5u);
    // Each of these writes depends on something this monitor lacks. A count of 0 shows that the
    // step was left out, not tried and its error ignored.
    for (char const* absent : {"MmCtrlSetFlavor", "MmCtrlSetKeyLockState", "MmCtrlSetEVNPriority", "MmCtrlSave",
                               "MmCtrlSetSelfCalibrationScheduleV2", "MmCtrlSetMediaEmuSelection"})
        EXPECT_EQ(tws_call_count(absent), 0u) << absent;

}

// On monitors with one usable calibration mode the other two are not
// touched at all.
TEST_F(Applying, UnavailableModesAreLeftAlone) {
    // Here modes 2 and 4 are the unavailable ones, so the request may reach modes 0, 1 and 3 and
    // no others.
    std::string const s = "52131001", p = "TW2131S";
    addVariant(p, s, 1);
    setSetting(s, p, "modeSkipAll", {0, 0, 0, 0, 0});
    setSetting(s, p, "supportedInputPortCount", {1});
    // Taken before the request, because the names of the two untouched modes are compared with
    // these.
    std::vector<std::string> const before = names(s, p);
    tws_clear_faults();
    // Modes 2 and 4 get a new name and "enabled": false in the document, so any write to them
    // would change the name or the skip table.
    Value document = json(R"({"product":"TW2131S","colorModeSettings":[{"name":"One","enabled":true},
        {"name":"Two","enabled":true},{"name":"Three","enabled":false},{"name":"Four","enabled":false},
        {"name":"Five","enabled":false}],"managementPolicy":{"type":"None"},"keyLock":"Off","evnPriority":"Uniformity"})");
    ASSERT_EQ(apply(document, s, p).summary(), "200");
    // The monitor calibrates value 29, mode 3.
    EXPECT_EQ(names(s, p), (std::vector<std::string>{"One", "Two", before[2], "Four", before[4]}));
    // The document disables modes 2, 3 and 4, but only entry 3 becomes 1: the skip state of an
    // unavailable mode is left alone just like its name.
    EXPECT_EQ(getSetting(s, p, "claritoneSkip", TWS_MODE_MONITOR), (std::vector<double>{0, 0, 0, 1, 0}));
    // One switch and one name for each of modes 0, 1 and 3, so the unavailable modes are not even
    // selected.
    EXPECT_EQ(monitor_test::callsOf({"MmCtrlSetClaritone"}).size(), 3u);
    EXPECT_EQ(monitor_test::callsOf({"MmCtrlSetClaritoneName"}).size(), 3u);
}

// Runs variations of the self-calibration document and compares the enable set and the pairing
// after each. The first two cases succeed; the third is refused.
TEST_F(Applying, ModeCases) {
    struct Case {
        char const* what;
        // A function rather than a finished document, so that a case can change the monitor as
        // well as the document.
        std::function<void(Value&)> change;
        std::vector<double> enables;
        std::vector<double> pairing;
        char const* outcome;
    } const cases[] = {
        {"a disabled standard mode leaves entry 15",
         [](Value& d) { d["colorModeSettings"][0ul]["enabled"] = false; }, flags({2}), {4294967295.0, 1, 2, 3}, "200"},
        {"a synchronised mode counts as standard",
         [](Value& d) {
             // Mode 3 turns from a calibration into a sync-signal target. Its pairing entry
             // becomes 4294967295 like that of mode 0, and the enable set stays at 2 and 15
             // because mode 3 had no entry of its own to lose.
             d["colorModeSettings"][3ul]["target"] = json(R"({"name":"HDR","profileUpdateRule":"Everytime",
                "protection":false,"profilePolicy":{"profileVersion":"4.2","toneCurve":"LUT","reflectBlackLevels":false},
                "targetSetting":{"modeType":"SyncSignal","brightness":{"type":"SyncSignal"},"whitePoint":{"type":"Native"},
                "gamma":{"type":"SyncSignal"},"gamut":{"type":"SyncSignal","clipping":true}}})");
         },
         flags({2, 15}), {4294967295.0, 1, 2, 4294967295.0}, "200"},
        {"a type the monitor does not offer",
         [](Value& d) {
             // Takes effect for this case because the loop runs the change after SetUp and before
             // the request.
             tws_set_supported(kSerial.c_str(), kProduct.c_str(), "SyncSignalEnable", 0);
             // The refusal keeps the self-calibration steps from running, so the expected enables
             // and pairing are simply the fixture's start values: all zeros and {0, 1, 2, 3}.
             d["colorModeSettings"][2ul]["target"]["targetSetting"] = json(R"({"modeType":"SyncSignal",
                "brightness":{"type":"SyncSignal"},"whitePoint":{"type":"Native"},"gamma":{"type":"SyncSignal"},
                "gamut":{"type":"SyncSignal","clipping":false}})");
         },
         flags({}), {0, 1, 2, 3}, "400 BadRequestError: type must be 'Standard' or 'Calibration'."},
    };
    for (auto const& c : cases) {
        // Each case needs the start values back: the first two leave entries set in the enables
        // and the pairing, which the third expects untouched.
        SetUp();
        // The change edits the document in place, so every case works on its own deep copy.
        Value document = tw7::json::deepCopy(selfCalibrationDocument());
        c.change(document);
        EXPECT_EQ(apply(document).summary(), c.outcome) << c.what;
        EXPECT_EQ(getSetting(kSerial, kProduct, "selfQCEnable", TWS_MODE_MONITOR), c.enables) << c.what;
        EXPECT_EQ(getSetting(kSerial, kProduct, "selfTargetPairing"), c.pairing) << c.what;
        expectLeftAsFound(2);
    }
}

// A mode past the document's list gets the empty name, which the stand-in
// (as a monitor) refuses: the modes before it stay written.
TEST_F(Applying, ShortListsNameTheMissingModesEmpty) {
    // The document check accepts the short list, since it looks at the entries present and does
    // not compare their number with the monitor's modes. The failure therefore comes while the
    // modes are written.
    Value document = selfCalibrationDocument();
    Value modes(pocketjson::Type::Array);
    modes.push_back(document["colorModeSettings"][0ul]);
    document["colorModeSettings"] = modes;
    document["colorModeSettings"][0ul]["name"] = "First";
    // With start mode 3 the order is 0, 1, 2, 3. Mode 0 takes the only entry and is renamed, and
    // mode 1 is the first without one, so the last name call carries index 1 and an empty text.
    ASSERT_EQ(MmCtrlSetMode(kSerial.c_str(), kProduct.c_str(), 3), 0);
    Answer const answer = apply(document);
    EXPECT_EQ(answer.summary(), "500 MonitorMmError: Invalid argument.");
    EXPECT_EQ(answer.body["error"]["reason"].toString(""), "Set mode name.");
    EXPECT_EQ(monitor_test::lastArgs("MmCtrlSetModeName"), R"(["83240001","TW3240H",1,""])");
    EXPECT_EQ(names()[0], "First");
    expectLeftAsFound(3);
}

// Self correction without self calibration leaves a calibration mode's entry clear.
TEST_F(Applying, SelfCorrectionModesTakeNoEnable) {
    // Swaps the two features, so the monitor offers self correction and the policy type set below
    // matches it.
    ASSERT_EQ(tws_set_supported(kSerial.c_str(), kProduct.c_str(), "SelfCalibration", 0), 0);
    ASSERT_EQ(tws_set_supported(kSerial.c_str(), kProduct.c_str(), "SelfCorrection", 1), 0);
    Value document = selfCalibrationDocument();
    document["managementPolicy"]["type"] = "SelfCorrection";
    ASSERT_EQ(apply(document).summary(), "200");
    // The full self-calibration run gives {2, 15} for the same modes. Here entry 2 stays clear,
    // while entry 15 still follows the enabled standard mode.
    EXPECT_EQ(getSetting(kSerial, kProduct, "selfQCEnable", TWS_MODE_MONITOR), flags({15}));
}

// For these policies the schedule is written once, as switched off, and neither the enables nor
// the pairing are touched.
TEST_F(Applying, OtherPoliciesSwitchTheScheduleOff) {
    for (char const* type : {"None", "TWCalibration", "TWValidation"}) {
        SetUp();
        Value document = selfCalibrationDocument();
        // Only the type changes; the daily schedule stays in the document, so the 0 expected below
        // comes from the policy type and not from a missing schedule.
        document["managementPolicy"]["type"] = type;
        document["keyLock"] = "Off";
        ASSERT_EQ(apply(document).summary(), "200") << type;
        EXPECT_EQ(tws_call_count("MmCtrlSetSelfCalibrationScheduleV2"), 1u) << type;
        // Compares the beginning of the argument list only: serial, product and the 0 that
        // switches the schedule off. The schedule values after it are left open.
        EXPECT_EQ(monitor_test::lastArgs("MmCtrlSetSelfCalibrationScheduleV2").rfind(R"(["83240001","TW3240H",0,)", 0), 0u)
            << type;
        EXPECT_EQ(tws_call_count("MmCtrlSetEnableSelfCalibrationMode"), 0u) << type;
        EXPECT_EQ(tws_call_count("MmCtrlSetSelfTargetPairing"), 0u) << type;
        EXPECT_EQ(monitor_test::lastArgs("MmCtrlSetKeyLockState"), R"(["83240001","TW3240H",0])");
    }
    // Neither schedule form nor key lock: nothing of either is written.
    SetUp();
    // Removing the features has to follow SetUp, which turns them on again.
    tws_set_supported(kSerial.c_str(), kProduct.c_str(), "SelfCalibrationScheduleV2", 0);
    tws_set_supported(kSerial.c_str(), kProduct.c_str(), "KeyLockSetting", 0);
    tws_set_evn_priority(kSerial.c_str(), kProduct.c_str(), 0, 1);
    tws_clear_faults();
    Value document = validDocument();
    ASSERT_EQ(apply(document).summary(), "200");
    // The getter is listed too: without the schedule feature the monitor is not even asked for its
    // current schedule.
    for (char const* absent : {"MmCtrlSetSelfCalibrationScheduleV2", "MmCtrlGetSelfCalibrationScheduleV2",
                               "MmCtrlSetKeyLockState", "MmCtrlSetEVNPriority"})
        EXPECT_EQ(tws_call_count(absent), 0u) << absent;
}

// A refused document writes nothing at all.
TEST_F(Applying, RefusedDocumentsWriteNothing) {
    struct Case {
        // A string, so that apply() picks the overload sending the text unchanged; two of the
        // cases are not JSON.
        std::string document;
        char const* outcome;
    } const cases[] = {
        {"", "500 InternalError: Invalid product format."},
        {"not json", "500 InternalError: Invalid product format."},
        {text(validDocument()).replace(text(validDocument()).find("\"Color\""), 7, "\"color\""),
         "500 InternalError: Invalid keyLock value."},
        {text(validDocument()).replace(text(validDocument()).find("TW3240H"), 7, "TW3240X"),
         "500 MonitorConfigurationError: Different monitor's monitor configuration file."},
    };
    // No SetUp is needed between the cases, since a refused document leaves nothing behind;
    // clearing the recorded calls is enough.
    for (auto const& c : cases) {
        tws_clear_faults();
        EXPECT_EQ(apply(c.document).summary(), c.outcome);
        // Goes through every recorded call instead of naming functions, so a setter added later is
        // covered by its prefix as well.
        for (std::string const& call : monitor_test::callSequence())
            EXPECT_NE(call.rfind("MmCtrlSet", 0), 0u) << call;
        // Checked separately because its name lacks the "MmCtrlSet" prefix.
        EXPECT_EQ(tws_call_count("MmCtrlEnterCriticalSection"), 0u);
    }
}

// Modes 16 and up have no entry in the bit sets: the enables step refuses
// the monitor, and nothing is written beside the sets.
TEST_F(Applying, SeventeenModes) {
    // Builds a monitor from the first one of the test world under its own serial, repeating its
    // four modes until there are seventeen: mode 16 is a copy of mode 0.
    Value monitor = monitor_test::worldJson()["monitors"][0ul];
    monitor["product"] = "TW3240H";
    monitor["serial"] = "83240017";
    Value modes(pocketjson::Type::Array);
    for (int i = 0; i < 17; ++i) modes.push_back(monitor["modes"][static_cast<unsigned long>(i % 4)]);
    monitor["modes"] = modes;
    // The skip table has to fit the new number of modes, so the old setting is removed and a
    // modeSkip with one entry per mode takes its place.
    monitor["supports"].erase("ModeSkipAll");
    monitor["settings"].erase("modeSkipAll");
    monitor["settings"]["modeSkip"] = json("[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]");
    monitor["supports"]["SelfCalibration"] = 1;
    monitor["supports"]["SelfCalibrationScheduleV2"] = 1;
    // Stays at sixteen entries, one fewer than there are modes. This mismatch is what the test is
    // about.
    monitor["settings"]["selfQCEnable"] = json("[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]");
    monitor["settings"]["keyLockState"] = json("[0]");
    char error[512] = {};
    ASSERT_EQ(tws_add_monitor(text(monitor).c_str(), error, sizeof error), 0) << error;
    Value document = selfCalibrationDocument();
    document["serial"] = "83240017";
    Value settings(pocketjson::Type::Array);
    // Every mode gets a calibration target, including mode 16, for which the set has no place.
    for (int i = 0; i < 17; ++i)
        settings.push_back(json(std::string(R"({"name":"M)") + std::to_string(i) + R"(","enabled":true,"target":)" +
                                calibrationTarget() + "}"));
    document["colorModeSettings"] = settings;
    // The refusal comes after the modes are written, which is why "M16" is already in place in the
    // next check.
    EXPECT_EQ(apply(document, "83240017", "TW3240H").summary(),
              "500 InternalError: Input enables array size is invalid.");
    EXPECT_EQ(names("83240017", "TW3240H")[16], "M16");
    // Still all zeros: the set is refused as a whole, and the entries for modes 0 to 15 are not
    // written either.
    EXPECT_EQ(getSetting("83240017", "TW3240H", "selfQCEnable", TWS_MODE_MONITOR), std::vector<double>(16, 0));
}

}  // namespace
