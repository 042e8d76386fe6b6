/*
 * Uses the logging library as a client does, through small classes derived from Logger. The tests
 * cover two clients on one default logger, a library that cannot be found, and a folder to search
 * first. The output folder and the search folder outlive the logger objects, so a test that sets
 * one clears it at its end.
 */
#include "inkprint/logger.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <twtest/twtest.h>

namespace {

using twtest::eventually;
using twtest::lines;
using twtest::read_file;
using twtest::TempDir;

// A library's logger, as each user derives one.
class PepperLogger : public inkprint::Logger {
public:
    PepperLogger() : Logger("Pepper") {}
    using Logger::functions;
};

class HoneyLogger : public inkprint::Logger {
public:
    HoneyLogger() : Logger("Honey") {}
};

class MissingLibraryLogger : public inkprint::Logger {
public:
    MissingLibraryLogger() : Logger("Nobody", "libinkprint_missing_x64.so") {}
};

TEST(LoggerClient, FindsTheLibraryBesideTheProgramAndSharesTheDefaultLogger) {
    TempDir dir;
    PepperLogger pepper;
    HoneyLogger honey;
    ASSERT_TRUE(pepper.loaded());
    ASSERT_NE(pepper.handle(), nullptr);
    // One handle for both, so the single set_output_dir below redirects honey's lines too.
    EXPECT_EQ(pepper.handle(), honey.handle());
    const auto& fn = pepper.functions();
    ASSERT_NE(fn.set_output_dir, nullptr);
    ASSERT_NE(fn.sync, nullptr);
    EXPECT_NE(fn.output_all_logs, nullptr);
    EXPECT_NE(fn.set_rotation_with_date, nullptr);

    fn.set_output_dir(pepper.handle(), dir.path().c_str(), "shared");
    pepper.log(INKPRINT_LEVEL_INFO, "from pepper");
    honey.logf(INKPRINT_LEVEL_WARN, "from %s", "honey");
    pepper.logf(INKPRINT_LEVEL_INFO, "%s", std::string(2000, 'z').c_str());
    // 32768 characters are too many for logf, which still logs a record but with an empty message,
    // so its line ends in msg: and nothing more.
    pepper.logf(INKPRINT_LEVEL_INFO, "%s", std::string(2 * 1024 * 16, 'y').c_str());  // does not fit: empty
    // The file is read only after sync, when all four records have to be in it.
    fn.sync(pepper.handle());
    const auto all = lines(read_file(dir / "shared-0.log"));
    ASSERT_EQ(all.size(), 4u);
    EXPECT_NE(all[0].find("_m:Pepper\tmsg:from pepper"), std::string::npos);
    EXPECT_NE(all[1].find("_l:warn \t_th:"), std::string::npos);
    EXPECT_NE(all[1].find("_m:Honey\tmsg:from honey"), std::string::npos);
    EXPECT_NE(all[2].find("msg:" + std::string(2000, 'z')), std::string::npos);
    EXPECT_EQ(all[3].substr(all[3].size() - 5), "\tmsg:");
    // The default logger is shared, so its file is closed here before dir removes the folder.
    fn.set_output_dir(pepper.handle(), "", nullptr);
}

TEST(LoggerClient, MissingLibraryMakesEveryCallANoOp) {
    MissingLibraryLogger logger;
    EXPECT_FALSE(logger.loaded());
    EXPECT_EQ(logger.handle(), nullptr);
    for (int i = 0; i < 1000; ++i) {
        logger.log(INKPRINT_LEVEL_ERROR, "nowhere");
        logger.logf(INKPRINT_LEVEL_ERROR, "nowhere %d", i);
    }
}

TEST(LoggerClient, SettableFolderIsSearchedFirst) {
    TempDir empty;
    inkprint::Logger::setLibraryFolder(empty.path());  // nothing there: falls back
    PepperLogger fallback;
    EXPECT_TRUE(fallback.loaded());
    // A static setting: left in place, it would also steer loggers made later in the process.
    inkprint::Logger::setLibraryFolder(std::string());
}

}  // namespace
