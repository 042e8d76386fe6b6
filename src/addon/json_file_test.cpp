// The framework's JSON files: manifests, "registry.json", the application
// information file and update lists, read as the framework reads them.
#include "json_file.h"

#include "announce.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform_condition.h"
#include "plugin.h"
#include "test_support.h"

namespace plg {
namespace {

namespace stdfs = std::filesystem;
using pocketjson::Value;

Value json(const std::string& text) { return pocketjson::parse(text, 0); }

bool parseManifest(const std::string& text, Plugin& plugin) { return ManifestFile().parse(json(text), &plugin); }

TEST(ManifestFileTest, RequiresNameAndValidVersion) {
    struct Case {
        const char* text;
        bool accepted;
        const char* version;
    };
    const Case cases[] = {
        {R"({"version":"1"})", false, ""},
        {R"({"name":"","version":"1"})", false, ""},
        {R"({"name":"a"})", false, ""},
        {R"({"name":"a","version":""})", false, ""},
        {R"({"name":"a","version":"..."})", false, ""},
        {R"({"name":"a","version":"1.-1"})", false, "1.-1.0.0"},
        {R"({"name":"a","version":"2"})", true, "2.0.0.0"},
        {R"({"name":"a","version":2})", true, "2.0.0.0"},  // text members take numbers
        {R"([{"name":"a"}])", false, ""},
        {R"({})", false, ""},
        {"not json", false, ""},
    };
    for (const Case& c : cases) {
        Plugin p;
        EXPECT_EQ(parseManifest(c.text, p), c.accepted) << c.text;
        if (c.accepted) {
            EXPECT_EQ(p.fields.version.text, c.version) << c.text;
        }
    }
}

// Platform exports are named relative to the exports folder: a name may
// reach into folders below it, never above it or to an absolute place.
TEST(ManifestFileTest, PlatformExportNamesStayBelowTheExportsFolder) {
    struct Case {
        const char* name;
        bool accepted;
    } cases[] = {
        {"libx_x64.so", true},      {"hooks/lin.x86_64/libx.so", true}, {"a/b", true},
        {"/abs/libx.so", false},    {"../libx.so", false},              {"a/../../x", false},
        {"a/./x", false},           {"a//x", false},                    {"a/", false},
        {"", false},                {"..", false},                      {"a\\x", false},
    };
    for (const Case& c : cases) {
        Plugin p;
        const std::string text = std::string(R"({"name":"a","version":"1","linux.x86_64":{"exports":["ok.so",")") +
                                 c.name + R"("]}})";
        EXPECT_EQ(parseManifest(text, p), c.accepted) << c.name;
    }
    Plugin p;
    EXPECT_FALSE(parseManifest(R"({"name":"a","version":"1","linux.x86_64":{"main":"sub/libx.so"}})", p));
    // A main library below the exports folder must be one of the exports.
    ASSERT_TRUE(parseManifest(
        R"({"name":"a","version":"1","linux.x86_64":{"main":"sub/libx.so","exports":["sub/libx.so"]}})", p));
    EXPECT_EQ(p.fields.mainLibrary, "sub/libx.so");
}

TEST(ManifestFileTest, MembersFollowTheValueRules) {
    struct Case {
        const char* members;
        int32_t priority;
        bool autoStart;
    };
    const Case cases[] = {
        {R"("priority":"0x10")", 16, false}, {R"("priority":"12abc")", 0, false},
        {R"("priority":3000000000)", 0, false}, {R"("priority":2.5)", 3, false},
        {R"("priority":true)", 1, false},  {R"("autoStart":"yes")", 0, false},
        {R"("autoStart":"true")", 0, true}, {R"("autoStart":1)", 0, true},
    };
    for (const Case& c : cases) {
        Plugin p;
        ASSERT_TRUE(parseManifest(std::string(R"({"name":"a","version":"1",)") + c.members + "}", p)) << c.members;
        EXPECT_EQ(p.fields.priority, c.priority) << c.members;
        EXPECT_EQ(p.fields.autoStart, c.autoStart) << c.members;
        EXPECT_TRUE(p.fields.stoppable);
        EXPECT_TRUE(p.fields.uninstallable);
        EXPECT_EQ(p.fields.mainLibrary, "");
        EXPECT_TRUE(p.fields.platformExports.empty());
    }
}

