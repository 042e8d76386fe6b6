// Both correlation resources as the shell calls them, on the default
// simulated monitor: its front sensor (opened through libhoney) corrected
// against the USB colorimeter on it. Whole runs, the request's options,
// errors, suspension and resumption, cancels from another call, the hook
// plug-in and TearDown.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <future>
#include <mutex>

#include "addon/plg.h"
#include "bridgehelper/bridge_helper.h"
#include "honey_test_support.h"
#include "libautocal.h"
#include "twsim/twsim.h"
#include "twtest/twtest.h"

using honey_test::Answer;
using honey_test::kMonitor;
using honey_test::ShellLibrary;

namespace {

constexpr char kCorrelation[] = "Correlation";
constexpr char kMatrix[] = "MatrixCorrelation";
constexpr char kExecute[] = "AUTOCALExecuteAutomaticCorrelationForUserMode";
constexpr char kExecuteWithBrightness[] = "AUTOCALExecuteAutomaticCorrelationForUserModeWithBrightness";

// The correlation events, and a wait for the first suspension.
class CorrelationWatch {
 public:
  CorrelationWatch() { BridgeHelperAddEventCallback(&receive, this); }
  ~CorrelationWatch() { BridgeHelperRemoveEventCallback(this); }
  bool waitUntilSuspended() {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(30), [this] { return !suspensions_.empty(); });
  }
  std::vector<uint32_t> statuses() {
    std::lock_guard<std::mutex> lock(mutex_);
    return statuses_;
  }
  std::vector<pocketjson::Value> progress() {
    std::lock_guard<std::mutex> lock(mutex_);
    return progress_;
  }
  // The last progress status before each suspension.
  std::vector<uint32_t> suspendedAt() {
    std::lock_guard<std::mutex> lock(mutex_);
    return suspensions_;
  }

