// Both calibration resources as the shell calls them, on the default
// simulated monitor with the USB colorimeter opened through libhoney: whole
// runs, progress events, cancels from another call, hook plug-ins and TearDown.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "addon/plg.h"
#include "bridgehelper/bridge_helper.h"
#include "honey_test_support.h"
#include "twsim/twsim.h"
#include "twtest/twtest.h"

using honey_test::Answer;
using honey_test::kMonitor;
using honey_test::ShellLibrary;

namespace {

constexpr char kCalibration[] = "Calibration";
constexpr char kStandardMode[] = "StandardModeCalibration";

// Collects the progress events; optionally holds the calibrating thread at
// the first event of one progress code until the test lets it go, so that
// another call can reach the run while it is surely inside libpanelcal2.
class ProgressWatch {
 public:
  // Registers itself as the callback's user pointer, so a watch has to be constructed before the
  // run whose events it collects. With the default of -1 the watch only records: an event without
  // a "progress" member is read as -2 in receive() and so never equals it.
  explicit ProgressWatch(int64_t holdAt = -1) : holdAt_(holdAt) { BridgeHelperAddEventCallback(&receive, this); }
  // Lets a thread parked in receive() go before the callback is removed and the mutex and
  // condition variable are destroyed.
  ~ProgressWatch() {
    release();
    BridgeHelperRemoveEventCallback(this);
  }
  // False after 30 seconds, so a run that never reaches the wanted step fails the test instead of
  // hanging it. The predicate is checked under the lock, so a hold that began before this call is
  // seen as well.
  bool waitUntilHeld() {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(30), [this] { return held_; });
  }
  // released_ is never reset: a watch holds one thread once, and a release that comes before the
  // hold lets the thread pass straight through.
  void release() {
    std::lock_guard<std::mutex> lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }
  // Hands out a copy made under the lock, because the calibrating thread may still be appending.
  std::vector<pocketjson::Value> events() {
    std::lock_guard<std::mutex> lock(mutex_);
    return events_;
  }
  std::vector<std::string> progressStrings() {
    std::vector<std::string> out;
    // Events between the steps carry a patch or a measurement and no "progressString", so they are
    // left out of the list of steps.
    for (pocketjson::Value const& e : events())
      if (e.hasKey("progressString")) out.push_back(e["progressString"].toString(""));
    return out;
  }

 private:
  // Runs on the thread that reports the progress, so blocking here blocks the calibration itself.
  // It is static because the bridge helper takes a plain function pointer; the watch comes back
  // through user.
  static void receive(char const* type, char const* data, void* user) {
    auto* self = static_cast<ProgressWatch*>(user);
    if (std::string(type) != "calibrationProgress") return;
    pocketjson::Value event;
    pocketjson::parse(event, data, pocketjson::ParseOption());
    std::unique_lock<std::mutex> lock(self->mutex_);
    // Recorded before the hold, so the step the run is parked at is already in events() when
    // waitUntilHeld() returns.
    self->events_.push_back(event);
    if (!self->held_ && event["progress"].toInt64(-2) == self->holdAt_) {
      self->held_ = true;
      self->changed_.notify_all();
      // Waiting gives up the mutex, which is what lets the test thread call events() and release()
      // while this one is parked.
      self->changed_.wait(lock, [self] { return self->released_; });
    }
  }

  int64_t holdAt_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool held_ = false;
  bool released_ = false;
  std::vector<pocketjson::Value> events_;
};

class CalibrationResource : public honey_test::HoneyTest {
 protected:
  void SetUp() override {
    // The base fixture comes first and the library is checked next; a failed ASSERT leaves SetUp
    // before a colorimeter is opened.
    HoneyTest::SetUp();
    ASSERT_TRUE(leaven.ready());
    sensor = shell.openColorimeter();
  }

