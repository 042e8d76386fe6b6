// The three seams of the library on Linux: automation objects, uninstall
// entries with product versions, and the process list. The first two are
// reached through the desktop-applications library opened at run time by
// its bare file name; without it every object creation and registry read
// fails, as on a desktop where the applications are not installed.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "deskapps/deskapps.h"

namespace abx {

// The desktop-applications library, opened once; null members when absent.
struct DeskApps {
    decltype(&desk_create_object) createObject = nullptr;
    decltype(&desk_release) release = nullptr;
    decltype(&desk_invoke) invoke = nullptr;
    decltype(&desk_variant_clear) variantClear = nullptr;
    decltype(&desk_reg_open) regOpen = nullptr;
    decltype(&desk_reg_enum_key) regEnumKey = nullptr;
    decltype(&desk_reg_open_subkey) regOpenSubkey = nullptr;
    decltype(&desk_reg_query) regQuery = nullptr;
    decltype(&desk_reg_close) regClose = nullptr;
    decltype(&desk_product_version) productVersion = nullptr;

    bool automation() const { return createObject && release && invoke && variantClear; }
    bool registry() const { return regOpen && regEnumKey && regOpenSubkey && regQuery && regClose; }
    static DeskApps const& instance();
};

// One argument of an automation call.
struct Arg {
    DeskVariant value{};
    static Arg integer(std::int32_t n);
    static Arg shortInt(std::int16_t n);
    static Arg text(char const* text);  // null gives a null text
};

// One reference to an automation object, released when it goes. A call on an
// empty object does nothing and leaves the result at its starting value.
class Dispatch {
public:
    Dispatch() = default;
    explicit Dispatch(DeskObject* object) : object_(object) {}
    ~Dispatch() { reset(); }
    Dispatch(Dispatch&& other) noexcept : object_(other.object_) { other.object_ = nullptr; }
    Dispatch& operator=(Dispatch&& other) noexcept;
    Dispatch(Dispatch const&) = delete;
    Dispatch& operator=(Dispatch const&) = delete;

    // From a programmatic identifier; false when the class cannot be made.
    bool create(char const* progId);
    bool valid() const { return object_ != nullptr; }
    void reset();

    std::int32_t callInt(std::int32_t id, std::initializer_list<Arg> args = {}, std::int32_t initial = 0) const;
    std::int32_t callWithObject(std::int32_t id, Dispatch const& argument, std::int32_t initial = 0) const;
    Dispatch callObject(std::int32_t id, std::initializer_list<Arg> args = {}) const;
    std::string callText(std::int32_t id) const;
    void setShort(std::int32_t id, std::int16_t value) const;

private:
    bool invoke(std::int32_t id, std::int32_t kind, std::vector<DeskVariant> const& args, DeskVariant& result) const;
    DeskObject* object_ = nullptr;
};

// The values of one uninstall entry that the installed checks read: texts
// only when stored as text, the number only when stored as a 32-bit number.
struct UninstallEntry {
    std::string displayName;
    std::string installSource;
    std::string displayVersion;
    std::uint32_t versionMajor = 0;
};

// The entries under HKEY_LOCAL_MACHINE\<path> in the registry view (64 or
// 32), enumerated from index 0; entries that cannot be opened are skipped.
// False when the key cannot be opened.
bool readUninstallEntries(int view, char const* path, std::vector<UninstallEntry>& entries);

// The product version text of an executable file; empty when unknown.
std::string productVersionOf(std::string const& path);

// Searches the running processes for one whose executable's base name (the
// exe link, else the process name) equals one of the names exactly. When
// version is given and the match came from the exe link, it gets that
// file's product version (empty when unknown).
bool findProcess(std::vector<std::string> const& names, std::string* version);

}  // namespace abx
