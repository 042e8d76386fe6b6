// The application's resources through libbutter's exports against the test
// build of the framework and a loopback HTTP server: information, update
// check, update-check settings and cache, announcements, installer downloads
// with progress events, and cancelling from another thread.
#include <future>
#include <thread>

#include "butter_test_support.h"

namespace {

using buttertest::Answer;
using buttertest::expect_plg_error;
namespace stdfs = std::filesystem;

std::string appList(std::string const& version, std::string const& url, std::string const& options = "") {
  return R"({"application":{"name":"Tintwise","version":")" + version + R"(","url":")" + url + "\"" +
         (options.empty() ? "" : ",\"options\":" + options) + R"(},"plugins":[]})";
}

std::string const kInstaller = [] {
  std::string s;
  for (int i = 0; i < 200000; ++i) s += static_cast<char>('a' + i % 26);
  return s;
}();

class ApplicationResources : public buttertest::ButterTest {
 protected:
  int requestsFor(std::string const& path) {
    int n = 0;
    for (auto const& r : http.requests())
      if (r.target.substr(0, r.target.find('?')) == path) ++n;
    return n;
  }
  // The installer, sent in pieces so that a download takes a while.
  void serveSlowInstaller(std::size_t chunk, int pauseMs) {
    plgtest::HttpResponse r;
    r.body = kInstaller;
    r.chunk = chunk;
    r.pauseMs = pauseMs;
    content.put("/Tintwise-7.1.tar.gz", r);
  }
};

TEST_F(ApplicationResources, InformationNamesTheApplicationAndItsAddresses) {
  EXPECT_EQ(buttertest::loaded_framework_copies(), 1);
  Answer const a = get("Application");
  EXPECT_EQ(a.status, 200) << a.text;
  EXPECT_EQ(a.value().serialize(0), R"({"announceUrl":")" + H + R"(/announce.json","name":"Tintwise","updateUrl":")" +
                                        H + R"(/app-updates.json","version":"7.0.0.0"})");
  Answer const refused = post("Application");
  EXPECT_EQ(refused.status, 405);
  EXPECT_EQ(refused.text, R"({"error":{"message":"POST method is not allowed.","name":"MethodError"},"value":null})");
  EXPECT_EQ(post("ApplicationUpdate").errorMessage(), "POST method is not allowed.");
}

TEST_F(ApplicationResources, UpdateCheckAnswersWhatTheServerOffers) {
  struct Case {
    char const* name;
    std::string list;
    int status;
    std::string value;
  } const cases[] = {
      {"same version", appList("7.0", H + "/x.tar.gz"), 200,
       R"({"availableNewerVersion":false,"currentVersion":"7.0.0.0","latestVersion":"7.0.0.0"})"},
      {"older version", appList("6.9", H + "/x.tar.gz"), 200,
       R"({"availableNewerVersion":false,"currentVersion":"7.0.0.0","latestVersion":"7.0.0.0"})"},
      {"newer with options", appList("7.1", H + "/x.tar.gz", R"({"size":3})"), 200,
       R"({"availableNewerVersion":true,"currentVersion":"7.0.0.0","latestVersion":"7.1.0.0","options":{"size":3},"url":")" +
           H + R"(/x.tar.gz"})"},
      {"newer without options", appList("7.0.0.1", H + "/y.tar.gz"), 200,
       R"({"availableNewerVersion":true,"currentVersion":"7.0.0.0","latestVersion":"7.0.0.1","options":null,"url":")" +
           H + R"(/y.tar.gz"})"},
  };
  for (auto const& c : cases) {
    content.put("/app-updates.json", c.list);
    PLG(Plg_ClearUpdateCheckCache)();
    Answer const a = get("ApplicationUpdate");
    EXPECT_EQ(a.status, c.status) << c.name << ": " << a.text;
    EXPECT_EQ(a.value().serialize(0), c.value) << c.name;
  }
}

