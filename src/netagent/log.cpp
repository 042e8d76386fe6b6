#include "netagent/log.h"

#include <Poco/AsyncChannel.h>
#include <Poco/ConsoleChannel.h>
#include <Poco/FileChannel.h>
#include <Poco/FormattingChannel.h>
#include <Poco/Logger.h>
#include <Poco/PatternFormatter.h>
#include <Poco/SplitterChannel.h>

#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace tw::netagent {

namespace {

// A thread's log stream. Nothing of this library runs when a thread ends (a
// thread-exit destructor would keep it mapped once closed): the owner holds
// `alive`, the C++ runtime unlocks it once the thread has ended, and a later
// thread takes the stream over. Slots of threads still running when the
// library goes stay allocated, since the runtime unlocks them later.
struct StreamSlot {
  std::mutex alive;
  std::condition_variable ended;  // the notification's partner; nobody waits on it
  std::unique_ptr<Poco::LogStream> stream;
  pid_t owner = 0;
  bool notified = false;  // false for the main thread, which ends with the process
  StreamSlot* next = nullptr;
};

struct StreamSlots {
  // The runtime sets its thread-exit notifications up on their first use
  // and takes them down at exit, in the reverse order of set-up. Set up
  // here, with the library, they outlast any exit handler registered later
  // (a host's, which ends the agent's threads); set up on an agent thread,
  // they would go before it and the thread's notification be lost.
  StreamSlots() {
    struct Primer {
      std::mutex mutex;
      std::condition_variable ended;
    };
    static Primer* const primer = new Primer;  // the notification may come after this library went
    std::unique_lock<std::mutex> held(primer->mutex, std::try_to_lock);
    if (held.owns_lock()) std::notify_all_at_thread_exit(primer->ended, std::move(held));
  }

  std::mutex lock;
  StreamSlot* head = nullptr;

  StreamSlot* claim() {
    StreamSlot* slot = nullptr;
    {
      std::lock_guard<std::mutex> guard(lock);
      for (StreamSlot* s = head; s && !slot; s = s->next)
        if (s->alive.try_lock()) slot = s;
      if (!slot) {
        slot = new StreamSlot;
        slot->alive.lock();
        slot->next = head;
        head = slot;
      }
      slot->owner = ::gettid();
      slot->notified = slot->owner != ::getpid();
    }
    if (slot->notified)
      std::notify_all_at_thread_exit(slot->ended, std::unique_lock<std::mutex>(slot->alive, std::adopt_lock));
    return slot;
  }

  // The library is going: every stream goes, and every slot no running
  // thread's end will still unlock.
  ~StreamSlots() {
    std::lock_guard<std::mutex> guard(lock);
    pid_t const self = ::gettid();
    for (StreamSlot* s = head; s;) {
      StreamSlot* const next = s->next;
      s->stream.reset();
      bool const mine = s->owner == self && !s->notified;
      if (mine || (s->owner != self && s->alive.try_lock())) {
        s->alive.unlock();
        delete s;
      }
      s = next;
    }
    head = nullptr;
    closed.store(true);
  }

  std::atomic<bool> closed{false};
};

StreamSlots g_streams;
thread_local StreamSlot* t_stream = nullptr;  // trivial: nothing to run at a thread's end

Poco::Channel::Ptr behindAsync(Poco::Channel::Ptr channel, bool asynchronous) {
  if (!asynchronous) return channel;
  Poco::AutoPtr<Poco::AsyncChannel> async(new Poco::AsyncChannel(channel, Poco::Thread::PRIO_NORMAL));
  return async;
}

// The root logger uses its channel without a lock, so a channel it has must
// outlive every line in flight on any thread: the chain below the root is
// made once and never replaced. Set-up and release change only the outputs
// of its splitter, which logs and changes them under its own lock. Never
// destroyed: lines may still come while the process ends.
struct Chain {
  Chain() {
    formatter = new Poco::PatternFormatter("%Y-%m-%d %H:%M:%S.%i%Z\t[%p]\t%t");
    formatter->setProperty("times", "local");
    outputs = new Poco::SplitterChannel;
    formatting = new Poco::FormattingChannel(formatter, outputs);
  }
  Poco::AutoPtr<Poco::PatternFormatter> formatter;
  Poco::AutoPtr<Poco::SplitterChannel> outputs;
  Poco::AutoPtr<Poco::FormattingChannel> formatting;
};

Chain& chain() {
  static Chain* const made = new Chain;
  return *made;
}

}  // namespace

void SetupLogger(std::string const& path, bool asynchronous, bool console) {
  Chain& c = chain();
  c.outputs->close();
  if (console) c.outputs->addChannel(behindAsync(new Poco::ConsoleChannel, asynchronous));
  if (!path.empty()) {
    Poco::AutoPtr<Poco::FileChannel> file(new Poco::FileChannel(path));
    file->setProperty("rotation", "10 M");
    file->setProperty("archive", "number");
    file->setProperty("purgeCount", "5");
    file->setProperty("times", "local");
    file->setProperty("compress", "false");
    c.outputs->addChannel(behindAsync(file, asynchronous));
  }
  Poco::Logger& root = Poco::Logger::root();
  if (root.getChannel().get() != c.formatting.get()) root.setChannel(c.formatting);
  root.setLevel(Poco::Message::PRIO_INFORMATION);
}

Poco::LogStream& GetLogStream() {
  if (g_streams.closed.load()) {
    // Only destructors that run after the slots' own, while the library goes.
    static Poco::LogStream* const late = new Poco::LogStream(Poco::Logger::root(), Poco::Message::PRIO_INFORMATION);
    return *late;
  }
  StreamSlot* slot = t_stream;
  if (!slot) t_stream = slot = g_streams.claim();
  if (!slot->stream)
    slot->stream = std::make_unique<Poco::LogStream>(Poco::Logger::root(), Poco::Message::PRIO_INFORMATION);
  return *slot->stream;
}

void SetLogLevel(std::string const& level) { Poco::Logger::root().setLevel(level); }

// The outputs go (the file is closed once no line is being written to it);
// the chain stays for the lines still under way.
void ReleaseLogger() { chain().outputs->close(); }

}  // namespace tw::netagent
