// Collects the agent's log lines (root logger) while it lives, at every
// level; the previous channel and level come back afterwards.
#pragma once

#include <Poco/AutoPtr.h>
#include <Poco/Channel.h>
#include <Poco/Message.h>

#include <mutex>
#include <string>
#include <vector>

namespace tw::netagent::testing {

class LogCatcher {
public:
  struct Line {
    Poco::Message::Priority priority;
    std::string text;
  };

  LogCatcher();
  ~LogCatcher();
  LogCatcher(LogCatcher const&) = delete;
  LogCatcher& operator=(LogCatcher const&) = delete;

  std::vector<Line> lines() const;
  std::vector<std::string> texts() const;
  // Lines whose text contains the needle.
  size_t count(std::string const& needle) const;
  bool has(std::string const& needle, Poco::Message::Priority priority) const;
  // Every line joined by line feeds.
  std::string all() const;
  void clear();

private:
  class Sink;
  Poco::AutoPtr<Sink> sink_;
  Poco::AutoPtr<Poco::Channel> previous_;
  int previousLevel_;
};

}  // namespace tw::netagent::testing
