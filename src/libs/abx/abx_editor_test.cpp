// The image editor control: the argument vectors that reach the script
// host, the life of the script file, launch fallbacks and version maps, and
// failure reports in a real log file. Nothing on this system runs the
// control script itself: its rules are those of the script host stand-in,
// which applies them to a simulated editor kept in a state file.
#include <dlfcn.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <iterator>
#include <regex>

#include "abx_frame.h"
#include "abx_test_support.h"
#include "command_line.h"
#include "photoshop_controller.h"

namespace {

using namespace abxtest;
using Args = std::vector<std::string>;

std::string readFile(fs::path const& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every report line goes to a log file of the test's own.
class LogFile {
public:
    explicit LogFile(fs::path folder) : folder_(std::move(folder)) {
        // The copy of the logging library that the library's logger loaded.
        if (!abx::AbxLogger::Instance().loaded()) return;
        library_ = dlopen("libinkprint_x64.so", RTLD_NOW | RTLD_LOCAL);
        if (!library_) return;
        getLogger_ = reinterpret_cast<void* (*)()>(dlsym(library_, "inkprint_get_logger"));
        setOutput_ = reinterpret_cast<void (*)(void*, char const*, char const*)>(dlsym(library_, "inkprint_set_output_dir"));
        sync_ = reinterpret_cast<void (*)(void*)>(dlsym(library_, "inkprint_sync"));
        fs::create_directories(folder_);
        setOutput_(getLogger_(), folder_.c_str(), "abx");
    }
    ~LogFile() {
        if (!library_) return;
        setOutput_(getLogger_(), "", "");
        dlclose(library_);
    }
    bool ok() const { return library_ && getLogger_ && setOutput_ && sync_; }
    std::string text() {
        sync_(getLogger_());
        std::string all;
        for (auto const& entry : fs::directory_iterator(folder_)) all += readFile(entry.path());
        return all;
    }

private:
    fs::path folder_;
    void* library_ = nullptr;
    void* (*getLogger_)() = nullptr;
    void (*setOutput_)(void*, char const*, char const*) = nullptr;
    void (*sync_)(void*) = nullptr;
};

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        loadWorld("{}");
        scripts = folder.path() / "tmp";
        fs::create_directories(scripts);
        ::setenv("TMPDIR", scripts.c_str(), 1);
        stateFile = (folder.path() / "editor.json").string();
        ::setenv("TINTWISE_DESKAPPS_EDITOR", stateFile.c_str(), 1);
        writeState(R"({"registered": ["Photoshop.Application"], "version": "13.0.1"})");
    }
    void TearDown() override {
        ABXRelease();
        processScriptFolder().clear();
        ::unsetenv("TINTWISE_DESKAPPS_EDITOR");
        ::unsetenv("TINTWISE_ABX_SCRIPT_TIME_LIMIT_MS");
        ::unsetenv("TMPDIR");
        desk_reset();
    }
    static std::u16string& processScriptFolder() { return abx::processState().scriptFolder; }
    void writeState(std::string const& json) { std::ofstream(stateFile, std::ios::binary) << json; }
    pocketjson::Value state() { return pocketjson::parse(readFile(stateFile), pocketjson::ParseOption()); }
    // The script words and arguments of each run (after -File <path>).
    std::vector<Args> runs() {
        std::vector<Args> out;
        pocketjson::Value const all = state();
        for (auto const& run : all["runs"].array()) {
            Args a;
            for (std::size_t i = 6; i < run.size(); ++i) a.push_back(run[i].toString());
            out.push_back(a);
        }
        return out;
    }
    Args lastRun() {
        auto all = runs();
        return all.empty() ? Args{} : all.back();
    }
    std::string scriptPath() { return abx::processState().photoshop ? abx::processState().photoshop->scriptPath() : ""; }

    TempFolder folder;
    fs::path scripts;
    std::string stateFile;
};