 private:
  static void receive(char const* type, char const* data, void* user) {
    auto* self = static_cast<CorrelationWatch*>(user);
    pocketjson::Value event;
    pocketjson::parse(event, data, pocketjson::ParseOption());
    std::lock_guard<std::mutex> lock(self->mutex_);
    if (std::string(type) == "correlationProgress") {
      self->progress_.push_back(event);
      self->statuses_.push_back(static_cast<uint32_t>(event["status"].toInt64(-1)));
    } else if (std::string(type) == "correlationSuspended") {
      EXPECT_EQ(event.serialize(pocketjson::SerializeOption()), kMonitor);
      self->suspensions_.push_back(self->statuses_.empty() ? 0 : self->statuses_.back());
      self->changed_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<pocketjson::Value> progress_;
  std::vector<uint32_t> statuses_;
  std::vector<uint32_t> suspensions_;
};

class CorrelationResource : public honey_test::HoneyTest {
 protected:
  void SetUp() override {
    HoneyTest::SetUp();
    ASSERT_TRUE(leaven.ready());
    target = shell.openBuiltIn();
    reference = shell.openColorimeter();
  }

 public:  // the begin hook's callback calls the resources too
  std::string sensors(std::string const& rest = "") const {
    return R"({"targetSensor":")" + target + R"(","referenceSensor":")" + reference + "\"" + rest + "}";
  }
  Answer put(std::string const& rest = "", char const* resource = kCorrelation) const {
    return leaven.call(resource, "PUT", kMonitor, "", sensors(rest));
  }
  Answer del(char const* resource = kCorrelation) const { return leaven.call(resource, "DELETE", kMonitor); }
  std::future<Answer> putAsync(std::string const& rest = "", char const* resource = kCorrelation) const {
    return std::async(std::launch::async, [this, rest, resource] { return put(rest, resource); });
  }
  void expectNotCorrelating(char const* resource = kCorrelation) const {
    Answer a = del(resource);
    EXPECT_EQ(a.status, 400) << a.text;
    EXPECT_EQ(a.message(), "TW2740X(71203001) is not correlating now.");
  }
  static void expectCanceled(Answer const& a, uint32_t reason = AUTOCAL_REASON_CANCELED) {
    EXPECT_EQ(a.status, 500) << a.text;
    EXPECT_EQ(a.errorName(), "MmError");
    EXPECT_EQ(a.message(), "Canceled.");
    EXPECT_EQ(a.detail()["code"].toInt64(0), 2147483660);
    EXPECT_EQ(a.detail()["reason"].toString(""), "Sensor correlation.");
    EXPECT_EQ(a.detail()["correlationErrorReason"].toInt64(-1), reason);
  }


 protected:
  ShellLibrary leaven{std::string(TW_TEST_LIB_DIR) + "/libleaven_x64.so"};
  std::string target, reference;
};

TEST_F(CorrelationResource, PutAnswersTheVerificationAndReportsProgress) {
  struct Case {
    char const* resource;
    uint32_t last;
    char const* create;
  } const cases[] = {{kCorrelation, 127, "AUTOCALCreateCorrelator"},
                     {kMatrix, 31, "AUTOCALCreateMatrixCorrelator"}};
  for (Case const& c : cases) {
    SCOPED_TRACE(c.resource);
    tws_clear_faults();
    CorrelationWatch watch;
    Answer a = put("", c.resource);
    ASSERT_EQ(a.status, 200) << a.text;
    pocketjson::Value const& v = a.value()["verifyResult"];
    double const patches[5][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}, {128 / 255.0, 128 / 255.0, 128 / 255.0}};
    char const* const names[5] = {"red", "green", "blue", "white", "gray"};
    for (int i = 0; i < 5; ++i) {
      SCOPED_TRACE(names[i]);
      pocketjson::Value const& e = v[names[i]];
      EXPECT_TRUE(e["isOK"].isBool() && e["isOK"].toBool(false)) << a.text;
      EXPECT_DOUBLE_EQ(e["patchColor"]["R"].toDouble(-1), patches[i][0]);
      EXPECT_DOUBLE_EQ(e["patchColor"]["G"].toDouble(-1), patches[i][1]);
      EXPECT_DOUBLE_EQ(e["patchColor"]["B"].toDouble(-1), patches[i][2]);
      double xyz[3];
      tws_model_xyz(honey_test::kSerial, honey_test::kProduct, patches[i][0], patches[i][1], patches[i][2], xyz);
      EXPECT_NEAR(e["referenceMeasure"]["Y"].toDouble(0), xyz[1], 1e-9);
      EXPECT_NEAR(e["targetMeasure"]["Y"].toDouble(0), xyz[1], 1e-6);
      EXPECT_EQ(e["targetMeasure"].size(), 3u);
    }
    EXPECT_EQ(tws_call_count(c.create), 1u);
    // The run's front sensor comes first, then the reference.
    std::vector<uint32_t> const statuses = watch.statuses();
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.back(), c.last);
    pocketjson::Value const last = watch.progress().back();
    EXPECT_EQ(last["serial"].toString(""), honey_test::kSerial);
    EXPECT_EQ(last["product"].toString(""), honey_test::kProduct);
    EXPECT_EQ(last["progress"].toInt64(0), last["total"].toInt64(-1));
    EXPECT_TRUE(watch.suspendedAt().empty()) << "the colorimeter does not disturb the front sensor";
    expectNotCorrelating(c.resource);  // the item went with the run
  }
}