TEST(ManifestFileTest, PlatformSectionExportsOptionsAndDependencies) {
    Plugin p;
    ASSERT_TRUE(parseManifest(R"({
        "name":"core","version":"7.1","updateUrl":"https://u/list.json","stoppable":false,"uninstallable":0,
        "win.x86_64":{"main":"core.dll","exports":["w.dll"]},
        "linux.x86_64":{"main":"libcore_x64.so","exports":["libcore_x64.so","libextra_x64.so"]},
        "exports":{"html":["index\\.html",".*\\.js"],"archives":[]},
        "options":[1,2],
        "dependencies":[
            {"name":"base","version":"1.2","condition":">="},
            {"name":"nocondition","version":"1","condition":""},
            {"name":"noversion","condition":"=="},
            {"name":"windows","version":"1","condition":"==","platform":"win.x86_64"},
            {"name":"twice","version":"1","condition":"==","platform":["linux.x86_64","win.x86_64","linux.x86_64"]},
            {"name":"mine","version":"1","condition":"==","platform":"linux.x86_64"},
            {"name":"number","version":"1","condition":"ne","platform":5}
        ]})",
                              p));
    const PluginFields& f = p.fields;
    EXPECT_EQ(f.mainLibrary, "libcore_x64.so");
    EXPECT_EQ(f.platformExports, (std::vector<std::string>{"libcore_x64.so", "libextra_x64.so"}));
    EXPECT_EQ(f.exports.at("html"), (std::vector<std::string>{"index\\.html", ".*\\.js"}));
    EXPECT_TRUE(f.exports.at("archives").empty());
    EXPECT_EQ(f.options, "");  // only objects are kept
    EXPECT_FALSE(f.stoppable);
    EXPECT_FALSE(f.uninstallable);
    EXPECT_EQ(f.updateUrl, "https://u/list.json");
    std::vector<std::string> names;
    for (const Dependency& d : f.dependencies) names.push_back(d.name);
    EXPECT_EQ(names, (std::vector<std::string>{"base", "twice", "twice", "mine", "number"}));
    EXPECT_EQ(f.dependencies[0].version.text, "1.2.0.0");
    EXPECT_EQ(f.dependencies[0].condition, ">=");
}

class RegistryFileTest : public ::testing::Test {
protected:
    void SetUp() override { Plg_SetRegistryPath(root().c_str()); }
    void TearDown() override {
        Registry::instance().plugins().clear();
        Plg_SetRegistryPath("");
    }
    std::string root() const { return dir / "reg"; }
    void installManifest(const std::string& folder, const std::string& name) {
        plgtest::writeFile(root() + "/" + folder + "/manifest.json", R"({"name":")" + name + R"(","version":"1"})");
    }
    std::vector<std::string> keys() const {
        std::vector<std::string> k;
        for (const auto& [key, plugin] : Registry::instance().plugins()) k.push_back(key);
        return k;
    }
    plgtest::TempDir dir;
};