  // rest is raw JSON text that starts with its own comma, since it is spliced in behind the sensor
  // member: put(R"(,"skipMaxCandela":true)") sends {"sensor":"<id>","skipMaxCandela":true}. The
  // call returns when the run has ended, so tests that act during a run put it on a thread.
  Answer put(std::string const& rest = "", char const* resource = kCalibration,
             std::string const& params = kMonitor) const {
    return leaven.call(resource, "PUT", params, "", withSensor(sensor, rest));
  }
  Answer del(char const* resource = kCalibration, std::string const& params = kMonitor) const {
    return leaven.call(resource, "DELETE", params);
  }
  static std::string withSensor(std::string const& id, std::string const& rest = "") {
    return R"({"sensor":")" + id + "\"" + rest + "}";
  }
  static void expectCanceled(Answer const& a, char const* reason, char const* reasonKey) {
    EXPECT_EQ(a.status, 500) << a.text;
    EXPECT_EQ(a.errorName(), "MmError");
    EXPECT_EQ(a.message(), "Canceled.");
    // 2147483660 is 0x8000000C, above the largest signed 32-bit value, so it has to be read as a
    // 64-bit integer.
    EXPECT_EQ(a.detail()["code"].toInt64(0), 2147483660);
    EXPECT_EQ(a.detail()["reason"].toString(""), reason);
    EXPECT_TRUE(a.detail().hasKey(reasonKey)) << a.text;
  }
  // Asks by sending a DELETE, which would cancel a run if there were one. Use it only where none
  // is expected to be registered.
  void expectNotCalibrating() const {
    Answer a = del();
    EXPECT_EQ(a.status, 400);
    EXPECT_EQ(a.message(), "TW2740X(71203001) is not calibrating now.");
  }

  ShellLibrary leaven{std::string(TW_TEST_LIB_DIR) + "/libleaven_x64.so"};
  // Read by put() at the time of the call, so a test may assign a newly opened sensor between
  // runs.
  std::string sensor;
};

// A calibration hook plug-in in a temporary plug-in registry's exports
// folder, as "hooks/_platform_/calhook", with its control exports.
class HookedCalibration : public CalibrationResource {
 protected:
  void SetUp() override {
    // The exports path on the next line depends on the registry path, so this has to come first.
    Plg_SetRegistryPath(registry.path().c_str());
    // "lin.x86_64" is the folder that "_platform_" in kHookOptions stands for on this platform.
    std::filesystem::path const folder = std::filesystem::path(Plg_GetRegistryExportsPath()) / "hooks/lin.x86_64";
    std::filesystem::create_directories(folder);
    std::string const file = folder / "calhook.so";
    std::filesystem::create_symlink(std::string(TW_TEST_LIB_DIR) + "/twtest_calhook_full.so", file);
    // Loading the same file twice yields one library with one set of globals, so the log and
    // counters read through this handle are those the run writes.
    hook = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);  // the same library the item loads
    ASSERT_NE(hook, nullptr) << dlerror();
    // Empties the hook log and counters before the shell library is used, so a test counts its own
    // calls only.
    fn<void (*)()>("TwHookReset")();
    CalibrationResource::SetUp();
  }
  void TearDown() override {
    // The base fixture is torn down while the hook library is still loaded. hook is null when
    // SetUp failed at dlopen, hence the check before dlclose.
    CalibrationResource::TearDown();
    if (hook) dlclose(hook);
    Plg_SetRegistryPath("");
  }
  // The cast is unchecked: F must be the exact signature of the export, and the name must exist,
  // since callers invoke the result directly.
  template <class F>
  F fn(char const* name) const {
    return reinterpret_cast<F>(dlsym(hook, name));
  }
  std::string hookLog() const { return fn<char const* (*)()>("TwHookLog")(); }
  uint32_t hookCount(char const* name) const { return fn<uint32_t (*)(char const*)>("TwHookCount")(name); }
  // Sets what the named check hook answers from now on; 0 for "CheckWhite" means the measured
  // white is not accepted.
  void setHook(char const* name, int32_t result) const {
    fn<void (*)(char const*, int32_t)>("TwHookSetResult")(name, result);
  }

  // Begins with a comma so that it can be passed as the rest argument of put(), alone or behind
  // other members.
  static constexpr char kHookOptions[] =
      R"(,"options":{"hookLibraryPath":"hooks/_platform_/calhook","type":"calibration"})";
  twtest::TempDir registry;
  void* hook = nullptr;
};