TEST_F(CorrelationResource, RequestChoosesTheRunAndItsSettings) {
  struct Case {
    char const* rest;
    char const* execute;   // the variant that ran
    char const* args;      // its arguments
    char const* quick;     // args of the quick-mode call, or none
    char const* grayStep;  // args of the grey-step call, or none
  } const cases[] = {
      {"", kExecute, R"(["ptr",255,120,"ptr"])", nullptr, nullptr},
      {R"(,"brightness":200.7)", kExecuteWithBrightness, R"(["ptr",255,201,"ptr"])", nullptr, nullptr},
      {R"(,"brightness":90,"luminance":80)", kExecuteWithBrightness, R"(["ptr",255,90,"ptr"])", nullptr, nullptr},
      {R"(,"brightness":1e12)", kExecuteWithBrightness, R"(["ptr",255,0,"ptr"])", nullptr, nullptr},
      {R"(,"brightness":"50","luminance":80)", kExecute, R"(["ptr",255,80,"ptr"])", nullptr, nullptr},
      {R"(,"luminance":"90.5")", kExecute, R"(["ptr",255,90.5,"ptr"])", nullptr, nullptr},
      {R"(,"luminance":true)", kExecute, R"(["ptr",255,1,"ptr"])", nullptr, nullptr},
      {R"(,"luminance":"bright")", kExecute, R"(["ptr",255,120,"ptr"])", nullptr, nullptr},
      {R"(,"quickMode":true)", kExecute, R"(["ptr",255,120,"ptr"])", R"(["ptr",1])", nullptr},
      {R"(,"quickMode":false)", kExecute, R"(["ptr",255,120,"ptr"])", R"(["ptr",0])", nullptr},
      {R"(,"quickMode":"true")", kExecute, R"(["ptr",255,120,"ptr"])", nullptr, nullptr},
      {R"(,"grayStep":[1,2,3,4,5,6,7,8])", kExecute, R"(["ptr",255,120,"ptr"])", nullptr, nullptr},
      {R"(,"grayStep":[1,2,3,4,200,6,7,8,9.4,10])", kExecute, R"(["ptr",255,120,"ptr"])", nullptr,
       R"(["ptr",1,2,3,4,200,6,7,8,9])"},
      {R"(,"grayStep":["1",true,null,4,5,6,7,8,9])", kExecute, R"(["ptr",255,120,"ptr"])", nullptr,
       R"(["ptr",1,1,0,4,5,6,7,8,9])"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.rest);
    tws_clear_faults();
    Answer a = put(c.rest);
    ASSERT_EQ(a.status, 200) << a.text;
    EXPECT_EQ(tws_call_count(kExecute) + tws_call_count(kExecuteWithBrightness), 1u);
    EXPECT_EQ(honey_test::lastArgs(c.execute), c.args);
    EXPECT_EQ(honey_test::calls("AUTOCALSetSwingProbeQuickMode"), c.quick ? 1u : 0u);
    if (c.quick) {
      EXPECT_EQ(honey_test::lastArgs("AUTOCALSetSwingProbeQuickMode"), c.quick);
    }
    EXPECT_EQ(honey_test::calls("AUTOCALSetSwingProbeGrayStep"), c.grayStep ? 1u : 0u);
    if (c.grayStep) {
      EXPECT_EQ(honey_test::lastArgs("AUTOCALSetSwingProbeGrayStep"), c.grayStep);
    }
  }
}

TEST_F(CorrelationResource, BadRequestsAreRefused) {
  std::string const unknown = R"({"targetSensor":"nope","referenceSensor":")" + reference + "\"}";
  std::string const unknownReference = R"({"targetSensor":")" + target + R"(","referenceSensor":"nope"})";
  struct Case {
    char const* method;
    std::string params;
    std::string data;
    int32_t status;
    char const* name;
    char const* message;
  } const cases[] = {
      {"PUT", R"({"product":"TW2740X"})", sensors(), 400, "BadRequestError", "URI is invalid."},
      {"PUT", R"({"serial":"71203001","product":""})", sensors(), 400, "BadRequestError", "URI is invalid."},
      {"DELETE", R"({"serial":"71203001"})", "", 400, "BadRequestError", "URI is invalid."},
      {"PUT", kMonitor, R"({"referenceSensor":"x"})", 400, "BadRequestError", "targetSensor is not found."},
      {"PUT", kMonitor, R"({"targetSensor":7,"referenceSensor":"x"})", 400, "BadRequestError",
       "targetSensor is not found."},
      {"PUT", kMonitor, unknown, 500, "InternalError", "Target sensor is not found."},
      {"PUT", kMonitor, R"({"targetSensor":")" + target + "\"}", 400, "BadRequestError",
       "referenceSensor is not found."},
      {"PUT", kMonitor, unknownReference, 500, "InternalError", "Reference sensor is not found."},
      {"GET", kMonitor, "", 405, "MethodError", "GET method is not allowed."},
      {"POST", kMonitor, "", 405, "MethodError", "POST method is not allowed."},
      {"DELETE", kMonitor, "", 400, "BadRequestError", "TW2740X(71203001) is not correlating now."},
  };
  for (char const* resource : {kCorrelation, kMatrix}) {
    for (Case const& c : cases) {
      SCOPED_TRACE(testing::Message() << resource << " " << c.method << " " << c.params << " " << c.data);
      tws_clear_faults();
      Answer a = leaven.call(resource, c.method, c.params, "", c.data);
      EXPECT_EQ(a.status, c.status) << a.text;
      EXPECT_EQ(a.errorName(), c.name);
      EXPECT_EQ(a.message(), c.message);
      EXPECT_EQ(tws_call_count("AUTOCALCreateCorrelator") + tws_call_count("AUTOCALCreateMatrixCorrelator"), 0u);
    }
  }
}

