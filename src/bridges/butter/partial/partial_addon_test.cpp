// libbutter over a framework library that lacks the functions looked up by
// name: those requests answer 404 "FunctionNotFoundError", every linked
// resource keeps working. The framework's test build serves the linked
// calls; the stand-in in the exports folder is what the by-name loader finds.
#include "butter_test_support.h"

namespace {

using buttertest::Answer;

std::string const kMissing =
    R"({"error":{"message":"libAddon does not have a requested function.","name":"FunctionNotFoundError"},"value":null})";

void put_stand_in(std::string const& registry) {
  plgtest::copyFile(BUTTER_PARTIAL_ADDON, registry + "/exports/linux.x86_64/libAddon_x64.so");
}

class PartialFramework : public buttertest::ButterTest {
 protected:
  buttertest::Butter& butter() override { return buttertest::process_butter(BUTTER_TEST_ADDON, &put_stand_in); }

  // What the stand-in recorded of the announcement cache time.
  template <class F>
  F* standIn(char const* name) {
    void* handle = dlopen((registryOfProcess() + "/exports/linux.x86_64/libAddon_x64.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(handle, nullptr);
    F* f = handle ? reinterpret_cast<F*>(dlsym(handle, name)) : nullptr;
    if (handle) dlclose(handle);
    return f;
  }
  std::int64_t ttl() { return standIn<std::int64_t()>("ButterTest_AnnounceTtl")(); }
  int ttlCalls() { return standIn<int()>("ButterTest_AnnounceTtlCalls")(); }

  static std::string registryOfProcess() {
    // The stand-in was put into the first registry; find it among the loaded libraries.
    std::string found;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
          std::string const name = info->dlpi_name ? info->dlpi_name : "";
          std::string const tail = "/exports/linux.x86_64/libAddon_x64.so";
          if (name.size() > tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0)
            *static_cast<std::string*>(data) = name.substr(0, name.size() - tail.size());
          return 0;
        },
        &found);
    return found;
  }
};

TEST_F(PartialFramework, ByNameFunctionsAnswerNotFound) {
  struct Case {
    char const* resource;
    char const* method;
    std::string query;
    std::string data;
  } const cases[] = {
      {"Cache", "DELETE", "", ""},
      {"Registry", "PUT", "", R"({"updateUrlReplaceRule":{"oldString":"a","newString":"b"}})"},
      {"ApplicationAnnounce", "GET", "", ""},
      {"ApplicationDownload", "DELETE", "", ""},
      {"PluginFile", "GET", R"({"path":"/tmp/x.zip"})", ""},
      {"PluginFileFile", "GET", R"({"path":"/tmp/x.zip","filePath":"manifest.json"})", ""},
  };
  for (auto const& c : cases) {
    Answer const a = butter().call(c.resource, c.method, "", c.query, c.data);
    EXPECT_EQ(a.status, 404) << c.resource << " " << c.method;
    EXPECT_EQ(a.text, kMissing) << c.resource << " " << c.method;
  }
}

TEST_F(PartialFramework, LinkedResourcesKeepWorking) {
  EXPECT_EQ(buttertest::loaded_framework_copies(), 2);
  Answer const app = get("Application");
  EXPECT_EQ(app.status, 200);
  EXPECT_EQ(app.value().size(), 3u) << "no announcement address without its getter: " << app.text;
  EXPECT_FALSE(app.value().hasKey("announceUrl"));
  EXPECT_EQ(app.value()["name"].toString(), "Tintwise");
  EXPECT_EQ(get("Plugins").text, R"({"error":null,"value":null})");
  EXPECT_EQ(del("Download").status, 200);
  EXPECT_EQ(get("ApplicationDownload").status, 404);
  // Without a rule object the setter is never looked up.
  EXPECT_EQ(put("Registry", R"({"updateUrlReplaceRule":null})").status, 200);

  // Without the encoding query paths are converted, which changes nothing here.
  plgtest::PackageDraft draft{"eps", "1.0"};
  Answer const installed = post("PluginInstall", R"({"path":)" + buttertest::quoted(signedPackage(draft)) + "}");
  EXPECT_EQ(installed.status, 200) << installed.text;
  EXPECT_EQ(get("PluginInfo", R"({"name":"eps"})").value()["version"].toString(), "1.0.0.0");
}

TEST_F(PartialFramework, AnnouncementSettingsCallOnlyWhatExists) {
  int const before = ttlCalls();
  struct Case {
    char const* data;
    int status;
    std::int64_t ttl;  // what the stand-in holds afterwards
    int calls;         // new calls of the setter
  } const cases[] = {
      {"{}", 200, -1, 0},
      {R"({"ttl":"60"})", 200, -1, 0},        // a string is not a number
      {R"({"ttl":5})", 200, 5, 1},
      {R"({"ttl":-5})", 200, 0, 2},           // out of range: 0
      {R"({"ttl":1.6})", 200, 2, 3},          // rounded
      {R"({"ttl":4294967295})", 200, 4294967295LL, 4},
      {R"({"url":"http://127.0.0.1:1/a.json","ttl":9})", 404, 4294967295LL, 4},  // the address setter is missing
      {"[1]", 200, 4294967295LL, 4},
  };
  for (auto const& c : cases) {
    Answer const a = put("ApplicationAnnounce", c.data);
    EXPECT_EQ(a.status, c.status) << c.data << ": " << a.text;
    if (c.ttl >= 0) {
      EXPECT_EQ(ttl(), c.ttl) << c.data;
    }
    EXPECT_EQ(ttlCalls() - before, c.calls) << c.data;
  }
}

}  // namespace
