// Linux side of the standard folders: the XDG user-folder lookup behind
// ":desktop", and the small text helpers it is built from. Stateless; every
// call reads the environment and the files again. Nothing here throws: a
// missing file, key or variable gives "" and the callers fall back.
#pragma once

#include <string>

#include "bridge/path.h"

namespace fs {

// $XDG_CONFIG_HOME (expanded by detail::resolve_env) when set and not empty,
// else the home folder + ".config".
Path xdg_config_home();

// The folder the XDG user-folder configuration gives for a name such as
// "DESKTOP": $XDG_<name>_DIR as it stands, else "user-dirs.dirs" in
// xdg_config_home(), else "user-dirs.defaults" in the system configuration
// folders ($XDG_CONFIG_DIRS, default "/etc/xdg") relative to the home folder;
// "" when none.
std::string xdg_config_path(std::string const& name);

// Override of the all-users data folder (default "/var/opt"), so a test or a
// relocated install never writes to the real one.
inline constexpr char kCommonDataEnv[] = "TINTWISE_COMMON_APPDATA_DIR";

namespace detail {

// "HOME" gives home_directory() (with its fallbacks); any other name the
// variable's value, or "" when it is not set.
std::string get_env(std::string const& name);

// Expands a leading "~", "$NAME" and "${NAME}" (NAME ends at "/", "$", a line
// feed, a carriage return or the end). Unset variables expand to nothing; a
// "${" without "}" is copied unchanged.
std::string resolve_env(std::string const& text);

// The value of `key` in a key=value file: lines starting with "#" or a
// carriage return, and lines without "=", are skipped; keys and values lose
// one pair of surrounding double quotes; the first match wins.
std::string load_xdg_config(std::string const& path, std::string const& key);

// Drops a pair of double quotes that open the text and end it.
std::string trim_quote(std::string const& text);

// The home folder rule without the environment: a non-empty HOME wins; else
// "/home/<login>" for a login other than "root"; else "/root".
std::string home_from(std::string const& home_env, std::string const& login_name);

}  // namespace detail
}  // namespace fs
