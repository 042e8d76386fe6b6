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
    using Resource = uint32_t (*)(char const*, char const*, char const*, char const*);
    auto fn = reinterpret_cast<Resource>(dlsym(treacle_, resource));
    EXPECT_NE(fn, nullptr) << resource;
    if (!fn) return {};
    std::string const settings = std::string(R"({"method":")") + method + "\"}";
    return collect(fn(settings.c_str(), params.c_str(), query.c_str(), data.c_str()));
  }

  // Both phases of the helper's read.
  Answer collect(uint32_t id) {
    size_t length = 0;
    Answer answer;
    answer.status = getResponse_(id, nullptr, &length);
    std::vector<char> buffer(length ? length : 1);
    getResponse_(id, buffer.data(), &length);
    answer.text = buffer.data();
    return answer;
  }

  // An export by name, e.g. fn<uint32_t (*)(char const*)>("DatabaseFileOpen").
  template <class F>
  F fn(char const* name) {
    void* symbol = dlsym(treacle_, name);
    EXPECT_NE(symbol, nullptr) << name;
    return reinterpret_cast<F>(symbol);
  }
  template <class F>
  F helperFn(char const* name) {
    return reinterpret_cast<F>(dlsym(helper_, name));
  }

  void tearDown() { reinterpret_cast<void (*)()>(dlsym(treacle_, "TearDown"))(); }
  void* handle() const { return treacle_; }

  static std::string folder() { return TW_TEST_LIB_DIR; }

 private:
  Library() {
    helper_ = dlopen((folder() + "/WebShellBridgeHelper_x64.so").c_str(), RTLD_NOW);
    treacle_ = dlopen((folder() + "/libtreacle_x64.so").c_str(), RTLD_NOW);
    EXPECT_NE(helper_, nullptr) << dlerror();
    EXPECT_NE(treacle_, nullptr) << dlerror();
    getResponse_ = reinterpret_cast<GetResponse>(dlsym(helper_, "BridgeHelperGetResponse"));
  }
  using GetResponse = int32_t (*)(uint32_t, char*, size_t*);
  void* helper_ = nullptr;
  void* treacle_ = nullptr;
  GetResponse getResponse_ = nullptr;
};

}  // namespace treacle_test
