// Bad input at every resource export of every plug-in module, the modules
// installed through their packages and started by the framework on the
// built-in device world. Every answer must be JSON in well-formed UTF-8;
// data cut short or nested too deep is refused before any handler; the
// readers refuse folders, devices, relative paths and paths with a NUL; a
// number beyond a device field's range is refused; a monitor identity with
// a NUL is refused. One table per module.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <pocketjson/pocketjson.h>

#include "twtest/plugin_harness.h"

namespace {

// The built-in world's monitor.
constexpr char kMonitor[] = R"({"serial":"71203001","product":"TW2740X"})";
constexpr char kNulMonitor[] = R"({"serial":"71203001\u0000x","product":"TW2740X"})";

bool wellFormedUtf8(std::string const& text) {
    auto const* p = reinterpret_cast<unsigned char const*>(text.data());
    auto const* const end = p + text.size();
    while (p < end) {
        unsigned char const c = *p;
        std::size_t n = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
        if (n == 0 || std::size_t(end - p) < n) return false;
        for (std::size_t i = 1; i < n; ++i)
            if ((p[i] & 0xC0) != 0x80) return false;
        p += n;
    }
    return true;
}

// The registry and the started modules, shared by every test of the binary.
class Sweep : public testing::Test {
protected:
    static void SetUpTestSuite() {
        env_ = new twtest::PluginEnvironment;
        // The libraries stay loaded and may still log at exit, so the folder
        // goes last: a handler registered before any of them runs after
        // their destructors.
        static char root[4096];
        std::snprintf(root, sizeof root, "%s", env_->root().c_str());
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(root, ec);
        });
        env_->linkBuiltLibraries(TW_BIN_DIR, TW_PLUGIN_DATA_DIR);
        registry_ = new twtest::PluginRegistry(*env_, TW_BIN_DIR, {});
    }
    // The libraries stay loaded for the rest of the process; only the
    // framework's table goes.
    static void TearDownTestSuite() {
        delete registry_;
        registry_ = nullptr;
    }

    // Installs and starts the module's package (once per binary).
    static void start(std::string const& target) {
        static std::vector<std::string> started;
        for (std::string const& s : started)
            if (s == target) return;
        ASSERT_TRUE(registry_->ok());
        void* plugin = nullptr;
        ASSERT_GE(registry_->install(std::string(TW_PACKAGE_DIR) + "/" + target + ".zip", true, &plugin), 0) << target;
        ASSERT_NE(plugin, nullptr) << target;
        if (registry_->addon().status(plugin) != 0) registry_->addon().start(plugin);
        started.push_back(target);
    }

    static twtest::BridgeAnswer call(std::string const& file, std::string const& resource, char const* method,
                                     std::string const& params, std::string const& query, std::string const& data) {
        auto const answer = registry_->call(file, resource.c_str(), twtest::bridge_settings(method), params, query, data);
        EXPECT_TRUE(answer.has_value()) << resource;
        twtest::BridgeAnswer const out = answer.value_or(twtest::BridgeAnswer{});
        pocketjson::Value parsed;
        EXPECT_TRUE(pocketjson::parse(parsed, out.text, 0)) << resource << " " << method << ": " << out.text;
        EXPECT_TRUE(wellFormedUtf8(out.text)) << resource << " " << method;
        return out;
    }

    // Every resource export of the module (its entry points and hook
    // functions take other arguments).
    static std::vector<std::string> resources(std::string const& file) {
        std::vector<std::string> out;
        for (std::string const& name : twtest::PluginRegistry::exportedFunctions(env_->exportsFolder() + "/" + file)) {
            if (name == "Setup" || name == "TearDown" || name == "StartPlugin" || name == "StopPlugin") continue;
            if (name.rfind("QCHook", 0) == 0 || name.rfind("_", 0) == 0) continue;
            out.push_back(name);
        }
        return out;
    }

    static inline twtest::PluginEnvironment* env_ = nullptr;
    static inline twtest::PluginRegistry* registry_ = nullptr;
};

// One request that must not succeed.
struct Refused {
    char const* resource;
    char const* method;
    std::string params, query, data;
};

struct ModuleCase {
    char const* target;
    std::vector<Refused> refused;
};

std::string pathQuery(char const* key, std::string const& path, std::string const& extra = "") {
    pocketjson::Value query = extra.empty() ? pocketjson::Value(pocketjson::Type::Object) : pocketjson::parse(extra, 0);
    query[key] = path;
    return query.serialize(0);
}

// Paths no reader may take: folders, a device, relative ones, one cut by a NUL.
std::vector<std::string> const kBadPaths = {".", "/", "/etc", "/dev/zero", "relative.json",
                                            std::string("/etc/hostname\0.json", 19)};

