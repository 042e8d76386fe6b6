// Firmware update through the shell's four texts over the default world,
// whose monitor supports updates and has two devices (1: "1.0", 2: "2.5"),
// with packages of the stand-in's format in a temporary folder; events are
// collected through the bridge helper as the shell would.
#include "firmware_update.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <libmmc.h>

#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "bridge/fwmfw.h"
#include "firmware_test.h"
#include "picture_test.h"

namespace {

using namespace pepper_test;

// 10000 data bytes: three blocks of the default 4096.
std::string packageText(char const* product = "TW2740X", char const* version = "3 0 0 0 0") {
  return std::string("package\nproduct ") + product + "\nversion " + version +
         "\ndevice 2 2 7\ndata 10000\n" + std::string(10000, 'x');
}

// Every event the bridge helper dispatches while the object lives, with what
// the monitor looked like when it came.
class EventRecorder {
 public:
  struct Event {
    std::string type;
    pocketjson::Value data;
    int32_t lockDepth;  // of the transferring monitor's libmmc lock
  };

  EventRecorder() {
    helper_ = dlopen((std::string(TW_TEST_LIB_DIR) + "/WebShellBridgeHelper_x64.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!helper_) return;
    add_ = reinterpret_cast<Add>(dlsym(helper_, "BridgeHelperAddEventCallback"));
    remove_ = reinterpret_cast<Remove>(dlsym(helper_, "BridgeHelperRemoveEventCallback"));
    if (add_) add_(&EventRecorder::onEvent, this);
  }
  ~EventRecorder() {
    if (remove_) remove_(this);
    if (helper_) dlclose(helper_);
  }
  EventRecorder(EventRecorder const&) = delete;
  EventRecorder& operator=(EventRecorder const&) = delete;

  bool ready() const { return add_ && remove_; }
  std::vector<Event> events() {
    std::lock_guard<std::mutex> guard(mutex_);
    return events_;
  }
  // Runs inside the dispatch of each event.
  std::function<void()> during;
  std::string serial = kSerial, product = kProduct;

 private:
  using Callback = void (*)(char const*, char const*, void*);
  using Add = void (*)(Callback, void*);
  using Remove = void (*)(void*);

  static void onEvent(char const* type, char const* data, void* user) {
    auto* self = static_cast<EventRecorder*>(user);
    Event e{type ? type : "", parse(data ? data : ""), tws_lock_depth(self->serial.c_str(), self->product.c_str())};
    {
      std::lock_guard<std::mutex> guard(self->mutex_);
      self->events_.push_back(std::move(e));
    }
    if (self->during) self->during();
  }

  void* helper_ = nullptr;
  Add add_ = nullptr;
  Remove remove_ = nullptr;
  std::mutex mutex_;
  std::vector<Event> events_;
};

class FirmwareUpdateTest : public PictureTest {
 protected:
  void SetUp() override {
    PictureTest::SetUp();
    profilesBefore = liveProfiles();
  }
  // Every device profile a request created was released.
  void TearDown() override { EXPECT_EQ(liveProfiles(), profilesBefore); }

  std::string open(std::string const& content) {
    std::string const path = folder.write("p" + std::to_string(++packages) + ".mfw", content);
    Answer const a = shell.call("FileSystemMfwFile2", "POST", "", "", pathData(path).c_str());
    EXPECT_EQ(a.status, 200) << a.text;
    return value(a)["id"].toString("");
  }
  void close(std::string const& id) {
    shell.call("FileSystemMfwFile2", "DELETE", (R"({"id":")" + id + "\"}").c_str());
  }
  static std::string query(char const* key, std::string const& id) {
    return std::string("{\"") + key + "\":\"" + id + "\"}";
  }
  Answer transfer(std::string const& id, char const* params = kParams) const {
    return shell.call("FirmwareUpdateTransfer", "POST", params, "", query("mfwFile", id).c_str());
  }
  // The lock calls of libmmc and the firmware calls, in order.
  static std::vector<std::string> lockedCalls() {
    std::vector<std::string> out;
    for (auto const& name : sequence())
      if (name.rfind("FW", 0) == 0 || name == "MmCtrlLockMonitor" || name == "MmCtrlUnlockMonitor")
        out.push_back(name);
    return out;
  }

  PackageFolder folder;
  int packages = 0;
  int32_t profilesBefore = 0;
};

TEST_F(FirmwareUpdateTest, APackageIsCheckedTransferredAndRunByTheMonitor) {
  EventRecorder recorder;
  ASSERT_TRUE(recorder.ready());
  std::string const id = open(packageText());

  EXPECT_EQ(valueText(get("FirmwareUpdate", query("checkMfwFile", id).c_str())), "0");
  EXPECT_EQ(valueText(get("FirmwareUpdate", (R"({"supports":true,"mfwFile":")" + id + "\"}").c_str())), "true");
  EXPECT_EQ(valueText(get("FirmwareUpdate")), R"({"state":0})");
  EXPECT_EQ(valueText(get("FirmwareUpdateVersion")), json(R"({"system":2,"controller":1,"frontEnd":0,"osd":0,"fpga":0})"));
  EXPECT_EQ(valueText(get("FirmwareUpdateDeviceVersion")), R"("1.0-2.5")");
  EXPECT_EQ(valueText(get("FirmwareUpdateDeviceVersion", query("mfwFile", id).c_str())), R"("1.0-2.7")");

