// The plug-in modules' test harness. PluginEnvironment points HOME, the XDG
// folders, the temporary folder and the machine-wide data folder at one
// temporary folder, so the plug-in folders ("<data>/Mirelo/Tintwise 7",
// its "plugins" registry and "exports/linux.x86_64") all lie inside it.
// PluginRegistry fills that registry's exports folder with the bridges and
// stand-ins a module needs (links to the built files), installs a module's
// signed package through the real libAddon and starts it as the framework
// starts plug-ins; call() then sends the four request texts to one of the
// module's exports as the shell does. One test thread; the libraries stay
// loaded for the rest of the process (their singletons may outlive a test).
#pragma once

#include <dlfcn.h>
#include <elf.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "twtest/bridge_call.h"
#include "twtest/twtest.h"

namespace twtest {

class PluginEnvironment {
public:
    PluginEnvironment() {
        for (char const* sub : {"home", "tmp", "appdata"}) std::filesystem::create_directories(root_ / sub);
        env_.set("HOME", root_ / "home");
        env_.set("XDG_DATA_HOME", root_ / "home/.local/share");
        env_.set("XDG_CONFIG_HOME", root_ / "home/.config");
        env_.set("XDG_CACHE_HOME", root_ / "home/.cache");
        env_.set("XDG_RUNTIME_DIR", root_ / "tmp");
        env_.set("TMPDIR", root_ / "tmp");
        env_.set("TINTWISE_LOCK_DIR", root_ / "tmp");  // the monitor locks of this test only
        env_.set("TINTWISE_COMMON_APPDATA_DIR", root_ / "appdata");
    }

    std::string root() const { return root_.path(); }
    std::string path(std::string const& name) const { return root_ / name; }
    // The plug-ins' data folder and registry (not standalone).
    std::string dataFolder() const { return root_ / "appdata/Mirelo/Tintwise 7"; }
    std::string registryFolder() const { return dataFolder() + "/plugins"; }
    std::string exportsFolder() const { return registryFolder() + "/exports/linux.x86_64"; }
    ScopedEnv& env() { return env_; }

    // Links to <bin>/<file> in the exports folder (made when missing), as
    // the program's start script links the built libraries.
    void linkExports(std::string const& bin, std::vector<std::string> const& files) const {
        std::filesystem::create_directories(exportsFolder());
        for (std::string const& file : files) {
            std::error_code ec;
            std::filesystem::path const target = exportsFolder() + "/" + std::filesystem::path(file).filename().string();
            std::filesystem::remove(target, ec);
            std::filesystem::create_symlink(file.front() == '/' ? file : bin + "/" + file, target, ec);
        }
    }

    // As the start script fills the registry: every built library of `bin`
    // that is no plug-in module ("libtw7...") linked into the exports
    // folder, and our data files (`pluginData`, when it exists) copied into
    // the registry.
    void linkBuiltLibraries(std::string const& bin, std::string const& pluginData) const {
        std::vector<std::string> libraries;
        for (auto const& entry : std::filesystem::directory_iterator(bin)) {
            std::string const name = entry.path().filename().string();
            if (name.rfind("lib", 0) == 0 && name.size() > 7 && name.ends_with("_x64.so") &&
                name.rfind("libtw7", 0) != 0)
                libraries.push_back(name);
        }
        linkExports(bin, libraries);
        if (std::filesystem::is_directory(pluginData))
            std::filesystem::copy(pluginData, registryFolder(),
                                  std::filesystem::copy_options::recursive |
                                      std::filesystem::copy_options::overwrite_existing);
    }

private:
    TempDir root_;
    ScopedEnv env_;
};

// The lines that a module wrote into the log files of a folder (the logging
// library's "\t_m:<module>\t" field), file by file in listing order.
inline std::vector<std::string> moduleLogLines(std::string const& folder, std::string const& module) {
    std::vector<std::string> out;
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return out;
    for (auto const& entry : std::filesystem::directory_iterator(folder, ec))
        for (std::string const& line : lines(read_file(entry.path().string())))
            if (line.find("\t_m:" + module + "\t") != std::string::npos) out.push_back(line);
    return out;
}

// The flat interface of libAddon as the harness uses it.
struct AddonFunctions {
    void (*setRegistryPath)(char const*) = nullptr;
    int32_t (*init)(int32_t) = nullptr;
    int32_t (*terminate)() = nullptr;
    int32_t (*validate)(char const*) = nullptr;
    int32_t (*install)(char const*, int32_t, void**) = nullptr;
    int32_t (*uninstall)(void*) = nullptr;
    int32_t (*start)(void*) = nullptr;
    int32_t (*stop)(void*) = nullptr;
    int32_t (*unload)(void*) = nullptr;
    void* (*pluginForName)(char const*) = nullptr;
    int32_t (*status)(void*) = nullptr;

