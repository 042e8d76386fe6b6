// Installed plug-ins through libbutter's exports: listing, reading,
// installing and uninstalling signed test packages, update checks against a
// loopback update server, updates, and update-package downloads with
// progress events and cancelling.
#include <future>

#include "butter_test_support.h"

namespace {

using buttertest::Answer;
using buttertest::expect_plg_error;
namespace stdfs = std::filesystem;

class PluginResources : public buttertest::ButterTest {
 protected:
  Answer install(std::string const& path, std::string const& autoStart = "") {
    return post("PluginInstall", R"({"path":)" + buttertest::quoted(path) + (autoStart.empty() ? "" : ",\"autoStart\":" + autoStart) + "}");
  }
  // "alpha" 1.0 installed, its update source offering `offered`, whose
  // package is served signed.
  void installAlpha(std::string const& offered, std::string const& options = "") {
    plgtest::PackageDraft alpha{"alpha", "1.0"};
    alpha.updateUrl = H + "/updates.json";
    ASSERT_EQ(install(signedPackage(alpha)).status, 200);
    plgtest::PackageDraft next = alpha;
    next.version = offered;
    content.put("/alpha-next.zip", plgtest::readFile(signedPackage(next)));
    content.put("/updates.json", R"({"plugins":[{"name":"alpha","version":")" + offered + R"(","url":")" + H +
                                     R"(/alpha-next.zip")" + (options.empty() ? "" : ",\"options\":" + options) + "}]}");
  }
  static std::string params(std::string const& name) { return R"({"name":)" + buttertest::quoted(name) + "}"; }
};

TEST_F(PluginResources, NothingInstalledListsNull) {
  Answer const a = get("Plugins");
  EXPECT_EQ(a.text, R"({"error":null,"value":null})");
  EXPECT_EQ(post("Plugins").status, 405);
}

TEST_F(PluginResources, RequestsWithoutAnInstalledNameAreRefused) {
  struct Case {
    char const* resource;
    char const* method;
  } const resources[] = {{"PluginInfo", "GET"},    {"PluginInfo", "DELETE"}, {"PluginUpdate", "GET"},
                         {"PluginUpdate", "POST"}, {"PluginDownload", "POST"}};
  struct Name {
    std::string params;
    int status;
    char const* message;
  } const names[] = {
      {"", 400, "name is empty."},
      {R"({"name":{"a":1}})", 400, "name is empty."},
      {R"({"name":""})", 400, "name is empty."},
      {R"({"name":"nobody"})", 404, "Plugin is not found."},
      {R"({"name":7})", 404, "Plugin is not found."},
  };
  for (auto const& r : resources)
    for (auto const& n : names) {
      Answer const a = butter().call(r.resource, r.method, n.params, "", "");
      EXPECT_EQ(a.status, n.status) << r.resource << " " << r.method << " " << n.params;
      EXPECT_EQ(a.errorMessage(), n.message) << r.resource << " " << r.method << " " << n.params;
    }
}

TEST_F(PluginResources, InstallListReadAndUninstall) {
  plgtest::PackageDraft beta{"beta", "1.2", {}, "", ""};
  beta.updateUrl = H + "/u.json";
  beta.extra = R"(,"options":{"size":2},"autoStart":true)";
  plgtest::PackageDraft seven{"7", "3.0"};
  Answer const b = install(signedPackage(beta), "true");
  ASSERT_EQ(b.status, 200) << b.text;
  EXPECT_EQ(b.value().serialize(0), R"({"name":"beta","options":{"size":2},"status":"running","updateUrl":")" + H +
                                        R"(/u.json","version":"1.2.0.0"})");
  ASSERT_EQ(install(signedPackage(seven)).status, 200);

  Answer const list = get("Plugins");
  EXPECT_EQ(list.value().serialize(0),
            R"([{"name":"7","options":null,"status":"unloaded","updateUrl":"","version":"3.0.0.0"},)" +
                b.value().serialize(0) + "]");
  EXPECT_EQ(get("PluginInfo", R"({"name":7})").value(), list.value()[0ul]);

  expect_plg_error(install(signedPackage(beta)), "Already installed.", "Install plugin.");
  expect_plg_error(install(dir / "none.zip"), "File not found.", "Install plugin.");
  plgtest::writeFile(dir / "text.zip", "not a zip");
  expect_plg_error(install(dir / "text.zip"), "File invalid.", "Install plugin.");
  for (char const* data : {"{}", R"({"path":""})", R"({"path":["a"]})", "x"}) {
    Answer const a = post("PluginInstall", data);
    EXPECT_EQ(a.status, 400) << data;
    EXPECT_EQ(a.errorMessage(), "data.path is empty.") << data;
  }

  EXPECT_EQ(del("PluginInfo", params("beta")).text, R"({"error":null,"value":null})");
  EXPECT_EQ(del("PluginInfo", params("beta")).status, 404);
  EXPECT_EQ(get("Plugins").value().size(), 1u);
}

