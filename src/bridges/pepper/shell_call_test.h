// libpepper as the shell calls it, for the tests: opened by file name, each
// resource export called with the four texts, each answer collected through
// the bridge helper's exports by name (length first, then text).
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "twsim/twsim.h"

namespace pepper_test {

inline constexpr char kSerial[] = "71203001";
inline constexpr char kProduct[] = "TW2740X";
inline constexpr char kParams[] = R"({"product":"TW2740X","serial":"71203001"})";

struct Answer {
  int32_t status = 0;
  std::string text;
  uint32_t id = 0;
};

class ShellLibrary {
 public:
  using Resource = uint32_t (*)(char const*, char const*, char const*, char const*);

  // `library`: another copy of the file, for a test that needs the
  // library's singletons fresh.
  explicit ShellLibrary(std::string const& library = std::string(TW_TEST_LIB_DIR) + "/libpepper_x64.so") {
    std::string const dir = TW_TEST_LIB_DIR;
    helper_ = dlopen((dir + "/WebShellBridgeHelper_x64.so").c_str(), RTLD_NOW | RTLD_LOCAL);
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
  void* symbol(char const* name) const { return library_ ? dlsym(library_, name) : nullptr; }

  // Thread-safe: each call has its own identifier and answer.
  Answer call(char const* resource, char const* method, char const* params = "", char const* query = "",
              char const* data = "") const {
    auto fn = reinterpret_cast<Resource>(symbol(resource));
    if (!fn) {
      ADD_FAILURE() << resource << " is not exported";
      return {};
    }
    std::string const settings = std::string(R"({"method":")") + method + "\"}";
    Answer a;
    a.id = fn(settings.c_str(), params, query, data);
    size_t length = 0;
    a.status = getResponse_(a.id, nullptr, &length);
    std::vector<char> buffer(length ? length : 1);
    getResponse_(a.id, buffer.data(), &length);
    a.text = buffer.data();
    return a;
  }

 private:
  using GetResponse = int32_t (*)(uint32_t, char*, size_t*);
  void* helper_ = nullptr;
  void* library_ = nullptr;
  GetResponse getResponse_ = nullptr;
};

// The default world, no faults, no call book.
class ShellTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(shell.ready()) << dlerror();
    tws_load_default();
    tws_clear_faults();
  }

  static std::string error(char const* name, char const* message) {
    return std::string(R"({"error":{"message":")") + message + R"(","name":")" + name + R"("},"value":null})";
  }

  ShellLibrary shell;
};

}  // namespace pepper_test
