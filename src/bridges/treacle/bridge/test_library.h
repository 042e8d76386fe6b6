// Test support: libtreacle as the shell sees it, opened by file name, its
// resources called with four texts and the answers collected through the
// bridge helper's exports. Loaded once per test binary and never unloaded.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <pocketjson/pocketjson.h>
#include <twtest/bridge_call.h>

namespace treacle_test {

struct Answer {
  int32_t status = 0;
  std::string text;
  pocketjson::Value json() const { return pocketjson::parse(text, 0); }
  pocketjson::Value value() const { return json()["value"]; }
  std::string valueText() const { return value().serialize(0); }
  std::string errorText() const { return json()["error"].serialize(0); }
};

class Library {
 public:
  static Library& instance() {
    static Library library;
    return library;
  }

  Answer call(char const* resource, char const* method, std::string const& params, std::string const& query = "",
              std::string const& data = "") {
    auto raw = shell_.call(resource, method, params, query, data);
    if (!raw) return {};
    return {raw->status, raw->text};
  }

  // Both phases of the helper's read.
  Answer collect(uint32_t id) {
    auto raw = shell_.collect(id);
    return {raw.status, raw.text};
  }

  // An export by name, e.g. fn<uint32_t (*)(char const*)>("DatabaseFileOpen").
  template <class F>
  F fn(char const* name) {
    void* symbol = dlsym(shell_.handle(), name);
    EXPECT_NE(symbol, nullptr) << name;
    return reinterpret_cast<F>(symbol);
  }
  template <class F>
  F helperFn(char const* name) {
    return shell_.helper_fn<F>(name);
  }

  void tearDown() { reinterpret_cast<void (*)()>(dlsym(shell_.handle(), "TearDown"))(); }
  void* handle() const { return shell_.handle(); }

  static std::string folder() { return TW_TEST_LIB_DIR; }

 private:
  Library() : shell_(folder(), "libtreacle_x64.so") {
    EXPECT_NE(shell_.helper(), nullptr) << dlerror();
    EXPECT_NE(shell_.handle(), nullptr) << dlerror();
  }
  twtest::BridgeLibrary shell_;
};

}  // namespace treacle_test
