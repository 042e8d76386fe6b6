// libhoney as the shell calls it, for the tests: opened by file name, each
// resource export called with the four texts, each answer collected through
// the bridge helper's exports by name and parsed.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <pocketjson/pocketjson.h>

#include "twsim/twsim.h"
#include "twsim/twsim_correlation.h"

namespace honey_test {

inline constexpr char kSerial[] = "71203001";
inline constexpr char kProduct[] = "TW2740X";
inline constexpr char kMonitor[] = R"({"product":"TW2740X","serial":"71203001"})";

struct Answer {
  int32_t status = 0;
  std::string text;
  pocketjson::Value json;
  pocketjson::Value const& value() const { return json["value"]; }
  std::string errorName() const { return json["error"]["name"].toString(""); }
  std::string message() const { return json["error"]["message"].toString(""); }
  // The error object, which holds the detail members ("code", "reason") too.
  pocketjson::Value const& detail() const { return json["error"]; }
};

class ShellLibrary {
 public:
  using Resource = uint32_t (*)(char const*, char const*, char const*, char const*);

  // `library`: another copy of the file, for a test that needs fresh singletons.
  explicit ShellLibrary(std::string const& library = std::string(TW_TEST_LIB_DIR) + "/libhoney_x64.so") {
    helper_ = dlopen((std::string(TW_TEST_LIB_DIR) + "/WebShellBridgeHelper_x64.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    library_ = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (helper_) getResponse_ = reinterpret_cast<GetResponse>(dlsym(helper_, "BridgeHelperGetResponse"));
  }
  ~ShellLibrary() {
    if (library_) dlclose(library_);
    if (helper_) dlclose(helper_);
  }
  ShellLibrary(ShellLibrary const&) = delete;
  ShellLibrary& operator=(ShellLibrary const&) = delete;

  bool ready() const { return helper_ && library_ && getResponse_; }
  template <class F>
  F function(char const* name) const {
    return reinterpret_cast<F>(library_ ? dlsym(library_, name) : nullptr);
  }

  Answer call(char const* resource, char const* method, std::string const& params = "",
              std::string const& query = "", std::string const& data = "") const {
    auto fn = function<Resource>(resource);
    if (!fn) {
      ADD_FAILURE() << resource << " is not exported";
      return {};
    }
    std::string const settings = std::string(R"({"method":")") + method + "\"}";
    uint32_t const id = fn(settings.c_str(), params.c_str(), query.c_str(), data.c_str());
    size_t length = 0;
    Answer a;
    a.status = getResponse_(id, nullptr, &length);
    std::vector<char> buffer(length ? length : 1);
    getResponse_(id, buffer.data(), &length);
    a.text = buffer.data();
    pocketjson::parse(a.json, a.text, pocketjson::ParseOption());
    return a;
  }

  // The sensor identifier that an open answered; fails the test otherwise.
  std::string open(char const* resource, std::string const& params) const {
    Answer a = call(resource, "POST", params);
    EXPECT_EQ(a.status, 200) << a.text;
    return a.value().toString("");
  }
  std::string openColorimeter() const { return open("DeviceID", R"({"deviceID":20})"); }
  std::string openBuiltIn() const { return open("Monitors", kMonitor); }

 private:
  using GetResponse = int32_t (*)(uint32_t, char*, size_t*);
  void* helper_ = nullptr;
  void* library_ = nullptr;
  GetResponse getResponse_ = nullptr;
};

inline std::string idParams(std::string const& id) { return R"({"id":")" + id + "\"}"; }

inline uint64_t calls(char const* function) { return tws_call_count(function); }

inline std::string lastArgs(char const* function) {
  char buffer[512] = {};
  tws_last_args(function, buffer, sizeof buffer);
  return buffer;
}

// The default world, no faults, no call book, no open sensor.
class HoneyTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(shell.ready()) << dlerror();
    tws_load_default();
    tws_correlation_reset();
    ASSERT_EQ(shell.call("Sensors", "DELETE").status, 200);
    tws_clear_faults();
  }
  void TearDown() override { shell.call("Sensors", "DELETE"); }

  ShellLibrary shell;
};

}  // namespace honey_test