TEST_F(RegistryFileTest, LoadsEntriesWhoseManifestReadsAndSkipsTheRest) {
    installManifest("a", "a");
    installManifest("b", "b");
    installManifest("../outside", "outside");  // beside the registry, never to be read from it
    plgtest::writeFile(root() + "/registry.json",
                       R"({"plugins":[{"name":"b"},{"name":""},{"name":"a"},{"name":"nomanifest"},)"
                       R"({"name":"../outside"},{"name":"exports"},{"other":1}]})");
    ASSERT_TRUE(RegistryFile().read(Path(root() + "/registry.json"), &Registry::instance()));
    EXPECT_EQ(keys(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(RegistryFileTest, RejectsFilesOfTheWrongShape) {
    const char* texts[] = {"", R"({"plugins":{"name":"a"}})", "[]", "{}", R"({"other":[]})", "garbage"};
    for (const char* t : texts) {
        plgtest::writeFile(root() + "/registry.json", t);
        EXPECT_FALSE(RegistryFile().read(Path(root() + "/registry.json"), &Registry::instance())) << t;
    }
    EXPECT_FALSE(RegistryFile().read(Path(root() + "/missing.json"), &Registry::instance()));
    EXPECT_FALSE(RegistryFile().read(Path(root() + "/registry.json"), nullptr));
}

TEST_F(RegistryFileTest, SavedTableListsOwnNamesInKeyOrderAndReadsBack) {
    RegistryFile file;
    const Path path(root() + "/registry.json");
    ASSERT_TRUE(writeTextFile(path, file.toJson(Registry::instance()).serialize(0)));
    EXPECT_EQ(plgtest::readFile(path.string()), R"({"plugins":[]})");
    ASSERT_TRUE(file.read(path, &Registry::instance()));
    EXPECT_TRUE(Registry::instance().plugins().empty());

    installManifest("zeta", "zeta");
    installManifest("Alpha", "Alpha");
    installManifest("alpha", "alpha");
    plgtest::writeFile(path.string(), R"({"plugins":[{"name":"zeta"},{"name":"alpha"},{"name":"Alpha"}]})");
    ASSERT_TRUE(file.read(path, &Registry::instance()));
    ASSERT_TRUE(writeTextFile(path, file.toJson(Registry::instance()).serialize(0)));
    EXPECT_EQ(plgtest::readFile(path.string()),
              R"({"plugins":[{"name":"Alpha"},{"name":"alpha"},{"name":"zeta"}]})");
    // Rewritten by rename: nothing else is left in the folder.
    size_t entries = 0;
    for (const auto& e : stdfs::directory_iterator(root())) entries += e.is_regular_file();
    EXPECT_EQ(entries, 1u);
}

TEST(ApplicationInformationTest, ReadsTheFileAndKeepsWhatItGotWithoutVersion) {
    plgtest::TempDir dir;
    ApplicationInformation& info = ApplicationInformation::instance();
    plgtest::writeFile(dir / "app.json", R"({"name":"Tintwise 7","updateUrl":"u","announceUrl":"a"})");
    EXPECT_FALSE(PackageFile().read(Path(dir / "app.json"), &info));
    EXPECT_EQ(info.name, "Tintwise 7");
    EXPECT_EQ(info.updateUrl, "u");
    EXPECT_EQ(info.announceUrl, "a");
    plgtest::writeFile(dir / "app.json", R"({"name":"Tintwise 7","version":"7.0.1","announceUrl":"a"})");
    EXPECT_TRUE(PackageFile().read(Path(dir / "app.json"), &info));
    EXPECT_EQ(info.version.text, "7.0.1.0");

    info.clear();
    EXPECT_EQ(info.name, "");
    EXPECT_EQ(info.version.numbers[0], -1);
    EXPECT_EQ(info.announceUrl, "a");  // announcements are not the registry's to forget
    info.fileName = "no-such-app-information.json";
    EXPECT_FALSE(info.load());
    info.fileName = "app.json";
    info.announceUrl.clear();
    EXPECT_FALSE(programFolder().empty());
}

class UpdateFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        Plg_SetRegistryPath(dir.path().c_str());
        forgetPlatformNames();
    }
    void TearDown() override {
        forgetPlatformNames();
        ApplicationInformation::instance().clear();
        Plg_SetRegistryPath("");
    }
    bool parse(const std::string& text) { return UpdateFile().parse(json(text), &list); }
    std::string summary() const {
        std::string s;
        for (const auto& [name, e] : list.table) s += name + "=" + e.version.text + "@" + e.url + " " + e.options + ";";
        return s;
    }
    plgtest::TempDir dir;
    UpdateJson list;
};

TEST_F(UpdateFileTest, EntriesNeedNameVersionAndUrlAndTheLaterOneWins) {
    ASSERT_TRUE(parse(R"({"plugins":[
        {"name":"a","version":"1","url":"http://x/a1.zip"},
        {"name":"a","version":"2","url":"http://x/a2.zip","options":{"k":true}},
        {"name":"nourl","version":"1"},
        {"name":"objurl","version":"1","url":{"linux.x86_64":"http://x/l.zip","win.x86_64":"http://x/w.zip"}},
        {"name":"objurlother","version":"1","url":{"win.x86_64":"http://x/w.zip"}},
        {"name":"badversion","version":"..","url":"http://x/b.zip"}]})"));
    EXPECT_EQ(summary(), R"(a=2.0.0.0@http://x/a2.zip {"k":true};objurl=1.0.0.0@http://x/l.zip null;)");
    EXPECT_GT(list.readTime, 1700000000);
}

TEST_F(UpdateFileTest, RootCheck) {
    struct Case {
        const char* text;
        bool accepted;
    };
    const Case cases[] = {{R"({"unknown":1})", true}, {"[1]", true}, {"{}", false}, {"[]", false},
                          {"null", false}, {"\"\"", false}};
    for (const Case& c : cases) EXPECT_EQ(parse(c.text), c.accepted) << c.text;
}

