// The test side of libbutter: the test build of the plug-in framework loaded
// first (so libbutter binds to it, by link and by name), libbutter opened by
// file name as the shell opens it, its resources called with the four request
// texts, answers collected through the helper's exports, events recorded, and
// loopback servers with the framework's own test helpers.
#pragma once

#include <dlfcn.h>
#include <link.h>
#include <gtest/gtest.h>

#include <bridgehelper/bridge_helper.h>
#include <pocketjson/pocketjson.h>
#include <twtest/bridge_call.h>
#include <twtest/twtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "test_packages.h"
#include "test_servers.h"
#include "test_support.h"

namespace buttertest {

namespace stdfs = std::filesystem;

inline std::string lib_dir() { return TW_TEST_LIB_DIR; }

struct Answer {
  int32_t status = 0;
  std::string text;
  pocketjson::Value json;

  pocketjson::Value const& value() const { return json["value"]; }
  pocketjson::Value const& error() const { return json["error"]; }
  std::string errorName() const { return error()["name"].toString(); }
  std::string errorMessage() const { return error()["message"].toString(); }
};

inline std::string quoted(std::string const& text) { return pocketjson::Value(text).serialize(0); }

// The framework library of the process and one of its exports by name.
inline void*& framework_handle() {
  static void* handle = nullptr;
  return handle;
}

template <class F>
F* plg(char const* name) {
  auto* f = reinterpret_cast<F*>(dlsym(framework_handle(), name));
  EXPECT_NE(f, nullptr) << name;
  return f;
}

#define PLG(name) ::buttertest::plg<decltype(name)>(#name)

// libbutter opened by file name; resources called by export name.
class Butter {
 public:
  Butter() { handle_ = dlopen((lib_dir() + "/libbutter_x64.so").c_str(), RTLD_NOW); }
  bool ok() const { return handle_ != nullptr; }

  Answer call(char const* resource, char const* method, std::string const& params, std::string const& query,
              std::string const& data) const {
    Answer answer;
    // The helper of the process is the linked one, the one libbutter answers through.
    auto raw = twtest::bridge_call(handle_, &BridgeHelperGetResponse, resource, method, params, query, data);
    if (!raw) return answer;
    answer.status = raw->status;
    answer.text = raw->text;
    answer.json = pocketjson::parse(answer.text, 0);
    return answer;
  }

 private:
  void* handle_ = nullptr;
};

// Served content by path; anything else answers 404.
struct Content {
  std::mutex mutex;
  std::map<std::string, plgtest::HttpResponse> files;

  void put(std::string const& path, std::string const& body, int status = 200) {
    std::lock_guard<std::mutex> lock(mutex);
    files[path] = plgtest::HttpResponse{};
    files[path].body = body;
    files[path].status = status;
  }
  void put(std::string const& path, plgtest::HttpResponse const& response) {
    std::lock_guard<std::mutex> lock(mutex);
    files[path] = response;
  }
  plgtest::HttpResponse get(plgtest::HttpRequest const& r) {
    std::lock_guard<std::mutex> lock(mutex);
    auto it = files.find(r.target.substr(0, r.target.find('?')));
    if (it != files.end()) return it->second;
    plgtest::HttpResponse missing;
    missing.status = 404;
    return missing;
  }
};

// Records every event raised while it lives.
class Events {
 public:
  Events() { BridgeHelperAddEventCallback(&Events::record, this); }
  ~Events() { BridgeHelperRemoveEventCallback(this); }
  Events(Events const&) = delete;
  Events& operator=(Events const&) = delete;

  std::vector<pocketjson::Value> progress() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<pocketjson::Value> out;
    for (auto const& [type, data] : all_)
      if (type == "downloadProgress") out.push_back(pocketjson::parse(data, 0));
    return out;
  }
  std::vector<std::string> progressTexts() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> out;
    for (auto const& [type, data] : all_)
      if (type == "downloadProgress") out.push_back(data);
    return out;
  }
  void clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    all_.clear();
  }

 private:
  static void record(char const* type, char const* data, void* user) {
    auto* self = static_cast<Events*>(user);
    std::lock_guard<std::mutex> lock(self->mutex_);
    self->all_.emplace_back(type ? type : "", data ? data : "");
  }
  std::mutex mutex_;
  std::vector<std::pair<std::string, std::string>> all_;
};

// The package signing key of the run, given to the framework once.
inline plgtest::KeyPair& package_keys() {
  static plgtest::KeyPair keys;
  return keys;
}

