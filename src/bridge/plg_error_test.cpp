// The framework's result codes as answers, without the framework itself.
#include <gtest/gtest.h>

#include <pocketjson/pocketjson.h>

#include <cstdint>
#include <string>

#include "bridge/bridge_result.h"
#include "bridge/bridge_template.h"
#include "bridge/plg_error.h"

namespace {

struct CodeCase {
  std::uint32_t code;
  char const* message;
};

TEST(PlgError, EveryCodeHasItsMessage) {
  CodeCase const cases[] = {
      {0x00000000u, "OK."},
      {0x00050001u, "Up to date."},
      {0x00050002u, "Available newer version."},
      {0x80000000u, "Failed."},
      {0x80000001u, "Not found."},
      {0x80000002u, "Method not allowed."},
      {0x80010001u, "Already installed."},
      {0x80010002u, "File not found."},
      {0x80010003u, "File invalid."},
      {0x80010004u, "Required plugin not installed."},
      {0x80020001u, "Uninstallable."},
      {0x80040001u, "Unstoppable."},
      {0x80050001u, "Download failed."},
      {0x80050002u, "Update file invalid."},
      {0x80050003u, "Download canceled."},
      {0x80050004u, "Announce file invalid."},
      {0x80060001u, "Signature file not found."},
      {0x80060002u, "Invalid signature."},
      {0x80070194u, "Invalid status code."},
      {0x80070000u, "Invalid status code."},
      {0x80030000u, "Undefined error."},
      {0x00000001u, "Undefined error."},
      {0x80050005u, "Undefined error."},
  };
  for (CodeCase const& c : cases)
    EXPECT_EQ(brioche::plgerror_string(static_cast<brioche::Plg_Error>(c.code)), c.message) << std::hex << c.code;
}

TEST(PlgError, SuccessAndUpdateOutcomesRaiseNothing) {
  for (std::uint32_t code : {0u, 0x50001u, 0x50002u, 0x7FFFFFFFu})
    EXPECT_NO_THROW(brioche::BridgeCheckPlgError(static_cast<brioche::Plg_Error>(code), "why")) << code;
}

struct FailureCase {
  std::uint32_t code;
  std::string reason;
  char const* answer;  // the detail with name and message, as the page gets it
};

TEST(PlgError, FailedCodeBecomesA500WithCodeReasonAndStatus) {
  FailureCase const cases[] = {
      {0x80000000u, "Install plugin.",
       R"({"code":2147483648,"message":"Failed.","name":"PlgError","reason":"Install plugin."})"},
      {0x80070194u, "Check application update.",
       R"({"code":2147942804,"message":"Invalid status code.","name":"PlgError","reason":"Check application update.","statusCode":404})"},
      {0x80030000u, "x", R"({"code":2147680256,"message":"Undefined error.","name":"PlgError","reason":"x"})"},
      {0x80050003u, "", R"({"code":2147811331,"message":"Download canceled.","name":"PlgError"})"},
  };
  for (FailureCase const& c : cases) {
    try {
      brioche::BridgeCheckPlgError(static_cast<brioche::Plg_Error>(c.code), c.reason);
      ADD_FAILURE() << "no error for " << std::hex << c.code;
    } catch (BridgeResultError const& e) {
      EXPECT_EQ(e.statusCode, BridgeStatusInternalError);
      int32_t status = 0;
      pocketjson::Value const answer = pocketjson::parse(bridgeAnswerText(e, &status), 0);
      EXPECT_EQ(status, 500);
      EXPECT_EQ(answer["error"].serialize(0), c.answer);
      EXPECT_TRUE(answer["value"].isNull());
    }
  }
}

}  // namespace
