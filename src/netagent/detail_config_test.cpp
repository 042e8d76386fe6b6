// Settings from defaults, detail_config.xml and arguments; the data folder.
#include "netagent/detail_config.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <Poco/Logger.h>

#include <filesystem>

#include "netagent/agent_files.h"
#include "netagent/log.h"
#include "twtest/twtest.h"

namespace tw::netagent {
namespace {

// Points the home and data folders into a temporary directory, so defaults and created folders
// stay out of the real ones. Configuration and logger are process-wide, hence the reset and the
// release after each test.
class Settings : public testing::Test {
 protected:
  void SetUp() override {
    env.set("TINTWISE_COMMON_APPDATA_DIR", dir.path());
    env.set("HOME", dir.path());
    env.set("XDG_DATA_HOME", dir / "data");
    config.reset();
  }
  void TearDown() override {
    config.reset();
    ReleaseLogger();
  }
  // Each call overwrites the same file, so a returned path is good only until the next call.
  std::string file(std::string const& text) {
    std::string const path = dir / "detail_config.xml";
    twtest::write_file(path, text);
    return path;
  }
  twtest::TempDir dir;
  twtest::ScopedEnv env;
  DetailConfig& config = DetailConfig::instance();
};

TEST_F(Settings, FileCases) {
  struct Case {
    char const* name;
    std::string xml;
    std::function<void(DetailConfig const&)> check;
  };
  std::vector<Case> const cases = {
      {"any root, empty elements",
       R"(<Anything Version="3"><LogFile/><ConnectTimeout></ConnectTimeout><LogLevel>debug</LogLevel></Anything>)",
       [](DetailConfig const& c) {
         EXPECT_TRUE(c.Version.present);
         EXPECT_EQ(c.Version.value, 3u);
         // An empty text element counts as given, while the empty ConnectTimeout does not convert
         // and leaves 10.
         EXPECT_TRUE(c.LogFile.present);
         EXPECT_EQ(c.LogFile.value, "");
         EXPECT_EQ(c.ConnectTimeout.value, 10);
         EXPECT_EQ(c.LogLevel.value, "debug");
       }},
      {"booleans only true and TRUE",
       "<C><HttpsVerification>True</HttpsVerification><SendTimeout>-4</SendTimeout></C>",
       [](DetailConfig const& c) {
         // The file reader does not take "True" as true, and it stores a negative timeout
         // unchanged, since only fillDefaults() corrects it.
         EXPECT_FALSE(c.HttpsVerification.value);
         EXPECT_EQ(c.SendTimeout.value, -4);
       }},
      {"texts and numbers",
       "<C><ProxyFile>/p.xml</ProxyFile><CertificateFile>c.pem</CertificateFile><ReceiveTimeout>7</ReceiveTimeout>"
       "<HttpsVerification>TRUE</HttpsVerification><Unknown>1</Unknown></C>",
       [](DetailConfig const& c) {
         EXPECT_EQ(c.ProxyFile.value, "/p.xml");
         EXPECT_EQ(c.CertificateFile.value, "c.pem");
         EXPECT_EQ(c.ReceiveTimeout.value, 7);
         EXPECT_TRUE(c.HttpsVerification.value);
         // The root has no Version attribute, and the unknown element is passed over without an
         // error.
         EXPECT_FALSE(c.Version.present);
       }},
      {"not XML keeps the defaults", "<C><LogFile>x</C",
       [](DetailConfig const& c) {
         // Parsing fails as a whole before any element is read, so the LogFile text in the broken
         // file is not taken.
         EXPECT_FALSE(c.LogFile.present);
         EXPECT_EQ(c.LogLevel.value, "information");
       }},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    // load() resets first, so nothing carries over from the case before, and it reports true for
    // broken XML too.
    EXPECT_TRUE(config.load(file(c.xml)));
    c.check(config);
  }
  EXPECT_TRUE(config.load(dir / "missing.xml"));
  EXPECT_EQ(config.ConnectTimeout.value, 10);
}

TEST_F(Settings, FailuresAreLoggedAtDebug) {
  SetupLogger(dir / "agent.log", false, false);
  // The failures are logged at debug level and would not appear at a higher one. load() resets the
  // LogLevel setting but does not touch the logger, so the level holds for both calls.
  SetLogLevel("debug");
  config.load(file("<C>"));
  config.load(dir / "missing.xml");
  ReleaseLogger();
  std::string const log = twtest::read_file(dir / "agent.log");
  EXPECT_NE(log.find("[Debug]\t<DetailConfig> Cannot parse xml string\n"), std::string::npos) << log;
  // For a missing file the logged message is its path. The / binds tighter than the +, so the path
  // is joined first.
  EXPECT_NE(log.find("<DetailConfig> " + dir / "missing.xml"), std::string::npos) << log;
}

TEST_F(Settings, ArgumentCases) {
  struct Case {
    std::vector<std::string> args;
    std::function<void(DetailConfig const&)> check;
  };
  std::vector<Case> const cases = {
      {{"prog", "-LogFile", "/l.log", "-SendTimeout"},
       [](DetailConfig const& c) {
         // The entry without a dash is skipped. The closing -SendTimeout has no value and keeps
         // 180, yet the pair before it is applied.
         EXPECT_EQ(c.LogFile.value, "/l.log");
         EXPECT_EQ(c.SendTimeout.value, 180);
       }},
      {{"-SendTimeout", "-5", "-HttpsVerification", "True", "-ConnectTimeout", " +12abc"},
       [](DetailConfig const& c) {
         // A value may begin with a dash. " +12abc" gives 12: the blank and sign are accepted and
         // reading stops at the first letter.
         EXPECT_EQ(c.SendTimeout.value, -5);
         EXPECT_TRUE(c.HttpsVerification.value);
         EXPECT_EQ(c.ConnectTimeout.value, 12);
       }},
      {{"-Nothing", "x", "ConfigFile", "skipped", "-ConfigFile", "a", "-ConfigFile", "-b"},
       [](DetailConfig const& c) { EXPECT_EQ(c.ConfigFile.value, "-b"); }},
      {{"-ReceiveTimeout", "none", "-"}, [](DetailConfig const& c) { EXPECT_EQ(c.ReceiveTimeout.value, 0); }},
  };
  for (Case const& c : cases) {
    // parseArguments() only overrides, so each case needs its own reset.
    config.reset();
    EXPECT_TRUE(config.parseArguments(c.args));
    c.check(config);
  }
}

TEST_F(Settings, LevelArgumentAppliesAtOnce) {
  SetupLogger("", false, false);
  config.parseArguments({"-LogLevel", "warning"});
  EXPECT_EQ(Poco::Logger::root().getLevel(), Poco::Message::PRIO_WARNING);
}

TEST_F(Settings, DefaultsUnderTheDataFolder) {
  std::string const folder = dir.path() + "/Mirelo/Tintwise NetAgent";
  // With false the folder is only named; with true it is also created, as the existence checks
  // around the calls show.
  EXPECT_EQ(GetAgentDataFolder(false), folder);
  EXPECT_FALSE(std::filesystem::exists(folder));
  EXPECT_EQ(GetAgentDataFolder(true), folder);
  EXPECT_TRUE(std::filesystem::is_directory(folder));

  // The empty element makes LogFile present with an empty value. fillDefaults() goes by the value
  // and not by the flag, so the default path is still filled in.
  config.load(file("<C><LogFile/></C>"));
  // Neither -5 nor 0 is positive, so they become 180 and 10 below.
  config.parseArguments({"-SendTimeout", "-5", "-ConnectTimeout", "0"});
  config.fillDefaults();
  EXPECT_EQ(config.ConnectionFile.value, folder + "/Connection.xml");
  EXPECT_EQ(config.ConfigFile.value, folder + "/config.xml");
  EXPECT_EQ(config.ProxyFile.value, folder + "/Proxy.xml");
  EXPECT_EQ(config.LogFile.value, folder + "/log/tw_netagent.log");
  EXPECT_TRUE(std::filesystem::is_directory(folder + "/log"));
  EXPECT_EQ(config.AdjustmentDataPath.value, folder + "/Adjustmentdata");
  EXPECT_TRUE(std::filesystem::is_directory(folder + "/Adjustmentdata"));
  // The path itself depends on the profile library, so only its being set is checked.
  EXPECT_TRUE(config.ProfileDirectory.present);
  EXPECT_EQ(config.SendTimeout.value, 180);
  EXPECT_EQ(config.ConnectTimeout.value, 10);
}

TEST(SharedFiles, ReadableByAllWritableByOwnerOnly) {
  twtest::TempDir dir;
  std::string const path = dir / "f";
  twtest::write_file(path, "x");
  ::chmod(path.c_str(), 0622);
  // Starting from 0622, the call must add read permission for group and others and take away their
  // write permission, giving 0644.
  ASSERT_TRUE(GrantEveryoneAccess(path));
  struct stat st {};
  ::stat(path.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  EXPECT_FALSE(GrantEveryoneAccess(dir / "missing"));
}

}  // namespace
}  // namespace tw::netagent