  tws_clear_faults();
  ASSERT_EQ(transfer(id).text, kNullAnswer);
  std::vector<EventRecorder::Event> const events = recorder.events();
  ASSERT_EQ(events.size(), 3u);
  for (uint32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(events[i].type, "transferFirmwareData");
    pocketjson::Value expected = parse(R"({"serial":"71203001","product":"TW2740X","blockCount":3,"totalBytes":10000})");
    expected["transferredBlock"] = i + 1;
    expected["transferredBytes"] = std::min(10000u, (i + 1) * 4096u);
    EXPECT_EQ(events[i].data, expected);
    EXPECT_GT(events[i].lockDepth, 0);  // the transfer runs under the monitor's lock
  }
  EXPECT_EQ(lockedCalls(), (std::vector<std::string>{"MmCtrlLockMonitor", "FWMonitorTransferFirmwareData",
                                                     "MmCtrlUnlockMonitor"}));
  EXPECT_EQ(tws_lock_depth(kSerial, kProduct), 0);
  EXPECT_EQ(valueText(get("FirmwareUpdate")), R"({"state":2})");

  ASSERT_EQ(shell.call("FirmwareUpdateTrigger", "POST", kParams).text, kNullAnswer);
  EXPECT_EQ(valueText(get("FirmwareUpdateVersion")), json(R"({"system":3,"controller":0,"frontEnd":0,"osd":0,"fpga":0})"));
  EXPECT_EQ(valueText(get("FirmwareVersion")), json(R"({"system":3,"controller":0,"frontEnd":0})"));
  EXPECT_EQ(valueText(get("FirmwareUpdateDeviceVersion")), R"("1.0-2.7")");
  EXPECT_EQ(valueText(get("FirmwareUpdate")), R"({"state":0})");
  // The package is now as old as the monitor.
  EXPECT_EQ(valueText(get("FirmwareUpdate", query("checkMfwFile", id).c_str())), "2");
  close(id);
}

TEST_F(FirmwareUpdateTest, EventsNameTheMonitorBeingUpdatedEvenAsTheSecond) {
  char error[256] = {};
  ASSERT_EQ(tws_add_monitor(R"({"product":"TW2740X","serial":"71203002","firmware":"1.0.0",)"
                            R"("supports":{"FirmwareUpdate":1,"CriticalSection":1}})",
                            error, sizeof error),
            0)
      << error;
  EventRecorder recorder;
  recorder.serial = "71203002";
  std::string const id = open(packageText());
  ASSERT_EQ(transfer(id, R"({"product":"TW2740X","serial":"71203002"})").text, kNullAnswer);
  std::vector<EventRecorder::Event> const events = recorder.events();
  ASSERT_EQ(events.size(), 3u);
  for (auto const& e : events) {
    EXPECT_EQ(e.data["serial"].toString(""), "71203002");
    EXPECT_EQ(e.data["product"].toString(""), "TW2740X");
  }
  close(id);
}

// A monitor gone while its transfer runs: the progress calls raise nothing.
TEST_F(FirmwareUpdateTest, ProgressOfAMonitorThatIsGoneRaisesNoEvent) {
  std::string const id = open(packageText());
  void* hid = nullptr;
  ASSERT_EQ(MmCtrlGetHIDHandle(kSerial, kProduct, &hid), 0);
  EventRecorder recorder;
  EXPECT_EQ(brioche::bridge::TransferProgress({1, 2, 3, 4}, reinterpret_cast<void*>(uintptr_t(hid) + 1)), 1);
  EXPECT_TRUE(recorder.events().empty());
  EXPECT_EQ(brioche::bridge::TransferProgress({1, 2, 3, 4}, hid), 1);
  EXPECT_EQ(recorder.events().size(), 1u);
  close(id);
}

// The page closes the package while its transfer runs: the transfer ends
// with it open, and it closes when the request lets go.
TEST_F(FirmwareUpdateTest, APackageClosedDuringItsTransferLivesToTheEnd) {
  std::string const id = open(packageText());
  int32_t const files = liveFiles();
  EventRecorder recorder;
  std::vector<int32_t> live;
  recorder.during = [&] {
    if (live.empty()) close(id);
    live.push_back(liveFiles());
  };
  EXPECT_EQ(transfer(id).text, kNullAnswer);
  EXPECT_EQ(live, (std::vector<int32_t>{files, files, files}));
  EXPECT_EQ(liveFiles(), files - 1);
  EXPECT_EQ(transfer(id).text, error("InternalError", "Mfw file is not found."));
}

TEST_F(FirmwareUpdateTest, SupportQueriesChooseTheirFunction) {
  struct Case {
    char const* query;
    char const* function;
  } const cases[] = {
      {R"({"supports":"v4"})", "FWMonitorSupportsFirmwareUpdateV4"},
      {R"({"supports":"v4 "})", "FWMonitorSupportsFirmwareUpdate"},
      {R"({"supports":true})", "FWMonitorSupportsFirmwareUpdate"},
      {R"({"supports":"V4"})", "FWMonitorSupportsFirmwareUpdate"},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.query);
    tws_clear_faults();
    EXPECT_EQ(valueText(get("FirmwareUpdate", c.query)), std::string(c.function).back() == '4' ? "false" : "true");
    EXPECT_EQ(lockedCalls(), (std::vector<std::string>{"MmCtrlLockMonitor", c.function, "MmCtrlUnlockMonitor"}));
  }
  // A query that is no object asks for the state.
  EXPECT_EQ(valueText(get("FirmwareUpdate", "[1]")), R"({"state":0})");
  // checkMfwFile wins over supports, and an empty identifier is no package.
  std::string const id = open(packageText("OTHER"));
  EXPECT_EQ(valueText(get("FirmwareUpdate", (R"({"supports":true,"checkMfwFile":")" + id + "\"}").c_str())), "1");
  tws_clear_faults();
  EXPECT_EQ(get("FirmwareUpdate", R"({"checkMfwFile":""})").text, error("InternalError", "Mfw file is not found."));
  EXPECT_EQ(tws_call_count("MmCtrlGetHIDHandle"), 1u);
  close(id);
}