// Loads the framework (from `frameworkFile`, or a copy of the test build in
// the first registry's exports folder when null) and then libbutter, once per
// process. `prepare` runs with the first registry folder before libbutter
// loads, for tests that put another framework library there.
inline Butter& process_butter(std::string const& frameworkFile = "",
                              void (*prepare)(std::string const& registry) = nullptr) {
  static twtest::TempDir root;
  static Butter* butter = [&] {
    std::string const registry = root / "first-registry";
    std::string const exports = registry + "/exports/linux.x86_64";
    std::string file = frameworkFile;
    if (file.empty()) {
      // The copy libbutter's loader finds by name is the very one in the process.
      file = exports + "/libAddon_x64.so";
      plgtest::copyFile(BUTTER_TEST_ADDON, file);
    }
    framework_handle() = dlopen(file.c_str(), RTLD_NOW | RTLD_GLOBAL);
    EXPECT_NE(framework_handle(), nullptr) << dlerror();
    PLG(Plg_SetRegistryPath)(registry.c_str());
    plg<void(char const*)>("AddonTest_SetPackagePublicKey")(package_keys().publicPem().c_str());
    plg<void(int)>("AddonTest_SetResendPause")(0);
    if (prepare) prepare(registry);
    auto* opened = new Butter();
    // The first by-name call binds libbutter's loader while the first
    // registry's exports folder is the framework's.
    if (opened->ok()) opened->call("Application", "GET", "", "", "");
    return opened;
  }();
  return *butter;
}

// How many framework libraries the process holds (a second copy would split
// the framework's state between by-link and by-name calls).
inline int loaded_framework_copies() {
  int copies = 0;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        std::string const name = info->dlpi_name ? info->dlpi_name : "";
        if (name.size() >= 15 && name.compare(name.size() - 15, 15, "libAddon_x64.so") == 0) ++*static_cast<int*>(data);
        return 0;
      },
      &copies);
  return copies;
}

// Each test: a fresh registry folder with an application information file,
// a loopback HTTP server over `content`, no proxies and a private home.
class ButterTest : public testing::Test {
 protected:
  void SetUp() override {
    env.set("HOME", dir.path());
    env.set("XDG_CONFIG_HOME", dir / "config");
    env.set("XDG_RUNTIME_DIR", dir.path());
    env.set("no_proxy", "*");
    env.set("NO_PROXY", "*");
    for (char const* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
      env.unset(name);
    ASSERT_TRUE(butter().ok()) << dlerror();
    registry = dir / "registry";
    PLG(Plg_SetRegistryPath)(registry.c_str());
    writeApplication("7.0", H + "/app-updates.json", H + "/announce.json");
    PLG(Plg_SetUpdateCheckUrlReplaceRule)("", "");
    PLG(Plg_ClearUpdateCheckCache)();
  }
  void TearDown() override {
    PLG(Plg_Terminate)();
    PLG(Plg_SetCallback)(nullptr, nullptr);
  }

  virtual Butter& butter() { return process_butter(); }

  // Rewrites app.json and starts the framework over the registry (no
  // registry file yet: the application information is read all the same).
  void writeApplication(std::string const& version, std::string const& updateUrl, std::string const& announceUrl) {
    std::string const app = dir / "app.json";
    plgtest::writeFile(app, R"({"name":"Tintwise","version":")" + version + R"(","updateUrl":")" + updateUrl +
                                R"(","announceUrl":")" + announceUrl + R"("})");
    std::string const program = stdfs::canonical("/proc/self/exe").parent_path().string();
    PLG(Plg_SetApplicationInformationFilename)(stdfs::relative(app, program).c_str());
    PLG(Plg_Terminate)();
    PLG(Plg_Init)(0);
  }

  std::string signedPackage(plgtest::PackageDraft const& draft) {
    std::string const file = dir / ("pkg-" + draft.name + "-" + draft.version + ".zip");
    EXPECT_TRUE(plgtest::writeSignedPackage(file, draft, package_keys()));
    return file;
  }

  Answer get(char const* resource, std::string const& params = "", std::string const& query = "") {
    return butter().call(resource, "GET", params, query, "");
  }
  Answer put(char const* resource, std::string const& data, std::string const& params = "") {
    return butter().call(resource, "PUT", params, "", data);
  }
  Answer post(char const* resource, std::string const& data = "", std::string const& params = "") {
    return butter().call(resource, "POST", params, "", data);
  }
  Answer del(char const* resource, std::string const& params = "") {
    return butter().call(resource, "DELETE", params, "", "");
  }

  twtest::TempDir dir;
  twtest::ScopedEnv env;
  Content content;
  plgtest::HttpServer http{[this](plgtest::HttpRequest const& r) { return content.get(r); }};
  std::string const H = http.base();
  std::string registry;
  Events events;
};

// The PlgError answer's members, for tables of expected failures.
inline void expect_plg_error(Answer const& a, std::string const& message, std::string const& reason,
                             int statusCode = 0) {
  EXPECT_EQ(a.status, 500) << a.text;
  EXPECT_EQ(a.errorName(), "PlgError") << a.text;
  EXPECT_EQ(a.errorMessage(), message) << a.text;
  EXPECT_EQ(a.error()["reason"].toString(), reason) << a.text;
  if (statusCode) {
    EXPECT_EQ(a.error()["statusCode"].toInt(0), statusCode) << a.text;
  } else {
    EXPECT_FALSE(a.error().hasKey("statusCode")) << a.text;
  }
  EXPECT_TRUE(a.value().isNull()) << a.text;
}

}  // namespace buttertest
