// The agent's plain exports: the screen snapshot and its flag, the host's
// monitor list and device-change helpers, and the lock class under them.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <libudev.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <tuple>

#include "libdispinfo2.h"
#include "libmmc.h"
#include "netagent/critical_section.h"
#include "netagent/log.h"
#include "netagent/monitor_list.h"
#include "netagent/profile/screens.h"
#include "twsim/twsim.h"
#include "twsim/twsim_devices.h"
#include "twtest/twtest.h"

namespace tw::netagent {
namespace {

// The tests call the agent's exported functions against a simulated world and check return values,
// the log and how often the monitor library was called. Screens, monitors and device notifications
// each keep state between calls, so the order of release, update and query is much of what is
// tested. This world holds two monitors of one product that differ in serial and compatibility
// mode, and a third with two screens but no cleaning support, which gives 3 monitors and 4
// screens.
constexpr char kWorld[] = R"({"monitors":[
  {"product":"TW2450G","serial":"G5000001","supports":{"SelfCalibration":1,"PixelCleaning":1,"CompatibilityMode":1},
   "settings":{"compatibilityMode":0}},
  {"product":"TW2450G","serial":"G5000002","supports":{"SelfCalibration":1,"PixelCleaning":1,"CompatibilityMode":1},
   "settings":{"compatibilityMode":1}},
  {"product":"TW3240Q","serial":"52000017","settings":{"screens":2,"nativeResolution":[3840,2160]}}]})";

class AgentExports : public ::testing::Test {
protected:
  void SetUp() override {
    char error[256] = {};
    ASSERT_EQ(tws_load_text(kWorld, error, sizeof error), 0) << error;
    tws_clear_screens();
    // Drops a search left over from an earlier test, since the agent's monitor list outlives the
    // fixture.
    ReleaseMonitors();
    // Comes after the release because it also sets the call counts back to zero; the counts in the
    // tests then start from nothing.
    tws_clear_faults();
    SetupLogger(dir / "agent.log", false, false);
  }
  // The log file lies in dir, which is destroyed after this, so the logger lets go of it first.
  void TearDown() override { ReleaseLogger(); }
  twtest::TempDir dir;
};

TEST_F(AgentExports, ScreenFlagFollowsChangesMadeThroughTheWorld) {
  ReleaseScreens();
  EXPECT_TRUE(GetScreenUpdatedFlag()) << "a release always sets the flag";
  // The flag stays up until it is reset, so every step below lowers it before looking for a new
  // change.
  ResetScreenUpdatedFlag();
  UpdateScreens();
  // One screen for each TW2450G and two for the TW3240Q.
  EXPECT_EQ(GetScreenRegistry().screens().size(), 4u);
  ResetScreenUpdatedFlag();
  UpdateScreens();
  EXPECT_FALSE(GetScreenUpdatedFlag()) << "same screens, no change";

  struct Change {
    char const* key;
    double value;
  };
  // One property at a time on the second screen of the TW3240Q. The first update must raise the
  // flag, and the next one must not, because by then the new value is part of the snapshot. The
  // changes are not undone and add up.
  for (Change const c : {Change{"refreshRate", 59.94}, {"rotation", 90}, {"scaleX", 2}, {"yearKind", 2},
                         {"colorDepth", 30}, {"edid", 0}}) {
    ASSERT_EQ(tws_set_screen_value("52000017", "TW3240Q", 1, c.key, c.value), 0) << c.key;
    UpdateScreens();
    EXPECT_TRUE(GetScreenUpdatedFlag()) << c.key;
    ResetScreenUpdatedFlag();
    UpdateScreens();
    EXPECT_FALSE(GetScreenUpdatedFlag()) << c.key;
  }
  // Scale 2 halves the logical width.
  auto const& screens = GetScreenRegistry().screens();
  // One screen that fits is enough. Only the screen given scale 2 in the loop above, which still
  // has it, can satisfy the test.
  bool halved = false;
  for (ScreenInfo const& s : screens)
    halved |= s.scale.x == 2 && uint32_t(s.logicalSize) * 2 == uint32_t(s.renderingSize);
  EXPECT_TRUE(halved);

  // Takes both of its screens along, so 4 become 2.
  ASSERT_EQ(tws_remove_monitor("52000017", "TW3240Q"), 0);
  UpdateScreens();
  EXPECT_TRUE(GetScreenUpdatedFlag());
  EXPECT_EQ(GetScreenRegistry().screens().size(), 2u);
}

