#include "bridge/request_text.h"
#include "resources.h"

namespace brioche::cream {

fs::Path required_path(pocketjson::Value const& args, char const* key, std::string const& missing,
                       std::string const& invalid) {
  pocketjson::Value const& value = args[key];
  BridgeCheckRequestCondition(value.isString(), missing);
  return request_path(value.toString(), invalid);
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