TEST_F(PluginResources, AutoStartNeedsATrueValueAndTheManifest) {
  plgtest::PackageDraft gamma{"gamma", "1.0"};
  gamma.extra = R"(,"autoStart":true)";
  std::string const package = signedPackage(gamma);
  struct Case {
    char const* autoStart;
    char const* status;
  } const cases[] = {{"true", "running"},  {"1", "running"},      {"2.5", "running"},   {R"("true")", "running"},
                     {"false", "unloaded"}, {"0", "unloaded"},     {R"("True")", "unloaded"},
                     {R"("yes")", "unloaded"}, {"null", "unloaded"}, {"", "unloaded"}};
  for (auto const& c : cases) {
    Answer const a = install(package, c.autoStart);
    EXPECT_EQ(a.value()["status"].toString(), c.status) << c.autoStart << ": " << a.text;
    ASSERT_EQ(del("PluginInfo", params("gamma")).status, 200);
  }
  plgtest::PackageDraft manual{"manual", "1.0"};  // the manifest does not ask for it
  EXPECT_EQ(install(signedPackage(manual), "true").value()["status"].toString(), "unloaded");
}

TEST_F(PluginResources, UpdateCheckAnswers) {
  installAlpha("2.0", R"({"size":1})");
  Answer const newer = get("PluginUpdate", params("alpha"));
  EXPECT_EQ(newer.value().serialize(0), R"({"availableNewerVersion":true,"currentVersion":"1.0.0.0","latestVersion":"2.0.0.0","name":"alpha","options":{"size":1},"url":")" +
                                            H + R"(/alpha-next.zip"})");
  struct Case {
    std::string list;
    std::string value;  // or the failure's message
    int statusCode = 0;
  } const cases[] = {
      {R"({"plugins":[{"name":"alpha","version":"1.5","url":"x"}]})",
       R"({"availableNewerVersion":true,"currentVersion":"1.0.0.0","latestVersion":"1.5.0.0","name":"alpha","options":null,"url":"x"})"},
      {R"({"plugins":[{"name":"alpha","version":"1.0","url":"x"}]})",
       R"({"availableNewerVersion":false,"currentVersion":"1.0.0.0","latestVersion":"1.0.0.0","name":"alpha"})"},
      {R"({"plugins":[{"name":"other","version":"9","url":"x"}]})", "Not found."},
      {"garbage", "Update file invalid."},
  };
  for (auto const& c : cases) {
    content.put("/updates.json", c.list);
    PLG(Plg_ClearUpdateCheckCache)();
    Answer const a = get("PluginUpdate", params("alpha"));
    if (c.value.front() == '{') {
      EXPECT_EQ(a.value().serialize(0), c.value) << a.text;
    } else {
      expect_plg_error(a, c.value, "Check plugin update.");
    }
  }
  content.put("/updates.json", "", 404);
  PLG(Plg_ClearUpdateCheckCache)();
  expect_plg_error(get("PluginUpdate", params("alpha")), "Invalid status code.", "Check plugin update.", 404);
}

TEST_F(PluginResources, UpdateInstallsTheNewerVersionInPlace) {
  installAlpha("2.0");
  Answer const updated = post("PluginUpdate", "", params("alpha"));
  ASSERT_EQ(updated.status, 200) << updated.text;
  EXPECT_EQ(updated.value()["version"].toString(), "2.0.0.0");
  EXPECT_EQ(updated.value()["name"].toString(), "alpha");
  Answer const again = post("PluginUpdate", "", params("alpha"));
  EXPECT_EQ(again.value(), updated.value()) << "up to date: the unchanged record";
}