// Malformed requests answer 400, while a well-formed id that matches no sensor answers 500. Both
// resources have to give the same answers, so the one table is run against each.
TEST_F(CalibrationResource, RequestErrorsBeforeAnyCalibratorIsMade) {
  struct Case {
    char const* params;
    std::string data;
    int32_t status;
    char const* message;
  } const cases[] = {
      {R"({"product":"TW2740X"})", withSensor(sensor), 400, "URI is invalid."},
      {R"({"serial":"71203001"})", withSensor(sensor), 400, "URI is invalid."},
      {kMonitor, R"({"sensor":5})", 400, "sensor is not found."},
      {kMonitor, withSensor("no-such-sensor"), 500, "Sensor is not found."},
  };
  for (char const* resource : {kCalibration, kStandardMode}) {
    for (Case const& c : cases) {
      Answer a = leaven.call(resource, "PUT", c.params, "", c.data);
      EXPECT_EQ(a.status, c.status) << resource << " " << a.text;
      EXPECT_EQ(a.message(), c.message) << resource << " " << a.text;
    }
    EXPECT_EQ(leaven.call(resource, "GET", kMonitor).status, 405);
    EXPECT_EQ(leaven.call(resource, "POST", kMonitor).status, 405);
    EXPECT_EQ(del(resource, R"({"product":"TW2740X"})").message(), "URI is invalid.");
  }
  // A calibration shows colour patches, so a count of zero tells that none of the refused requests
  // got as far as measuring.
  EXPECT_EQ(honey_test::calls("MmCtrlShowColorPatch"), 0u);
  expectNotCalibrating();
}

TEST_F(CalibrationResource, RunsToTheEndWithProgressEventsAndAnswersTheResult) {
  ProgressWatch watch;
  // The policy is in capitals on purpose, as keywords are matched without regard to case.
  Answer a = put(R"(,"measurePQR":"true","target":{"brightness":{"type":"value","value":120},
      "whitePoint":{"x":0.3127,"y":0.329},"gamma":{"type":"value","value":2.2},"policy":"FIXEDGAMMA"},
      "options":{"note":1})");
  ASSERT_EQ(a.status, 200) << a.text;
  pocketjson::Value const& v = a.value();
  EXPECT_FALSE(v.hasKey("pqr"));  // a text "true" is no flag
  for (char const* key : {"whiteXYZAfterWhiteAdjustment", "usage", "brightness", "contrast", "lut", "gain",
                          "emulationMatrix", "xyz", "limited109Setting"})
    EXPECT_TRUE(v.hasKey(key)) << key;
  // These results depend on request members that are absent here, so their keys must be missing
  // altogether, not null.
  for (char const* key : {"correlationTargetWhiteXYZ", "limited109XYZ", "xyzSecond", "limited109XYZSecond"})
    EXPECT_FALSE(v.hasKey(key)) << key;
  EXPECT_EQ(v["emulationMatrix"].array().size(), 9u);
  EXPECT_FALSE(v["lut"]["red"].array().empty());
  // The simulated measurement is not exact: with a target of 120 anything from 114 to 126 passes,
  // and x may lie between 0.3027 and 0.3227.
  EXPECT_NEAR(v["xyz"]["white"]["Y"].toDouble(0), 120, 6);
  EXPECT_NEAR(v["xyz"]["white"]["x"].toDouble(0), 0.3127, 0.01);
  EXPECT_TRUE(v["xyz"].hasKey("black"));

  std::vector<std::string> const steps = watch.progressStrings();
  ASSERT_FALSE(steps.empty());
  EXPECT_EQ(steps.front(), "InitializeMonitorBegin");
  EXPECT_EQ(steps.back(), "Finish");
  EXPECT_NE(std::find(steps.begin(), steps.end(), "AdjustWhitePointEnd"), steps.end());
  bool patch = false, measured = false;
  for (pocketjson::Value const& e : watch.events()) {
    // Step events carry "progress"; what is left are the patch and measurement events, and at
    // least one of each kind must have arrived.
    if (e.hasKey("progress")) continue;
    patch = patch || e["patch"].hasKey("R");
    measured = measured || e["measured"].hasKey("Y");
  }
  EXPECT_TRUE(patch && measured) << "the patch and measurement events between the steps";
  expectNotCalibrating();  // the run's item is gone
}