TEST_F(EditorTest, ArgumentVectorsOfTheCommands) {
    ASSERT_EQ(ABXPhotoshopLaunch(0), ABX_OK);
    auto const first = state()["runs"][0];
    std::string const path = scriptPath();
    ASSERT_EQ(first.size(), 7u);
    Args const head = {"-NoProfile", "-NonInteractive", "-ExecutionPolicy", "Bypass", "-File", path, "Launch"};
    for (std::size_t i = 0; i < head.size(); ++i) EXPECT_EQ(first[i].toString(), head[i]) << i;
    EXPECT_TRUE(std::regex_match(fs::path(path).filename().string(),
                                 std::regex("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\.ps1")));
    EXPECT_EQ(fs::path(path).parent_path(), scripts);

    // Quotes and backslashes in a name stay one argument.
    std::string const name = "Patch \"A\" \\dir\\ \\\"end\\";
    struct Case {
        char const* what;
        int32_t (*call)(std::string const& name);
        Args expected;
        int32_t result;
    } const cases[] = {
        {"create", [](std::string const& n) { return ABXPhotoshopCreateDoc(600, 600, n.c_str(), 3); },
         {"CreateDoc", "600.000000", "600.000000", "72.000000", name, "3", "1", "1.000000"}, ABX_OK},
        {"create ex",
         [](std::string const&) {
             return ABXPhotoshopCreateDocEx(100.5, 200, 300, "second", ABXPhotoshopColorModeRGB,
                                            ABXPhotoshopInitialFillTransparent, 2.0, ABXPhotoshopBitPerChannel16,
                                            "Display P3");
         },
         {"CreateDoc", "100.500000", "200.000000", "300.000000", "second", "2", "3", "2.000000"}, ABX_OK},
        {"rgb colour",
         [](std::string const&) {
             double const colour[18] = {0.1, 0.2, 0.3, 0.4, 0.5, 0.5, 0.5};
             return ABXPhotoshopFillColorWithColour(colour, 2);
         },
         {"FillSelectionWithRGB", "127.500000", "127.500000", "127.500000"}, ABX_OK},
        {"cmyk colour",
         [](std::string const&) {
             double const colour[18] = {0.1, 0.25, 0.5, 1.0, 0.5, 0.5, 0.5};
             return ABXPhotoshopFillColorWithColour(colour, 3);
         },
         {"FillSelectionWithCMYK", "10.000000", "25.000000", "50.000000", "100.000000"}, ABX_OK},
        {"soft proof", [](std::string const&) { return ABXPhotoshopApplySoftProof("Coated FOGRA39", 5, 2, -1, 0, 7); },
         {"ApplySoftProof", "Coated FOGRA39", "1", "Clrm", "1", "0", "1"}, ABX_OK},
        {"resize", [](std::string const&) { return ABXPhotoshopResizeCanvas(1024, 768.25, 5); },
         {"ResizeCanvas", "1024.000000", "768.250000", "5"}, ABX_OK},
        {"close index", [](std::string const&) { return ABXPhotoshopCloseDocWithIndex(0); },
         {"CloseDocWithIndex", "1", "2"}, ABX_OK},
        {"close newest", [](std::string const&) { return ABXPhotoshopCloseDoc(); }, {"CloseDoc", "2"}, ABX_OK},
        {"quit", [](std::string const&) { return ABXPhotoshopExit(); }, {"Quit"}, ABX_OK},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(c.call(name), c.result) << c.what;
        EXPECT_EQ(lastRun(), c.expected) << c.what;
    }
    pocketjson::Value const s = state();
    // Index 1 is the first document; fills and canvas went to the newest.
    EXPECT_EQ(s["closed"][0]["name"].toString(), name);
    EXPECT_EQ(s["closed"][0]["saveOption"].toInt(), 2);
    EXPECT_EQ(s["closed"][1]["name"].toString(), "second");
    EXPECT_EQ(s["closed"][1]["pixelAspectRatio"].toDouble(), 2.0);
    EXPECT_EQ(s["closed"][1]["fills"][1]["cmyk"][3].toDouble(), 100.0);
    EXPECT_EQ(s["closed"][1]["canvas"]["anchor"].toInt(), 5);
    EXPECT_EQ(s["proofSetup"]["intent"].toString(), "Clrm");
    EXPECT_EQ(s["created"][0].toString(), "Photoshop.SolidColor.60");
    EXPECT_FALSE(s["running"].toBool());
}

TEST_F(EditorTest, RefusedArgumentsRunNothing) {
    ASSERT_EQ(ABXPhotoshopLaunch(0), ABX_OK);
    std::size_t const before = runs().size();
    double const colour[18] = {};
    EXPECT_EQ(ABXPhotoshopApplySoftProof("p", 0, 4, 0, 0, 0), ABX_E_FAIL);
    EXPECT_EQ(ABXPhotoshopApplySoftProof("p", 0, -1, 0, 0, 0), ABX_E_FAIL);
    EXPECT_EQ(ABXPhotoshopFillColorWithColour(colour, 1), ABX_E_INVALIDARG);
    EXPECT_EQ(ABXPhotoshopFillColorWithColour(nullptr, 2), ABX_E_INVALIDARG);
    EXPECT_EQ(ABXPhotoshopCreateDoc(1, 1, nullptr, 2), ABX_E_INVALIDARG);
    EXPECT_EQ(ABXPhotoshopCloseDocsWithName(nullptr), ABX_E_INVALIDARG);
    EXPECT_EQ(runs().size(), before);
}

