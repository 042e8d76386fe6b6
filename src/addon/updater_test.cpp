// Update lists and their cache, request addresses, dependency cycles, the
// updates folder and the announcement cache.
#include "updater.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "announce.h"
#include "json_file.h"
#include "plugin.h"
#include "registry.h"
#include "signature.h"
#include "test_packages.h"
#include "test_servers.h"
#include "test_support.h"

namespace plg {
namespace {

namespace stdfs = std::filesystem;
using plgtest::HttpRequest;
using plgtest::HttpResponse;

class UpdaterTest : public ::testing::Test {
protected:
    void SetUp() override {
        Plg_SetRegistryPath((dir / "reg").c_str());
        Updater::instance().autoProxy = false;
    }
    void TearDown() override {
        Registry::instance().terminate();
        Updater& u = Updater::instance();
        u.autoProxy = true;
        u.queryString.clear();
        u.replaceOld.clear();
        u.replaceNew.clear();
        setPackagePublicKeyPem("");
        Plg_SetRegistryPath("");
    }
    std::string root() const { return dir / "reg"; }
    plgtest::TempDir dir;
    std::map<std::string, std::string> served;
    plgtest::HttpServer http{[this](const HttpRequest& r) {
        HttpResponse out;
        auto it = served.find(r.target);
        if (it == served.end()) out.status = 404; else out.body = it->second;
        return out;
    }};
};

TEST_F(UpdaterTest, ListsAreCachedForAnHourAndRequestAddressesRewritten) {
    Updater& u = Updater::instance();
    served["/xaay.json?v=1"] = R"({"plugins":[{"name":"p","version":"1.10","url":"http://127.0.0.1:1/p.zip"}]})";
    served["/empty.json"] = "";
    const std::string url = http.base() + "/xaaaay.json";
    u.replaceOld = "aa";
    u.replaceNew = "a";
    u.queryString = "?v=1";
    ASSERT_EQ(u.loadUpdateJson(url), PLG_OK);
    EXPECT_EQ(http.requests().back().target, "/xaay.json?v=1");  // replaced left to right, then the query
    ASSERT_NE(u.entry(url, "p"), nullptr);
    EXPECT_EQ(u.entry(url, "p")->version.text, "1.10.0.0");

    const int before = http.count();
    u.cache[url].readTime -= 3600;
    EXPECT_EQ(u.loadUpdateJson(url), PLG_OK);
    EXPECT_EQ(http.count(), before);  // an hour old: still reused
    u.cache[url].readTime -= 1;
    u.queryString = "?v=2";  // now missing on the server: the old entry stays, the caller sees the error
    EXPECT_EQ(u.loadUpdateJson(url), PLG_E_HTTP_STATUS(404));
    EXPECT_NE(u.entry(url, "p"), nullptr);
    u.queryString.clear();
    u.replaceOld.clear();

    EXPECT_EQ(u.loadUpdateJson(http.base() + "/empty.json"), PLG_E_UPDATE_LIST_INVALID);
    plgtest::writeFile(dir / "bom.json", "\xEF\xBB\xBF{\"plugins\":[{\"name\":\"q\",\"version\":\"2\",\"url\":\"u\"}]}");
    plgtest::writeFile(dir / "empty.json", "");
    EXPECT_EQ(u.loadUpdateJson("file://" + dir / "bom.json"), PLG_OK);
    EXPECT_NE(u.entry("file://" + dir / "bom.json", "q"), nullptr);
    EXPECT_EQ(u.loadUpdateJson("file://" + dir / "empty.json"), PLG_E_FILE_NOT_FOUND);
}

TEST_F(UpdaterTest, DependencyCycleInTheListsIsRefused) {
    plgtest::KeyPair keys;
    setPackagePublicKeyPem(keys.publicPem());
    const std::string list = http.base() + "/list.json";
    auto publish = [&](const std::string& name, const std::string& version, const std::string& deps) {
        plgtest::PackageDraft draft{name, version, {}, "", deps};
        draft.updateUrl = list;
        std::string file = dir / (name + version + ".zip");
        EXPECT_TRUE(plgtest::writeSignedPackage(file, draft, keys));
        served["/" + name + version + ".zip"] = plgtest::readFile(file);
        return file;
    };
    ASSERT_EQ(Registry::instance().install(publish("a", "1", ""), false, nullptr), PLG_OK);
    ASSERT_EQ(Registry::instance().install(publish("b", "1", ""), false, nullptr), PLG_OK);
    // a 2 needs b >= 2, b 2 needs a >= 3, which no list offers.
    publish("a", "2", R"([{"name":"b","version":"2","condition":"ge"}])");
    publish("b", "2", R"([{"name":"a","version":"3","condition":"ge"}])");
    served["/list.json"] = R"({"plugins":[{"name":"a","version":"2","url":")" + http.base() +
                           R"(/a2.zip"},{"name":"b","version":"2","url":")" + http.base() + R"(/b2.zip"}]})";
    Plugin& a = *Registry::instance().plugins()["a"];
    EXPECT_LT(Updater::instance().updatePlugin(a, true), 0);  // ends, with an error
    EXPECT_EQ(std::string(a.version()), "1.0.0.0");
    EXPECT_EQ(std::string(Registry::instance().plugins()["b"]->version()), "1.0.0.0");
    EXPECT_LT(Updater::instance().downloadUpdateFile(a), 1);  // the download walk ends too
}

