#include "bridge/path.h"

#include "bridge/string_util.h"

namespace fs {

namespace {

bool is_separator(char c) { return c == '/' || c == '\\'; }

}  // namespace

Path& Path::assign(std::string const& text) {
  text_ = text;
  // The root keeps its separator: an empty path would name the current folder.
  if (text_.size() > 1 && is_separator(text_.back())) text_.pop_back();
  return *this;
}

Path& Path::appendPathComponent(std::string const& component) {
  std::string joined = text_;
  if (joined.empty() || !is_separator(joined.back())) joined += kSeparator;
  if (!component.empty() && is_separator(component.front()))
    joined.append(component, 1, std::string::npos);
  else
    joined += component;
  return assign(joined);
}

Path executable_directory() {
  std::string const text = executable_path().string();
  auto const cut = text.find_last_of(kSeparator);
  if (cut == std::string::npos) return Path(text);
  if (cut == 0) return Path(std::string(1, kSeparator));
  return Path(text.substr(0, cut));
}

Path resolve_standard_path(std::string const& text) { return resolve_standard_path(text, nullptr); }

Path resolve_standard_path(std::string const& text, bool* unresolved) {
  struct Root {
    char const* token;
    Path (*folder)();
  };
  static constexpr Root kRoots[] = {
      {":executable", executable_directory},
      {":bundle", bundle_directory},
      {":temporary", temporary_directory},
      {":common_application_data", common_application_data_directory},
      {":user_application_data", user_application_data_directory},
      {":common_color_profile", common_color_profile_directory},
      {":user_color_profile", user_color_profile_directory},
      {":home", home_directory},
      {":desktop", desktop_directory},
  };
  std::string resolved = text;
  for (auto const& root : kRoots) {
    if (resolved.find(root.token) == std::string::npos) continue;
    std::string const folder = root.folder().string();
    if (folder.empty() && unresolved != nullptr) *unresolved = true;
    string::replace_all(resolved, root.token, folder);
  }
  return Path(resolved);
}

}  // namespace fs
