#include "core_logger.h"

namespace tw7 {

void startCoreLogging() {
    CoreLogger& logger = CoreLogger::Instance();
    logger.bind();  // a handle released by a stop is taken afresh
    Path const folder = Path::logDirectory();
    // A folder that cannot be made is not reported: logging is best effort.
    if (!fs::is_directory(folder)) make_directory(folder);
    logger.setOutputDirectory(folder.string(), "tw7");
    std::string const& level = Config::shared().logLevel;
    if (!level.empty()) logger.setOutputLevel(logLevelNamed(level));
}

}  // namespace tw7
