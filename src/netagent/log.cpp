#include "netagent/log.h"

#include <Poco/AsyncChannel.h>
#include <Poco/ConsoleChannel.h>
#include <Poco/FileChannel.h>
#include <Poco/FormattingChannel.h>
#include <Poco/Logger.h>
#include <Poco/PatternFormatter.h>
#include <Poco/SplitterChannel.h>

#include <memory>

namespace tw::netagent {

namespace {

Poco::Channel::Ptr behindAsync(Poco::Channel::Ptr channel, bool asynchronous) {
  if (!asynchronous) return channel;
  Poco::AutoPtr<Poco::AsyncChannel> async(new Poco::AsyncChannel(channel, Poco::Thread::PRIO_NORMAL));
  return async;
}

}  // namespace

void SetupLogger(std::string const& path, bool asynchronous, bool console) {
  Poco::AutoPtr<Poco::SplitterChannel> splitter(new Poco::SplitterChannel);
  if (console) splitter->addChannel(behindAsync(new Poco::ConsoleChannel, asynchronous));
  if (!path.empty()) {
    Poco::AutoPtr<Poco::FileChannel> file(new Poco::FileChannel(path));
    file->setProperty("rotation", "10 M");
    file->setProperty("archive", "number");
    file->setProperty("purgeCount", "5");
    file->setProperty("times", "local");
    file->setProperty("compress", "false");
    splitter->addChannel(behindAsync(file, asynchronous));
  }
  Poco::AutoPtr<Poco::PatternFormatter> formatter(new Poco::PatternFormatter("%Y-%m-%d %H:%M:%S.%i%Z\t[%p]\t%t"));
  formatter->setProperty("times", "local");
  Poco::AutoPtr<Poco::FormattingChannel> formatting(new Poco::FormattingChannel(formatter, splitter));
  Poco::Logger& root = Poco::Logger::root();
  root.setChannel(formatting);
  root.setLevel(Poco::Message::PRIO_INFORMATION);
}

Poco::LogStream& GetLogStream() {
  thread_local std::unique_ptr<Poco::LogStream> stream;
  if (!stream) stream = std::make_unique<Poco::LogStream>(Poco::Logger::root(), Poco::Message::PRIO_INFORMATION);
  return *stream;
}

void SetLogLevel(std::string const& level) { Poco::Logger::root().setLevel(level); }

void ReleaseLogger() { Poco::Logger::root().setChannel(nullptr); }

}  // namespace tw::netagent
