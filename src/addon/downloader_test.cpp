// Downloads against loopback HTTP, HTTPS and proxy servers: progress, the
// result codes of failures, cancelling from another thread, resends, proxy
// routes, what the log lines show and what a file's temporary replaces.
#include "downloader.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <thread>

#include "logger.h"
#include "registry.h"
#include "test_servers.h"
#include "test_support.h"
#include "updater.h"

namespace plg {
namespace {

namespace stdfs = std::filesystem;
using plgtest::HttpRequest;
using plgtest::HttpResponse;

std::string bytes(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + i % 26);
    return s;
}

HttpResponse route(const HttpRequest& r) {
    HttpResponse out;
    const std::string& t = r.target;
    if (t.rfind("/file", 0) == 0) {
        out.body = bytes(300);
        out.chunk = 100;
        out.pauseMs = 2;
    } else if (t == "/nolength") {
        out.body = bytes(50);
        out.sendLength = false;
    } else if (t == "/truncated") {
        out.body = bytes(1000);
        out.sendOnly = 600;
    } else if (t == "/slow") {
        out.body = bytes(100 * 100);
        out.chunk = 100;
        out.pauseMs = 20;
    } else if (t == "/named") {
        out.headers = {{"Content-Disposition", "attachment; filename=\"my file.zip\""}};
    } else if (t == "/unquoted") {
        out.headers = {{"Content-Disposition", "attachment; filename=plain.zip"}};
    } else if (t == "/headers") {
        out.body = r.head;
    } else if (t.rfind("/redirect?to=", 0) == 0) {
        out.status = 302;
        out.headers = {{"Location", t.substr(13)}};
    } else {
        out.status = 404;
        out.body = "missing";
    }
    return out;
}

class DownloaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string exports = dir / "exports/linux.x86_64";
        stdfs::create_directories(exports);
        stdfs::copy_file(ADDON_FAKE_INKPRINT, exports + "/" + kLoggingLibraryName);
        Plg_SetRegistryPath(dir.path().c_str());
        Plg_SetEnableLogging(1);
        Updater& u = Updater::instance();
        u.extraCaFile = cert.pemPath();
        u.resendPauseMs = 0;
        u.autoProxy = false;  // no user settings unless a test asks for them
        u.manualProxy.clear();
    }
    void TearDown() override {
        Updater& u = Updater::instance();
        u.extraCaFile.clear();
        u.resendPauseMs = 10;
        u.autoProxy = true;
        u.manualProxy.clear();
        u.downloadHeaders.clear();
        Plg_SetEnableLogging(0);
        Plg_SetCallback(nullptr, nullptr);
        Plg_SetRegistryPath("");
    }
    static std::vector<std::string> lines() {
        std::vector<std::string> all;
        void* lib = dlopen(kLoggingLibraryName, RTLD_NOW | RTLD_NOLOAD);
        if (!lib) return all;
        auto count = reinterpret_cast<int32_t (*)()>(dlsym(lib, "fake_inkprint_count"));
        auto line = reinterpret_cast<const char* (*)(int32_t)>(dlsym(lib, "fake_inkprint_line"));
        for (int32_t i = 0; i < count(); ++i) all.push_back(line(i));
        dlclose(lib);
        return all;
    }
    static bool logged(const std::string& line) {
        for (const std::string& l : lines())
            if (l.find(line) != std::string::npos) return true;
        return false;
    }
    static bool reported(const plgtest::Recorder& r, const std::string& key) {
        for (const auto& n : r.all)
            if (n.key == key) return true;
        return false;
    }
    Downloader downloader() { return Updater::instance().createDownloader(); }

    plgtest::TempDir dir;
    plgtest::TestCertificate cert{dir / "ca.pem"};
    plgtest::HttpServer http{route};
    plgtest::HttpServer https{route, &cert};
};