TEST_F(AgentExports, ScreenRecordsCompare) {
  ScreenInfo a;
  a.refreshRate = 60;
  a.chromaticity.red.x = 0.64;
  ScreenInfo b = a;
  // An address that is no real EDID handle; it serves only to make the two records differ in this
  // field.
  b.edid = reinterpret_cast<MiEdid>(&b);  // not compared
  b.chromaticity.black.x = 1;            // not compared
  EXPECT_TRUE(a == b);
  // Doubles near 0.64 lie about 1.1e-16 apart, so adding 1e-17 rounds back to the same value.
  b.chromaticity.red.x = 0.64 + 1e-17;
  EXPECT_TRUE(a == b);
  b = a;
  // The smallest possible step above 60 already counts as a difference, so there is no tolerance
  // for the refresh rate.
  b.refreshRate = std::nextafter(60.0, 61.0);
  EXPECT_FALSE(a == b);
  b = a;
  b.serialNumber = "x";
  EXPECT_FALSE(a == b);
}

// The counters are cleared before each part, so every count belongs to the calls just made.
TEST_F(AgentExports, SearchesScheduleCleaningWhereItNeverRan) {
  EXPECT_EQ(InitializeMonitors(), 3);
  EXPECT_EQ(GetMonitorCount(), 3);
  // Both monitors that clean have never cleaned.
  EXPECT_EQ(tws_call_count("MmCtrlSchedulePixelCleaning"), 2u);

  tws_clear_faults();
  EXPECT_EQ(UpdateMonitors(), 3);
  // An update over an existing result gives one release and one search, which keeps the two
  // paired.
  EXPECT_EQ(tws_call_count("MmCtrlRelease"), 1u) << "the earlier search is released first";
  EXPECT_EQ(tws_call_count("MmCtrlFind"), 1u);

  tws_clear_faults();
  // Only the first call fails, the one for G5000001. The code 0x80000003 read as a signed 32-bit
  // number is 2147483651 - 4294967296 = -2147483645, the value in the log line.
  tws_inject("MmCtrlSchedulePixelCleaning", int32_t(0x80000003u), 1);
  UpdateMonitors();
  EXPECT_NE(twtest::read_file(dir / "agent.log").find("<PixelCleaning> TW2450G(G5000001) Failed to schedule Pixel "
                                                      "Cleaning (-2147483645)."),
            std::string::npos);
  // The first release ends the search and is not counted, as the counters are cleared after it.
  // The second finds nothing to give back and must not reach the library.
  ReleaseMonitors();
  tws_clear_faults();
  ReleaseMonitors();
  EXPECT_EQ(tws_call_count("MmCtrlRelease"), 0u) << "nothing found, nothing released";
}

// With no monitor in the world, initialising searches 10 times before it settles for 0, while an
// update searches just once.
TEST_F(AgentExports, InitializeRetriesUntilTenSearches) {
  ASSERT_EQ(tws_load_text(R"({"monitors":[]})", nullptr, 0), 0);
  tws_clear_faults();
  EXPECT_EQ(InitializeMonitors(), 0);
  EXPECT_EQ(tws_call_count("MmCtrlFind"), 10u);
  tws_clear_faults();
  EXPECT_EQ(UpdateMonitors(), 0);
  EXPECT_EQ(tws_call_count("MmCtrlFind"), 1u);
}

