/*
 * Checks the calibrator wrappers, the callback trampolines, the patch window geometry and the
 * default delegate. The wrapper tests compare the calls logged by a recording libpanelcal2, whose
 * shared log the fixture resets before each test. The trampoline tests call the callbacks directly
 * with a Probe as user pointer, then read which method was reached and with what value. Kinds and
 * window sizes are tables of parameterised cases.
 */
#include "mch_calibrator.h"

#include <gtest/gtest.h>

#include "recording_panelcal2.h"

using brioche::MCHCalibratorDelegate;
using brioche::PatchWindow;
using recording::Call;

namespace {

// Remembers which operation the trampolines reached and with what.
class Probe : public MCHCalibratorDelegate {
 public:
  // The flag decides whether setDelegate registers the precision callbacks; it is off by default,
  // as in the base class.
  explicit Probe(bool precision = false) : precision_(precision) {}
  int32_t showColorPatch(char const*, char const*, void*, colour patch) override {
    last = "show";
    arg = patch.R;
    // The results 11, 12 and 13 differ so that a test can tell which method answered and that the
    // trampoline passed its result on unchanged.
    return 11;
  }
  int32_t hideColorPatch(char const*, char const*, void*) override {
    last = "hide";
    return 12;
  }
  int32_t measure(void*, colour, colour* out) override {
    last = "measure";
    out->Y = 100;
    return 13;
  }
  MmBool onProgress(MCProgress p, colour const*, colour const*) override {
    last = "progress";
    arg = p;
    // Differs from the base class's answer of 1, so a test can see that the override was reached.
    return 0;
  }
  bool customCheckPrecisionEnabled() const override { return precision_; }
  // The checks note the measured value and drop the target. As the tests pass different values for
  // the two, swapped arguments would show up.
  int32_t checkBrightnessPrecision(double, double m) override { return note("brightness", m); }
  int32_t checkWhitePrecision(colour, colour m) override { return note("white", m.Y); }
  int32_t checkBlackLevelPrecision(double, double m) override { return note("blackLevel", m); }
  int32_t checkBlackBalancePrecision(colour, colour m) override { return note("blackBalance", m.Y); }
  int32_t checkGamutPrecision(uint32_t kind, colour, colour) override { return note("gamut", kind); }
  int32_t checkGrayPrecision(uint32_t index, colour, colour) override { return note("gray", index); }

  std::string last;
  double arg = -1;