TEST_F(DownloaderTest, FileArrivesWithProgressAndReplacesTheTarget) {
    for (plgtest::HttpServer* server : {&http, &https}) {
        std::string target = dir / "new/deep/out.bin";
        plgtest::writeFile(target, "old");
        plgtest::Recorder recorder;
        int32_t code = PLG_OK;
        ASSERT_TRUE(downloader().downloadFile(server->base() + "/file", Path(target), code)) << server->base();
        EXPECT_EQ(code, PLG_OK);
        EXPECT_EQ(plgtest::readFile(target), bytes(300));
        EXPECT_FALSE(stdfs::exists(target + ".download"));
        ASSERT_GE(recorder.all.size(), 4u);
        EXPECT_EQ(recorder.all[0], (plgtest::Notification{"Downloader.download", server->base() + "/file", 0}));
        EXPECT_EQ(recorder.all[1], (plgtest::Notification{"Downloader.download.proxy", "manual direct", -1}));
        const auto& last = recorder.all[recorder.all.size() - 2];
        EXPECT_EQ(last, (plgtest::Notification{"Downloader.downloading", "300/300", 1}));
        EXPECT_EQ(recorder.all.back(), (plgtest::Notification{"Downloader.download.size", "300", 1}));
    }
}

// What stands at the temporary's name beforehand is replaced, never written
// through: a link there, as another user of a shared folder could leave one,
// keeps the file it names as it was, or missing.
TEST_F(DownloaderTest, TemporaryIsMadeAnewWhateverStoodAtItsName) {
    const std::string mine = dir / "mine.txt", missing = dir / "missing.txt";
    struct Case {
        const char* what;
        std::function<void(const std::string&)> plant;
    } cases[] = {
        {"link to a file", [&](const std::string& at) { stdfs::create_symlink(mine, at); }},
        {"link to a missing file", [&](const std::string& at) { stdfs::create_symlink(missing, at); }},
        {"stale file", [](const std::string& at) { plgtest::writeFile(at, "stale and longer than nothing"); }},
    };
    const mode_t mask = umask(0);
    umask(mask);
    for (const Case& c : cases) {
        plgtest::writeFile(mine, "mine");
        stdfs::remove(missing);
        const std::string target = dir / "shared/out.bin";
        stdfs::create_directories(dir / "shared");
        c.plant(target + ".download");
        EXPECT_EQ(Plg_DownloadFile((http.base() + "/file").c_str(), target.c_str()), PLG_OK) << c.what;
        EXPECT_EQ(plgtest::readFile(mine), "mine") << c.what;
        EXPECT_FALSE(stdfs::exists(stdfs::symlink_status(missing))) << c.what;
        EXPECT_FALSE(stdfs::is_symlink(target)) << c.what;
        EXPECT_EQ(plgtest::readFile(target), bytes(300)) << c.what;
        EXPECT_EQ(stdfs::status(target).permissions(), static_cast<stdfs::perms>(0666 & ~mask)) << c.what;
        EXPECT_FALSE(stdfs::exists(stdfs::symlink_status(target + ".download"))) << c.what;
        stdfs::remove_all(dir / "shared");
    }
}

TEST_F(DownloaderTest, WithoutContentLengthTheProgressIsUnknown) {
    plgtest::Recorder recorder;
    int32_t code = PLG_OK;
    auto data = downloader().downloadData(http.base() + "/nolength", code);
    EXPECT_EQ(data.size(), 50u);
    bool sawUnknown = false;
    for (const auto& n : recorder.all)
        if (n.key == "Downloader.downloading") sawUnknown = n.message.ends_with("/-") && n.progress == -1;
    EXPECT_TRUE(sawUnknown);
}