TEST_F(UpdaterTest, UpdatesFolderCountsZipNamesOnly) {
    Updater& u = Updater::instance();
    EXPECT_EQ(u.downloadedFileCount(), 0);
    Path found;
    EXPECT_EQ(u.downloadedFilePath(0, found), PLG_E_FILE_NOT_FOUND);
    plgtest::writeFile(root() + "/updates/Tintwise-plugin.v1.0.0.0.zip", "p");
    plgtest::writeFile(root() + "/updates/other.v1.0.0.0.ZIP", "x");
    stdfs::create_directories(root() + "/updates/folder.zip");
    plgtest::writeFile(root() + "/updates/Tintwise.v7.1.0.0.tar.gz", "app");
    EXPECT_EQ(u.downloadedFileCount(), 2);
    EXPECT_EQ(u.downloadedFilePath(2, found), PLG_E_NOT_FOUND);
    EXPECT_EQ(u.downloadedFilePath(-1, found), PLG_E_NOT_FOUND);

    ApplicationInformation& app = ApplicationInformation::instance();
    app.name = "Tintwise";
    app.update.version.parse("7.1");
    app.update.url = "http://host.invalid/get.cgi?file=../x";
    EXPECT_EQ(u.applicationFilePath().string(), root() + "/updates/Tintwise.v7.1.0.0.cgi");
    app.update.url = "http://host.invalid/Tintwise-7.1.tar.gz";
    EXPECT_EQ(u.applicationFilePath().string(), root() + "/updates/Tintwise.v7.1.0.0.tar.gz");
    u.removeAllDownloadedApplications();
    EXPECT_FALSE(stdfs::exists(root() + "/updates/Tintwise-plugin.v1.0.0.0.zip"));
    EXPECT_FALSE(stdfs::exists(root() + "/updates/Tintwise.v7.1.0.0.tar.gz"));
    EXPECT_TRUE(stdfs::exists(root() + "/updates/other.v1.0.0.0.ZIP"));
    app.clear();
}

TEST_F(UpdaterTest, AnnouncementsAreRewrittenCachedAndHandedOutInTwoCalls) {
    ApplicationInformation::AnnounceCache cache;
    served["/array.json"] = "[1,2]";
    served["/member.json"] = R"({"x":1,"announces":""})";
    served["/trailing.json"] = R"({"announces":[1]} extra)";
    const std::string member = http.base() + "/member.json";
    uint32_t size = 0;
    ASSERT_EQ(getApplicationAnnounce(cache, member, nullptr, &size), PLG_OK);
    const std::string expected = R"({"announces":[],"x":1})";
    EXPECT_EQ(size, expected.size() + 1);
    std::string buffer(size, '#');
    uint32_t small = size - 1;
    EXPECT_EQ(getApplicationAnnounce(cache, member, buffer.data(), &small), PLG_E_FAILED);
    EXPECT_EQ(buffer, std::string(size, '#'));
    EXPECT_EQ(getApplicationAnnounce(cache, member, buffer.data(), &size), PLG_OK);
    EXPECT_EQ(std::string(buffer.c_str()), expected);

    const int fetched = http.count();
    cache.timeToLive = -1;  // read as 4294967295 seconds
    cache.fetchTime -= 100000;
    EXPECT_EQ(getApplicationAnnounce(cache, member, nullptr, &size), PLG_OK);
    EXPECT_EQ(http.count(), fetched);
    cache.timeToLive = 0;
    EXPECT_EQ(getApplicationAnnounce(cache, http.base() + "/array.json", nullptr, &size), PLG_OK);
    EXPECT_EQ(cache.text, R"({"announces":[]})");
    EXPECT_EQ(getApplicationAnnounce(cache, http.base() + "/trailing.json", nullptr, &size), PLG_E_ANNOUNCE_LIST_INVALID);
    EXPECT_EQ(cache.text, R"({"announces":[]})");
    EXPECT_EQ(getApplicationAnnounce(cache, "file://" + dir / "missing.json", nullptr, &size), PLG_E_DOWNLOAD_FAILED);
    EXPECT_EQ(getApplicationAnnounce(cache, member, nullptr, nullptr), PLG_E_FAILED);

    ApplicationInformation& app = ApplicationInformation::instance();
    app.announceCache.text = "kept";
    setApplicationAnnounceUrl(app, app.announceUrl);
    EXPECT_EQ(app.announceCache.text, "kept");
    setApplicationAnnounceUrl(app, member);
    EXPECT_EQ(app.announceCache.text, "");
    setApplicationAnnounceUrl(app, "");
}

}  // namespace
}  // namespace plg
