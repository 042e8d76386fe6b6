#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "bridge/request_text.h"
#include "resources.h"

namespace brioche::cream {

fs::Path required_path(pocketjson::Value const& args, char const* key, std::string const& missing,
                       std::string const& invalid) {
  pocketjson::Value const& value = args[key];
  BridgeCheckRequestCondition(value.isString(), missing);
  return request_path(value.toString(), invalid);
}

namespace {

// The folder with every link, "." and ".." resolved; "" when it can't be.
std::string real_folder(std::string const& text) {
  if (text.empty()) return {};
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(text.c_str(), nullptr), &std::free);
  return real ? std::string(real.get()) : std::string();
}

std::string account_home() {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
    return {};
  return found->pw_dir;
}

}  // namespace

bool holds_home_or_root(fs::Path const& folder) {
  std::string const real = real_folder(folder.string());
  if (real.empty()) return false;
  if (real == "/") return true;
  for (std::string const& home : {fs::home_directory().string(), account_home()}) {
    std::string const realHome = real_folder(home);
    if (realHome.empty()) continue;
    // Both are resolved, so "holds" is a plain prefix up to a separator:
    // "/home/u" holds "/home/u/x", not "/home/user".
    if (realHome == real || (realHome.size() > real.size() && realHome.compare(0, real.size(), real) == 0 &&
                             realHome[real.size()] == '/'))
      return true;
  }
  return false;
}

std::string text_form(pocketjson::Value const& value) { return value.toString(std::string()); }

std::string contents_text(pocketjson::Value const& value, bool asText, bool pretty) {
  if (value.isString() || asText) return text_form(value);
  return value.serialize(pretty ? pocketjson::SerializeOption(0x80) : pocketjson::SerializeOption(0));
}

SourceAndDestination source_and_destination(pocketjson::Value const& args, std::string const& invalidSource) {
  BridgeCheckRequestCondition(args["srcPath"].isString(), "'srcPath' is required.");
  BridgeCheckRequestCondition(args["dstPath"].isString(), "'dstPath' is required.");
  fs::Path source = required_path(args, "srcPath", "", invalidSource);
  fs::Path destination = required_path(args, "dstPath", "", "'dstPath' is required.");
  return {std::move(source), std::move(destination)};
}

}  // namespace brioche::cream