TEST_F(PluginResources, UpdateRefusesAPackageWithoutSignature) {
  installAlpha("2.0");
  plgtest::PackageDraft unsignedAlpha{"alpha", "2.0"};
  ASSERT_TRUE(plgtest::writePackage(dir / "unsigned.zip", unsignedAlpha));
  content.put("/alpha-next.zip", plgtest::readFile(dir / "unsigned.zip"));
  expect_plg_error(post("PluginUpdate", "", params("alpha")), "Signature file not found.", "Update plugin.");
  EXPECT_EQ(get("PluginInfo", params("alpha")).value()["version"].toString(), "1.0.0.0");
}

TEST_F(PluginResources, DownloadListsEveryPackageOfTheUpdatesFolder) {
  installAlpha("2.0", R"({"size":1})");
  ASSERT_EQ(get("PluginUpdate", params("alpha")).status, 200);
  // Left there earlier: another valid package and a corrupt one.
  plgtest::PackageDraft other{"other", "4.0"};
  plgtest::copyFile(signedPackage(other), registry + "/updates/other.v4.0.0.0.zip");
  plgtest::writeFile(registry + "/updates/broken.zip", "no zip");

  Answer const a = post("PluginDownload", "", params("alpha"));
  ASSERT_EQ(a.status, 200) << a.text;
  ASSERT_TRUE(a.value().isArray());
  ASSERT_EQ(a.value().size(), 2u) << a.text;
  std::map<std::string, std::string> byName;
  for (unsigned long i = 0; i < a.value().size(); ++i) byName[a.value()[i]["name"].toString()] = a.value()[i].serialize(0);
  EXPECT_EQ(byName["alpha"], R"({"filePath":)" + buttertest::quoted(registry + "/updates/alpha.v2.0.0.0.zip") +
                                 R"(,"name":"alpha","options":null,"updateUrl":")" + H +
                                 R"(/updates.json","version":"2.0.0.0"})");
  EXPECT_EQ(byName["other"], R"({"filePath":)" + buttertest::quoted(registry + "/updates/other.v4.0.0.0.zip") +
                                 R"(,"name":"other","options":null,"updateUrl":"","version":"4.0.0.0"})");

  auto const progress = events.progress();
  ASSERT_FALSE(progress.empty());
  for (auto const& e : progress) EXPECT_EQ(e["url"].toString(), H + "/alpha-next.zip");
  EXPECT_DOUBLE_EQ(progress.back()["progress"].toDouble(), 1.0);

  // The downloaded package is installed from the folder and then removed.
  int const fetched = static_cast<int>(http.requests().size());
  ASSERT_EQ(post("PluginUpdate", "", params("alpha")).value()["version"].toString(), "2.0.0.0");
  for (std::size_t i = fetched; i < http.requests().size(); ++i)
    EXPECT_NE(http.requests()[i].target, "/alpha-next.zip");
  EXPECT_FALSE(stdfs::exists(registry + "/updates/alpha.v2.0.0.0.zip"));
}

TEST_F(PluginResources, DownloadCancelledFromAnotherThread) {
  installAlpha("2.0");
  ASSERT_EQ(get("PluginUpdate", params("alpha")).status, 200);
  plgtest::HttpResponse slow;
  slow.body = std::string(300000, 'z');
  slow.chunk = 4096;
  slow.pauseMs = 20;
  content.put("/alpha-next.zip", slow);
  auto running = std::async(std::launch::async, [this] { return post("PluginDownload", "", params("alpha")); });
  ASSERT_TRUE(twtest::eventually([&] { return !events.progress().empty(); }));
  EXPECT_EQ(del("Download").status, 200);
  ASSERT_EQ(running.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  expect_plg_error(running.get(), "Download canceled.", "Download plugin.");

  events.clear();
  content.put("/small.bin", "abc");
  ASSERT_EQ(PLG(Plg_DownloadFile)((H + "/small.bin").c_str(), (dir / "small.bin").c_str()), 0);
  EXPECT_TRUE(events.progress().empty()) << "no callback left in the framework";
}

}  // namespace
