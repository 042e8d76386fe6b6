// The flat exports of the sensor table, as other libraries of the process
// call them.
#include <chrono>
#include <future>

#include "honey_test_support.h"
#include "libgaugedevice.h"

namespace honey_test {
namespace {

// Drives the flat exports by looked-up name, with sensors opened through the shell's resource
// calls, so both ways into the library are checked against one table. The fixture turns a name
// into a typed pointer, reports a missing export, and tells which handle an entry has and whether
// the device library still counts it as open. Each test starts with no open sensor and an empty
// call book, as HoneyTest sets up.
class HandleExports : public HoneyTest {
 protected:
  template <class F>
  F fn(char const* name) {
    auto f = shell.function<F>(name);
    EXPECT_NE(f, nullptr) << name;
    return f;
  }
  using GetForID = int (*)(char const*, void**);
  using Release = int (*)(void*);
  using GetFor = int32_t (*)(void*, void**);
  using GetForDevice = int32_t (*)(uint32_t, void**);
  using Remove = int32_t (*)(void*);
  using Monitor = void (*)(char const*, char const*);
  using Lock = void (*)();

  // Borrows and gives back at once, so the loan count ends where it began and the handle serves
  // for comparison or isOpen. An unknown identifier yields null, and releasing null just answers
  // 0.
  void* handleOf(std::string const& id) {
    void* h = nullptr;
    fn<GetForID>("SensorControlGetHandleForID")(id.c_str(), &h);
    fn<Release>("SensorControlReleaseHandle")(h);
    return h;
  }
  static bool isOpen(void* h) { return GDIsValidConnection(static_cast<GDHandle>(h)) != 0; }
};

constexpr int32_t kNotRegistered = static_cast<int32_t>(0x80000005);

TEST_F(HandleExports, HandleForIdentifier) {
  auto get = fn<GetForID>("SensorControlGetHandleForID");
  std::string const id = shell.openColorimeter();
  // A value no lookup would store, so that an untouched out pointer can be told from one set to
  // null.
  void* h = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(get(nullptr, &h), 0);
  EXPECT_EQ(h, reinterpret_cast<void*>(0x1)) << "a null identifier writes nothing";
  EXPECT_EQ(get("nope", &h), 0);
  EXPECT_EQ(h, nullptr);
  // Without an out pointer nothing is lent, which is why the single loan below is used up by a
  // single release.
  EXPECT_EQ(get(id.c_str(), nullptr), 1);
  EXPECT_EQ(get(id.c_str(), &h), 1);
  EXPECT_TRUE(isOpen(h));
  EXPECT_EQ(fn<Release>("SensorControlReleaseHandle")(h), 1);
  EXPECT_EQ(fn<Release>("SensorControlReleaseHandle")(h), 0) << "only what was lent comes back";
}

TEST_F(HandleExports, LookupsAndRemovalInKeyOrder) {
  std::string a = shell.openColorimeter(), b = shell.openColorimeter();
  // Either identifier may sort first; after the swap, a is the one that a walk in key order meets
  // first.
  if (b < a) std::swap(a, b);
  std::string const builtIn = shell.openBuiltIn();
  void* out = nullptr;
  EXPECT_EQ(fn<GetForDevice>("HoneyGetHandleForDeviceID")(20, &out), 0);
  EXPECT_EQ(out, handleOf(a)) << "the first in key order";
  EXPECT_EQ(fn<GetForDevice>("HoneyGetHandleForDeviceID")(0, &out), kNotRegistered);
  EXPECT_EQ(fn<GetForDevice>("HoneyGetHandleForDeviceID")(55, &out), kNotRegistered);
  EXPECT_EQ(fn<GetFor>("HoneyGetHandleForHIDHandle")(tws_hid_handle(kSerial, kProduct), &out), 0);
  EXPECT_EQ(out, handleOf(builtIn));
  EXPECT_EQ(fn<GetFor>("HoneyGetHandleForHIDHandle")(nullptr, &out), kNotRegistered);

  // Removing drops the entry and closes its handle, which nobody else holds.
  void* const first = handleOf(a);
  EXPECT_EQ(fn<Remove>("HoneyRemoveSensor")(first), 0);
  EXPECT_FALSE(isOpen(first));
  EXPECT_EQ(shell.call("Sensor", "GET", idParams(a)).status, 404);
  // Sensor b has device identifier 20 as well, but its own entry and handle, so it still answers.
  EXPECT_EQ(shell.call("Sensor", "GET", idParams(b)).status, 200);
  EXPECT_EQ(fn<Remove>("HoneyRemoveSensor")(first), kNotRegistered);
  EXPECT_EQ(fn<Remove>("HoneyRemoveSensor")(nullptr), kNotRegistered);
}

TEST_F(HandleExports, LentHandleOutlivesDeleteAndTearDown) {
  auto get = fn<GetForID>("SensorControlGetHandleForID");
  auto release = fn<Release>("SensorControlReleaseHandle");
  // Each way of dropping the entry runs against a fresh sensor with two loans; after it the count
  // goes 2, 1, 0 and the handle closes at 0.
  for (char const* closer : {"DELETE", "TearDown", "Remove"}) {
    std::string const id = shell.openColorimeter();
    void* h = nullptr;
    ASSERT_EQ(get(id.c_str(), &h), 1);
    ASSERT_EQ(get(id.c_str(), &h), 1) << "lent twice";
    if (std::string(closer) == "DELETE")
      EXPECT_EQ(shell.call("Sensor", "DELETE", idParams(id)).status, 200);
    else if (std::string(closer) == "TearDown")
      fn<Lock>("TearDown")();
    else
      EXPECT_EQ(fn<Remove>("HoneyRemoveSensor")(h), 0);
    EXPECT_EQ(get(id.c_str(), nullptr), 0) << closer << ": the identifier is gone";
    EXPECT_TRUE(isOpen(h)) << closer << ": the lender still measures";
    EXPECT_EQ(release(h), 1);
    EXPECT_TRUE(isOpen(h)) << closer;
    EXPECT_EQ(release(h), 1);
    EXPECT_FALSE(isOpen(h)) << closer << ": closed with the last loan";
  }
}

TEST_F(HandleExports, BuiltInSensorKeepsItsIdentifierAcrossAMonitorSearch) {
  std::string const id = shell.openBuiltIn();
  std::string const usb = shell.openColorimeter();
  auto pre = fn<Monitor>("HoneyPreUpdateBuiltInSensorHandle");
  auto update = fn<Monitor>("HoneyUpdateBuiltInSensorHandle");
  void* const before = handleOf(id);

  // The lock spans close, search and reopening; the calls below still pass because this thread is
  // the holder.
  fn<Lock>("HoneyLockSensors")();
  pre(kSerial, kProduct);
  EXPECT_FALSE(isOpen(before));
  EXPECT_EQ(shell.call("Sensor", "GET", idParams(id)).status, 404) << "closed in between";
  tws_reenumerate();
  update(kSerial, kProduct);
  fn<Lock>("HoneyUnlockSensors")();

  void* const after = handleOf(id);
  EXPECT_NE(after, nullptr);
  EXPECT_TRUE(isOpen(after));
  EXPECT_EQ(shell.call("SensorIR", "GET", idParams(id)).status, 200);
  // The one close is the built-in sensor's; the colorimeter's entry does not match this serial and
  // product.
  EXPECT_EQ(calls("GDClose"), 1u) << "the USB instrument was not touched";

  // A monitor that is not connected: nothing happens.
  pre("00000000", kProduct);
  // The HID lookup fails for this serial, so both calls return before they reach the table.
  update("00000000", kProduct);
  EXPECT_EQ(handleOf(id), after);
  EXPECT_EQ(handleOf(usb) != nullptr, true);
}

TEST_F(HandleExports, LockedTableKeepsRequestsOfOtherThreadsWaiting) {
  auto lock = fn<Lock>("HoneyLockSensors");
  auto unlock = fn<Lock>("HoneyUnlockSensors");
  std::string const id = shell.openColorimeter();
  lock();
  lock();  // nested on this thread
  EXPECT_EQ(shell.call("Sensors", "GET").value().size(), 1u) << "the holder's own requests go on";
  auto other = std::async(std::launch::async, [&] { return shell.call("Sensors", "GET"); });
  // The wait must run out: the other thread is stuck on the table's mutex, held here twice.
  EXPECT_EQ(other.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
  unlock();
  EXPECT_EQ(other.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout) << "one unlock per lock";
  unlock();
  // Ten seconds is an upper bound for a slow machine, not a delay; the wait ends once the answer
  // is there.
  ASSERT_EQ(other.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(other.get().value()[0].toString(""), id);
}

}  // namespace
}  // namespace honey_test