TEST_F(CorrelationResource, AnIdentityWithANulReachesNoDevice) {
  // Each names the world's front sensor, colorimeter or monitor once cut at its NUL.
  std::string const nulTarget = R"({"targetSensor":")" + target + R"(\u0000x","referenceSensor":")" + reference + "\"}";
  std::string const nulReference = R"({"targetSensor":")" + target + R"(","referenceSensor":")" + reference + R"(\u0000"})";
  struct Case {
    std::string params, data;
    char const* message;
  } const cases[] = {
      {kMonitor, nulTarget, "targetSensor is not found."},
      {kMonitor, nulReference, "referenceSensor is not found."},
      {R"({"product":"TW2740X","serial":"71203001\u0000x"})", sensors(), "URI is invalid."},
      {R"({"product":"TW2740X\u0000x","serial":"71203001"})", sensors(), "URI is invalid."},
  };
  for (char const* resource : {kCorrelation, kMatrix}) {
    for (Case const& c : cases) {
      SCOPED_TRACE(testing::Message() << resource << " " << c.params << " " << c.data);
      tws_clear_faults();
      Answer a = leaven.call(resource, "PUT", c.params, "", c.data);
      EXPECT_EQ(a.status, 400) << a.text;
      EXPECT_EQ(a.errorName(), "BadRequestError");
      EXPECT_EQ(a.message(), c.message);
      char sequence[256] = {};
      tws_call_sequence(sequence, sizeof sequence);
      EXPECT_STREQ(sequence, "[]");
    }
    expectNotCorrelating(resource);
  }
}

// Both sensors are lent for the run only: deleted afterwards, both close.
TEST_F(CorrelationResource, BothSensorsCloseOnDeleteAfterARun) {
  for (char const* resource : {kCorrelation, kMatrix}) {
    SCOPED_TRACE(resource);
    ASSERT_EQ(put("", resource).status, 200);
    tws_clear_faults();
    EXPECT_EQ(shell.call("Sensors", "DELETE").status, 200);
    EXPECT_EQ(honey_test::calls("GDClose"), 2u);
    target = shell.openBuiltIn();
    reference = shell.openColorimeter();
  }
}

TEST_F(CorrelationResource, FailedRunAnswersTheDeviceError) {
  // The front sensor reads first: its failure is the target's.
  tws_inject("GDMeasureXYZ", static_cast<int32_t>(0x80000000u), 1);
  Answer a = put();
  EXPECT_EQ(a.status, 500) << a.text;
  EXPECT_EQ(a.errorName(), "MmError");
  EXPECT_EQ(a.message(), "Sensor connection error.");
  EXPECT_EQ(a.detail()["code"].toInt64(0), 2147549186);
  EXPECT_EQ(a.detail()["reason"].toString(""), "Sensor correlation.");
  EXPECT_EQ(a.detail()["correlationErrorReason"].toInt64(-1), AUTOCAL_REASON_TARGET_SENSOR);
  expectNotCorrelating();
  EXPECT_EQ(put().status, 200) << "a failed run leaves nothing behind";
}

TEST_F(CorrelationResource, UnknownStatusAnswersTheRecordsAsFilled) {
  // Answered at once, the records as they were zero-filled: no grey entry.
  tws_inject(kExecute, static_cast<int32_t>(0x80000006u), 1);
  Answer a = put();
  ASSERT_EQ(a.status, 200) << a.text;
  pocketjson::Value const& v = a.value()["verifyResult"];
  EXPECT_FALSE(v.hasKey("gray")) << a.text;
  EXPECT_EQ(v["red"].serialize(pocketjson::SerializeOption()),
            R"({"isOK":false,"patchColor":{"B":0.0,"G":0.0,"R":0.0},"referenceMeasure":{"X":0.0,"Y":0.0,"Z":0.0},)"
            R"("targetMeasure":{"X":0.0,"Y":0.0,"Z":0.0}})");
}

TEST_F(CorrelationResource, NullCorrelatorIsRefusedBeforeTheRun) {
  tws_inject("AUTOCALCreateCorrelator", 0, 1);
  Answer a = put();
  EXPECT_EQ(a.status, 500) << a.text;
  EXPECT_EQ(a.errorName(), "InternalError");
  EXPECT_EQ(a.message(), "Failed to create a new instance.");
  EXPECT_EQ(tws_call_count(kExecute), 0u);
  EXPECT_EQ(tws_call_count("AUTOCALSetCallback"), 0u);
  expectNotCorrelating();
  EXPECT_EQ(put().status, 200);
}