TEST_F(FirmwareUpdateTest, TransferDataIsCheckedBeforeTheMonitorIsAsked) {
  for (char const* data : {"", "{}", R"("x")", R"({"mfwFile":""})", R"({"mfwFile":null})"}) {
    SCOPED_TRACE(data);
    tws_clear_faults();
    Answer const a = shell.call("FirmwareUpdateTransfer", "POST", kParams, "", data);
    EXPECT_EQ(a.text, error("BadRequestError", "mfwFile is not found."));
    EXPECT_EQ(tws_call_count("MmCtrlGetHIDHandle"), 0u);
  }
  EXPECT_EQ(transfer("unknown").text, error("InternalError", "Mfw file is not found."));
}

// Each failure answers its operation, lets go of the monitor's lock and
// releases the device profile it had made.
TEST_F(FirmwareUpdateTest, FailuresAnswerTheirOperationAndReleaseWhatWasTaken) {
  std::string const id = open(packageText());
  struct Case {
    char const* resource;
    char const* method;
    std::string query;
    std::string data;
    char const* function;
    int64_t result;
    std::string answer;
  } const cases[] = {
      {"FirmwareUpdate", "GET", "", "", "MmCtrlGetHIDHandle", int32_t(0x80000000u),
       mmError("Failed.", 0x80000000u, "Get hid handle.")},
      {"FirmwareUpdateTrigger", "POST", "", "", "MmCtrlGetHIDHandle", int32_t(0x80000000u),
       mmError("Failed.", 0x80000000u, "Get hid handle.")},
      {"FirmwareUpdate", "GET", "", "", "FWMonitorGetTransferState", int32_t(0x80000007u),
       mmError("Unsupported.", 0x80000007u, "Get transfer state.")},
      {"FirmwareUpdateVersion", "GET", "", "", "FWMonitorGetFirmwareVersion", int32_t(0x80000000u),
       mmError("Failed.", 0x80000000u, "Get firmware version.")},
      {"FirmwareUpdateDeviceVersion", "GET", "", "", "FWDeviceProfileCreateFromMonitor", int32_t(0x80000000u),
       mmError("Failed.", 0x80000000u, "Get device profile.")},
      {"FirmwareUpdateDeviceVersion", "GET", "", "", "FWMonitorGetDeviceVersion", int32_t(0x80000000u),
       mmError("Failed.", 0x80000000u, "Get device version.")},
      {"FirmwareUpdateDeviceVersion", "GET", query("mfwFile", id), "", "FWMonitorGetDeviceVersionAfterUpdate",
       int32_t(0x80000000u), mmError("Failed.", 0x80000000u, "Get device version after update.")},
      {"FirmwareUpdateDeviceVersion", "GET", query("mfwFile", "unknown"), "", "", 0,
       error("InternalError", "Mfw file is not found.")},
      {"FirmwareUpdateDeviceVersion", "GET", "", "", "FWDeviceProfileGetDeviceID", 0,
       error("InternalError", "Get device ID length.")},
      {"FirmwareUpdateDeviceVersion", "GET", "", "", "FWDeviceProfileGetVersionString", 0,
       error("InternalError", "Get device version string length.")},
      {"FirmwareUpdateTransfer", "POST", "", query("mfwFile", id), "FWMonitorTransferFirmwareData",
       int32_t(0x80000001u), mmError("Invalid argument.", 0x80000001u, "Transfer firmware data.")},
      {"FirmwareUpdateTrigger", "POST", "", "", "FWMonitorTriggerFirmwareUpdate", int32_t(0x80000015u),
       mmError("Invalid precondition.", 0x80000015u, "Trigger firmware data.")},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(std::string(c.resource) + " " + c.query + " " + c.function);
    tws_clear_faults();
    if (*c.function) tws_inject(c.function, c.result, 1);
    Answer const a = shell.call(c.resource, c.method, kParams, c.query.c_str(), c.data.c_str());
    EXPECT_EQ(a.status, 500);
    EXPECT_EQ(a.text, c.answer);
    EXPECT_EQ(tws_lock_depth(kSerial, kProduct), 0);
    EXPECT_EQ(tws_call_count("MmCtrlLockMonitor"), tws_call_count("MmCtrlUnlockMonitor"));
    EXPECT_EQ(liveProfiles(), profilesBefore);
  }
  close(id);
}