 private:
  // The result 7 stands apart from the 0 that a trampoline answers when it calls no method.
  int32_t note(char const* what, double a) {
    last = what;
    arg = a;
    return 7;
  }
  bool precision_;
};

class CalibratorTest : public ::testing::Test {
 protected:
  // The log is shared by the tests, so calls from an earlier one would otherwise appear in the
  // exact comparisons.
  void SetUp() override { recording::reset(); }
};

TEST_F(CalibratorTest, ReleasesItsCalibratorOnceThroughTheBase) {
  // Held by a base pointer on purpose: the delete must reach the release through the virtual
  // destructor. The flags 0x10 come back as 16 in the log.
  brioche::MCHCalibratorBase* c = new brioche::MCHStandardModeCalibrator("S", "P", nullptr, 0x10);
  EXPECT_EQ(c->handle(), recording::fakeHandle());
  delete c;
  EXPECT_EQ(recording::calls(), (std::vector<Call>{{"MCCreateStandardModeCalibrator", {16}},
                                                   {"MCReleaseCalibrator", {}}}));
}

TEST_F(CalibratorTest, DelegateRegistrationFollowsThePrecisionChoice) {
  brioche::MCHCalibrator c("S", "P", nullptr, 0);
  Probe plain, checking(true);

  // Drops the creation call, so the comparison below sees the registrations alone.
  recording::calls().clear();
  c.setDelegate(&plain);
  // Pointers are logged as 1 when set and 0 when null. The exact list also proves that no
  // precision callback is registered for a delegate that does not ask for it.
  EXPECT_EQ(recording::calls(), (std::vector<Call>{{"MCSetBaseCallback", {1, 1, 1, 1}},
                                                   {"MCSetSwingSensorCallback", {1, 1}}}));
  EXPECT_EQ(recording::baseUser, &plain);

  recording::calls().clear();
  c.setDelegate(&checking);
  // Looking at the last call is enough here, as the precision registration comes after the two
  // already checked above.
  EXPECT_EQ(recording::calls().back(), (Call{"MCSetCheckPrecisionCallback", {1, 1, 1}}));

  recording::calls().clear();
  c.setDelegate(nullptr);
  // Clearing covers the precision callbacks as well, with null for functions and user pointers
  // alike.
  EXPECT_EQ(recording::calls(), (std::vector<Call>{{"MCSetBaseCallback", {0, 0, 0, 0}},
                                                   {"MCSetSwingSensorCallback", {0, 0}},
                                                   {"MCSetCheckPrecisionCallback", {0, 0, 0}}}));
  EXPECT_EQ(c.delegate(), nullptr);
}

TEST(CalibratorTrampolines, ForwardToTheDelegate) {
  Probe d;
  colour patch{};
  patch.R = 0.5;
  EXPECT_EQ(brioche::MCHCalibratorDelegateColorPatchCallback(1, "S", "P", nullptr, &patch, &d), 11);
  EXPECT_EQ(d.last, "show");
  EXPECT_EQ(d.arg, 0.5);
  // The same patch is passed again with show set to 0, so only that flag can cause the switch to
  // hiding.
  EXPECT_EQ(brioche::MCHCalibratorDelegateColorPatchCallback(0, "S", "P", nullptr, &patch, &d), 12);
  EXPECT_EQ(d.last, "hide");
  colour out{};
  EXPECT_EQ(brioche::MCHCalibratorDelegateMeasureCallback(nullptr, patch, &out, &d), 13);
  EXPECT_EQ(out.Y, 100);
  // The progress value 42 must arrive unchanged, and the 0 must come from Probe.
  EXPECT_EQ(brioche::MCHCalibratorDelegateProgressCallback(42, nullptr, nullptr, &d), 0);
  EXPECT_EQ(d.arg, 42);
  // The base class's default for correlation data is "unimplemented".
  EXPECT_EQ(static_cast<uint32_t>(brioche::MCHCalibratorDelegateSetCorrelationDataCallback(nullptr, 1, nullptr, &d)),
            0x80000009u);
}

// The operations that must do something report 0x80000000, while progress and the precision checks
// answer 0.
TEST(CalibratorTrampolines, WithoutADelegateAnswerTheirFixedResults) {
  colour c{};
  EXPECT_EQ(static_cast<uint32_t>(brioche::MCHCalibratorDelegateColorPatchCallback(1, "S", "P", nullptr, &c, nullptr)),
            0x80000000u);
  EXPECT_EQ(static_cast<uint32_t>(brioche::MCHCalibratorDelegateMeasureCallback(nullptr, c, &c, nullptr)),
            0x80000000u);
  EXPECT_EQ(brioche::MCHCalibratorDelegateProgressCallback(1, &c, &c, nullptr), 0);
  EXPECT_EQ(static_cast<uint32_t>(brioche::MCHCalibratorDelegateSetCorrelationDataCallback(nullptr, 0, &c, nullptr)),
            0x80000000u);
  // Kinds 1 and 2 would reach a method if there were a delegate, so these zeroes come from the
  // null test and not from the default branch.
  EXPECT_EQ(brioche::MCHCalibratorDelegateCheckDoublePrecisionCallback(0x10000, 1, 2, nullptr), 0);
  EXPECT_EQ(brioche::MCHCalibratorDelegateCheckColourPrecisionCallback(0x20000, c, c, nullptr), 0);
}

struct CheckCase {
  uint32_t code;
  // Selects the trampoline that takes colours; otherwise the one that takes doubles is called.
  bool colourCallback;
  int32_t result;
  char const* reached;  // "" when the delegate is not called
  // The value Probe should note: the measured 3 for most checks, the whole code for gamut and its
  // low 16 bits for gray.
  double arg;
};

class PrecisionDispatch : public ::testing::TestWithParam<CheckCase> {};

TEST_P(PrecisionDispatch, ByTheKindInBits16To23) {
  CheckCase const& k = GetParam();
  Probe d(true);
  colour target{}, measured{};
  // Matches the 3 passed to the double callback below, so one expected value serves both
  // trampolines.
  measured.Y = 3;
  int32_t r = k.colourCallback
                  ? brioche::MCHCalibratorDelegateCheckColourPrecisionCallback(k.code, target, measured, &d)
                  : brioche::MCHCalibratorDelegateCheckDoublePrecisionCallback(k.code, 1, 3, &d);
  EXPECT_EQ(r, k.result);
  EXPECT_EQ(d.last, k.reached);
  // Probe leaves arg at -1 when no method is reached, while those rows list 0, so the comparison
  // is skipped for them.
  if (*k.reached) EXPECT_EQ(d.arg, k.arg);
}

// The last three rows send kind 3 to the colour callback, kind 2 to the double callback and the
// unhandled kind 9; all must answer 0 without reaching the delegate.
INSTANTIATE_TEST_SUITE_P(Kinds, PrecisionDispatch,
                         ::testing::Values(CheckCase{0x00010000, false, 7, "brightness", 3},
                                           CheckCase{0x00030000, false, 7, "blackLevel", 3},
                                           CheckCase{0x00020000, true, 7, "white", 3},
                                           CheckCase{0x00040000, true, 7, "blackBalance", 3},
                                           CheckCase{0x00050003, true, 7, "gamut", 0x00050003},
                                           CheckCase{0x00070001, true, 7, "gamut", 0x00070001},
                                           CheckCase{0x00080004, true, 7, "gray", 4},
                                           CheckCase{0x00030000, true, 0, "", 0},
                                           CheckCase{0x00020000, false, 0, "", 0},
                                           CheckCase{0x00090000, true, 0, "", 0}));

struct WindowCase {
  char const* what;
  bool builtIn;
  uint32_t W, H, px, py;  // px: display device for external sensors
  PatchWindow expected;
};

class PatchWindows : public ::testing::TestWithParam<WindowCase> {};

TEST_P(PatchWindows, Geometry) {
  WindowCase const& c = GetParam();
  // External rows have no sensor position, which frees px to carry the device number; only 1
  // selects the smaller square.
  PatchWindow w = c.builtIn ? brioche::BuiltInSensorWindow(c.W, c.H, c.px, c.py)
                            : brioche::ExternalSensorWindow(c.W, c.H, c.px == 1);
  EXPECT_EQ(w.x, c.expected.x) << c.what;
  EXPECT_EQ(w.y, c.expected.y) << c.what;
  EXPECT_EQ(w.width, c.expected.width) << c.what;
  EXPECT_EQ(w.height, c.expected.height) << c.what;
}

// In the row near the far edge, y is 2100 - 432 = 1668, which leaves 2160 - 1668 = 492 rows of the
// usual 864. In the corner row both offsets stop at 0 and the size stays whole. The first external
// row centres its square at (3840 - 1080) / 2 = 1380.
INSTANTIATE_TEST_SUITE_P(
    Screens, PatchWindows,
    ::testing::Values(WindowCase{"external, no display device", false, 3840, 2160, 0, 0, {1380, 540, 1080, 1080}},
                      WindowCase{"external, display device 1", false, 3840, 2160, 1, 0, {1695, 855, 450, 450}},
                      WindowCase{"built-in at the centre", true, 3840, 2160, 1920, 1080, {960, 648, 1920, 864}},
                      WindowCase{"built-in at the corner", true, 3840, 2160, 0, 0, {0, 0, 1920, 864}},
                      WindowCase{"built-in near the far edge", true, 3840, 2160, 3800, 2100, {2840, 1668, 1000, 492}},
                      WindowCase{"no resolution", false, 0, 0, 0, 0, {0, 0, 0, 0}}));

TEST_F(CalibratorTest, CandelaMapResultAsksForTheCountFirst) {
  brioche::MCHStandardModeCalibrator c("S", "P", nullptr, 0);
  std::vector<MCCandelaMapResult> out;

  recording::candelaCount = 3;
  recording::calls().clear();
  EXPECT_EQ(c.getCandelaMapResult(&out), 0);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[2].ratio, 1.5);
  // Index 0 is the count query, so index 1 is the call that fills the vector: a buffer is present
  // and the count is 3.
  EXPECT_EQ(recording::calls()[1], (Call{"MCGetCandelaMapResultForStandardModeCalibration", {1, 3}}));

  // No points, or a failed count, leaves the vector as it was.
  recording::candelaCount = 0;
  EXPECT_EQ(c.getCandelaMapResult(&out), 0);
  EXPECT_EQ(out.size(), 3u);
  recording::candelaCount = 5;
  recording::candelaStatus = MC_E_HANDLE;
  // The failed status wins over the count of 5, so the vector is not resized and keeps its 3
  // elements.
  EXPECT_EQ(c.getCandelaMapResult(&out), MC_E_HANDLE);
  EXPECT_EQ(out.size(), 3u);
}

// A monitor that is not connected: the show fails and is answered as a
// monitor connection error.
TEST(DefaultDelegate, FailedShowIsAMonitorError) {
  brioche::MCHDefaultCalibratorDelegate d;
  colour patch{};
  // The expected value is the one showColorPatch puts in place of a negative status from the show
  // command; this path returns before the settling sleep.
  EXPECT_EQ(static_cast<uint32_t>(d.showColorPatch("no-such-serial", "no-such-product", nullptr, patch)),
            0x80010001u);
}

}  // namespace