TEST_F(EditorTest, NumbersCarryADotInAnyLocale) {
    char const* previous = std::setlocale(LC_NUMERIC, nullptr);
    std::string const saved = previous ? previous : "C";
    bool const comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
    EXPECT_EQ(abx::formatNumber(72), "72.000000");
    EXPECT_EQ(abx::formatNumber(-0.5), "-0.500000");
    EXPECT_EQ(abx::formatNumber(1e-7), "0.000000");
    std::setlocale(LC_NUMERIC, saved.c_str());
    if (!comma) GTEST_LOG_(INFO) << "no comma locale installed; checked in the C locale only";
}

TEST(CommandLine, QuotedTextsSplitBackWhole) {
    for (std::string const& text :
         {std::string("plain"), std::string(""), std::string("two words"), std::string("say \"hi\""),
          std::string("C:\\dir\\"), std::string("\\\\server\\share\\"), std::string("a\\\"b"), std::string("tab\there"),
          std::string("\"\""), std::string("ends with \\\\")}) {
        Args const args = abx::splitCommandLine("host.exe " + abx::quoteArgument(text) + " next");
        ASSERT_EQ(args.size(), 3u) << text;
        EXPECT_EQ(args[1], text);
        EXPECT_EQ(args[2], "next");
    }
    struct Case {
        char const* line;
        Args expected;
    } const cases[] = {
        {R"("C:\Program Files\host.exe" -a)", {R"(C:\Program Files\host.exe)", "-a"}},
        {R"(x a\\\"b "c d" e\f)", {"x", R"(a\"b)", "c d", R"(e\f)"}},
        {R"(x "a""b" \\"c d")", {"x", R"(a"b)", R"(\c d)"}},
        {"x   \t  y  ", {"x", "y"}},
    };
    for (auto const& c : cases) EXPECT_EQ(abx::splitCommandLine(c.line), c.expected) << c.line;
}

TEST_F(EditorTest, TheScriptFileLife) {
    ASSERT_EQ(ABXInitializeForThread(), 0);
    fs::path const path = scriptPath();
    ASSERT_FALSE(path.empty());
    // Written byte for byte, for this user only.
    EXPECT_EQ(readFile(path), readFile(TW_ABX_SCRIPT_SOURCE));
    EXPECT_EQ(readFile(path).substr(0, 3), "\xEF\xBB\xBF");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    ASSERT_EQ(ABXPhotoshopLaunch(0), ABX_OK);
    EXPECT_EQ(runs().size(), 1u);

    // Changed, or replaced by a link to the same bytes: not run.
    { std::ofstream(path, std::ios::app) << "\r\n"; }
    EXPECT_EQ(ABXPhotoshopGetDocsCount(), EACCES);
    fs::path const copy = folder.path() / "copy.ps1";
    fs::copy_file(TW_ABX_SCRIPT_SOURCE, copy);
    fs::remove(path);
    fs::create_symlink(copy, path);
    EXPECT_EQ(ABXPhotoshopCloseDoc(), ABX_E_FAIL);
    EXPECT_EQ(runs().size(), 1u);
    // Release removes only the file it made: this link stays.
    ABXRelease();
    EXPECT_TRUE(fs::is_symlink(path));
    fs::remove(path);

    // A failed launch drops the controller and its file; the next launch
    // writes a new one.
    writeState(R"({"registered": []})");
    ASSERT_EQ(ABXPhotoshopLaunch(0), ABX_E_FAIL);
    EXPECT_EQ(abx::processState().photoshop, nullptr);
    EXPECT_TRUE(fs::is_empty(scripts));
    writeState(R"({"registered": ["Photoshop.Application"]})");
    ASSERT_EQ(ABXPhotoshopLaunch(0), ABX_OK);
    std::string const second = scriptPath();
    EXPECT_NE(second, path.string());
    ABXRelease();
    EXPECT_FALSE(fs::exists(second));
}

TEST_F(EditorTest, ControlScriptFolder) {
    fs::path const chosen = folder.path() / "chosen";
    fs::create_directories(chosen);
    std::u16string const setting = u"" + std::u16string(chosen.u16string()) + u"/";
    ABXPhotoshopSetControlScriptDirectory(setting.c_str());
    // The thread set-up ignores the setting.
    ASSERT_EQ(ABXInitializeForThread(), 0);
    EXPECT_EQ(fs::path(scriptPath()).parent_path(), scripts);
    ABXRelease();
    ASSERT_EQ(ABXPhotoshopLaunch(0), ABX_OK);
    EXPECT_EQ(fs::path(scriptPath()).parent_path().string(), chosen.string());
    EXPECT_EQ(scriptPath().find("//"), std::string::npos);
    ABXRelease();

    // Not a directory: no file, the host is asked to run an empty path and
    // the launch fails.
    std::u16string const missing = (folder.path() / "missing").u16string();
    ABXPhotoshopSetControlScriptDirectory(missing.c_str());
    EXPECT_EQ(ABXPhotoshopLaunch(0), ABX_E_FAIL);
    EXPECT_TRUE(fs::is_empty(chosen));
}

TEST_F(EditorTest, LaunchWithVersionFallbacks) {
    struct Case {
        std::int32_t code;
        char const* registered;
        std::vector<Args> expected;
        MmError result;
    } const cases[] = {
        {0x0C010000, R"(["Photoshop.Application.55.1"])", {{"LaunchWithMajorAndMinorVer", "55", "1"}}, ABX_OK},
        {0x0D000000, "[]",
         {{"LaunchWithMajorAndMinorVer", "60", "1"}, {"LaunchWithMajorVer", "13"},
          {"LaunchWithMajorAndMinorVer", "60", "1"}},
         ABX_E_FAIL},
        {0x0D000000, R"(["Photoshop.Application.13"])",
         {{"LaunchWithMajorAndMinorVer", "60", "1"}, {"LaunchWithMajorVer", "13"}}, ABX_OK},
        {0x12000000, R"(["Photoshop.Application.110.1"])", {{"LaunchWithMajorAndMinorVer", "110", "1"}}, ABX_OK},
        {0x0B000000, "[]", {{"LaunchWithMajorVer", "11"}, {"LaunchWithMajorAndMinorVer", "11", "0"}}, ABX_E_FAIL},
        {0x0D020000, "[]", {{"LaunchWithMajorAndMinorVer", "13", "2"}, {"LaunchWithMajorAndMinorVer", "13", "2"}},
         ABX_E_FAIL},
        {0x0F000000, R"(["Photoshop.Application.80.1"])", {{"LaunchWithMajorAndMinorVer", "80", "1"}}, ABX_OK},
    };
    for (auto const& c : cases) {
        writeState(std::string(R"({"registered": )") + c.registered + "}");
        EXPECT_EQ(ABXPhotoshopLaunchWithVersion(c.code), c.result) << std::hex << c.code;
        EXPECT_EQ(runs(), c.expected) << std::hex << c.code;
        EXPECT_EQ(abx::processState().photoshop != nullptr, c.result == ABX_OK);
        ABXRelease();
    }
}

TEST(EditorVersionCodes, ProductVersionTable) {
    struct Case {
        char const* text;
        bool known;
        std::int32_t code;
    } const cases[] = {
        {"CS", true, 0x08000000},        {"CS5", true, 0x0C000000},     {"CS5.1", true, 0x0C010000},
        {"CS6", true, 0x0D000000},       {"CC 2015.5", true, 0x11000000}, {"CC 2019", true, 0x14000000},
        {"21.2.1", true, 0x15000000},    {"28.0", true, 0x1C000000},    {"CS5.10", false, 0},
        {"2.1", false, 0},               {"29.0", false, 0},            {"", false, 0},
        {"cs5", false, 0},
    };
    for (auto const& c : cases) {
        std::int32_t code = 0;
        EXPECT_EQ(abx::photoshopVersionCode(c.text, code), c.known) << c.text;
        if (c.known) {
            EXPECT_EQ(code, c.code) << c.text;
        }
    }
}

TEST_F(EditorTest, RunningCheckAndVersionQueries) {
    loadWorld(R"({"productVersions": {"Photoshop.exe": "CC 2019", "photoshop.exe": "2.1"}})");
    std::int32_t version = 0x77;
    EXPECT_EQ(ABXPhotoshopIsExisting(&version), 0);
    EXPECT_EQ(version, 0x77);  // no controller: no query
    EXPECT_TRUE(runs().empty());
    {
        fs::copy_file("/bin/sleep", folder.path() / "Photoshop.exe");
        Child editor((folder.path() / "Photoshop.exe").string());
        ASSERT_TRUE(editor.started());
        EXPECT_EQ(ABXPhotoshopIsExisting(&version), 1);
        EXPECT_EQ(version, 0x14000000);
    }
    // The table knows no such text: the running editor is asked, both times.
    ASSERT_EQ(ABXPhotoshopLaunch(0), ABX_OK);
    fs::copy_file("/bin/sleep", folder.path() / "photoshop.exe");
    {
        Child editor((folder.path() / "photoshop.exe").string());
        ASSERT_TRUE(editor.started());
        EXPECT_EQ(ABXPhotoshopIsExisting(&version), 1);
        EXPECT_EQ(version, 0x0D000000);
        EXPECT_EQ(runs().back(), Args{"GetMinorVersion"});
        EXPECT_EQ(runs()[runs().size() - 2], Args{"GetMajorVersion"});
    }
    // No process: the queries still run; a version without a dot has no minor.
    pocketjson::Value s = state();
    s["version"] = "14";
    writeState(s.serialize(pocketjson::SerializeOption()));
    version = 0x77;
    EXPECT_EQ(ABXPhotoshopIsExisting(&version), 0);
    EXPECT_EQ(version, 0x77);
    EXPECT_EQ(runs().size(), 5u);
}

TEST_F(EditorTest, ScriptRulesThroughTheHost) {
    writeState(R"({"registered": ["Photoshop.Application"], "version": "12.0", "running": true, "documents": [
        {"name": "Patch"}, {"name": "other"}, {"name": "PATCH"}]})");
    ASSERT_EQ(ABXInitializeForThread(), 0);
    abx::PhotoshopController& c = *abx::processState().photoshop;
    struct Case {
        char const* arguments;
        std::int32_t result;
    } const cases[] = {
        {"getdocscount", 3},                       // the word in any letter case
        {"GetDocsCount extra", 1},                 // a wrong count does nothing
        {"NoSuchCommand", 1},
        {"CloseDocWithIndex 0 2", 1},
        {"CloseDocWithIndex 4 2", 1},
        {"GetMajorVersion", 12},
        {"GetMinorVersion", 0},
        {"FillSelectionWithRGB 1 2 3", 1},         // version 12.0: object number 0
        {"ApplySoftProof \"p\" \" True \" \"Clrm\" 0 false 1", 1},
        {"ApplySoftProof \"p\" yes \"Clrm\" 0 0 0", 1},
        {"CloseDocsWithName \"patch\" 2", 0},      // both, letter case ignored
        {"GetDocsCount", 1},
        {"CloseDocsWithName \"patch\" 2", 1},
        {"CreateDoc 1,5 2 72 \"x\" 2 1 1", 1},     // numbers are read with a dot only
        {"Quit", 0},
        {"GetDocsCount", 0},
        {"GetMajorVersion", abx::kVersionNotFound},
        {"Quit", 1},
    };
    for (auto const& k : cases) EXPECT_EQ(c.run(k.arguments), k.result) << k.arguments;
    EXPECT_EQ(state()["proofSetup"].isNull(), true);
    EXPECT_EQ(state()["created"][0].toString(), "Photoshop.SolidColor.0");
}

