/*
 * Puts a Sink in place of the root logger's channel and reads back what it gathered. The Sink
 * guards its lines with its own mutex, because log may run on other threads than the reader's. The
 * searching methods work on the copy that lines() returns, so logging is not held up while they
 * run.
 */
#include "netagent/testing/log_catcher.h"

#include <Poco/Logger.h>

namespace tw::netagent::testing {

class LogCatcher::Sink : public Poco::Channel {
public:
  void log(Poco::Message const& message) override {
    std::lock_guard lock(mutex);
    lines.push_back({message.getPriority(), message.getText()});
  }
  mutable std::mutex mutex;
  std::vector<Line> lines;
};

LogCatcher::LogCatcher() : sink_(new Sink) {
  Poco::Logger& root = Poco::Logger::root();
  previous_ = root.getChannel();
  previousLevel_ = root.getLevel();
  // The sink goes in before the level opens up to trace, so the added detail lands here and not in
  // the earlier channel.
  root.setChannel(sink_);
  root.setLevel(Poco::Message::PRIO_TRACE);
}

LogCatcher::~LogCatcher() {
  Poco::Logger& root = Poco::Logger::root();
  root.setChannel(previous_);
  root.setLevel(previousLevel_);
}

std::vector<LogCatcher::Line> LogCatcher::lines() const {
  std::lock_guard lock(sink_->mutex);
  return sink_->lines;
}

std::vector<std::string> LogCatcher::texts() const {
  std::vector<std::string> out;
  for (auto const& line : lines()) out.push_back(line.text);
  return out;
}

size_t LogCatcher::count(std::string const& needle) const {
  size_t n = 0;
  for (auto const& line : lines())
    if (line.text.find(needle) != std::string::npos) ++n;
  return n;
}

bool LogCatcher::has(std::string const& needle, Poco::Message::Priority priority) const {
  for (auto const& line : lines())
    if (line.priority == priority && line.text.find(needle) != std::string::npos) return true;
  return false;
}

std::string LogCatcher::all() const {
  std::string out;
  // The last line gets a line feed too; without lines the result is empty.
  for (auto const& line : lines()) out += line.text + "\n";
  return out;
}

void LogCatcher::clear() {
  std::lock_guard lock(sink_->mutex);
  sink_->lines.clear();
}

}  // namespace tw::netagent::testing