TEST_F(AgentExports, CompatibilityModeIsSwitchedOnWhereOff) {
  // G5000001 is the only monitor that supports the mode and has it off, so one call to set it is
  // expected; G5000002 is on already.
  EnableCompatibilityMode();
  EXPECT_EQ(tws_call_count("MmCtrlSetCompatibilityMode"), 1u);
  int32_t mode = 0;
  // EnableCompatibilityMode has released its own search, as the count at the end shows, so the
  // test searches again before it asks for the mode.
  MmCtrlFind(nullptr, nullptr);
  ASSERT_EQ(MmCtrlGetCompatibilityMode("G5000001", "TW2450G", &mode), 0);
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(tws_call_count("MmCtrlRelease"), 1u);
}

TEST_F(AgentExports, DeviceCategoriesAndMessages) {
  for (auto const& [id, category] :
       {std::pair{0x4012, 1}, {0x8000, 0}, {0x0002, 1}, {0x000D, 2}, {0x0003, 0}, {0x17FFF, 1}})
    EXPECT_EQ(DNHelperGetMireloDeviceCategory(id), category) << std::hex << id;

  // A recipient without a function to call is refused in the same way as no recipient at all.
  DNHelperRecipient nobody{nullptr, nullptr};
  EXPECT_EQ(DNHelperRegisterDeviceNotification(nullptr, 0), nullptr);
  EXPECT_EQ(DNHelperRegisterDeviceNotification(&nobody, 1), nullptr) << "nothing to deliver to";
  EXPECT_EQ(DNHelperUnregisterDeviceNotification(nullptr), 0);

  // Builds a broadcast as one block: the fixed part up to the name, then the name and its NUL,
  // with size covering all of it. Type 5 is the one the parser accepts, and a case below passes 3
  // to be refused.
  auto message = [](std::string const& name, uint32_t type = 5) {
    std::vector<char> bytes(offsetof(DNHelperBroadcastHeader, name) + name.size() + 1, '\0');
    auto* h = reinterpret_cast<DNHelperBroadcastHeader*>(bytes.data());
    h->size = uint32_t(bytes.size());
    h->deviceType = type;
    std::memcpy(bytes.data() + offsetof(DNHelperBroadcastHeader, name), name.c_str(), name.size() + 1);
    return bytes;
  };
  auto parse = [](uint32_t event, std::vector<char> const& bytes, DNHelperDeviceRecord& r) {
    return DNHelperParseMessage(event, reinterpret_cast<DNHelperBroadcastHeader const*>(bytes.data()), &r);
  };
  DNHelperDeviceRecord r{};
  // Written in lower case on purpose: the record must hold the name in upper case, and the
  // hexadecimal digits must be read all the same.
  auto const m = message(R"(\\?\hid#vid_1a2b&pid_4c5d#7&1)");
  // Event 0x8000 is an arrival and returns 1, 0x8004 is a removal and returns 2, and other events
  // return 0.
  EXPECT_EQ(parse(0x8000, m, r), 1);
  EXPECT_EQ(r.vendorId, 0x1A2B);
  EXPECT_EQ(r.productId, 0x4C5D);
  EXPECT_STREQ(r.deviceName, R"(\\?\HID#VID_1A2B&PID_4C5D#7&1)");
  EXPECT_EQ(parse(0x8004, m, r), 2);
  // Cleared so that the product id found below must have been written by the call with event
  // 0x0007.
  r = {};
  EXPECT_EQ(parse(0x0007, m, r), 0);
  EXPECT_EQ(r.productId, 0x4C5D) << "filled for any event";

  // Four characters are taken after "VID_", here "1A&X", and reading stops at the first one that
  // is no hexadecimal digit, which leaves 0x1A.
  EXPECT_EQ(parse(0x8000, message("USB#VID_1A&X"), r), 1);
  EXPECT_EQ(r.vendorId, 0x1A) << "the leading digits of the four count";
  EXPECT_EQ(parse(0x8000, message("USB#VID_1A"), r), 1);
  EXPECT_EQ(r.vendorId, 0) << "fewer than four characters";
  EXPECT_EQ(parse(0x8000, message("USB#PID_12G4"), r), 1);
  EXPECT_EQ(r.productId, 0x12);
  // The ids are searched for in the message, not in the copied name, so they are found even when
  // the name does not fit the record.
  EXPECT_EQ(parse(0x8000, message(std::string(600, 'A') + "VID_00FF"), r), 1);
  EXPECT_STREQ(r.deviceName, "") << "too long a name is left empty";
  EXPECT_EQ(r.vendorId, 0xFF);

  r = {};
  // A marker that must survive the refused calls below; the last check of 7 proves that none of
  // them wrote to the record.
  r.vendorId = 7;
  EXPECT_EQ(parse(0x8000, message("VID_1111", 3), r), 0);
  auto shortSize = message("VID_1111");
  // Claims less than the fixed part needs although the bytes are there, so the refusal rests on
  // the size field alone.
  reinterpret_cast<DNHelperBroadcastHeader*>(shortSize.data())->size = 8;
  EXPECT_EQ(parse(0x8000, shortSize, r), 0) << "a size short of the fixed part is no broadcast";
  EXPECT_EQ(DNHelperParseMessage(0, reinterpret_cast<DNHelperBroadcastHeader const*>(m.data()), &r), 0);
  EXPECT_EQ(DNHelperParseMessage(0x8000, nullptr, &r), 0);
  EXPECT_EQ(r.vendorId, 7);

  // A name without its NUL ends with the broadcast.
  auto cut = message("VID_ABCD");
  // Overwrites the NUL, so only the size field tells the parser where the name ends; the Z is
  // still part of it.
  cut.back() = 'Z';
  EXPECT_EQ(parse(0x8000, cut, r), 1);
  EXPECT_STREQ(r.deviceName, "VID_ABCDZ");
}

