// Opening sensors through the exports: by model, by instrument, as the
// sensor built into a monitor.
#include <set>

#include "honey_test_support.h"

namespace honey_test {
namespace {

using Opening = HoneyTest;

// The number may come as JSON number or text, and the individual identifier in either case and
// without its leading zeros. Each form must lead to a sensor that can be queried afterwards.
TEST_F(Opening, EveryFormOfTheIdentifierOpensItsOwnEntry) {
  struct Case {
    char const* resource;
    char const* params;
    char const* opened;  // what the stand-in was asked
  } const cases[] = {
      {"DeviceID", R"({"deviceID":20})", "GDOpen"},
      {"DeviceID", R"({"deviceID":"20"})", "GDOpen"},
      {"IndividualID", R"({"individualID":"00000000a1c00001"})", "GDOpenWithIndividualID"},
      {"IndividualID", R"({"individualID":"A1C00001"})", "GDOpenWithIndividualID"},
      {"Monitors", kMonitor, "GDOpenWithHIDHandle"},
  };
  std::set<std::string> ids;
  for (auto const& c : cases) {
    std::string const id = shell.open(c.resource, c.params);
    EXPECT_EQ(id.size(), 36u) << c.params;
    ids.insert(id);
    Answer const info = shell.call("Sensor", "GET", idParams(id));
    // The built-in sensor reports model 300 and the colorimeter 20, so a mix-up between the
    // resources would show here.
    EXPECT_EQ(info.value()["deviceID"].toInt(), std::string(c.resource) == "Monitors" ? 300 : 20) << c.params;
  }
  // The set drops duplicates, so five entries mean five different identifiers, although the same
  // colorimeter is opened four times.
  EXPECT_EQ(ids.size(), std::size(cases)) << "each open makes its own identifier";
  // 2713714689 is 0xa1c00001. Eleven characters are the bracket and the ten digits; what follows
  // is the output argument, which isn't predictable.
  EXPECT_EQ(lastArgs("GDOpenWithIndividualID").substr(0, 11), "[2713714689");
}

// Missing, empty and null parameters all read as empty text and are refused before the lock is
// taken or a library is called, hence the zero call counts.
TEST_F(Opening, BadRequestsTouchNothing) {
  struct Case {
    char const* resource;
    char const* params;
  } const cases[] = {
      {"DeviceID", ""},
      {"DeviceID", R"({"deviceID":""})"},
      {"IndividualID", R"({"individualID":null})"},
      {"Monitors", R"({"serial":"71203001"})"},
      {"Monitors", R"({"product":"TW2740X","serial":""})"},
  };
  for (auto const& c : cases) {
    Answer const a = shell.call(c.resource, "POST", c.params);
    EXPECT_EQ(a.text, R"({"error":{"message":"URI is invalid.","name":"BadRequestError"},"value":null})") << c.params;
  }
  EXPECT_EQ(calls("GDOpen") + calls("GDOpenWithIndividualID") + calls("MmCtrlGetHIDHandle"), 0u);
  EXPECT_EQ(shell.call("Sensors", "GET").value().size(), 0u);

  Answer const get = shell.call("DeviceID", "GET", R"({"deviceID":20})");
  EXPECT_EQ(get.status, 405);
  EXPECT_EQ(get.message(), "GET method is not allowed.");
}

TEST_F(Opening, DeviceFailuresRegisterNothing) {
  // Models that are not connected.
  for (char const* params : {R"({"deviceID":99})", R"({"deviceID":"0"})"}) {
    Answer const a = shell.call("DeviceID", "POST", params);
    EXPECT_EQ(a.text,
              R"({"error":{"code":2147483653,"message":"Not registered.","name":"MmError","reason":"Open sensor."},"value":null})")
        << params;
  }
  // "0" consists of digits and passes the URI check. It is the library that refuses it, and this
  // shows the call was made with 0.
  EXPECT_EQ(lastArgs("GDOpen").substr(0, 3), "[0,");

  Answer const unknownMonitor = shell.call("Monitors", "POST", R"({"product":"TW2740X","serial":"00000000"})");
  EXPECT_EQ(unknownMonitor.status, 500);
  EXPECT_EQ(unknownMonitor.detail()["reason"].toString(""), "Get HID handle.");
  // Without the monitor's HID handle there is nothing to open, so the request ends before the
  // sensor library is asked.
  EXPECT_EQ(calls("GDOpenWithHIDHandle"), 0u);

  tws_inject("GDOpenWithHIDHandle", static_cast<int32_t>(0x80010002), 1);
  Answer const sensorFailure = shell.call("Monitors", "POST", kMonitor);
  EXPECT_EQ(sensorFailure.message(), "Sensor connection error.");
  EXPECT_EQ(sensorFailure.detail()["reason"].toString(""), "Open sensor with HID handle.");

  tws_inject("GDOpenWithIndividualID", static_cast<int32_t>(0x80000001), 1);
  EXPECT_EQ(shell.call("IndividualID", "POST", R"({"individualID":"a1c00001"})").detail()["reason"].toString(""),
            "Open sensor with individual id.");
  // An identifier is registered only after the open has succeeded, so the failures above leave the
  // table empty.
  EXPECT_EQ(shell.call("Sensors", "GET").value().size(), 0u);
}

}  // namespace
}  // namespace honey_test