TEST_F(ApplicationResources, UpdateCheckFailuresAreFrameworkErrors) {
  expect_plg_error(get("ApplicationUpdate"), "Invalid status code.", "Check application update.", 404);
  content.put("/app-updates.json", "no list");
  PLG(Plg_ClearUpdateCheckCache)();
  expect_plg_error(get("ApplicationUpdate"), "Update file invalid.", "Check application update.");
  writeApplication("7.0", "http://127.0.0.1:1/app-updates.json", "");
  expect_plg_error(get("ApplicationUpdate"), "Download failed.", "Check application update.");
}

TEST_F(ApplicationResources, CacheDeleteMakesTheNextCheckFetchAgain) {
  content.put("/app-updates.json", appList("7.0", H + "/x"));
  ASSERT_EQ(get("ApplicationUpdate").status, 200);
  int const fetched = requestsFor("/app-updates.json");
  ASSERT_GE(fetched, 1);
  ASSERT_EQ(get("ApplicationUpdate").status, 200);
  EXPECT_EQ(requestsFor("/app-updates.json"), fetched) << "the cached list is used";
  Answer const cleared = del("Cache");
  EXPECT_EQ(cleared.text, R"({"error":null,"value":null})");
  ASSERT_EQ(get("ApplicationUpdate").status, 200);
  EXPECT_GT(requestsFor("/app-updates.json"), fetched);
  EXPECT_EQ(get("Cache").status, 405);
}

TEST_F(ApplicationResources, ReplaceRuleRewritesTheUpdateCheckAddress) {
  // Seven digits: no loopback address or port holds them.
  writeApplication("7.0", H + "/old/9999999/app-updates.json", "");
  content.put("/new/app-updates.json", appList("7.1", H + "/new.tar.gz"));
  content.put("/app-updates.json", appList("7.2", H + "/deleted.tar.gz"));
  content.put("/old/x/app-updates.json", appList("7.3", H + "/number.tar.gz"));
  struct Case {
    char const* data;
    int status;  // of the following update check
    char const* latest;
  } const cases[] = {
      {R"({"updateUrlReplaceRule":{"oldString":"/old/9999999/","newString":"/new/"}})", 200, "7.1.0.0"},
      {R"({"updateUrlReplaceRule":"/old/"})", 200, "7.1.0.0"},  // no rule object: the last rule stays
      {R"({"updateUrlReplaceRule":{"oldString":"/old/9999999"}})", 200, "7.2.0.0"},  // no newString: deleted
      {R"({"updateUrlReplaceRule":{"oldString":9999999,"newString":"x"}})", 200, "7.3.0.0"},  // the number's text
      {R"({"updateUrlReplaceRule":{}})", 500, ""},  // rewriting off: the original address is not served
  };
  for (auto const& c : cases) {
    Answer const set = put("Registry", c.data);
    EXPECT_EQ(set.text, R"({"error":null,"value":null})") << c.data;
    PLG(Plg_ClearUpdateCheckCache)();
    Answer const a = get("ApplicationUpdate");
    EXPECT_EQ(a.status, c.status) << c.data << ": " << a.text;
    if (c.status == 200) {
      EXPECT_EQ(a.value()["latestVersion"].toString(), c.latest) << c.data;
    }
  }
}