TEST_F(UpdateFileTest, ApplicationEntryIsKeptOnlyForThisApplication) {
    ApplicationInformation& info = ApplicationInformation::instance();
    info.name = "Tintwise 7";
    ASSERT_TRUE(parse(R"({"application":{"name":"Other","version":"9","url":"http://x/o"}})"));
    EXPECT_EQ(info.update.name, "");
    ASSERT_TRUE(parse(R"({"application":{"name":"Tintwise 7","version":"7.2","url":"http://x/t","options":[1]}})"));
    EXPECT_EQ(info.update.version.text, "7.2.0.0");
    EXPECT_EQ(info.update.url, "http://x/t");
    EXPECT_EQ(info.update.options, "[1]");
}

// The platform entry replaces the entry's own members; its conditions are
// compared with the names the system information library reports.
TEST_F(UpdateFileTest, PlatformEntryAndItsConditions) {
    plgtest::copyFile(ADDON_SIGHTSYS, dir / "exports/linux.x86_64/libsightsys_x64.so");
    std::string os, arch;
    platformNames(os, arch);
    ASSERT_FALSE(os.empty());
    const std::string osPrefix = os.substr(0, 3) + "*";
    const std::string text = std::string(R"({"plugins":[
        {"name":"own","version":"9","url":"http://x/ignored","linux.x86_64":{"version":"2","url":"http://x/own2"}},
        {"name":"met","linux.x86_64":{"version":"2","url":"http://x/met2",
            "conditions":[{"os":"Windows 1*","version":"3","url":"http://x/win"},
                          {"os":")") + osPrefix + R"(","arch":["arm","x64"],"version":"4","url":"http://x/met4","options":7}]}},
        {"name":"fallback","linux.x86_64":{"version":"2","url":"http://x/fb2",
            "conditions":[{"os":"Windows 1*","version":"3","url":"http://x/win"}]}},
        {"name":"unmet","version":"5","url":"http://x/u5","linux.x86_64":{
            "conditions":[{"os":"Windows 1*","version":"3","url":"http://x/win"},{"arch":[],"version":"3","url":"http://x/none"}]}},
        {"name":"noconditions","linux.x86_64":{"version":"1","url":"http://x/n","conditions":[]}}]})";
    ASSERT_TRUE(parse(text));
    // "unmet" has no values of its own to fall back on and is dropped; an
    // empty condition list falls back like a list without a match.
    EXPECT_EQ(summary(), "fallback=2.0.0.0@http://x/fb2 null;met=4.0.0.0@http://x/met4 7;"
                         "noconditions=1.0.0.0@http://x/n null;own=2.0.0.0@http://x/own2 null;");

    // Without the library no condition can be judged: the platform entry's own values count.
    // A fresh registry folder, since a library that stays loaded in the process
    // would still be found under its old path.
    plgtest::TempDir empty;
    Plg_SetRegistryPath(empty.path().c_str());
    forgetPlatformNames();
    ASSERT_TRUE(parse(text));
    EXPECT_EQ(summary(), "fallback=2.0.0.0@http://x/fb2 null;met=2.0.0.0@http://x/met2 null;"
                         "noconditions=1.0.0.0@http://x/n null;own=2.0.0.0@http://x/own2 null;");
}

// A number that reads as infinity cannot be written back: the value holding
// it is refused as a whole, never kept as a text cut off before the number.
TEST_F(UpdateFileTest, OptionsThatCannotBeWrittenRefuseTheirEntry) {
    Plugin plugin;
    EXPECT_FALSE(parseManifest(R"({"name":"a","version":"1","options":{"k":1e400}})", plugin));
    EXPECT_TRUE(parseManifest(R"({"name":"a","version":"1","options":{"k":2.5}})", plugin));
    EXPECT_EQ(plugin.fields.options, R"({"k":2.5})");

    ASSERT_TRUE(parse(R"({"plugins":[
        {"name":"flat","version":"1","url":"http://x/f.zip","options":{"x":1e400}},
        {"name":"platform","linux.x86_64":{"version":"1","url":"http://x/p.zip","options":[-1e400]}},
        {"name":"good","version":"1","url":"http://x/g.zip","options":{"x":1}}]})"));
    EXPECT_EQ(summary(), R"(good=1.0.0.0@http://x/g.zip {"x":1};)");
}

TEST_F(UpdateFileTest, AnnouncementThatCannotBeWrittenIsAnErrorAndNotCached) {
    const std::string file = dir / "announce.json";
    ApplicationInformation::AnnounceCache cache;
    uint32_t size = 0;
    plgtest::writeFile(file, R"({"x":1e400,"announces":[1]})");
    EXPECT_EQ(getApplicationAnnounce(cache, "file://" + file, nullptr, &size), PLG_E_ANNOUNCE_LIST_INVALID);
    EXPECT_TRUE(cache.text.empty());
    plgtest::writeFile(file, R"({"x":1,"announces":[1]})");
    ASSERT_EQ(getApplicationAnnounce(cache, "file://" + file, nullptr, &size), PLG_OK);
    std::string text(size, '\0');
    ASSERT_EQ(getApplicationAnnounce(cache, "file://" + file, text.data(), &size), PLG_OK);
    EXPECT_STREQ(text.c_str(), R"({"announces":[1],"x":1})");
}

}  // namespace
}  // namespace plg