TEST_F(EditorTest, FailureReportsInALogFile) {
    LogFile log(folder.path() / "logs");
    ASSERT_TRUE(log.ok());
    ASSERT_EQ(ABXPhotoshopLaunch(0), ABX_OK);
    writeState(R"({"registered": ["Photoshop.Application"]})");  // the user quit the editor
    EXPECT_EQ(ABXPhotoshopCreateDoc(10, 10, "a", 2), ABX_E_FAIL);  // not running: the script answers 1
    EXPECT_EQ(ABXPhotoshopGetDocsCount(), 0);                       // never reported
    // The policy refuses the script.
    writeState(R"({"registered": ["Photoshop.Application"], "policyRefuses": true})");
    EXPECT_EQ(ABXPhotoshopExit(), ABX_E_FAIL);
    EXPECT_EQ(abx::processState().photoshop->lastRunState(), abx::RunRefused);
    // A run past its time limit is killed and fails.
    writeState(R"({"registered": ["Photoshop.Application"], "hangMs": 20000})");
    ::setenv("TINTWISE_ABX_SCRIPT_TIME_LIMIT_MS", "300", 1);
    auto const start = std::chrono::steady_clock::now();
    EXPECT_EQ(ABXPhotoshopCloseDoc(), ABX_E_FAIL);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    ::unsetenv("TINTWISE_ABX_SCRIPT_TIME_LIMIT_MS");
    // The editor's version cannot be found.
    writeState(R"({"registered": ["Photoshop.Application"]})");
    std::int32_t version = 5;
    EXPECT_EQ(ABXPhotoshopIsExisting(&version), 0);
    EXPECT_EQ(version, 5);

    std::string const text = log.text();
    for (char const* line : {"PowerShell script failed: command=CreateDoc, code=1",
                             "PowerShell script execution was restricted: command=Quit, code=1",
                             "PowerShell process timed out: command=CloseDoc, code=110",
                             "PowerShell script failed: command=CloseDoc, code=110",
                             "PowerShell script failed: command=GetMajorVersion, code=2147483647",
                             "PowerShell script failed: command=GetMinorVersion, code=2147483647"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    EXPECT_EQ(text.find("PowerShell script failed: command=GetDocsCount"), std::string::npos);
    EXPECT_NE(text.find("libabx"), std::string::npos);
}

TEST_F(EditorTest, EveryEditorExportWithoutController) {
    double const colour[18] = {};
    int32_t const results[] = {
        ABXPhotoshopExit(), ABXPhotoshopCreateDoc(1, 1, "a", 2),
        ABXPhotoshopCreateDocEx(1, 1, 72, "a", ABXPhotoshopColorModeRGB, ABXPhotoshopInitialFillWhite, 1,
                                ABXPhotoshopBitPerChannel8, ""),
        ABXPhotoshopCloseDoc(), ABXPhotoshopCloseDocWithIndex(0), ABXPhotoshopCloseDocsWithName("a"),
        ABXPhotoshopGetDocsCount(), ABXPhotoshopFillColorWithCMYK(0, 0, 0, 0), ABXPhotoshopFillColorWithRGB(0, 0, 0),
        ABXPhotoshopFillColorWithColour(colour, 1), ABXPhotoshopApplySoftProof("p", 0, 9, 0, 0, 0),
        ABXPhotoshopResizeCanvas(1, 1, 5),
    };
    for (int32_t r : results) EXPECT_EQ(r, ABX_E_FAIL);
    EXPECT_TRUE(runs().empty());
}

TEST(EditorInstalled, ThreeSearchesOfTheUninstallEntries) {
    struct Case {
        char const* uninstall;
        int32_t expected;
    } const cases[] = {
        {R"({"64": [{"key": "A", "values": {"DisplayName": "Adobe Photoshop 2021", "VersionMajor": 22}}]})", 1},
        {R"({"64": [{"key": "A", "values": {"DisplayName": "Adobe Photoshop 7.0", "VersionMajor": 7}}]})", 0},
        {R"({"32": [{"key": "A", "values": {"InstallSource": "C:\\AdobePhotoshop\\", "DisplayVersion": "8.0"}}]})", 1},
        {R"({"64": [{"key": "A", "values": {"DisplayName": "Adobe Photoshop", "VersionMajor": 0,
                                             "DisplayVersion": "19.1"}}]})", 1},
        {R"({"64": [{"key": "A", "values": {"DisplayName": "adobe photoshop", "VersionMajor": 20}}]})", 0},
        // The named searches: CS above 12, CC above 13, from DisplayVersion.
        {R"({"32": [{"key": "A", "values": {"DisplayName": "Adobe Photoshop CS6", "VersionMajor": 1,
                                             "DisplayVersion": "13.0"}}]})", 1},
        {R"({"32": [{"key": "A", "values": {"DisplayName": "Adobe Photoshop CC", "VersionMajor": 1,
                                             "DisplayVersion": "13.0"}}]})", 0},
        {R"({"32": [{"key": "A", "values": {"DisplayName": "Adobe Photoshop CC", "VersionMajor": 1,
                                             "DisplayVersion": "14.2"}}]})", 1},
        {R"({})", 0},
    };
    for (auto const& c : cases) {
        loadWorld(std::string(R"({"uninstall": )") + c.uninstall + "}");
        EXPECT_EQ(ABXPhotoshopIsInstalled(), c.expected) << c.uninstall;
    }
    desk_reset();
}

}  // namespace
