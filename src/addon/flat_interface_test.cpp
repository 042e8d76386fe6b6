// The whole framework through the exports of the library, loaded with dlopen
// as the main program loads it, against loopback HTTP and HTTPS servers:
// start-up, installs from a file and from addresses, an update found and
// installed, announcements, the application's update and uninstall.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <mutex>

#include "addon/plg.h"
#include "test_packages.h"
#include "test_servers.h"
#include "test_support.h"

namespace {

namespace stdfs = std::filesystem;
using plgtest::HttpRequest;
using plgtest::HttpResponse;
using plgtest::PackageDraft;

// The library and its exports by name.
class Library {
public:
    // RTLD_NOW resolves every undefined symbol at load, so an unresolved one makes dlopen return
    // null here instead of failing at a first call. RTLD_LOCAL keeps the library's symbols out of
    // the global scope, which leaves dlsym on this handle as the way to reach them.
    explicit Library(const char* path) : handle_(dlopen(path, RTLD_NOW | RTLD_LOCAL)) {}
    // Function pointers obtained through fn must not be called after this. The test declares its
    // Library first, so it is destroyed last, after the servers and the temporary folder.
    ~Library() {
        if (handle_) dlclose(handle_);
    }
    explicit operator bool() const { return handle_ != nullptr; }
    template <typename F>
    F* fn(const char* name) const {
        // dlsym gives null for a name the library does not export. The expectation then records
        // which name was absent.
        auto* f = reinterpret_cast<F*>(dlsym(handle_, name));
        EXPECT_NE(f, nullptr) << name;
        return f;
    }

private:
    void* handle_;
};

// Takes the function type from the declaration in plg.h and the lookup name from the same token,
// so the two cannot drift apart. decltype does not evaluate its operand, so the test needs no link
// against the library. C linkage makes the plain spelling the exported symbol. Expects a variable
// called lib in scope.
#define PLG(name) lib.fn<decltype(name)>(#name)

// Served content by path, filled once the servers' addresses are known.
struct Content {
    // Guards files, which both servers' handlers read through get while the test body fills it
    // through put.
    std::mutex mutex;
    std::map<std::string, HttpResponse> files;
    // Adds a path or replaces the body and status of one already there; other fields of the
    // response keep their values.
    void put(const std::string& path, const std::string& body, int status = 200) {
        std::lock_guard<std::mutex> lock(mutex);
        files[path].body = body;
        files[path].status = status;
    }
    HttpResponse get(const HttpRequest& r) {
        std::lock_guard<std::mutex> lock(mutex);
        // Content is keyed by path alone, so "/updates.json?client=7" finds "/updates.json".
        // Without a '?' find returns npos and substr keeps the whole target.
        std::string path = r.target.substr(0, r.target.find('?'));
        auto it = files.find(path);
        // The copy is made while the lock is still held, so a later put cannot change a response
        // that is being sent.
        if (it != files.end()) return it->second;
        HttpResponse missing;
        // Unknown paths answer 404; the refusal case for /none.zip depends on this.
        missing.status = 404;
        return missing;
    }
};

struct Seen {
    std::vector<plgtest::Notification> all;
    // An empty message matches any message under the key. Neither the order nor the number of
    // matching notifications is looked at.
    bool has(const std::string& key, const std::string& message = "") const {
        for (const auto& n : all)
            if (n.key == key && (message.empty() || n.message == message)) return true;
        return false;
    }
};

// The user pointer is the Seen given to Plg_SetCallback. Notifications arrive on the thread that
// made the framework call, so the log needs no lock.
void record(const char* key, const char* message, double progress, void* user) {
    static_cast<Seen*>(user)->all.push_back({key, message, progress});
}

std::string zipBytes(const std::string& path) { return plgtest::readFile(path); }

// One long sequence in which later steps rely on the registry, handles and downloads left by
// earlier ones, so steps cannot be reordered or run alone.
TEST(FlatInterfaceTest, FromAnEmptyFolderThroughUpdatesToUninstall) {
    Library lib(ADDON_TEST_LIBRARY);
    ASSERT_TRUE(lib) << dlerror();
    plgtest::TempDir dir;
    plgtest::KeyPair keys;
    plgtest::TestCertificate cert(dir / "ca.pem");
    Content content;
    // Both servers start before there is anything to serve, because the packages and lists must
    // contain their addresses. The handlers hold content by reference, so it is declared first and
    // outlives them.
    plgtest::HttpServer http([&](const HttpRequest& r) { return content.get(r); });
    plgtest::HttpServer https([&](const HttpRequest& r) { return content.get(r); }, &cert);
    const std::string H = http.base(), S = https.base();
    const std::string root = dir / "registry";

    // These exports are not declared in plg.h, so PLG cannot derive their types and the signatures
    // are written by hand. They must run before the first download: packages are checked against
    // this key, and the https server uses the test certificate.
    lib.fn<void(const char*)>("AddonTest_SetPackagePublicKey")(keys.publicPem().c_str());
    lib.fn<void(const char*)>("AddonTest_SetTrustedCaFile")(cert.pemPath().c_str());
    lib.fn<void(int)>("AddonTest_SetResendPause")(0);

    // Packages: "local" from a file, "alpha" over http with an update over
    // https, "beta" over https, and a few that must never be installed.
    auto signedPackage = [&](const PackageDraft& draft) {
        // The version is part of the file name, so alpha 1.0 and 2.0 become pkg-alpha-1.0.zip and
        // pkg-alpha-2.0.zip and do not overwrite each other.
        std::string file = dir / ("pkg-" + draft.name + "-" + draft.version + ".zip");
        EXPECT_TRUE(plgtest::writeSignedPackage(file, draft, keys));
        return zipBytes(file);
    };
    PackageDraft alpha1{"alpha", "1.0", {"libalpha_x64.so"}};
    alpha1.updateUrl = H + "/updates.json";
    PackageDraft alpha2 = alpha1;
    // Only the version differs; the copied draft keeps the same name, library and update address.
    alpha2.version = "2.0";
    PackageDraft beta{"beta", "1.0"};
    // Points at a document that is not JSON, so beta installs normally but its update check must
    // fail.
    beta.updateUrl = H + "/bad.json";
    PackageDraft local{"local", "1.0", {}, R"({"html":[".*"]})"};
    local.files = {{"html/index.html", "<p>"}};
    local.updateUrl = S + "/local-updates.json";
    content.put("/alpha-1.zip", signedPackage(alpha1));
    content.put("/alpha-2.zip", signedPackage(alpha2));
    content.put("/beta-1.zip", signedPackage(beta));
    {
        std::string unsignedFile = dir / "unsigned.zip";
        ASSERT_TRUE(plgtest::writePackage(unsignedFile, {"intruder", "1"}));
        content.put("/unsigned.zip", zipBytes(unsignedFile));
        // Signed, then changed: the signature no longer matches the members.
        auto members = plgtest::packageMembers({"local", "2.0"});
        // The signature comes from the right key but covers the message with extra text appended.
        // The package therefore has a .sign member that does not fit, which must give
        // PLG_E_SIGNATURE_INVALID and not PLG_E_SIGNATURE_MISSING.
        members.push_back({".sign", keys.sign(plgtest::signedMessage(members) + "changed")});
        std::string tampered = dir / "tampered.zip";
        ASSERT_TRUE(plgtest::writeZip(tampered, members));
        content.put("/local-2.zip", zipBytes(tampered));
    }
    // The list comes over http but names a package on the https server, so alpha's update crosses
    // from one to the other. Each raw string ends at )", so the quote just before it belongs to
    // the JSON and opens the address.
    content.put("/updates.json", R"({"plugins":[{"name":"alpha","version":"2.0","url":")" + S +
                                     R"(/alpha-2.zip","options":{"size":1}}]})");
    content.put("/local-updates.json", R"({"plugins":[{"name":"local","version":"2.0","url":")" + H + R"(/local-2.zip"}]})");
    content.put("/bad.json", "this is no update list");
    content.put("/announce.json", R"({"x":1,"announces":[{"title":"hello"}]})");
    content.put("/app-updates.json", R"({"application":{"name":"Tintwise","version":"7.1","url":")" + H +
                                         R"(/Tintwise-7.1.tar.gz"},"plugins":[]})");
    content.put("/Tintwise-7.1.tar.gz", "app package");
    const std::string localFile = dir / "local.zip";
    // Written without a signature on purpose: a package installed from a local path may lack one,
    // while the unsigned package behind an address is refused.
    ASSERT_TRUE(plgtest::writePackage(localFile, local));

    // The application information file, named relative to the program's folder.
    const std::string appJson = dir / "app.json";
    plgtest::writeFile(appJson, R"({"name":"Tintwise","version":"7.0","updateUrl":")" + H +
                                    R"(/app-updates.json","announceUrl":")" + H + R"(/announce.json"})");
    // Resolving /proc/self/exe gives the real folder of the running test program, the base against
    // which the information file's name is taken.
    const std::string programFolder = stdfs::canonical("/proc/self/exe").parent_path().string();
    PLG(Plg_SetApplicationInformationFilename)(stdfs::relative(appJson, programFolder).c_str());

    Seen seen;
    // Set before the first Plg_Init so that its start and error notifications are recorded.
    PLG(Plg_SetCallback)(&record, &seen);
    PLG(Plg_SetEncoding)(1);
    EXPECT_EQ(PLG(Plg_GetEncoding)(), 1);
    EXPECT_EQ(PLG(Plg_Init)(1), PLG_E_FAILED);  // no registry folder yet
    PLG(Plg_SetAllowsOtherUserAccess)(1);
    PLG(Plg_SetEnableLogging)(0);
    PLG(Plg_SetRegistryPath)(root.c_str());
    EXPECT_EQ(std::string(PLG(Plg_GetRegistryPath)()), root);
    EXPECT_EQ(std::string(PLG(Plg_GetRegistryExportsPath)()), root + "/exports/" + PLG(Plg_GetArchitecture)());
    EXPECT_EQ(std::string(PLG(Plg_GetRegistryHtmlPath)()), root + "/html");

    // Start-up in an empty folder: no registry file yet.
    EXPECT_EQ(PLG(Plg_Init)(1), PLG_E_FILE_NOT_FOUND);
    EXPECT_TRUE(seen.has("Registry.init", "start"));
    EXPECT_TRUE(seen.has("Registry.init.error.fileNotFound", "registry.json"));
    EXPECT_EQ(std::string(PLG(Plg_GetApplicationName)()), "Tintwise");
    EXPECT_EQ(std::string(PLG(Plg_GetApplicationVersion)()), "7.0.0.0");
    EXPECT_EQ(std::string(PLG(Plg_GetApplicationUrl)()), H + "/app-updates.json");
    EXPECT_EQ(std::string(PLG(Plg_GetApplicationAnnounceURL)()), H + "/announce.json");

    // Installs: a file, an http and an https address.
    PlgPlugin* handle = nullptr;
    ASSERT_EQ(PLG(Plg_Install)(localFile.c_str(), 1, &handle), PLG_OK);
    EXPECT_STREQ(PLG(Plg_GetPluginName)(handle), "local");
    EXPECT_EQ(plgtest::readFile(root + "/html/index.html"), "<p>");
    ASSERT_EQ(PLG(Plg_Install)((H + "/alpha-1.zip").c_str(), 1, &handle), PLG_OK);
    EXPECT_TRUE(seen.has("Plugin.validate", "")) << "a downloaded package is always checked";
    ASSERT_EQ(PLG(Plg_Install)((S + "/beta-1.zip").c_str(), 0, nullptr), PLG_OK);
    // The order is by name, not by installation, which went local, alpha, beta.
    EXPECT_EQ(plgtest::registryNames(root), R"({"plugins":[{"name":"alpha"},{"name":"beta"},{"name":"local"}]})");
    EXPECT_TRUE(stdfs::exists(root + "/exports/linux.x86_64/libalpha_x64.so"));
    // Packages fetched for an installation leave nothing behind in the updates folder.
    EXPECT_FALSE(stdfs::exists(root + "/updates"));

    // Refused installs leave everything as it was.
    struct Refusal {
        std::string source;
        int32_t code;
    } refusals[] = {
        {H + "/unsigned.zip", PLG_E_SIGNATURE_MISSING},
        {H + "/none.zip", PLG_E_HTTP_STATUS(404)},
        {"http://127.0.0.1:1/x.zip", PLG_E_DOWNLOAD_FAILED},
        {dir / "no-such.zip", PLG_E_FILE_NOT_FOUND},
    };
    // The cases fail at different stages: signature check, server answer, connection and file
    // lookup. Status 404 is 0x194, so its code is 0x80070194. After each one the count must still
    // be 3 and no updates folder may remain.
    for (const Refusal& r : refusals) {
        EXPECT_EQ(PLG(Plg_Install)(r.source.c_str(), 1, nullptr), r.code) << r.source;
        EXPECT_EQ(PLG(Plg_GetPluginCount)(), 3u) << r.source;
        EXPECT_FALSE(stdfs::exists(root + "/updates")) << r.source;
    }
    EXPECT_EQ(PLG(Plg_IsPluginInstalled)("intruder"), 0);

    // Queries over the table.
    PlgPlugin* a = PLG(Plg_GetPluginForName)("alpha");
    ASSERT_NE(a, nullptr);
    // alpha sorts first in byte order, so it has index 0. With three plug-ins the last valid index
    // is 2, and 3 gives null.
    EXPECT_EQ(PLG(Plg_GetPluginAtIndex)(0), a);
    EXPECT_EQ(PLG(Plg_GetPluginAtIndex)(3), nullptr);
    EXPECT_EQ(PLG(Plg_IsPluginInstalled)("beta"), 1);
    EXPECT_STREQ(PLG(Plg_GetPluginVersion)(a), "1.0.0.0");
    EXPECT_EQ(std::string(PLG(Plg_GetPluginUpdateUrl)(a)), H + "/updates.json");
    EXPECT_STREQ(PLG(Plg_GetPluginOptions)(a), "");
    EXPECT_EQ(PLG(Plg_GetPluginMainLibrary)(a), nullptr);
    EXPECT_EQ(PLG(Plg_GetPluginStatus)(nullptr), 255);
    EXPECT_EQ(PLG(Plg_Start)(a), PLG_OK);
    EXPECT_EQ(PLG(Plg_GetPluginStatus)(a), 0);
    EXPECT_EQ(PLG(Plg_Stop)(a), PLG_OK);
    EXPECT_EQ(PLG(Plg_Unload)(a), PLG_OK);
    EXPECT_EQ(PLG(Plg_GetPluginStatus)(a), 2);

    // The announced update: checked, downloaded ahead, installed.
    EXPECT_EQ(PLG(Plg_CheckUpdate)(a), PLG_UPDATE_AVAILABLE);
    EXPECT_STREQ(PLG(Plg_GetPluginLatestVersion)(a), "2.0.0.0");
    const std::string list = H + "/updates.json";
    EXPECT_STREQ(PLG(Plg_GetUpdatePluginName)(list.c_str(), 0), "alpha");
    EXPECT_EQ(PLG(Plg_GetUpdatePluginName)(list.c_str(), 1), nullptr);
    EXPECT_STREQ(PLG(Plg_GetUpdatePluginVersion)(list.c_str(), "alpha"), "2.0.0.0");
    EXPECT_EQ(std::string(PLG(Plg_GetUpdatePluginUrl)(list.c_str(), "alpha")), S + "/alpha-2.zip");
    EXPECT_STREQ(PLG(Plg_GetUpdatePluginOptions)(list.c_str(), "alpha"), R"({"size":1})");
    EXPECT_EQ(PLG(Plg_DownloadUpdateFile)(a), PLG_OK);
    EXPECT_EQ(PLG(Plg_GetDownloadedFileCount)(), 1);
    // The stored name is built from the plug-in name and the four-part version, not from the
    // address, which ends in alpha-2.zip.
    EXPECT_EQ(std::string(PLG(Plg_GetDownloadedFilePath)(0)), root + "/updates/alpha.v2.0.0.0.zip");
    EXPECT_EQ(PLG(Plg_GetDownloadedFilePath)(1), nullptr);
    // Installing alpha already logged Plugin.validate. Emptying the log ensures that the entry
    // found below comes from this update.
    seen.all.clear();
    EXPECT_EQ(PLG(Plg_Update)(a, 0), PLG_OK);  // checked although the flag is off
    EXPECT_TRUE(seen.has("Plugin.validate"));
    EXPECT_TRUE(seen.has("Plugin.update", "alpha"));
    // The handle obtained before the update remains usable and now shows the new version.
    EXPECT_STREQ(PLG(Plg_GetPluginVersion)(a), "2.0.0.0");
    EXPECT_EQ(PLG(Plg_GetDownloadedFileCount)(), 0);
    EXPECT_TRUE(stdfs::exists(root + "/archives/alpha/2.0.0.0"));
    // PLG_UP_TO_DATE is 0x50001, a positive success code, so callers must not treat everything
    // other than PLG_OK as a failure.
    EXPECT_EQ(PLG(Plg_Update)(a, 1), PLG_UP_TO_DATE);

    // A malformed list and a package whose signature fails.
    PlgPlugin* b = PLG(Plg_GetPluginForName)("beta");
    EXPECT_EQ(PLG(Plg_CheckUpdate)(b), PLG_E_UPDATE_LIST_INVALID);
    PlgPlugin* l = PLG(Plg_GetPluginForName)("local");
    EXPECT_EQ(PLG(Plg_Update)(l, 1), PLG_E_SIGNATURE_INVALID);
    // The failed update leaves the installed version in place.
    EXPECT_STREQ(PLG(Plg_GetPluginVersion)(l), "1.0.0.0");
    EXPECT_EQ(PLG(Plg_GetDownloadedFileCount)(), 1);  // a failed update keeps its package

    // Update-list request settings.
    PLG(Plg_SetUpdateCheckQueryString)("?client=7");
    // Replaces the text with itself, so the request target checked below differs only by the query
    // string.
    PLG(Plg_SetUpdateCheckUrlReplaceRule)("/updates.json", "/updates.json");
    PLG(Plg_SetUpdateCheckHttpHeader)("X-Check: yes\r\n");
    // The list was fetched earlier, before these settings. Clearing the cache makes the next check
    // send a new request, which the last entry of requests() must then show.
    PLG(Plg_ClearUpdateCheckCache)();
    EXPECT_EQ(PLG(Plg_CheckUpdate)(a), PLG_UP_TO_DATE);
    EXPECT_TRUE(http.requests().back().hasHeader("X-Check: yes"));
    EXPECT_EQ(http.requests().back().target, "/updates.json?client=7");

    // Downloads of any address.
    PLG(Plg_SetDownloadHttpHeader)("X-Download: 1");
    EXPECT_EQ(PLG(Plg_DownloadFile)((H + "/announce.json").c_str(), (dir / "dl/a.json").c_str()), PLG_OK);
    EXPECT_TRUE(http.requests().back().hasHeader("X-Download: 1"));
    PlgData* data = nullptr;
    EXPECT_EQ(PLG(Plg_DownloadData)((S + "/announce.json").c_str(), &data), PLG_OK);
    ASSERT_NE(data, nullptr);
    // The buffer's length is passed explicitly, so the comparison does not depend on a terminating
    // NUL. The same content came once over http to a file and once over https to memory.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(PLG(PlgDataGetBytesPtr)(data)), PLG(PlgDataGetLength)(data)),
              plgtest::readFile(dir / "dl/a.json"));
    PLG(PlgDataRelease)(data);
    EXPECT_EQ(PLG(PlgDataGetLength)(nullptr), 0u);
    uint32_t size = 0;
    EXPECT_EQ(PLG(Plg_GetDownloadFileName)((H + "/announce.json").c_str(), nullptr, &size), PLG_E_DOWNLOAD_FAILED);
    EXPECT_EQ(PLG(Plg_CancelDownloading)(), PLG_OK);  // no download runs: the next one clears it
    PLG(Plg_EnableManualProxyConfiguration)(nullptr);
    // A null result pointer is accepted: the download still runs and reports success.
    EXPECT_EQ(PLG(Plg_DownloadData)((H + "/announce.json").c_str(), nullptr), PLG_OK);
    PLG(Plg_EnableAutoProxyConfiguration)();

    // Package files without installing.
    EXPECT_EQ(PLG(Plg_Validate)(localFile.c_str()), PLG_E_SIGNATURE_MISSING);
    PlgPlugin* info = nullptr;
    ASSERT_EQ(PLG(Plg_CreatePluginFileInformation)(localFile.c_str(), &info), PLG_OK);
    // A handle read from a package is not an installed plug-in: it has status 255, cannot be
    // uninstalled and is freed with its own release function.
    EXPECT_EQ(PLG(Plg_GetPluginStatus)(info), 255);
    EXPECT_EQ(PLG(Plg_Uninstall)(info), PLG_E_NOT_ALLOWED);
    PLG(Plg_ReleasePluginFileInformation)(info);
    size = 0;
    // First phase only: the null buffer asks for the size, which is 3 for the member "<p>".
    EXPECT_EQ(PLG(Plg_GetPluginFileContent)(localFile.c_str(), "html/index.html", nullptr, &size), PLG_OK);
    EXPECT_EQ(size, 3u);

    // Announcements, two-phase.
    size = 0;
    ASSERT_EQ(PLG(Plg_GetApplicationAnnounce)(nullptr, &size), PLG_OK);
    // The buffer gets exactly the size reported by the first call, as the two-phase convention
    // requires.
    std::string announce(size, '\0');
    EXPECT_EQ(PLG(Plg_GetApplicationAnnounce)(announce.data(), &size), PLG_OK);
    // The text is not passed on byte for byte: the server sent "x" first, and the result has its
    // keys in sorted order.
    EXPECT_STREQ(announce.c_str(), R"({"announces":[{"title":"hello"}],"x":1})");
    // With a lifetime of 0 and a new address, the announcement fetched above must not answer the
    // next call.
    PLG(Plg_SetApplicationAnnounceCacheTTL)(0);
    PLG(Plg_SetApplicationAnnounceUrl)((H + "/bad.json").c_str());
    EXPECT_EQ(PLG(Plg_GetApplicationAnnounce)(nullptr, &size), PLG_E_ANNOUNCE_LIST_INVALID);

    // The application's own update.
    EXPECT_EQ(PLG(Plg_CheckApplicationUpdate)(), PLG_UPDATE_AVAILABLE);
    EXPECT_STREQ(PLG(Plg_GetUpdateApplicationVersion)(), "7.1.0.0");
    EXPECT_EQ(std::string(PLG(Plg_GetUpdateApplicationUrl)()), H + "/Tintwise-7.1.tar.gz");
    // The application entry in the list has no options, which reads as the text "null". For the
    // installed plug-in without options the text was empty.
    EXPECT_STREQ(PLG(Plg_GetUpdateApplicationOptions)(), "null");
    EXPECT_EQ(PLG(Plg_DownloadApplication)(), PLG_OK);
    // Both parts of the .tar.gz ending are kept after the version.
    EXPECT_EQ(std::string(PLG(Plg_GetDownloadedApplicationPath)()), root + "/updates/Tintwise.v7.1.0.0.tar.gz");
    PLG(Plg_RemoveAllDownloadedApplications)();
    EXPECT_EQ(PLG(Plg_GetDownloadedApplicationPath)(), nullptr);

    // Uninstall, then a fresh start-up reads what is left.
    ASSERT_EQ(PLG(Plg_Uninstall)(a), PLG_OK);
    // The remaining plug-ins stay registered, and alpha's folder and exported library must be gone
    // as well.
    EXPECT_EQ(plgtest::registryNames(root), R"({"plugins":[{"name":"beta"},{"name":"local"}]})");
    EXPECT_FALSE(stdfs::exists(root + "/alpha"));
    EXPECT_FALSE(stdfs::exists(root + "/exports/linux.x86_64/libalpha_x64.so"));
    EXPECT_EQ(PLG(Plg_Terminate)(), PLG_OK);
    // Terminating empties the table in memory but leaves the registry on disk, which the next
    // Plg_Init reads.
    EXPECT_EQ(PLG(Plg_GetPluginCount)(), 0u);
    seen.all.clear();
    // Returns PLG_OK this time because registry.json now exists. The flag 0 leaves the auto-start
    // plug-ins unstarted.
    EXPECT_EQ(PLG(Plg_Init)(0), PLG_OK);
    EXPECT_TRUE(seen.has("Registry.init.pluginCount", "2"));
    EXPECT_TRUE(seen.has("Registry.init", "complete"));
    EXPECT_EQ(PLG(Plg_Terminate)(), PLG_OK);
    // The library holds a pointer to seen, which is destroyed before lib closes the library, so
    // the callback is taken away first.
    PLG(Plg_SetCallback)(nullptr, nullptr);
}

}  // namespace
