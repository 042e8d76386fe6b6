// The request log of libpepper through the real logging library: one line per
// request, with the URI each kind of resource builds (aliases under their
// twin's path, refused requests with the identity they carried).
#include "pepper_logger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "request_log_test.h"

namespace {

using PepperRequestLog = pepper_test::RequestLogTest;

TEST_F(PepperRequestLog, EachRequestLeavesItsLineWithItsUri) {
  {
    // The shell lives in this inner block, so it is gone before the log is read below.
    pepper_test::ShellLibrary shell(freshPepper());
    ASSERT_TRUE(shell.ready()) << dlerror();
    shell.call("Monitors", "GET");
    // This resource and SelfCalibrationSchedule build the same URI, so the two calls are expected
    // to leave identical lines.
    shell.call("SelfCorrectionSchedule", "POST", pepper_test::kParams);
    shell.call("SelfCalibrationSchedule", "POST", pepper_test::kParams);
    // An empty serial leaves a double slash in the URI, which is refused with 400.
    shell.call("PanelType", "GET", R"({"product":"TW2740X","serial":""})");
    // This serial passes the URI check but the request ends in an MmError, whose line also carries
    // a code.
    shell.call("PanelType", "PUT", R"({"product":"TW2740X","serial":"71203009"})");
    // Sent in lower case, logged as DELETE.
    shell.call("Monitors", "delete");
    // Without parameters the logged URI is just the prefix.
    shell.call("FileSystemMfwFile", "PUT");
  }
  std::vector<std::string> const lines = logLines();
  std::string const schedule =
      "statusCode:405\tmethod:POST\turi:/pepper/Monitors/TW2740X/71203001/SelfCalibration/Schedule"
      "\terr:MethodError\tmsg:POST is not allowed.";
  // The whole vector is compared, so an extra, missing or reordered line fails as well.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "statusCode:200\tmethod:GET\turi:/pepper/Monitors\tmsg:Success",
                       schedule,
                       schedule,
                       "statusCode:400\tmethod:GET\turi:/pepper/Monitors/TW2740X//PanelType"
                       "\terr:BadRequestError\tmsg:URI is invalid.",
                       "statusCode:500\tmethod:PUT\turi:/pepper/Monitors/TW2740X/71203009/PanelType"
                       "\terr:MmError\tmsg:Failed.\tcode:0x80000000",
                       "statusCode:200\tmethod:DELETE\turi:/pepper/Monitors\tmsg:Success",
                       "statusCode:405\tmethod:PUT\turi:/pepper/\terr:MethodError\tmsg:PUT method is not allowed.",
                   }));
}

}  // namespace
