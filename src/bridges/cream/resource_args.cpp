#include "bridge/plugin_roots.h"
#include "resources.h"

namespace brioche::cream {

fs::Path required_path(pocketjson::Value const& args, char const* key, std::string const& message) {
  pocketjson::Value const& value = args[key];
  BridgeCheckRequestCondition(value.isString(), message);
  return brioche::resolve_standard_path(value.toString());
}

std::string text_form(pocketjson::Value const& value) { return value.toString(std::string()); }

std::string contents_text(pocketjson::Value const& value, bool asText, bool pretty) {
  if (value.isString() || asText) return text_form(value);
  return value.serialize(pretty ? pocketjson::SerializeOption(0x80) : pocketjson::SerializeOption(0));
}

SourceAndDestination source_and_destination(pocketjson::Value const& args) {
  BridgeCheckRequestCondition(args["srcPath"].isString(), "'srcPath' is required.");
  BridgeCheckRequestCondition(args["dstPath"].isString(), "'dstPath' is required.");
  return {required_path(args, "srcPath", ""), required_path(args, "dstPath", "")};
}

}  // namespace brioche::cream