TEST_F(ApplicationResources, AnnouncementsAreFetchedCachedAndChecked) {
  content.put("/announce.json", R"({"title":"news"})");
  Answer const first = get("ApplicationAnnounce");
  EXPECT_EQ(first.status, 200) << first.text;
  EXPECT_EQ(first.value().serialize(0), R"({"announces":[],"title":"news"})");

  // Another address drops the cached copy; a string "ttl" changes nothing.
  content.put("/other.json", R"({"announces":[{"id":1}]})");
  EXPECT_EQ(put("ApplicationAnnounce", R"({"url":")" + H + R"(/other.json","ttl":"60"})").text,
            R"({"error":null,"value":null})");
  EXPECT_EQ(get("ApplicationAnnounce").value().serialize(0), R"({"announces":[{"id":1}]})");
  int const fetched = requestsFor("/other.json");
  get("ApplicationAnnounce");
  EXPECT_EQ(requestsFor("/other.json"), fetched) << "cached";

  // A negative time to live counts as 0: both calls of one GET fetch.
  EXPECT_EQ(put("ApplicationAnnounce", R"({"ttl":-5})").status, 200);
  get("ApplicationAnnounce");
  EXPECT_EQ(requestsFor("/other.json"), fetched + 2);

  struct Failure {
    plgtest::HttpResponse response;
    char const* message;
    int statusCode;
  };
  std::vector<Failure> failures(3);
  failures[0].response.body = "not json";
  failures[0].message = "Announce file invalid.";
  failures[1].response.body = "";
  failures[1].message = "Download failed.";
  failures[2].response.status = 503;
  failures[2].message = "Invalid status code.";
  failures[2].statusCode = 503;
  for (Failure const& f : failures) {
    content.put("/other.json", f.response);
    expect_plg_error(get("ApplicationAnnounce"), f.message, "Failed to download announce.", f.statusCode);
  }
  EXPECT_EQ(post("ApplicationAnnounce").status, 405);
}

TEST_F(ApplicationResources, AnnouncementThatGrowsBetweenTheTwoFetchesFails) {
  std::atomic<int> served{0};
  plgtest::HttpServer growing([&](plgtest::HttpRequest const&) {
    plgtest::HttpResponse r;
    r.body = ++served == 1 ? R"({"announces":[]})" : R"({"announces":[],"more":"text"})";
    return r;
  });
  ASSERT_EQ(put("ApplicationAnnounce", R"({"url":")" + growing.base() + R"(/a.json","ttl":0})").status, 200);
  expect_plg_error(get("ApplicationAnnounce"), "Failed.", "Failed to download announce.");
}

TEST_F(ApplicationResources, InstallerDownloadRaisesProgressAndIsDescribedUntilRemoved) {
  Answer const before = get("ApplicationDownload");
  EXPECT_EQ(before.status, 404);
  EXPECT_EQ(before.text, R"({"error":{"message":"Downloaded application is not found.","name":"NotFoundError"},"value":null})");

  content.put("/app-updates.json", appList("7.1", H + "/Tintwise-7.1.tar.gz"));
  serveSlowInstaller(50000, 0);
  Answer const done = post("ApplicationDownload");
  ASSERT_EQ(done.status, 200) << done.text;
  std::string const file = registry + "/updates/Tintwise.v7.1.0.0.tar.gz";
  EXPECT_EQ(done.value().serialize(0), R"({"filePath":)" + buttertest::quoted(file) + R"(,"version":"7.1.0.0"})");
  EXPECT_EQ(plgtest::readFile(file), kInstaller);

  // Only the installer's transfer reports, never the update list's.
  std::vector<pocketjson::Value> const progress = events.progress();
  ASSERT_FALSE(progress.empty());
  double last = 0;
  for (auto const& e : progress) {
    EXPECT_EQ(e["url"].toString(), H + "/Tintwise-7.1.tar.gz") << e.serialize(0);
    std::string const message = e["message"].toString();
    std::size_t const got = std::stoul(message.substr(0, message.find('/')));
    EXPECT_EQ(message.substr(message.find('/')), "/" + std::to_string(kInstaller.size()));
    EXPECT_DOUBLE_EQ(e["progress"].toDouble(), static_cast<double>(got) / kInstaller.size());
    EXPECT_GE(e["progress"].toDouble(), last);
    last = e["progress"].toDouble();
  }
  EXPECT_DOUBLE_EQ(last, 1.0);
  EXPECT_EQ(events.progressTexts().back(), R"({"message":")" + std::to_string(kInstaller.size()) + "/" +
                                               std::to_string(kInstaller.size()) + R"(","progress":1,"url":")" + H +
                                               R"(/Tintwise-7.1.tar.gz"})");

  EXPECT_EQ(get("ApplicationDownload").value(), done.value());
  EXPECT_EQ(del("ApplicationDownload").text, R"({"error":null,"value":null})");
  EXPECT_FALSE(stdfs::exists(file));
  EXPECT_EQ(get("ApplicationDownload").status, 404);
  EXPECT_EQ(put("ApplicationDownload", "{}").status, 405);
}