// What the host's recipient heard, parsed as the host parses it.
struct Heard {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::tuple<int, uint16_t, uint16_t, std::string>> events;
  void* unregisterOnFirst = nullptr;
  int unregistered = -1;

  // Matches the function type of DNHelperRecipient and gets its object back through the context
  // pointer. The event is parsed before the lock is taken, and the waiting test is woken only
  // after the event has been stored.
  static void deliver(void* context, uint32_t event, DNHelperBroadcastHeader const* header) {
    auto* self = static_cast<Heard*>(context);
    DNHelperDeviceRecord record{};
    int const kind = DNHelperParseMessage(event, header, &record);
    std::lock_guard g(self->mutex);
    self->events.emplace_back(kind, record.vendorId, record.productId, record.deviceName);
    // Works once: the pointer is cleared after use. It runs inside a delivery and with the mutex
    // held, so unregistering must neither wait for this delivery to end nor call back into it.
    if (self->unregisterOnFirst) {
      self->unregistered = DNHelperUnregisterDeviceNotification(self->unregisterOnFirst);
      self->unregisterOnFirst = nullptr;
    }
    self->changed.notify_all();
  }
  // Returns at once if the events came before the call, and gives up with false after 10 seconds.
  bool waitFor(size_t n) {
    std::unique_lock g(mutex);
    return changed.wait_for(g, std::chrono::seconds(10), [&] { return events.size() >= n; });
  }
  size_t count() {
    std::lock_guard g(mutex);
    return events.size();
  }
};

// Devices come and go in the world; the libudev double hands them to the
// agent as udev events (the system's libudev sees nothing in a container).
bool UdevIsTheWorlds() {
  // Asks the loader which library udev_new was resolved to and looks for the double's name in its
  // path.
  Dl_info info{};
  return dladdr(reinterpret_cast<void*>(&udev_new), &info) && info.dli_fname &&
         std::string(info.dli_fname).find("libudev_double") != std::string::npos;
}