// The same kind of flags as real booleans, which do count, unlike the text "true" in the test
// above. The second measurement includes black, the limited one does not.
TEST_F(CalibrationResource, FlagsAskForTheSecondAndLimitedResults) {
  Answer a = put(R"(,"limited109Percent":true,"measureCalibratedSecond":true,
      "target":{"gamma":{"type":"value","value":2.2}})");
  ASSERT_EQ(a.status, 200) << a.text;
  pocketjson::Value const& v = a.value();
  for (char const* key : {"limited109XYZ", "xyzSecond", "limited109XYZSecond"}) EXPECT_TRUE(v.hasKey(key)) << key;
  EXPECT_TRUE(v["xyzSecond"].hasKey("black"));
  EXPECT_FALSE(v["limited109XYZ"].hasKey("black"));
}

// A DELETE or a second PUT from another call reaches the run while it is
// inside libpanelcal2; the calibration slot is shared by both resources.
TEST_F(CalibrationResource, DeleteFromAnotherCallCancelsTheRunningCalibration) {
  // Parks the run at progress code 6, so the calls below are certain to find it unfinished.
  ProgressWatch watch(6);
  // Written by the run's thread and read after join(), which orders the two accesses without a
  // lock.
  Answer running;
  std::thread run([&] { running = put(R"(,"target":{"brightness":{"type":"max"}})"); });
  ASSERT_TRUE(watch.waitUntilHeld());

  // The slot is taken by the held run, so a PUT is refused through the other resource as well as
  // through its own.
  for (char const* resource : {kCalibration, kStandardMode}) {
    Answer second = put("", resource);
    EXPECT_EQ(second.status, 500) << resource;
    EXPECT_EQ(second.message(), "Calibration is already running.") << resource;
  }
  // Sent to the other resource on purpose: the run was started through Calibration. The answer
  // arrives while the run is still parked, so DELETE requests the cancel and does not wait for the
  // run to end.
  Answer cancel = del(kStandardMode);
  EXPECT_EQ(cancel.status, 200) << cancel.text;
  EXPECT_TRUE(cancel.value().isNull());
  // Only now may the run go on; released earlier, it could finish before the cancel reached it.
  watch.release();
  run.join();

  expectCanceled(running, "Monitor calibration.", "calibrationErrorReason");
  EXPECT_EQ(watch.progressStrings().back(), "FinalizeMonitorEnd") << "the monitor is restored after the cancel";
  expectNotCalibrating();
}

// TearDown is called twice, once idle and once during a run. The second call returns while the run
// is parked, so it does not wait for the run, which then ends with the same canceled answer that a
// DELETE produces.
TEST_F(CalibrationResource, TearDownCancelsARunningCalibration) {
  auto tearDown = leaven.function<void (*)()>("TearDown");
  ASSERT_NE(tearDown, nullptr);
  tearDown();  // nothing runs: returns at once

  ProgressWatch watch(6);
  Answer running;
  std::thread run([&] { running = put(); });
  ASSERT_TRUE(watch.waitUntilHeld());
  tearDown();
  expectNotCalibrating();  // released by TearDown while the run still holds its item
  watch.release();
  run.join();
  expectCanceled(running, "Monitor calibration.", "calibrationErrorReason");
  // The monitor is free again for a new run.
  EXPECT_EQ(put().status, 200);
}