TEST_F(CorrelationResource, DeleteRacingTheRunNeverAcceptsARunThatGoesOn) {
  // Whenever a DELETE lands, an accepted cancel must end the run cancelled;
  // a refused one leaves the run to answer for itself. ASan watches the item.
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    std::future<Answer> run = putAsync();
    bool accepted = false;
    while (run.wait_for(std::chrono::seconds(0)) != std::future_status::ready && !accepted) {
      Answer d = del();
      ASSERT_TRUE(d.status == 200 || d.status == 400) << d.text;
      accepted = d.status == 200;
    }
    Answer a = run.get();
    if (accepted) {
      expectCanceled(a, a.detail()["correlationErrorReason"].toInt64(-1) == 0 ? AUTOCAL_REASON_NONE
                                                                             : AUTOCAL_REASON_CANCELED);
    } else {
      EXPECT_EQ(a.status, 200) << a.text;
    }
    expectNotCorrelating();
  }
}

// The correlation hook plug-in in a temporary plug-in registry's exports
// folder, as "hooks/_platform_/corrhook", with its control exports.
class HookedCorrelation : public CorrelationResource {
 protected:
  void SetUp() override {
    Plg_SetRegistryPath(registry.path().c_str());
    std::filesystem::path const folder = std::filesystem::path(Plg_GetRegistryExportsPath()) / "hooks/lin.x86_64";
    std::filesystem::create_directories(folder);
    std::string const file = folder / "corrhook.so";
    std::filesystem::create_symlink(std::string(TW_TEST_LIB_DIR) + "/twtest_corrhook.so", file);
    hook = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);  // the same library the item loads
    ASSERT_NE(hook, nullptr) << dlerror();
    fn<void (*)()>("TwCorrHookReset")();
    CorrelationResource::SetUp();
  }
  void TearDown() override {
    CorrelationResource::TearDown();
    if (hook) dlclose(hook);
    Plg_SetRegistryPath("");
  }
  template <class F>
  F fn(char const* name) const {
    return reinterpret_cast<F>(dlsym(hook, name));
  }
  std::string hookLog() const { return fn<char const* (*)()>("TwCorrHookLog")(); }
  uint32_t hookCount(char const* name) const { return fn<uint32_t (*)(char const*)>("TwCorrHookCount")(name); }

  static constexpr char kHookOptions[] =
      R"(,"options":{"hookLibraryPath":"hooks/_platform_/corrhook","luminance":100})";
  twtest::TempDir registry;
  void* hook = nullptr;
};

TEST_F(HookedCorrelation, SuspendedRunResumesWithASecondPut) {
  struct Case {
    char const* resource;
    uint32_t checkPoint;
  } const cases[] = {{kCorrelation, 63}, {kMatrix, 15}};
  for (Case const& c : cases) {
    SCOPED_TRACE(c.resource);
    fn<void (*)()>("TwCorrHookReset")();
    CorrelationWatch watch;
    std::future<Answer> first = putAsync(kHookOptions, c.resource);
    ASSERT_TRUE(watch.waitUntilSuspended());
    // Suspended: still inside the first PUT, which a second one resumes.
    Answer resumed = put(kHookOptions, c.resource);
    EXPECT_EQ(resumed.status, 200) << resumed.text;
    EXPECT_TRUE(resumed.value().isNull()) << resumed.text;
    Answer a = first.get();
    ASSERT_EQ(a.status, 200) << a.text;
    EXPECT_TRUE(a.value()["verifyResult"]["gray"]["isOK"].toBool(false)) << a.text;
    EXPECT_EQ(watch.suspendedAt(), std::vector<uint32_t>{c.checkPoint});
    EXPECT_EQ(watch.statuses().back(), c.checkPoint == 63 ? 127u : 31u);
    // Begin saw the options and the sensors; every later hook got its context.
    std::string const log = hookLog();
    EXPECT_EQ(log.rfind(R"(Begin 71203001 TW2740X {"hookLibraryPath":"hooks/_platform_/corrhook","luminance":100})"
                        "\n",
                        0),
              0u)
        << log;
    EXPECT_EQ(log.find("nocontext"), std::string::npos) << log;
    EXPECT_NE(log.find("Interference 71203001 TW2740X\n"), std::string::npos) << log;
    EXPECT_EQ(hookCount("Interference"), 1u);
    EXPECT_EQ(hookCount("Progress"), watch.statuses().size());
    EXPECT_EQ(log.substr(log.size() - 4), "End\n");
    expectNotCorrelating(c.resource);
  }
}