std::vector<Refused> readerCases(char const* resource, char const* key, std::string const& extra = "") {
    std::vector<Refused> out;
    for (std::string const& path : kBadPaths) out.push_back({resource, "GET", "{}", pathQuery(key, path, extra), ""});
    return out;
}

template <class... Lists>
std::vector<Refused> joined(Lists const&... lists) {
    std::vector<Refused> out;
    (out.insert(out.end(), lists.begin(), lists.end()), ...);
    return out;
}

std::vector<ModuleCase> const kModules = {
    {"libtw7Core",
     joined(readerCases("PreferencesFile", "filePath"), readerCases("TargetFile", "filePath"),
            readerCases("GammaFile", "filePath"), readerCases("System_ICCProfiles_Contents", "path"),
            std::vector<Refused>{
                {"Monitor_Gamma", "PUT", kMonitor, "", "1e9"},
                {"Monitor_Gamma", "PUT", kMonitor, "", "-1e9"},
                {"Monitor_Gamma", "PUT", kMonitor, "", "1e300"},
                {"Monitor_Gamma", "GET", kNulMonitor, "", ""},
                {"Application_Installer", "POST", "{}", "", R"({"filePath":"/bin/true\u0000x"})"},
                {"Application_Installer", "POST", "{}", "", R"({"filePath":"true"})"},
            })},
    {"libtw7DeviceMeasurement", readerCases("DeviceMeasurementFile", "filePath")},
    {"libtw7MonitorConfigExportImport",
     readerCases("MonitorConfigurationFile", "filePath", R"({"serial":"71203001","product":"TW2740X"})")},
    {"libtw7VerEvidLUTEmulation", readerCases("ThreeDLUTFile", "filePath")},
    // A connection file that is not there (no regular file) reads as null, by design.
    {"libtw7TWNetwork",
     {{"TWNetwork_ConnectionFile", "GET", "{}", pathQuery("filePath", "relative.xml"), ""},
      {"TWNetwork_ConnectionFile", "GET", "{}", pathQuery("filePath", std::string("/etc/hostname\0.xml", 19)), ""}}},
    {"libtw7TargetCreationAssist",
     {{"Monitor_Target_ICCProfile", "POST", kMonitor, "", R"({"path":"profile.icc"})"},
      {"Monitor_Target_ICCProfile", "POST", kMonitor, "", R"({"path":"/etc\u0000/x.icc"})"}}},
    {"libtw7ManualAdjustment", {{"Monitor_ManualAdjustment", "PUT", kNulMonitor, "", "{}"}}},
    {"libtw7RgbValidation", {{"Monitor_Validation_RGB", "PUT", kNulMonitor, "", "{}"}}},
    {"libtw7SyncAdjustmentInformation", {{"Monitor_MonitorInfoXML", "GET", kNulMonitor, "", ""}}},
    {"libtw7ApiServer", {}},
    {"libtw7CmykValidation", {}},
    {"libtw7LightBooth", {}},
    {"libtw7Calibration", {}},
    {"libtw7Correlation", {}},
};

class ModuleSweep : public Sweep, public testing::WithParamInterface<ModuleCase> {};

TEST_P(ModuleSweep, BadInputIsAnsweredAndRefused) {
    ModuleCase const& m = GetParam();
    start(m.target);
    std::string const file = std::string(m.target) + "_x64.so";

    // Data that stopped inside an object or array never reaches a handler,
    // whatever the method: nothing of it may be taken for "absent".
    std::string const deep = std::string(20000, '[') + std::string(20000, ']');
    for (std::string const& resource : resources(file)) {
        for (char const* method : {"GET", "PUT", "POST", "DELETE"})
            for (std::string const& data : {std::string("{"), std::string(R"({"ids")"), std::string("[1,"),
                                            std::string(R"({"filePath":"/tmp/a)"), deep}) {
                twtest::BridgeAnswer const a = call(file, resource, method, kMonitor, "", data);
                EXPECT_EQ(a.status, 400) << resource << " " << method << " " << data.substr(0, 20);
            }
        // Texts that are no JSON, bytes that are no UTF-8, an identity with a
        // NUL: answered (as JSON) whatever they are.
        for (std::string const& data : {std::string("apples"), std::string("\xff\xfe"), std::string("5 apples")})
            call(file, resource, "GET", kNulMonitor, "\xff", data);
    }
    for (Refused const& r : m.refused) {
        twtest::BridgeAnswer const a = call(file, r.resource, r.method, r.params, r.query, r.data);
        EXPECT_NE(a.status, 200) << r.resource << " " << r.method << " " << r.query << " " << r.data;
        EXPECT_NE(a.status, 0) << r.resource;
    }
}

INSTANTIATE_TEST_SUITE_P(Modules, ModuleSweep, testing::ValuesIn(kModules),
                         [](testing::TestParamInfo<ModuleCase> const& info) { return std::string(info.param.target); });

}  // namespace