TEST_F(CalibrationResource, AnIdentityWithANulReachesNoDevice) {
  // Each names the world's monitor or sensor once cut at its NUL.
  struct Case {
    char const* params;
    std::string data;
    char const* message;
  } const cases[] = {
      {kMonitor, withSensor(sensor + "\\u0000x"), "sensor is not found."},
      {kMonitor, withSensor(sensor + "\\u0000"), "sensor is not found."},
      {R"({"product":"TW2740X","serial":"71203001\u0000x"})", withSensor(sensor), "URI is invalid."},
      {R"({"product":"TW2740X\u0000","serial":"71203001"})", withSensor(sensor), "URI is invalid."},
  };
  for (char const* resource : {kCalibration, kStandardMode}) {
    for (Case const& c : cases) {
      SCOPED_TRACE(testing::Message() << resource << " " << c.params << " " << c.data);
      // Also empties the record of device calls, which still holds the opening of the sensor from
      // SetUp; the "[]" expected below depends on it.
      tws_clear_faults();
      Answer a = leaven.call(resource, "PUT", c.params, "", c.data);
      EXPECT_EQ(a.status, 400) << a.text;
      EXPECT_EQ(a.errorName(), "BadRequestError");
      EXPECT_EQ(a.message(), c.message);
      char sequence[256] = {};
      tws_call_sequence(sequence, sizeof sequence);
      // An empty sequence is the strict proof: no device call at all was made, not even one to
      // look for the monitor.
      EXPECT_STREQ(sequence, "[]");
    }
  }
  expectNotCalibrating();
}

// A run holds its sensor lent: a Sensor DELETE in the middle of it leaves the
// device open until the run ends, and it is closed then.
TEST_F(CalibrationResource, ADeletedSensorIsClosedOnceTheRunEnds) {
  for (char const* resource : {kCalibration, kStandardMode}) {
    SCOPED_TRACE(resource);
    // The previous round deleted its sensor, so each resource needs a newly opened one.
    sensor = shell.openColorimeter();
    tws_clear_faults();
    // Compares pointers, not texts, which works because the loop runs over these same two
    // constants. The two resources number their steps differently, hence 6 and 4.
    ProgressWatch watch(resource == kCalibration ? 6 : 4);
    Answer running;
    std::thread run([&] { running = put("", resource); });
    ASSERT_TRUE(watch.waitUntilHeld());
    // Answers 200 at once although the device stays open; the closing is merely put off until the
    // loan ends.
    EXPECT_EQ(shell.call("Sensor", "DELETE", honey_test::idParams(sensor)).status, 200);
    EXPECT_EQ(honey_test::calls("GDClose"), 0u) << "not closed under the run";
    watch.release();
    run.join();
    EXPECT_EQ(running.status, 200) << running.text;
    EXPECT_EQ(honey_test::calls("GDClose"), 1u) << "closed when the run gave it back";
  }
  // A refused run gives its loan back too.
  sensor = shell.openColorimeter();
  // The hook library cannot be loaded, so the request fails after the sensor was named. If the
  // loan were kept, the DELETE below would not close the device.
  ASSERT_EQ(put(R"(,"options":{"hookLibraryPath":"/nowhere/hook"})").status, 400);
  tws_clear_faults();
  EXPECT_EQ(shell.call("Sensor", "DELETE", honey_test::idParams(sensor)).status, 200);
  EXPECT_EQ(honey_test::calls("GDClose"), 1u);
}

