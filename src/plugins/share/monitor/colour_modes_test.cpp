/*
 * Runs the colour mode functions against a simulated monitor library, on one monitor with the mode
 * interface and one addressed by Claritone values. The tests arrange monitor state through
 * setSetting or plain library calls, make chosen library functions fail with tws_inject, and then
 * compare return values, the fields of the caught failure, or the library calls that were made.
 * Faults and settings act on shared library state, so the order of steps within a test matters.
 */
#include "monitor/colour_modes.h"

#include "monitor_test.h"

namespace {

using namespace monitor_test;
namespace mon = tw7::monitor;

class ColourModes : public MonitorWorld {};

TEST_F(ColourModes, ClaritoneTranslations) {
    auto const& s = kClaritoneSerial;
    auto const& p = kClaritoneProduct;
    EXPECT_EQ(mon::modeIndexToClaritone(s, p, 3), 29);
    // The list has five entries, so 5 is the first index past its end. An index of -1 is simply
    // outside the list here and does not mean the current mode.
    EXPECT_EQ(mon::modeIndexToClaritone(s, p, 5), -1);
    EXPECT_EQ(mon::modeIndexToClaritone(s, p, -1), -1);
    EXPECT_EQ(mon::claritoneToModeIndex(s, p, 10), 1);
    EXPECT_EQ(mon::claritoneToModeIndex(s, p, 7), -1);
    // The zero expected below counts from this point, since the translations above had to
    // enumerate the list.
    tws_clear_faults();
    EXPECT_EQ(mon::modeIndexToClaritone(kSerial, kProduct, 0), -1);
    EXPECT_EQ(mon::claritoneToModeIndex(kSerial, kProduct, 5), -1);
    EXPECT_EQ(tws_call_count("MmCtrlEnumClaritone"), 0u);
}

TEST_F(ColourModes, EndlessClaritoneListIsAFailedRead) {
    // With no position failing, nothing in the answers ends the list, so enumClaritones has to
    // stop at a bound of its own. It must then report a failed read, not hand back a cut-off list.
    tws_inject("MmCtrlEnumClaritone", 0, -1);  // every position answers success
    auto f = failure([] { mon::enumClaritones(kClaritoneSerial, kClaritoneProduct); });
    ASSERT_TRUE(f);
    EXPECT_EQ(f->reason, "Enum claritone.");
    EXPECT_EQ(f->message, "Invalid data size.");
}

TEST_F(ColourModes, CountAndCurrentModeOnBothInterfaces) {
    EXPECT_EQ(mon::getModeCount(kSerial, kProduct), 4);
    EXPECT_EQ(mon::getModeCount(kClaritoneSerial, kClaritoneProduct), 5);
    EXPECT_EQ(mon::getCurrentMode(kSerial, kProduct), 0);
    EXPECT_EQ(mon::getCurrentMode(kClaritoneSerial, kClaritoneProduct), 1);  // Claritone value 10
    // The monitor's list does not hold 7, so the current value has no position. That reads as -1
    // and is not an error.
    setSetting(kClaritoneSerial, kClaritoneProduct, "claritone", {7});
    EXPECT_EQ(mon::getCurrentMode(kClaritoneSerial, kClaritoneProduct), -1);

    mon::setCurrentMode(kSerial, kProduct, 2);
    EXPECT_EQ(mon::getCurrentMode(kSerial, kProduct), 2);
    mon::setCurrentMode(kClaritoneSerial, kClaritoneProduct, 3);
    // Index 3 goes out as 29, the Claritone value at that position, and not as the index itself.
    EXPECT_EQ(getSetting(kClaritoneSerial, kClaritoneProduct, "claritone"), std::vector<double>{29});
}

TEST_F(ColourModes, FailedModeReadInTargetSelectionAnswersTheSelectedMode) {
    // The selected mode 3 differs from the current mode 0, so an answer of 3 can only come from
    // the target selection that stands in for the failed read.
    ASSERT_EQ(MmCtrlSetTargetSelectionMode(kSerial.c_str(), kProduct.c_str(), 3), 0);
    tws_inject("MmCtrlGetMode", kFailed, 1);
    EXPECT_EQ(mon::getCurrentMode(kSerial, kProduct), 3);

    // All bits set is -1 as a signed 32-bit index, which counts as no selection. The fallback then
    // has nothing to answer, and its own InternalError replaces the failure of MmCtrlGetMode.
    ASSERT_EQ(MmCtrlSetTargetSelectionMode(kSerial.c_str(), kProduct.c_str(), 0xFFFFFFFFu), 0);
    tws_inject("MmCtrlGetMode", kFailed, 1);
    auto f = failure([] { mon::getCurrentMode(kSerial, kProduct); });
    ASSERT_TRUE(f);
    EXPECT_EQ(f->status, 500);
    EXPECT_EQ(f->name, "InternalError");
    EXPECT_EQ(f->message, "Get target selection mode index is undefined.");

    tws_load_default();
    // Without target selection there is no fallback, so the failed mode read itself reaches the
    // caller.
    tws_set_supported(kDefaultSerial.c_str(), kDefaultProduct.c_str(), "TargetSelection", 0);
    tws_inject("MmCtrlGetMode", kFailed, 1);
    f = failure([] { mon::getCurrentMode(kDefaultSerial, kDefaultProduct); });
    ASSERT_TRUE(f);
    EXPECT_EQ(f->name, "MonitorMmError");
    EXPECT_EQ(f->reason, "Get mode.");
    EXPECT_EQ(f->code, 0x80000000);
}

TEST_F(ColourModes, ModeTypes) {
    struct Case {
        double flavor;
        char const* type;
    };
    // Each pass overwrites the flavor of mode 0. The last one leaves 5 there, and the lookup with
    // index -1 after the loop depends on it.
    for (Case c : {Case{1, "Standard"}, Case{3, "Standard"}, Case{4, "Standard"}, Case{2, "Calibration"},
                   Case{5, "SyncSignal"}}) {
        setSetting(kSerial, kProduct, "flavor", {c.flavor}, 0);
        EXPECT_EQ(mon::getModeType(kSerial, kProduct, 0), c.type) << c.flavor;
    }
    EXPECT_EQ(mon::getModeType(kSerial, kProduct, 2), "Calibration");
    EXPECT_EQ(mon::getModeType(kSerial, kProduct, -1), "SyncSignal");  // the current mode 0
    EXPECT_EQ(mon::getModeType(kClaritoneSerial, kClaritoneProduct, 2), "Calibration");
    EXPECT_EQ(mon::getModeType(kClaritoneSerial, kClaritoneProduct, 1), "Standard");
    // Index 9 lies beyond the five entries and still answers "Standard" where a failure might be
    // expected.
    EXPECT_EQ(mon::getModeType(kClaritoneSerial, kClaritoneProduct, 9), "Standard");
}

TEST_F(ColourModes, NamesShowTheMonitorsSeparatorAsABlank) {
    EXPECT_EQ(mon::getModeName(kSerial, kProduct, 1), "HDR PQ");
    EXPECT_EQ(mon::getModeName(kSerial, kProduct, -1), "Standard");
    EXPECT_EQ(mon::getModeName(kClaritoneSerial, kClaritoneProduct, 3), "CAL2");
    // setModeName takes no index and names the current mode, so mode 1 is made current first. The
    // name read back is then written with its plain blank; the separator byte is not put back.
    mon::setCurrentMode(kSerial, kProduct, 1);
    mon::setModeName(kSerial, kProduct, mon::getModeName(kSerial, kProduct, 1));
    EXPECT_EQ(lastArgs("MmCtrlSetModeName"), R"(["83240001","TW3240H",1,"HDR PQ"])");
    // The current Claritone value is 10 at index 1, which is why the new name shows up there.
    mon::setModeName(kClaritoneSerial, kClaritoneProduct, "Office");
    EXPECT_EQ(mon::getModeName(kClaritoneSerial, kClaritoneProduct, 1), "Office");
}

TEST_F(ColourModes, NameSizeBeyondTheBoundIsAFailedRead) {
    // The size is refused before any buffer is filled: the name itself is never asked for.
    tws_inject("MmCtrlGetModeNameSize", 0x7FFFFFFF, 1);
    auto f = failure([] { mon::getModeName(kSerial, kProduct, 0); });
    ASSERT_TRUE(f);
    EXPECT_EQ(f->reason, "Get mode name.");
    EXPECT_EQ(tws_call_count("MmCtrlGetModeName"), 0u);
}

TEST_F(ColourModes, FailedCallsCarryTheirOperationText) {
    struct Case {
        char const* function;
        char const* reason;
        std::function<void()> call;
    };
    auto const& cs = kClaritoneSerial;
    auto const& cp = kClaritoneProduct;
    Case const cases[] = {
        {"MmCtrlSetMode", "Set mode.", [] { mon::setCurrentMode(kSerial, kProduct, 1); }},
        {"MmCtrlSetClaritone", "Set claritone.", [&] { mon::setCurrentMode(cs, cp, 1); }},
        {"MmCtrlGetClaritone", "Get claritone.", [&] { mon::getCurrentMode(cs, cp); }},
        {"MmCtrlGetFlavorAtMode", "Get flavor at mode.", [] { mon::getModeType(kSerial, kProduct, 1); }},
        {"MmCtrlGetModeName", "Get mode name.", [] { mon::getModeName(kSerial, kProduct, 1); }},
        {"MmCtrlGetClaritoneName", "Get claritone name.", [&] { mon::getModeName(cs, cp, 1); }},
        {"MmCtrlSetModeName", "Set mode name.", [] { mon::setModeName(kSerial, kProduct, "A"); }},
        {"MmCtrlSetClaritoneName", "Set claritone name.", [&] { mon::setModeName(cs, cp, "A"); }},
        {"MmCtrlGetTargetSelectionMode", "Get target selection mode.",
         [] {
             // The target selection is read only after the mode read has failed, so this case
             // needs a second fault to reach the function under test.
             tws_inject("MmCtrlGetMode", kFailed, 1);
             mon::getCurrentMode(kSerial, kProduct);
         }},
    };
    // Each fault is meant for one call and is cleared after its case, so an unused one cannot fail
    // the next case.
    for (Case const& c : cases) {
        tws_inject(c.function, kUnsupported, 1);
        auto f = failure(c.call);
        ASSERT_TRUE(f) << c.function;
        EXPECT_EQ(f->status, 500);
        EXPECT_EQ(f->name, "MonitorMmError");
        EXPECT_EQ(f->message, "Unsupported.");
        EXPECT_EQ(f->reason, c.reason) << c.function;
        tws_clear_faults();
    }
}

class UsableModes : public MonitorWorld {
protected:
    // A single-calibration Claritone monitor with eight values.
    void SetUp() override {
        MonitorWorld::SetUp();
        addVariant("TW2431S", "52431001", 1);
    }
    static std::vector<bool> usable(std::string const& serial, std::string const& product) {
        pocketjson::Value const list = mon::getModeAvailability(serial, product);
        std::vector<bool> out;
        // An entry that is not a boolean would read as false, that is, as a mode that cannot be
        // used.
        for (size_t i = 0; i < list.size(); ++i) out.push_back(list[i].toBool(false));
        return out;
    }
};

TEST_F(UsableModes, OnlyTheCalibratedModeOfTheLastThree) {
    // The last three values sit at indexes 5 to 7. With 29 calibrated, only index 6 of them stays
    // usable, and the first five are not affected.
    setSetting("52431001", "TW2431S", "claritones", {1, 2, 3, 4, 5, 28, 29, 30});
    setSetting("52431001", "TW2431S", "currentCalibrationClaritone", {29});
    EXPECT_EQ(usable("52431001", "TW2431S"), (std::vector<bool>{true, true, true, true, true, false, true, false}));
    // 31 is none of the last three, so all of them drop out.
    setSetting("52431001", "TW2431S", "currentCalibrationClaritone", {31});
    EXPECT_EQ(usable("52431001", "TW2431S"), (std::vector<bool>{true, true, true, true, true, false, false, false}));
    // With fewer than three modes the rule does not apply: 28 stays usable although 29 is the
    // calibrated one.
    setSetting("52431001", "TW2431S", "claritones", {28, 29});
    setSetting("52431001", "TW2431S", "currentCalibrationClaritone", {29});
    EXPECT_EQ(usable("52431001", "TW2431S"), (std::vector<bool>{true, true}));
}

TEST_F(UsableModes, EveryModeOnOtherModels) {
    EXPECT_EQ(usable(kSerial, kProduct), (std::vector<bool>{true, true, true, true}));
    EXPECT_EQ(tws_call_count("MmCtrlGetCurrentCalibrationClaritone"), 0u);
    // On the single-calibration model the calibrated value is needed, and failing to read it fails
    // the whole list.
    tws_inject("MmCtrlGetCurrentCalibrationClaritone", kFailed, 1);
    auto f = failure([] { mon::getModeAvailability("52431001", "TW2431S"); });
    ASSERT_TRUE(f);
    EXPECT_EQ(f->reason, "Get current calibration claritone.");
}

}  // namespace