TEST_F(DownloaderTest, FailuresGiveTheirCodesAndLeaveNoFile) {
    int closedPort = 0;
    { plgtest::HttpServer gone(route); closedPort = gone.port(); }
    plgtest::TestCertificate stranger(dir / "stranger.pem");
    plgtest::HttpServer untrusted(route, &stranger);
    struct Case {
        std::string what;
        std::string url;
        int32_t code;
        bool reportsFailure;
        std::string logLine;
    } cases[] = {
        {"404", http.base() + "/nothing", PLG_E_HTTP_STATUS(404), true, "Status code is 404."},
        {"truncated", http.base() + "/truncated", PLG_E_DOWNLOAD_FAILED, true,
         "Download incomplete. Downloaded 600 bytes, Content-Length 1000 bytes."},
        {"unreachable", "http://127.0.0.1:" + std::to_string(closedPort) + "/file", PLG_E_DOWNLOAD_FAILED, true, ""},
        {"unverified certificate", untrusted.base() + "/file", PLG_E_DOWNLOAD_FAILED, true, ""},
        {"https to http redirect", https.base() + "/redirect?to=" + http.base() + "/file", PLG_E_DOWNLOAD_FAILED, true,
         ""},
        {"ftp", "ftp://127.0.0.1/file", PLG_OK, true, ""},  // never attempted: the preset code stays
    };
    for (const Case& c : cases) {
        plgtest::Recorder recorder;
        std::string target = dir / "failed.bin";
        int32_t code = PLG_OK;
        EXPECT_FALSE(downloader().downloadFile(c.url, Path(target), code)) << c.what;
        EXPECT_EQ(code, c.code) << c.what;
        EXPECT_EQ(reported(recorder, "Downloader.download.error.downloadFailed"), c.reportsFailure) << c.what;
        EXPECT_FALSE(stdfs::exists(target) || stdfs::exists(target + ".download")) << c.what;
        if (!c.logLine.empty()) {
            EXPECT_TRUE(logged(c.logLine)) << c.what;
        }
        if (c.what == "unverified certificate") {
            EXPECT_EQ(untrusted.count(), 0);  // no request ever sent
        }
    }
    int32_t code = PLG_OK;  // an http to https redirect is fine
    EXPECT_EQ(downloader().downloadData(http.base() + "/redirect?to=" + https.base() + "/file", code).size(), 300u);
}

TEST_F(DownloaderTest, CancelFromAnotherThreadStopsAndRemovesThePartialFile) {
    std::atomic<bool> bodyStarted{false};
    struct Watch {
        std::atomic<bool>* started;
    } watch{&bodyStarted};
    Plg_SetCallback(
        [](const char* key, const char*, double, void* user) {
            if (std::string(key) == "Downloader.downloading") static_cast<Watch*>(user)->started->store(true);
        },
        &watch);
    std::thread canceller([&] {
        for (int i = 0; i < 500 && !bodyStarted; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        Plg_CancelDownloading();
    });
    std::string target = dir / "slow.bin";
    int32_t code = PLG_OK;
    EXPECT_FALSE(downloader().downloadFile(http.base() + "/slow", Path(target), code));
    canceller.join();
    Plg_SetCallback(nullptr, nullptr);
    EXPECT_EQ(code, PLG_E_DOWNLOAD_CANCELLED);
    EXPECT_TRUE(logged("Cancel downloading."));
    EXPECT_FALSE(stdfs::exists(target) || stdfs::exists(target + ".download"));

    // A cancel made from the first report is dropped once the URL is split.
    Plg_SetCallback(
        [](const char* key, const char*, double, void*) {
            if (std::string(key) == "Downloader.download") Plg_CancelDownloading();
        },
        nullptr);
    code = PLG_OK;
    EXPECT_EQ(downloader().downloadData(http.base() + "/file", code).size(), 300u);
    EXPECT_EQ(code, PLG_OK);
}

TEST_F(DownloaderTest, DroppedConnectionsAreSentAgainUpToTenTimes) {
    for (int drops : {9, 10}) {
        std::atomic<int> seen{0};
        plgtest::HttpServer flaky([&](const HttpRequest& r) {
            HttpResponse out = route(r);
            out.closeAtOnce = seen++ < drops;
            return out;
        });
        int32_t code = PLG_OK;
        auto data = downloader().downloadData(flaky.base() + "/file", code);
        EXPECT_EQ(data.size(), drops == 9 ? 300u : 0u) << drops;
        EXPECT_EQ(code, drops == 9 ? PLG_OK : PLG_E_DOWNLOAD_FAILED) << drops;
        EXPECT_EQ(flaky.count(), 10) << drops;
    }
    EXPECT_TRUE(logged("Retry request 9."));
}

TEST_F(DownloaderTest, ProxyRoutesAndRedactedLogLines) {
    plgtest::ForwardProxy proxy;
    Updater& u = Updater::instance();
    u.manualProxy = proxy.address();
    int32_t code = PLG_OK;
    EXPECT_EQ(downloader().downloadData(http.base() + "/file?token=secret", code).size(), 300u);
    EXPECT_EQ(downloader().downloadData(https.base() + "/file", code).size(), 300u);
    auto seen = proxy.requestLines();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], "GET " + http.base() + "/file?token=secret HTTP/1.1");
    EXPECT_EQ(seen[1], "CONNECT 127.0.0.1:" + std::to_string(https.port()) + " HTTP/1.1");
    EXPECT_TRUE(logged("Downloading " + http.base() + "/file"));
    EXPECT_FALSE(logged("secret"));

    // Automatic mode takes the user's settings: here the environment.
    u.autoProxy = true;
    setenv("http_proxy", ("http://user:pw@" + proxy.address()).c_str(), 1);
    plgtest::Recorder recorder;
    EXPECT_EQ(downloader().downloadData(http.base() + "/file", code).size(), 300u);
    setenv("no_proxy", "127.0.0.1", 1);
    EXPECT_EQ(downloader().downloadData(http.base() + "/file", code).size(), 300u);
    unsetenv("http_proxy");
    unsetenv("no_proxy");
    EXPECT_EQ(proxy.requestLines().size(), 3u);  // the second went direct
    EXPECT_TRUE(logged("Proxy is http://" + proxy.address()));
    EXPECT_FALSE(logged("pw@"));
    std::vector<std::string> routes;
    for (const auto& n : recorder.all)
        if (n.key == "Downloader.download.proxy") routes.push_back(n.message);
    EXPECT_EQ(routes, (std::vector<std::string>{"http://user:pw@" + proxy.address(), "direct"}));
}