TEST_F(HookedCorrelation, DeleteCancelsASuspendedRun) {
  CorrelationWatch watch;
  std::future<Answer> first = putAsync(kHookOptions);
  ASSERT_TRUE(watch.waitUntilSuspended());
  // Either resource cancels the monitor's correlation.
  Answer d = del(kMatrix);
  EXPECT_EQ(d.status, 200) << d.text;
  EXPECT_TRUE(d.value().isNull());
  expectCanceled(first.get());
  EXPECT_EQ(watch.statuses().back(), 63u);
  EXPECT_EQ(hookCount("End"), 1u);
  expectNotCorrelating();
}

TEST_F(HookedCorrelation, ProgressHookAnsweringZeroCancels) {
  fn<void (*)(int64_t)>("TwCorrHookStopAt")(7);
  CorrelationWatch watch;
  expectCanceled(put(kHookOptions));
  // The event of that report went out before the hook stopped the run.
  EXPECT_EQ(watch.statuses(), (std::vector<uint32_t>{1, 3, 7}));
  EXPECT_TRUE(watch.suspendedAt().empty());
  EXPECT_EQ(hookCount("End"), 1u);
}

TEST_F(HookedCorrelation, DeleteBeforeTheRunStartsKeepsItFromRunning) {
  // From inside the begin hook: the item exists, the run has not started.
  struct Calls {
    CorrelationResource const* test;
    Answer del, put;
  } calls{this, {}, {}};
  fn<void (*)(void (*)(void*), void*)>("TwCorrHookOnBegin")(
      [](void* user) {
        auto* c = static_cast<Calls*>(user);
        c->put = c->test->put();  // nothing to resume yet
        c->del = c->test->del();
      },
      &calls);
  CorrelationWatch watch;
  // The library never saw a run, so it has no reason to give.
  expectCanceled(put(kHookOptions), AUTOCAL_REASON_NONE);
  EXPECT_EQ(calls.put.status, 500) << calls.put.text;
  EXPECT_EQ(calls.put.message(), "Correlation is already running.");
  EXPECT_EQ(calls.del.status, 200) << calls.del.text;
  EXPECT_EQ(tws_call_count(kExecute), 0u) << "a cancelled run never starts";
  EXPECT_TRUE(watch.statuses().empty());
  EXPECT_EQ(hookCount("End"), 1u);
  expectNotCorrelating();
}

TEST_F(HookedCorrelation, HookPathsThatLeaveTheExportsFolderAreRefused) {
  // A real plug-in just outside the exports folder, where each path points.
  std::filesystem::path const exports = Plg_GetRegistryExportsPath();
  std::filesystem::path const outside = exports.parent_path() / "outside";
  std::filesystem::create_directories(outside);
  std::filesystem::copy_file(std::string(TW_TEST_LIB_DIR) + "/twtest_corrhook.so", outside / "corrhook.so");
  ASSERT_TRUE(std::filesystem::exists(exports / "hooks/../../outside/corrhook.so"));
  std::string const absolute = (outside / "corrhook").string();
  for (std::string const& path : {std::string("../outside/corrhook"), std::string("hooks/../../outside/corrhook"),
                                  absolute, std::string("hooks/_platform_/missing")}) {
    SCOPED_TRACE(path);
    tws_clear_faults();
    Answer a = put(R"(,"options":{"hookLibraryPath":")" + path + "\"}");
    EXPECT_EQ(a.status, 400) << a.text;
    EXPECT_EQ(a.errorName(), "BadRequestError");
    EXPECT_EQ(a.message(), "Failed to load hook library.");
    EXPECT_EQ(tws_call_count(kExecute), 0u);
    EXPECT_EQ(tws_call_count("AUTOCALReleaseCorrelator"), 1u) << "the item went";
    expectNotCorrelating();
  }
}

TEST_F(HookedCorrelation, TearDownCancelsARunningCorrelation) {
  CorrelationWatch watch;
  std::future<Answer> first = putAsync(kHookOptions);
  ASSERT_TRUE(watch.waitUntilSuspended());
  tws_clear_faults();
  leaven.function<void (*)()>("TearDown")();
  EXPECT_GE(tws_call_count("AUTOCALCancelCorrelation"), 1u);
  expectCanceled(first.get());
  expectNotCorrelating();
  EXPECT_EQ(put().status, 200) << "the library works on after TearDown";
}

}  // namespace
