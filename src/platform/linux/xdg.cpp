// XDG user-folder lookup: environment first, then the user's
// "user-dirs.dirs", then the system's "user-dirs.defaults".

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bridge/string_util.h"
#include "platform/xdg.h"

namespace fs {

namespace {

std::string env_or_empty(char const* name) {
  char const* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

std::string read_whole_file(std::string const& path) {
  std::vector<std::uint8_t> bytes;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    std::uint8_t block[1024];
    std::size_t n;
    while ((n = std::fread(block, 1, sizeof block, f)) > 0) bytes.insert(bytes.end(), block, block + n);
    std::fclose(f);
  }
  return string::from_bytes(bytes);
}

}  // namespace

Path xdg_config_home() {
  std::string const configured = env_or_empty("XDG_CONFIG_HOME");
  if (!configured.empty()) return Path(detail::resolve_env(configured));
  return home_directory().appendPathComponent(".config");
}

std::string xdg_config_path(std::string const& name) {
  std::string const variable = "XDG_" + name + "_DIR";
  // Set in the environment, the value is taken as the user wrote it.
  std::string value = detail::get_env(variable);
  if (!value.empty()) return value;

  Path const user_dirs = xdg_config_home().appendPathComponent("user-dirs.dirs");
  value = detail::resolve_env(detail::load_xdg_config(user_dirs.string(), variable));
  if (!value.empty()) return value;

  std::string config_dirs = env_or_empty("XDG_CONFIG_DIRS");
  if (config_dirs.empty()) config_dirs = "/etc/xdg";
  std::vector<std::string> dirs;
  string::split(dirs, config_dirs, ":");
  for (auto const& dir : dirs) {
    Path const defaults = Path(dir).appendPathComponent("user-dirs.defaults");
    std::string const relative = detail::load_xdg_config(defaults.string(), name);
    if (!relative.empty()) return home_directory().appendPathComponent(relative).string();
  }
  return {};
}

namespace detail {

std::string get_env(std::string const& name) {
  if (name == "HOME") return home_directory().string();
  return env_or_empty(name.c_str());
}

std::string resolve_env(std::string const& text) {
  std::string out;
  std::size_t i = 0;
  if (!text.empty() && text[0] == '~') {
    out = home_directory().string();
    i = 1;
  }
  while (i < text.size()) {
    std::size_t const dollar = text.find('$', i);
    if (dollar == std::string::npos) {
      out.append(text, i, std::string::npos);
      break;
    }
    out.append(text, i, dollar - i);
    std::size_t const start = dollar + 1;
    std::string name;
    if (start < text.size() && text[start] == '{') {
      std::size_t const close = text.find('}', start + 1);
      if (close == std::string::npos) {
        out.append(text, dollar, std::string::npos);
        break;
      }
      name = text.substr(start + 1, close - start - 1);
      i = close + 1;
    } else {
      std::size_t end = text.find_first_of("/$\n\r", start);
      if (end == std::string::npos) end = text.size();
      name = text.substr(start, end - start);
      i = end;
    }
    if (!name.empty()) out += get_env(name);
  }
  return out;
}

std::string load_xdg_config(std::string const& path, std::string const& key) {
  std::vector<std::string> lines;
  string::split(lines, read_whole_file(path), "\n");
  for (auto line : lines) {
    if (line[0] == '#' || line[0] == '\r') continue;
    // A file saved with CRLF line ends must give the same values.
    if (line.back() == '\r') line.pop_back();
    std::size_t const eq = line.find('=');
    if (eq == std::string::npos) continue;
    if (trim_quote(line.substr(0, eq)) != key) continue;
    return trim_quote(line.substr(eq + 1));
  }
  return {};
}

std::string trim_quote(std::string const& text) {
  if (text.empty() || text.front() != '"' || text.rfind('"') != text.size() - 1) return text;
  if (text.size() == 1) return {};
  return text.substr(1, text.size() - 2);
}

}  // namespace detail
}  // namespace fs
