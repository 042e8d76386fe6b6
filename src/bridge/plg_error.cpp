#include "bridge/plg_error.h"

#include <pocketjson/pocketjson.h>

#include "bridge/bridge_result.h"

namespace brioche {

namespace {

constexpr std::uint32_t kHttpStatusFamily = 0x8007u;

}  // namespace

std::string plgerror_string(Plg_Error const& code) {
  switch (static_cast<std::uint32_t>(code)) {
    case 0x00000000u: return "OK.";
    case 0x00050001u: return "Up to date.";
    case 0x00050002u: return "Available newer version.";
    case 0x80000000u: return "Failed.";
    case 0x80000001u: return "Not found.";
    case 0x80000002u: return "Method not allowed.";
    case 0x80010001u: return "Already installed.";
    case 0x80010002u: return "File not found.";
    case 0x80010003u: return "File invalid.";
    case 0x80010004u: return "Required plugin not installed.";
    case 0x80020001u: return "Uninstallable.";
    case 0x80040001u: return "Unstoppable.";
    case 0x80050001u: return "Download failed.";
    case 0x80050002u: return "Update file invalid.";
    case 0x80050003u: return "Download canceled.";
    case 0x80050004u: return "Announce file invalid.";
    case 0x80060001u: return "Signature file not found.";
    case 0x80060002u: return "Invalid signature.";
    default: break;
  }
  if ((static_cast<std::uint32_t>(code) >> 16) == kHttpStatusFamily) return "Invalid status code.";
  return "Undefined error.";
}

void BridgeCheckPlgError(Plg_Error const& code, std::string const& reason) {
  if (code >= 0) return;
  std::uint32_t const value = static_cast<std::uint32_t>(code);
  BridgeError error("PlgError", plgerror_string(code));
  error.value = pocketjson::Value(pocketjson::Type::Object);
  error.value["code"] = value;
  if (!reason.empty()) error.value["reason"] = reason;
  if ((value >> 16) == kHttpStatusFamily) error.value["statusCode"] = static_cast<int>(value & 0xFFFFu);
  throw BridgeResultError(BridgeStatusInternalError, error);
}

}  // namespace brioche