// A URL longer than a download takes fails where it is split, with a proxy
// source as without one, and nothing is sent; up to the longest, it goes
// through the proxy as any other.
TEST_F(DownloaderTest, OverlongUrlFailsAtItsSplitWithOrWithoutProxySource) {
    plgtest::ForwardProxy proxy;
    Updater::instance().autoProxy = true;
    twtest::ScopedEnv env;
    for (const char* name : {"all_proxy", "ALL_PROXY", "https_proxy", "HTTPS_PROXY", "no_proxy", "NO_PROXY"})
        env.unset(name);
    // A query is searched to its end; a fragment is never sent.
    const std::string query = http.base() + "/file?q=", fragment = http.base() + "/file#";
    struct Case {
        const char* what;
        const std::string& base;
        size_t length;
        Plg_Error code;
    } cases[] = {
        {"1 KB", query, 1024, PLG_OK},
        {"the longest", fragment, kMaxUrlLength, PLG_OK},
        {"one more", fragment, kMaxUrlLength + 1, PLG_E_DOWNLOAD_FAILED},
        {"1 MB", query, 1024 * 1024, PLG_E_DOWNLOAD_FAILED},
    };
    for (const Case& c : cases) {
        const std::string url = c.base + std::string(c.length - c.base.size(), 'f');
        for (bool viaProxy : {false, true}) {
            twtest::ScopedEnv source("http_proxy", viaProxy ? ("http://" + proxy.address()).c_str() : nullptr);
            const size_t before = proxy.requestLines().size();
            plgtest::Recorder recorder;
            PlgData* data = nullptr;
            EXPECT_EQ(Plg_DownloadData(url.c_str(), &data), c.code) << c.what << " proxy " << viaProxy;
            EXPECT_EQ(data != nullptr, c.code == PLG_OK) << c.what;
            PlgDataRelease(data);
            EXPECT_EQ(proxy.requestLines().size(), before + (viaProxy && c.code == PLG_OK)) << c.what;
            EXPECT_EQ(reported(recorder, "Downloader.download.error.downloadFailed"), c.code != PLG_OK) << c.what;
        }
    }
}

TEST_F(DownloaderTest, HeaderLinesUserAgentAndProposedFileName) {
    Updater::setHeaderLines("X-One: 1\r\n\nX-Two: 2\n", Updater::instance().downloadHeaders);
    int32_t code = PLG_OK;
    auto head = downloader().downloadData(http.base() + "/headers", code);
    std::string text(head.begin(), head.end());
    EXPECT_NE(text.find("\r\nX-One: 1\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nX-Two: 2\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nUser-Agent: libAddon/1.0\r\n"), std::string::npos);

    std::string name;
    code = PLG_OK;
    EXPECT_TRUE(downloader().downloadFileName(http.base() + "/named", name, code));
    EXPECT_EQ(name, "my file.zip");
    EXPECT_FALSE(downloader().downloadFileName(http.base() + "/unquoted", name, code));
    EXPECT_EQ(code, PLG_E_DOWNLOAD_FAILED);
}

}  // namespace
}  // namespace plg