TEST_F(CalibrationResource, StandardModeAnswersItsMembers) {
  // "Max" checks that keywords ignore case, and the text "0.25" that a ratio may come as a numeric
  // string; it returns as the number 0.25 in the second entry.
  Answer a = put(R"(,"brightness":{"type":"Max"},"candelaMap":[0.5,"0.25"])", kStandardMode);
  ASSERT_EQ(a.status, 200) << a.text;
  pocketjson::Value const& v = a.value();
  for (char const* key : {"usage", "maxWhite", "xyz", "candelaMap"}) EXPECT_TRUE(v.hasKey(key)) << key;
  EXPECT_FALSE(v.hasKey("correlationTargetWhiteXYZ"));
  EXPECT_FALSE(v["xyz"].hasKey("black"));
  for (char const* c : {"red", "green", "blue", "white"}) EXPECT_TRUE(v["xyz"][c].hasKey("x")) << c;
  ASSERT_EQ(v["candelaMap"].array().size(), 2u);
  EXPECT_DOUBLE_EQ(v["candelaMap"].array()[0]["ratio"].toDouble(0), 0.5);
  EXPECT_DOUBLE_EQ(v["candelaMap"].array()[1]["ratio"].toDouble(0), 0.25);
  EXPECT_GT(v["candelaMap"].array()[1]["white"]["Y"].toDouble(0), 0);
  // A loose lower bound: the brightest white must exceed half the luminance of the calibrated
  // white.
  EXPECT_GT(v["maxWhite"]["Y"].toDouble(0), v["xyz"]["white"]["Y"].toDouble(0) * 0.5);

  // No max-candela step and an empty candela map: neither key.
  Answer b = put(R"(,"skipMaxCandela":true,"candelaMap":[])", kStandardMode);
  ASSERT_EQ(b.status, 200) << b.text;
  EXPECT_FALSE(b.value().hasKey("maxWhite")) << b.text;
  EXPECT_FALSE(b.value().hasKey("candelaMap")) << b.text;
  expectNotCalibrating();
}

// Cancelled through the Calibration resource, yet the answer carries the standard mode reason and
// key: they follow the run that was stopped, not the resource that stopped it.
TEST_F(CalibrationResource, StandardModeCancelNamesItsReason) {
  ProgressWatch watch(4);
  Answer running;
  std::thread run([&] { running = put("", kStandardMode); });
  ASSERT_TRUE(watch.waitUntilHeld());
  EXPECT_EQ(del(kCalibration).status, 200);
  watch.release();
  run.join();
  expectCanceled(running, "Monitor standard mode calibration.", "standardModeCalibrationErrorReason");
}

TEST_F(HookedCalibration, HooksSeeTheRunFromBeginToEndAndJudgeItsChecks) {
  Answer a = put(std::string(R"(,"target":{"brightness":{"type":"value","value":120},
      "blackLevel":{"type":"value","value":0.3},
      "gamut":{"red":{"x":0.64,"y":0.33},"green":{"x":0.3,"y":0.6},"blue":{"x":0.15,"y":0.06}}})") +
                 kHookOptions);
  ASSERT_EQ(a.status, 200) << a.text;
  std::vector<std::string> const lines = twtest::lines(hookLog());
  // Guards the front(), back() and lines[1] accesses below.
  ASSERT_GE(lines.size(), 3u);
  // The hook gets the request's options as they were sent, with "_platform_" still in the path.
  EXPECT_EQ(lines.front(),
            R"(Begin 71203001 TW2740X sensor {"hookLibraryPath":"hooks/_platform_/calhook","type":"calibration"})");
  EXPECT_EQ(lines.back(), "End");
  EXPECT_EQ(lines[1], "Progress 2");
  EXPECT_EQ(twtest::count(hookLog(), "nocontext"), 0u) << "every hook gets the begin hook's context";
  // The plug-in accepts every first measurement: each check is asked once.
  EXPECT_EQ(hookCount("CheckWhite"), 1u);
  EXPECT_EQ(hookCount("CheckBrightness"), 1u);
  for (char const* primary : {"CheckGamut 1", "CheckGamut 2", "CheckGamut 3"})
    EXPECT_EQ(twtest::count(hookLog(), primary), 1u) << primary;
  EXPECT_EQ(hookCount("CheckBlackLevel"), 1u);
  EXPECT_GT(hookCount("CheckGray"), 0u);

  // A white the plug-in never accepts keeps the white step going.
  fn<void (*)()>("TwHookReset")();
  // Reset first, so that the count below belongs to the second run alone. That run still answers
  // 200, so the repeated white step gives up at some point rather than looping forever.
  setHook("CheckWhite", 0);
  EXPECT_EQ(put(kHookOptions).status, 200);
  EXPECT_GT(hookCount("CheckWhite"), 1u);
}

