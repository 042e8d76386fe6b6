// What crosses an application channel: texts each ended by one NUL byte,
// compact JSON, and everything a server sends wrapped as
// {"type":"localMessage","message":payload}. Shared by server, client and
// observer; stateless apart from a reader's unfinished message.
#pragma once

#include <pocketjson/pocketjson.h>

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "mipc/mipc.h"

namespace ladle {

enum class TaskKind { Invalid, ServerStatus, RegisterEvent, UnregisterEvent, Custom, BridgeCross };

// Compact JSON text (no blanks, no line breaks, never a NUL).
std::string compact(pocketjson::Value const& value);
// Lenient reading of a caller's or peer's text: a trailing comma is taken,
// text after the first value ignored; not JSON gives null.
pocketjson::Value parseLenient(std::string const& text);

// How long a message write may wait on a peer that does not take the bytes:
// as long as the peer is there, until the owner's stop gives a deadline.
// Safe to set from any thread while a write runs.
class WriteBound {
public:
    using Clock = std::chrono::steady_clock;
    // The first deadline holds: a second stop does not extend it.
    void limitTo(Clock::time_point deadline) {
        Clock::rep none = 0;
        deadline_.compare_exchange_strong(none, deadline.time_since_epoch().count());
    }
    bool limited() const { return deadline_.load() != 0; }
    Clock::time_point deadline() const { return Clock::time_point(Clock::duration(deadline_.load())); }

private:
    std::atomic<Clock::rep> deadline_{0};
};

// The text and one NUL, in order, within `bound`. False when the peer went or
// the deadline came first (a text cut short lacks its NUL, so it is no message).
bool writeMessage(IPC_LocalSocket* socket, std::string const& text, WriteBound const& bound);

// Cuts what a socket holds into messages. A message whose NUL has not come
// yet is kept back for the next read, so one split across reads arrives whole.
class MessageReader {
public:
    std::vector<std::string> read(IPC_LocalSocket* socket);
    bool hasPartial() const { return !partial_.empty(); }

private:
    std::string partial_;
};

// Envelope, debug log line "event:Send\tmsg:..." and write.
bool sendLocalMessage(IPC_LocalSocket* socket, pocketjson::Value const& payload, WriteBound const& bound);
// The payload of an envelope; null for anything else.
pocketjson::Value openLocalMessage(std::string const& text);

// A server's checks of one received text, with their log lines; the parsed
// request in *request when the kind is not Invalid.
TaskKind validateRequest(std::string const& text, pocketjson::Value* request);

// A text as the debug log may show it: JSON re-written compact (so no tab or
// line break can start a forged field or line) with the values of members
// named like secrets masked; anything else only by its length.
std::string loggableText(std::string const& text);

}  // namespace ladle
