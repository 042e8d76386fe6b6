// The local HTTP interface whose answers the page composes: every request
// becomes the page event "apiServer#exec" with a context identifier, and
// waits (up to a minute) for the page's answer under that identifier.
//
// The server listens on 127.0.0.1, or on every local address when the start
// asks for remote access. Context identifiers keep their form (16 upper-case
// hex digits) but come from a counter with a random start, never from an
// address.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <mutex>
#include <string>

#include "http/server.h"
#include "pocketjson/value.h"
#include "runtime/logger.h"

namespace tw7 {

TW7_LOGGER_CLASS(ApiServerLogger, "tw7ApiServer");

}  // namespace tw7

namespace tw7::api {

inline constexpr char kExecEvent[] = "apiServer#exec";
inline constexpr int kAnswerWaitMs = 60000;

// A manual-reset event.
class AnswerEvent {
public:
    void signal();
    // True when signalled within the wait.
    bool wait(int milliseconds);

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool signalled_ = false;
};

struct PendingRequest {
    std::string ctxId;
    AnswerEvent event;
    http::HttpResponse response;
};

// The requests that wait for the page. An entry is reachable only while its
// routing call waits; it is written only under the table's lock.
class PendingRequests {
public:
    void add(PendingRequest& entry);
    // Takes the first entry of the identifier out of the table.
    void remove(std::string const& ctxId);
    // Copies the response into the first entry of the identifier and
    // signals it; false when none waits.
    bool answer(std::string const& ctxId, http::HttpResponse const& response);
    // Wakes every waiting request with the response it holds (500 unless
    // answered), so that its connection ends; until open, a request added
    // is woken at once.
    void close();
    void open();
    std::size_t size();

private:
    std::mutex lock_;
    std::list<PendingRequest*> entries_;
    bool closed_ = false;
};

class ApiServerRouter : public http::IHttpRouter {
public:
    ApiServerRouter(PendingRequests& table, int const& waitMs) : table_(table), waitMs_(waitMs) {}
    ~ApiServerRouter() override = default;
    http::HttpResponse route(http::ClientInfo const& client, http::HttpRequest const& request) const override;
    virtual void dispatchEvent(std::string const& type, std::string const& data) const;

private:
    PendingRequests& table_;
    int const& waitMs_;
};

class ApiServerRouterFactory : public http::IHttpRouterFactory {
public:
    ApiServerRouterFactory(PendingRequests& table, int const& waitMs) : table_(table), waitMs_(waitMs) {}
    http::IHttpRouter* create() override { return new ApiServerRouter(table_, waitMs_); }

private:
    PendingRequests& table_;
    int const& waitMs_;
};

struct ApiServerState {
    // The logger is made first so that it outlives the state: a starting
    // call logs after its server stopped.
    ApiServerState() {
        ApiServerLogger::Instance();
        control.closeAfterFailedThread = true;
    }
    // The module's stop and its unload: the server stops, waiting requests
    // are answered, and the connection threads and the starting calls have
    // ended before the table and the module go.
    void shutDown();
    ~ApiServerState() { shutDown(); }
    http::HttpServerControl control;
    http::ServingCalls startingCalls;
    PendingRequests pending;
    int answerWaitMs = kAnswerWaitMs;  // tests shorten it
    ApiServerRouterFactory factory{pending, answerWaitMs};
};

ApiServerState& apiServerState();

// A fresh context identifier: 16 upper-case hexadecimal digits.
std::string nextContextId();

// RFC 7231's reason phrase of the code; empty for codes it does not list.
std::string const& reasonPhrase(std::int32_t status);

// The event data of a request (compact JSON).
std::string eventData(http::HttpRequest const& request, std::string const& ctxId);

// Date, Connection, Content-Type, Server, Cache-Control and Content-Length,
// replacing same-named headers in any letter case.
void addStandardHeaders(http::HttpResponse& response);

// "allowRemoteAccess" of a start request.
bool readAllowRemoteAccess(pocketjson::Value const& value);

}  // namespace tw7::api