TEST_F(HookedCalibration, ProgressHookStopsTheRunAndTheEndHookStillRuns) {
  // Set after SetUp's reset and before the run, as the reset would otherwise clear it. The hook
  // then asks for the stop at progress code 10, and the answer is the same as for a DELETE.
  fn<void (*)(uint32_t)>("TwHookStopAt")(10);
  Answer a = put(kHookOptions);
  expectCanceled(a, "Monitor calibration.", "calibrationErrorReason");
  EXPECT_EQ(twtest::lines(hookLog()).back(), "End");
  EXPECT_EQ(hookCount("CheckWhite"), 0u) << "stopped before the white step";
  expectNotCalibrating();
}

// A cancel that comes while the begin hook runs, before libpanelcal2 was
// asked to run, keeps the run from starting at all.
TEST_F(HookedCalibration, CancelBeforeTheRunStartsKeepsItFromRunning) {
  // The lambda below has to convert to a plain function pointer and so cannot capture; everything
  // it needs travels through this struct. It may live on the stack because the hook is called
  // before put() returns.
  struct Ctx {
    ShellLibrary const* leaven;
    Answer cancel;
  } ctx{&leaven, {}};
  fn<void (*)(void (*)(void*), void*)>("TwHookOnBegin")(
      [](void* user) {
        auto* c = static_cast<Ctx*>(user);
        // Answering 200 here shows that the run is already registered, and so can be cancelled, by
        // the time its begin hook is called.
        c->cancel = c->leaven->call(kCalibration, "DELETE", kMonitor);
      },
      &ctx);
  Answer a = put(kHookOptions);
  EXPECT_EQ(ctx.cancel.status, 200) << ctx.cancel.text;
  expectCanceled(a, "Monitor calibration.", "calibrationErrorReason");
  EXPECT_EQ(honey_test::calls("MmCtrlShowColorPatch"), 0u) << "nothing of the run happened";
  EXPECT_EQ(hookCount("Progress"), 0u);
  EXPECT_EQ(twtest::lines(hookLog()).back(), "End");
}

TEST_F(HookedCalibration, HookPathsOutsideTheExportsFolderAreRefused) {
  // A loadable library really exists at this path, so a refusal comes from where it lies and not
  // from a missing file. The option leaves out ".so", which is therefore added to the link only.
  std::string const outside = registry / "calhook";
  std::filesystem::create_symlink(std::string(TW_TEST_LIB_DIR) + "/twtest_calhook_full.so", outside + ".so");
  // One path inside the folder without a file, two that climb out with "..", one of them behind a
  // valid first folder, and one absolute path.
  for (std::string const& path : {std::string("hooks/_platform_/missing"), std::string("../../calhook"),
                                  std::string("hooks/../../../calhook"), outside}) {
    for (char const* resource : {kCalibration, kStandardMode}) {
      Answer a = put(R"(,"options":{"hookLibraryPath":")" + path + "\"}", resource);
      EXPECT_EQ(a.status, 400) << path;
      EXPECT_EQ(a.message(), "Failed to load hook library.") << path;
      expectNotCalibrating();  // the failed request left nothing registered
    }
  }
  EXPECT_EQ(hookCount("Begin"), 0u);
  EXPECT_EQ(honey_test::calls("MmCtrlShowColorPatch"), 0u);
  // Without "hookLibraryPath" no hook library is involved.
  EXPECT_EQ(put(R"(,"options":{"type":"calibration"})").status, 200);
  EXPECT_EQ(hookCount("Begin"), 0u);
}

TEST_F(HookedCalibration, StandardModeRunsItsHooksToo) {
  Answer a = put(std::string(R"(,"skipMaxCandela":true)") + kHookOptions, kStandardMode);
  ASSERT_EQ(a.status, 200) << a.text;
  std::vector<std::string> const lines = twtest::lines(hookLog());
  ASSERT_GE(lines.size(), 2u);
  // rfind with position 0 can match only at the start, so this is a prefix test; the options text
  // that follows is not compared.
  EXPECT_EQ(lines.front().rfind("Begin 71203001 TW2740X sensor ", 0), 0u) << lines.front();
  EXPECT_EQ(lines.back(), "End");
  EXPECT_GT(hookCount("Progress"), 0u);
}

}  // namespace
