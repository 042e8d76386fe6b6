// The agent log: line form, levels, release and rotation settings.
#include "netagent/log.h"

#include <gtest/gtest.h>

#include <Poco/Exception.h>
#include <Poco/Logger.h>

#include <Poco/FormattingChannel.h>
#include <Poco/SplitterChannel.h>

#include <atomic>
#include <filesystem>
#include <regex>
#include <thread>

#include "twtest/twtest.h"

namespace tw::netagent {
namespace {

// A file that cannot be opened gives an empty vector, so a missing log shows up as a failed size
// check in the caller.
std::vector<std::string> lines(std::string const& path) {
  std::vector<std::string> out;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

class AgentLog : public testing::Test {
 protected:
  // Runs even when an ASSERT ends a test early, and before `dir` is destroyed. The root logger is
  // process-wide, so the outputs would otherwise carry over into the next test.
  void TearDown() override { ReleaseLogger(); }
  twtest::TempDir dir;
  // Must stay declared after `dir`, which its initializer uses.
  std::string const path = dir / "agent.log";
};

TEST_F(AgentLog, LinesCarryTimePriorityAndText) {
  // Not asynchronous, so each line passes through the channels on this thread before the statement
  // ends.
  SetupLogger(path, false, false);
  GetLogStream().information() << "<Application> started" << std::endl;
  GetLogStream().debug() << "not at information level" << std::endl;
  GetLogStream().warning() << "a\nb" << std::endl;
  ReleaseLogger();
  auto const written = lines(path);
  // One information line plus two from the split warning; the debug line falls below the level
  // SetupLogger sets.
  ASSERT_EQ(written.size(), 3u);
  std::regex const form(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}(Z|[+-]\d\d:?\d\d)\t\[Information\]\t<Application> started)");
  EXPECT_TRUE(std::regex_match(written[0], form)) << written[0];
  EXPECT_NE(written[1].find("[Warning]\ta"), std::string::npos);  // a line feed starts a new message
  EXPECT_NE(written[2].find("[Warning]\tb"), std::string::npos);
}

TEST_F(AgentLog, LevelsByNameOrNumber) {
  SetupLogger(path, false, false);
  for (auto const& [text, level] : std::vector<std::pair<std::string, int>>{
           {"DEBUG", Poco::Message::PRIO_DEBUG}, {"Warning", Poco::Message::PRIO_WARNING}, {"8", 8},
           {"none", 0}, {"1", 1}}) {
    SetLogLevel(text);
    EXPECT_EQ(Poco::Logger::root().getLevel(), level) << text;
  }
  // Sets a known level first, so the last check shows that both rejected values left it alone. "9"
  // is one past the highest number.
  SetLogLevel("error");
  EXPECT_THROW(SetLogLevel("verbose"), Poco::InvalidArgumentException);
  EXPECT_THROW(SetLogLevel("9"), Poco::InvalidArgumentException);
  EXPECT_EQ(Poco::Logger::root().getLevel(), Poco::Message::PRIO_ERROR);
}

TEST_F(AgentLog, NothingIsWrittenAfterRelease) {
  SetupLogger(path, false, false);
  ReleaseLogger();
  GetLogStream().information() << "dropped" << std::endl;
  SetupLogger(path, false, false);
  GetLogStream().information() << "kept" << std::endl;
  ReleaseLogger();
  auto const written = lines(path);
  // Exactly one line: the dropped one was not kept back and written after the second set-up.
  ASSERT_EQ(written.size(), 1u);
  EXPECT_NE(written[0].find("kept"), std::string::npos);
}

// The agent's loop releases the log as it ends while a host thread may be
// writing its own line (the exit request): the line is written or dropped,
// and nothing it uses goes under it.
TEST_F(AgentLog, LinesWhileAnotherThreadSetsUpAndReleases) {
  SetupLogger(path, false, false);
  std::atomic<bool> done{false};
  std::thread writer([&] {
    for (int i = 0; i < 20000; ++i) GetLogStream().information() << "<Application> line " << i << std::endl;
    done = true;
  });
  // Each pass ends with a set-up, so the log has its file output again when the loop stops.
  while (!done) {
    ReleaseLogger();
    SetupLogger(path, false, false);
  }
  // Joined before the last line is written, so no writer line can follow it in the file. The
  // number of lines is left unchecked because it depends on timing.
  writer.join();
  GetLogStream().information() << "<Application> last" << std::endl;
  ReleaseLogger();
  auto const written = lines(path);
  ASSERT_FALSE(written.empty());
  EXPECT_NE(written.back().find("<Application> last"), std::string::npos);
}

TEST_F(AgentLog, FileRotatesAtTenMegabytes) {
  SetupLogger(path, false, false);
  std::string const line(1000, 'x');
  // With its prefix a line takes about 1,040 bytes, so the 10 M limit (10,485,760 bytes) is
  // reached after some 10,080 lines. The remaining 500 or so make roughly half a megabyte: one
  // rotation, hence ".0" but no ".1", and a current file under 1 MiB.
  for (int i = 0; i < 10600; ++i) GetLogStream().information() << line << std::endl;
  ReleaseLogger();
  EXPECT_TRUE(std::filesystem::exists(path + ".0"));
  EXPECT_FALSE(std::filesystem::exists(path + ".1"));
  EXPECT_LT(std::filesystem::file_size(path), 1u << 20);
}

TEST_F(AgentLog, ConsoleOnlyWithoutAPath) {
  SetupLogger("", false, true);
  auto* formatting = dynamic_cast<Poco::FormattingChannel*>(Poco::Logger::root().getChannel().get());
  ASSERT_NE(formatting, nullptr);
  auto* splitter = dynamic_cast<Poco::SplitterChannel*>(formatting->getChannel().get());
  ASSERT_NE(splitter, nullptr);
  // One output, the console. The chain is shared by all tests in the process, so this also fails
  // if SetupLogger stacks new outputs on old ones.
  EXPECT_EQ(splitter->count(), 1);
  EXPECT_EQ(Poco::Logger::root().getLevel(), Poco::Message::PRIO_INFORMATION);
}

}  // namespace
}  // namespace tw::netagent