    bool ok() const {
        return setRegistryPath && init && terminate && validate && install && uninstall && start && stop && unload &&
               pluginForName && status;
    }
};

class PluginRegistry {
public:
    // `bin` is the build's library folder; `libraries` are linked into the
    // exports folder (WebShellBridgeHelper and libAddon come from bin itself).
    PluginRegistry(PluginEnvironment& environment, std::string bin, std::vector<std::string> const& libraries)
        : env_(environment), bin_(std::move(bin)) {
        env_.linkExports(bin_, libraries);
        addon_ = dlopen((bin_ + "/libAddon_x64.so").c_str(), RTLD_NOW | RTLD_LOCAL);
        if (addon_ == nullptr) return;
        bind(fn_.setRegistryPath, "Plg_SetRegistryPath");
        bind(fn_.init, "Plg_Init");
        bind(fn_.terminate, "Plg_Terminate");
        bind(fn_.validate, "Plg_Validate");
        bind(fn_.install, "Plg_Install");
        bind(fn_.uninstall, "Plg_Uninstall");
        bind(fn_.start, "Plg_Start");
        bind(fn_.stop, "Plg_Stop");
        bind(fn_.unload, "Plg_Unload");
        bind(fn_.pluginForName, "Plg_GetPluginForName");
        bind(fn_.status, "Plg_GetPluginStatus");
        if (!fn_.ok()) return;
        fn_.setRegistryPath(env_.registryFolder().c_str());
        fn_.init(0);
    }
    ~PluginRegistry() {
        if (fn_.ok()) {
            fn_.terminate();  // stops and unloads the plug-ins
            fn_.setRegistryPath("");
        }
    }
    PluginRegistry(PluginRegistry const&) = delete;
    PluginRegistry& operator=(PluginRegistry const&) = delete;

    bool ok() const { return addon_ != nullptr && fn_.ok(); }
    AddonFunctions const& addon() const { return fn_; }

    // Checks the package's signature, then installs it, as scripts/run.sh
    // does; with `start` the framework starts a plug-in whose manifest says
    // "autoStart", as at the program's start. The framework's first failure.
    int32_t install(std::string const& package, bool start, void** plugin = nullptr) const {
        void* installed = nullptr;
        if (plugin) *plugin = nullptr;
        int32_t const valid = fn_.validate(package.c_str());
        if (valid < 0) return valid;
        int32_t const result = fn_.install(package.c_str(), start ? 1 : 0, &installed);
        if (plugin) *plugin = installed;
        return result;
    }
    void* plugin(std::string const& name) const { return fn_.pluginForName(name.c_str()); }

    // The functions a module exports by name (its resources, hooks and entry
    // points), read from the file's dynamic symbol table.
    static std::vector<std::string> exportedFunctions(std::string const& file) {
        std::vector<std::string> names;
        std::string const bytes = read_file(file);
        if (bytes.size() < sizeof(Elf64_Ehdr)) return names;
        auto const* header = reinterpret_cast<Elf64_Ehdr const*>(bytes.data());
        if (header->e_shoff + std::size_t(header->e_shnum) * sizeof(Elf64_Shdr) > bytes.size()) return names;
        auto const* sections = reinterpret_cast<Elf64_Shdr const*>(bytes.data() + header->e_shoff);
        for (unsigned i = 0; i < header->e_shnum; ++i) {
            if (sections[i].sh_type != SHT_DYNSYM || sections[i].sh_link >= header->e_shnum) continue;
            Elf64_Shdr const& strings = sections[sections[i].sh_link];
            if (sections[i].sh_offset + sections[i].sh_size > bytes.size() ||
                strings.sh_offset + strings.sh_size > bytes.size())
                return names;
            auto const* symbols = reinterpret_cast<Elf64_Sym const*>(bytes.data() + sections[i].sh_offset);
            for (std::size_t k = 0; k < sections[i].sh_size / sizeof(Elf64_Sym); ++k) {
                Elf64_Sym const& sym = symbols[k];
                if (ELF64_ST_TYPE(sym.st_info) != STT_FUNC || sym.st_shndx == SHN_UNDEF ||
                    ELF64_ST_BIND(sym.st_info) == STB_LOCAL || sym.st_name >= strings.sh_size)
                    continue;
                names.emplace_back(bytes.data() + strings.sh_offset + sym.st_name);
            }
        }
        return names;
    }

    // The module as the framework loaded it from the exports folder; null
    // while it is not loaded.
    void* module(std::string const& file) const {
        return dlopen((env_.exportsFolder() + "/" + file).c_str(), RTLD_NOW | RTLD_NOLOAD);
    }

    // One request to an export of the loaded module; nothing (and a failed
    // expectation) when the module or the export is missing.
    std::optional<BridgeAnswer> call(std::string const& file, char const* resource, std::string const& settings,
                                     std::string const& params, std::string const& query,
                                     std::string const& data) const {
        void* library = module(file);
        EXPECT_NE(library, nullptr) << file << " is not loaded";
        if (library == nullptr) return std::nullopt;
        auto fn = reinterpret_cast<BridgeResource>(dlsym(library, resource));
        EXPECT_NE(fn, nullptr) << resource << " is not exported";
        auto get = reinterpret_cast<BridgeGetResponse>(dlsym(RTLD_DEFAULT, "BridgeHelperGetResponse"));
        if (get == nullptr) {
            void* helper = dlopen((bin_ + "/WebShellBridgeHelper_x64.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
            if (helper) get = reinterpret_cast<BridgeGetResponse>(dlsym(helper, "BridgeHelperGetResponse"));
            if (helper) dlclose(helper);
        }
        std::optional<BridgeAnswer> answer;
        if (fn != nullptr && get != nullptr)
            answer = bridge_collect(get, fn(settings.c_str(), params.c_str(), query.c_str(), data.c_str()));
        dlclose(library);  // the framework's own handle keeps the module loaded
        return answer;
    }

private:
    template <class F>
    void bind(F& target, char const* name) {
        target = reinterpret_cast<F>(dlsym(addon_, name));
    }

    PluginEnvironment& env_;
    std::string bin_;
    void* addon_ = nullptr;
    AddonFunctions fn_;
};

}  // namespace twtest
