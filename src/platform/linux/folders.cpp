// Standard folders on Linux: fixed places under the home folder and the
// all-users data folder, the desktop from the XDG user-folder configuration.

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "bridge/path.h"
#include "platform/xdg.h"

namespace fs {

namespace {

std::string env_or_empty(char const* name) {
  char const* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

Path home_plus(char const* component) { return home_directory().appendPathComponent(component); }

}  // namespace

Path executable_path() {
  std::string const link = "/proc/" + std::to_string(::getpid()) + "/exe";
  char buf[2048] = {};
  ssize_t const n = ::readlink(link.c_str(), buf, sizeof buf - 1);
  if (n <= 0) return Path();
  return Path(std::string(buf));
}

Path bundle_directory() { return executable_directory(); }

Path temporary_directory() {
  std::string const tmp = env_or_empty("TMPDIR");
  return Path(tmp.empty() ? std::string("/tmp") : tmp);
}

Path common_application_data_directory() {
  std::string const dir = env_or_empty(kCommonDataEnv);
  return Path(dir.empty() ? std::string("/var/opt") : dir);
}

Path user_application_data_directory() { return home_plus(".local/share"); }

Path common_color_profile_directory() {
  return common_application_data_directory().appendPathComponent("Mirelo/profiles");
}

// The desktop's per-user ICC folder: $XDG_DATA_HOME/icc when that is an
// absolute path (the base-directory rule), else ~/.local/share/icc.
Path user_color_profile_directory() {
  std::string const data = env_or_empty("XDG_DATA_HOME");
  if (!data.empty() && data[0] == '/') return Path(data).appendPathComponent("icc");
  return user_application_data_directory().appendPathComponent("icc");
}

Path home_directory() {
  std::string login;
  std::string const home = env_or_empty("HOME");
  if (home.empty()) {
    char name[1024] = {};
    if (::getlogin_r(name, sizeof name - 1) == 0) login = name;
  }
  return Path(detail::home_from(home, login));
}

Path desktop_directory() {
  std::string const xdg = xdg_config_path("DESKTOP");
  if (!xdg.empty()) return Path(xdg);
  return home_plus("Desktop");
}

Path user_startup_directory() { return home_plus(".config/autostart"); }

namespace detail {

std::string home_from(std::string const& home_env, std::string const& login_name) {
  if (!home_env.empty()) return home_env;
  if (!login_name.empty() && login_name != "root") return "/home/" + login_name;
  return "/root";
}

}  // namespace detail
}  // namespace fs
