#include "semolina_logger.h"

BRIOCHE_BRIDGE_LIBRARY(brioche::SemolinaLogger, "semolina")

namespace brioche {

void logEvent(std::string const& event, std::string const& message) {
  SemolinaLogger::Instance().log(kLogInfo, "event:" + event + "\tmsg:" + message);
}

}  // namespace brioche