TEST_F(AgentExports, DeviceArrivalsAndRemovalsReachTheRecipientUntilUnregistered) {
  if (!UdevIsTheWorlds()) GTEST_SKIP() << "needs the libudev double first on LD_LIBRARY_PATH (ctest sets it)";
  Heard hid, usb;
  DNHelperRecipient toHid{&Heard::deliver, &hid}, toUsb{&Heard::deliver, &usb};
  // Kind 0 delivers the HID name of a device and kind 1 the USB name, so one light reaches both
  // recipients under different names. Kind 2 is refused.
  void* const hidHandle = DNHelperRegisterDeviceNotification(&toHid, 0);
  void* const usbHandle = DNHelperRegisterDeviceNotification(&toUsb, 1);
  ASSERT_NE(hidHandle, nullptr);
  ASSERT_NE(usbHandle, nullptr);
  EXPECT_EQ(DNHelperRegisterDeviceNotification(&toUsb, 2), nullptr);

  ASSERT_EQ(tws_add_light("L0001", "LightBox"), 0);
  ASSERT_EQ(tws_remove_light("L0001", "LightBox"), 0);
  ASSERT_TRUE(hid.waitFor(2));
  ASSERT_TRUE(usb.waitFor(2));
  for (auto* heard : {&hid, &usb}) {
    std::lock_guard g(heard->mutex);
    ASSERT_EQ(heard->events.size(), 2u);
    auto const& [arrival, vendor, product, name] = heard->events[0];
    EXPECT_EQ(arrival, 1);
    EXPECT_EQ(vendor, TWS_MAKER_USB_VENDOR);
    EXPECT_EQ(product, 0x8100);
    EXPECT_EQ(std::get<0>(heard->events[1]), 2) << "the removal";
    EXPECT_EQ(std::get<2>(heard->events[1]), 0x8100);
    // A search that starts at 0 and must return 0 means that the name begins with this prefix;
    // what follows the last # is left open.
    EXPECT_EQ(name.rfind(heard == &hid ? "\\\\?\\HID#VID_7A57&PID_8100#" : "\\\\?\\USB#VID_7A57&PID_8100#", 0), 0u)
        << name;
  }

  EXPECT_EQ(DNHelperUnregisterDeviceNotification(usbHandle), 1);
  // A handle is good for one call; using it again is answered with 0.
  EXPECT_EQ(DNHelperUnregisterDeviceNotification(usbHandle), 0) << "gone";
  {
    std::lock_guard g(hid.mutex);
    // Set under the mutex because deliver reads it under the same one, possibly on another thread.
    hid.unregisterOnFirst = hidHandle;  // from inside its own delivery
  }
  ASSERT_EQ(tws_add_light("L0002", "LightBox"), 0);
  // The third event is the arrival of L0002, during which the recipient unregisters itself.
  ASSERT_TRUE(hid.waitFor(3));
  ASSERT_EQ(tws_remove_light("L0002", "LightBox"), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // nothing may come; a late one would show
  // The removal of L0002 must add nothing, so 3 events stay 3. The other recipient was
  // unregistered before this light appeared and stays at 2.
  EXPECT_EQ(hid.count(), 3u);
  EXPECT_EQ(hid.unregistered, 1);
  EXPECT_EQ(usb.count(), 2u);
  EXPECT_EQ(DNHelperUnregisterDeviceNotification(hidHandle), 0);
}

TEST_F(AgentExports, LockClassIsReentrantAndExclusive) {
  CriticalSectionImplStd lock;
  lock.lock();
  // The second acquisition by the same thread succeeds and has to be paid back: hence the two
  // unlocks further down.
  EXPECT_TRUE(lock.tryLock());
  bool other = true;
  // Starts from true, so a false can only come from tryLock. Joining at once makes it safe to read
  // the result here.
  std::thread([&] { other = lock.tryLock(); }).join();
  EXPECT_FALSE(other);
  lock.unlock();
  lock.unlock();
  std::thread([&] {
    other = lock.tryLock();
    // The lock is owned by the thread that took it, so it has to be given back inside that thread.
    if (other) lock.unlock();
  }).join();
  EXPECT_TRUE(other);
}

}  // namespace
}  // namespace tw::netagent