TEST_F(ApplicationResources, InstallerWithoutLengthReportsMinusOne) {
  content.put("/app-updates.json", appList("7.1", H + "/Tintwise-7.1.tar.gz"));
  plgtest::HttpResponse r;
  r.body = kInstaller;
  r.sendLength = false;
  content.put("/Tintwise-7.1.tar.gz", r);
  ASSERT_EQ(post("ApplicationDownload").status, 200);
  auto const progress = events.progress();
  ASSERT_FALSE(progress.empty());
  for (auto const& e : progress) {
    EXPECT_EQ(e["progress"].toDouble(), -1.0);
    std::string const message = e["message"].toString();
    EXPECT_EQ(message.substr(message.size() - 2), "/-") << message;
  }
}

TEST_F(ApplicationResources, DownloadFailuresKeepNoCallback) {
  content.put("/app-updates.json", appList("7.1", H + "/gone.tar.gz"));
  expect_plg_error(post("ApplicationDownload"), "Invalid status code.", "Download application.", 404);
  content.put("/app-updates.json", "broken");
  PLG(Plg_ClearUpdateCheckCache)();
  expect_plg_error(post("ApplicationDownload"), "Update file invalid.", "Download application.");
}

TEST_F(ApplicationResources, DownloadCancelledFromAnotherThread) {
  content.put("/app-updates.json", appList("7.1", H + "/Tintwise-7.1.tar.gz"));
  serveSlowInstaller(4096, 20);  // about a second in all: ample time to cancel
  auto running = std::async(std::launch::async, [this] { return post("ApplicationDownload"); });
  ASSERT_TRUE(twtest::eventually([&] { return !events.progress().empty(); }));
  Answer const cancel = del("Download");
  EXPECT_EQ(cancel.text, R"({"error":null,"value":null})");
  ASSERT_EQ(running.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  Answer const cancelled = running.get();
  expect_plg_error(cancelled, "Download canceled.", "Download application.");
  EXPECT_EQ(cancelled.error()["code"].toInt64(0), 2147811331LL);
  EXPECT_FALSE(stdfs::exists(registry + "/updates/Tintwise.v7.1.0.0.tar.gz"));

  // The callback went with the request: a download of the framework's own
  // raises nothing in the page.
  events.clear();
  serveSlowInstaller(50000, 0);
  ASSERT_EQ(PLG(Plg_DownloadFile)((H + "/Tintwise-7.1.tar.gz").c_str(), (dir / "direct.bin").c_str()), 0);
  EXPECT_TRUE(events.progress().empty());
}

TEST_F(ApplicationResources, CancelWhileIdleDoesNotStopTheNextDownload) {
  EXPECT_EQ(del("Download").text, R"({"error":null,"value":null})");
  content.put("/app-updates.json", appList("7.1", H + "/Tintwise-7.1.tar.gz"));
  serveSlowInstaller(50000, 0);
  EXPECT_EQ(post("ApplicationDownload").status, 200);
  EXPECT_EQ(get("Download").status, 405);
}

TEST_F(ApplicationResources, NonUtf8FrameworkPathsStillReachThePage) {
  content.put("/app-updates.json", appList("7.1", H + "/Tintwise-7.1.tar.gz"));
  serveSlowInstaller(50000, 0);
  PLG(Plg_SetEncoding)(0);
  Answer const a = post("ApplicationDownload");
  PLG(Plg_SetEncoding)(1);
  ASSERT_EQ(a.status, 200) << a.text;
  EXPECT_EQ(a.value()["filePath"].toString(), registry + "/updates/Tintwise.v7.1.0.0.tar.gz");
}

}  // namespace