TEST_F(FirmwareUpdateTest, AMonitorWithoutDevicesOrUpdatesAnswersPlainly) {
  set("firmwareDevices", {});
  EXPECT_EQ(get("FirmwareUpdateDeviceVersion").text, error("InternalError", "Get device ID length."));
  set("firmwareDevices", {7, 4, 1});
  EXPECT_EQ(valueText(get("FirmwareUpdateDeviceVersion")), R"("4.1")");
  // More devices than any monitor has are refused before the list is made.
  std::vector<double> many;
  for (int i = 0; i < 1025; ++i) many.insert(many.end(), {double(i), 1, 0});
  set("firmwareDevices", many);
  EXPECT_EQ(get("FirmwareUpdateDeviceVersion").text, error("UnknownError", "Unknown error occurred."));
  ASSERT_EQ(tws_set_supported(kSerial, kProduct, "FirmwareUpdate", 0), 0);
  EXPECT_EQ(valueText(get("FirmwareUpdate", R"({"supports":1})")), "false");
  std::string const id = open(packageText());
  EXPECT_EQ(transfer(id).text, mmError("Unsupported.", 0x80000007u, "Transfer firmware data."));
  EXPECT_EQ(shell.call("FirmwareUpdateTrigger", "POST", kParams).text,
            mmError("Invalid precondition.", 0x80000015u, "Trigger firmware data."));
  EXPECT_EQ(shell.call("FirmwareUpdateTrigger", "GET", kParams).text, error("MethodError", "GET is not allowed."));
  close(id);
}

TEST(FirmwareUpdateLibraryTest, AMissingFunctionIsNotFound) {
  tws_load_default();
  LibfwflashSwap swap("libfwflash_nomonitor");
  PackageFolder folder;
  std::string const path = folder.write("p.mfw", packageText());
  auto& manager = brioche::MfwFileManager::manager();
  std::string const id = manager.registerResource(
      brioche::libfwflashLoader::loader().execThrows<FWMfwFile*>("FWMfwFileCreateWithUtf8Path", path.c_str()), true);
  std::string const data = R"({"mfwFile":")" + id + "\"}";
  struct Case {
    char const* name;
    std::function<BridgeResult()> run;
  } const cases[] = {
      {"transfer", [&] {
         brioche::bridge::FirmwareUpdateTransfer r("FirmwareUpdate/Transfer");
         return execute(r, "POST", "", data.c_str());
       }},
      {"trigger", [] {
         brioche::bridge::FirmwareUpdateTrigger r("FirmwareUpdate/Trigger");
         return execute(r, "POST", "");
       }},
      {"device versions", [] {
         brioche::bridge::FirmwareUpdateDeviceVersion r("FirmwareUpdate/DeviceVersion");
         return execute(r, "GET", "");
       }},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.name);
    BridgeResult const r = c.run();
    EXPECT_EQ(r.statusCode, 404);
    EXPECT_EQ(r.error.name, "FunctionNotFoundError");
    EXPECT_EQ(r.error.message, "libfwflash does not have a requested function.");
    EXPECT_EQ(tws_lock_depth(kSerial, kProduct), 0);
  }
  manager.unregisterResource(id, true);
}

}  // namespace
