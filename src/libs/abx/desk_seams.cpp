/*
 * Reaches automation objects, the registry and product versions through functions looked up in one
 * library at run time, and reads running processes from /proc. DeskApps::instance loads the
 * library on first use, and the rest of the code calls through its table. A Dispatch owns one
 * object reference; its call methods turn Arg values into variants, go through invoke, take the
 * answer out of the result and give back what they don't keep. Failures come back as false, an
 * empty object or text, or the caller's initial value.
 */
#include "desk_seams.h"

#include <dirent.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

namespace abx {

namespace {

constexpr char kDeskAppsLibrary[] = "libdeskapps_x64.so";

template <class F>
void bind(void* library, F& target, char const* name) {
    // dlsym gives null for a name the library lacks, so a function can be absent although the
    // library was loaded.
    target = reinterpret_cast<F>(dlsym(library, name));
}

std::string baseName(std::string const& path) {
    std::size_t const slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool listed(std::vector<std::string> const& names, std::string const& name) {
    for (auto const& n : names)
        if (n == name) return true;
    return false;
}

}  // namespace

DeskApps const& DeskApps::instance() {
    // A function-local static is set up once, even with several threads calling. A failed load is
    // kept as well: the library isn't tried again in this process.
    static DeskApps const apps = [] {
        // The handle isn't closed, because the pointers bound below lead into the library for the
        // rest of the process.
        DeskApps a;
        // Bare name: only what the loader's own search finds.
        void* library = dlopen(kDeskAppsLibrary, RTLD_NOW | RTLD_LOCAL);
        if (!library) return a;
        bind(library, a.createObject, "desk_create_object");
        bind(library, a.release, "desk_release");
        bind(library, a.invoke, "desk_invoke");
        bind(library, a.variantClear, "desk_variant_clear");
        bind(library, a.regOpen, "desk_reg_open");
        bind(library, a.regEnumKey, "desk_reg_enum_key");
        bind(library, a.regOpenSubkey, "desk_reg_open_subkey");
        bind(library, a.regQuery, "desk_reg_query");
        bind(library, a.regClose, "desk_reg_close");
        bind(library, a.productVersion, "desk_product_version");
        return a;
    }();
    return apps;
}

Arg Arg::integer(std::int32_t n) {
    Arg a;
    a.value.type = DESK_VT_I4;
    a.value.i4 = n;
    return a;
}

Arg Arg::shortInt(std::int16_t n) {
    Arg a;
    a.value.type = DESK_VT_I2;
    a.value.i2 = n;
    return a;
}

Arg Arg::text(char const* text) {
    Arg a;
    a.value.type = DESK_VT_BSTR;
    // The pointer is borrowed, so the text must outlive the call it is passed to. Null goes
    // through as a null text, as openDocument does for its second argument.
    a.value.text = const_cast<char*>(text);
    return a;
}

Dispatch& Dispatch::operator=(Dispatch&& other) noexcept {
    // Without this test, a self-move would release the object and then keep nothing.
    if (this != &other) {
        reset();
        object_ = other.object_;
        other.object_ = nullptr;
    }
    return *this;
}

bool Dispatch::create(char const* progId) {
    // The old object goes first, so after a failed create the Dispatch is empty and doesn't still
    // hold its former object.
    reset();
    DeskApps const& apps = DeskApps::instance();
    if (!apps.automation()) return false;
    DeskObject* object = nullptr;
    if (apps.createObject(progId, &object) != DESK_OK || !object) return false;
    object_ = object;
    return true;
}

void Dispatch::reset() {
    if (object_) DeskApps::instance().release(object_);
    // Cleared so that a second reset doesn't release the same reference twice.
    object_ = nullptr;
}

// Makes one call with the arguments in the order given. When it returns true, the caller owns what
// result holds and must clear it or take it over.
bool Dispatch::invoke(std::int32_t id, std::int32_t kind, std::vector<DeskVariant> const& args,
                      DeskVariant& result) const {
    result = DeskVariant{};
    // An empty Dispatch fails here without reaching the library, so chained calls on a missing
    // object fall through to their defaults.
    if (!object_) return false;
    DeskApps const& apps = DeskApps::instance();
    return apps.invoke(object_, id, kind, args.data(), static_cast<std::int32_t>(args.size()), &result) == DESK_OK;
}

namespace {

std::vector<DeskVariant> values(std::initializer_list<Arg> args) {
    std::vector<DeskVariant> out;
    // Copies the variants only; a text inside still points to the caller's characters.
    for (auto const& a : args) out.push_back(a.value);
    return out;
}

}  // namespace

// Answers with the returned number, or with initial when the call fails or the result is of
// another type. Booleans are read from i4 too, which lets callers compare them with kTrue.
std::int32_t Dispatch::callInt(std::int32_t id, std::initializer_list<Arg> args, std::int32_t initial) const {
    DeskVariant r;
    if (!invoke(id, DESK_INVOKE_METHOD, values(args), r)) return initial;
    std::int32_t answer = initial;
    if (r.type == DESK_VT_I4 || r.type == DESK_VT_BOOL) answer = r.i4;
    else if (r.type == DESK_VT_I2) answer = r.i2;
    // Done after the number has been copied out, and for unexpected types as well, since those may
    // hold something to free.
    DeskApps::instance().variantClear(&r);
    return answer;
}

std::int32_t Dispatch::callWithObject(std::int32_t id, Dispatch const& argument, std::int32_t initial) const {
    DeskVariant a{};
    a.type = DESK_VT_DISPATCH;
    // Lent for the call: argument keeps its reference and still releases it later. From an empty
    // Dispatch a null object is passed.
    a.object = argument.object_;
    DeskVariant r;
    if (!invoke(id, DESK_INVOKE_METHOD, {a}, r)) return initial;
    std::int32_t answer = initial;
    if (r.type == DESK_VT_I4 || r.type == DESK_VT_BOOL) answer = r.i4;
    else if (r.type == DESK_VT_I2) answer = r.i2;
    DeskApps::instance().variantClear(&r);
    return answer;
}

Dispatch Dispatch::callObject(std::int32_t id, std::initializer_list<Arg> args) const {
    DeskVariant r;
    if (!invoke(id, DESK_INVOKE_METHOD, values(args), r)) return Dispatch();
    // Anything but an object is cleared here, as no Dispatch will take it over. An object result
    // must not be cleared, because its reference moves into the returned Dispatch.
    if (r.type != DESK_VT_DISPATCH) {
        DeskApps::instance().variantClear(&r);
        return Dispatch();
    }
    return Dispatch(r.object);  // takes the result's reference
}

std::string Dispatch::callText(std::int32_t id) const {
    DeskVariant r;
    if (!invoke(id, DESK_INVOKE_METHOD, {}, r)) return std::string();
    // Copied into a string of its own before the variant, and the text with it, is cleared.
    std::string text = (r.type == DESK_VT_BSTR && r.text) ? r.text : "";
    DeskApps::instance().variantClear(&r);
    return text;
}

void Dispatch::setShort(std::int32_t id, std::int16_t value) const {
    if (!object_) return;
    DeskVariant a = Arg::shortInt(value).value;
    // A property put asks for no result, and its return code is dropped, so a failed put goes
    // unnoticed by the caller.
    DeskApps::instance().invoke(object_, id, DESK_INVOKE_PROPERTYPUT, &a, 1, nullptr);
}

// Fills entries from the subkeys of path in the given registry view. False means the list couldn't
// be opened; true with no entries means it was empty or no subkey could be opened. Former contents
// of entries are dropped either way.
bool readUninstallEntries(int view, char const* path, std::vector<UninstallEntry>& entries) {
    entries.clear();
    DeskApps const& apps = DeskApps::instance();
    if (!apps.registry()) return false;
    DeskKey* key = nullptr;
    if (apps.regOpen(view, path, &key) != DESK_OK || !key) return false;
    for (std::uint32_t index = 0;; ++index) {
        char name[261] = {};
        std::int32_t const rc = apps.regEnumKey(key, index, name, sizeof name);
        // Only this code ends the list; other errors skip a single index.
        if (rc == DESK_E_NOTFOUND) break;
        if (rc != DESK_OK) continue;  // a name longer than 260 characters
        DeskKey* sub = nullptr;
        if (apps.regOpenSubkey(key, name, &sub) != DESK_OK || !sub) continue;
        UninstallEntry entry;
        // Reads one string value of the open subkey. A missing value, a failed read or another
        // type gives empty text, so an incomplete entry is still listed.
        auto text = [&](char const* value) {
            char buffer[1024] = {};
            std::int32_t type = 0;
            size_t written = 0;
            if (apps.regQuery(sub, value, &type, buffer, sizeof buffer - 1, &written) != DESK_OK) return std::string();
            if (type != DESK_REG_SZ) return std::string();
            // written may count the terminator, so the text ends at the first zero byte or at
            // written, whichever comes first.
            return std::string(buffer, strnlen(buffer, written));
        };
        entry.displayName = text("DisplayName");
        entry.installSource = text("InstallSource");
        entry.displayVersion = text("DisplayVersion");
        std::uint32_t number = 0;
        std::int32_t type = 0;
        size_t written = 0;
        // The number is accepted only as a full 32-bit value. A version stored as text leaves
        // versionMajor at its default.
        if (apps.regQuery(sub, "VersionMajor", &type, &number, sizeof number, &written) == DESK_OK &&
            type == DESK_REG_DWORD && written == sizeof number)
            entry.versionMajor = number;
        // Closed before the next index, so that one subkey is open at a time.
        apps.regClose(sub);
        entries.push_back(entry);
    }
    apps.regClose(key);
    return true;
}

std::string productVersionOf(std::string const& path) {
    DeskApps const& apps = DeskApps::instance();
    // The library may lack this function, so the pointer is tested by itself.
    if (!apps.productVersion) return std::string();
    char text[260] = {};
    if (apps.productVersion(path.c_str(), text, sizeof text) != DESK_OK) return std::string();
    return text;
}

// Looks for a running process by exact name, first by the file its exe link points to, then by its
// comm name. The first match in the order of /proc ends the search. version is written only for a
// match by exe, because only that gives a path to read it from.
bool findProcess(std::vector<std::string> const& names, std::string* version) {
    DIR* proc = opendir("/proc");
    if (!proc) return false;
    bool found = false;
    while (dirent* entry = readdir(proc)) {
        char const* pid = entry->d_name;
        // Process folders have numeric names; the other entries of /proc are skipped.
        if (*pid < '0' || *pid > '9') continue;
        std::string const folder = std::string("/proc/") + pid;
        char exe[4096];
        // readlink adds no terminator, so the path is built from the returned length. It fails for
        // processes whose link may not be read, and those are left to the comm test.
        ssize_t const n = readlink((folder + "/exe").c_str(), exe, sizeof exe - 1);
        if (n > 0) {
            std::string const path(exe, static_cast<std::size_t>(n));
            if (listed(names, baseName(path))) {
                if (version) *version = productVersionOf(path);
                found = true;
                break;
            }
        }
        std::ifstream commFile(folder + "/comm");
        std::string comm;
        // comm holds at most 15 characters, so a longer name in names can match only through exe.
        // A process that ended meanwhile has no file to open and is passed over.
        if (commFile && std::getline(commFile, comm) && listed(names, comm)) {
            found = true;
            break;
        }
    }
    // Both matches leave the loop by break and not by return, so the folder is closed on each way
    // out.
    closedir(proc);
    return found;
}

}  // namespace abx
