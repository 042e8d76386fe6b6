#include "api_server.h"

#include <sys/random.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>

#include "bridgehelper/bridge_helper.h"

namespace tw7::api {

namespace {

std::string compact(pocketjson::Value const& value) { return value.serialize(pocketjson::SerializeOption()); }

}  // namespace

void AnswerEvent::signal() {
    {
        std::lock_guard<std::mutex> hold(mutex_);
        signalled_ = true;
    }
    changed_.notify_all();
}

bool AnswerEvent::wait(int milliseconds) {
    std::unique_lock<std::mutex> hold(mutex_);
    return changed_.wait_for(hold, std::chrono::milliseconds(milliseconds), [this] { return signalled_; });
}

void PendingRequests::add(PendingRequest& entry) {
    std::lock_guard<std::mutex> hold(lock_);
    entries_.push_back(&entry);
    if (closed_) entry.event.signal();
}

void PendingRequests::remove(std::string const& ctxId) {
    std::lock_guard<std::mutex> hold(lock_);
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if ((*it)->ctxId == ctxId) {
            entries_.erase(it);
            return;
        }
    }
}

bool PendingRequests::answer(std::string const& ctxId, http::HttpResponse const& response) {
    std::lock_guard<std::mutex> hold(lock_);
    for (PendingRequest* entry : entries_) {
        if (entry->ctxId != ctxId) continue;
        entry->response = response;
        entry->event.signal();
        return true;
    }
    return false;
}

void PendingRequests::close() {
    std::lock_guard<std::mutex> hold(lock_);
    closed_ = true;
    for (PendingRequest* entry : entries_) entry->event.signal();
}

void PendingRequests::open() {
    std::lock_guard<std::mutex> hold(lock_);
    closed_ = false;
}

std::size_t PendingRequests::size() {
    std::lock_guard<std::mutex> hold(lock_);
    return entries_.size();
}

void ApiServerState::shutDown() {
    // No new connection first, then the waiting ones woken. Once the
    // starting calls have returned no accept loop adds a connection, so the
    // join below takes every one.
    http::stopServer(control);
    pending.close();
    startingCalls.waitUntilNone();
    http::shutDownServer(control);
}

ApiServerState& apiServerState() {
    static ApiServerState state;
    return state;
}

std::string nextContextId() {
    static std::atomic<std::uint64_t> counter{[] {
        std::uint64_t start = 0;
        if (getrandom(&start, sizeof start, 0) != static_cast<ssize_t>(sizeof start))
            start = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        return start;
    }()};
    char text[17];
    std::snprintf(text, sizeof text, "%016llX", static_cast<unsigned long long>(counter.fetch_add(1)));
    return text;
}

std::string const& reasonPhrase(std::int32_t status) {
    static std::map<std::int32_t, std::string> const phrases = {
        {100, "Continue"},
        {101, "Switching Protocols"},
        {200, "OK"},
        {201, "Created"},
        {202, "Accepted"},
        {203, "Non-Authoritative Information"},
        {204, "No Content"},
        {205, "Reset Content"},
        {206, "Partial Content"},
        {300, "Multiple Choices"},
        {301, "Moved Permanently"},
        {302, "Found"},
        {303, "See Other"},
        {304, "Not Modified"},
        {305, "Use Proxy"},
        {307, "Temporary Redirect"},
        {400, "Bad Request"},
        {401, "Unauthorized"},
        {402, "Payment Required"},
        {403, "Forbidden"},
        {404, "Not Found"},
        {405, "Method Not Allowed"},
        {406, "Not Acceptable"},
        {407, "Proxy Authentication Required"},
        {408, "Request Timeout"},
        {409, "Conflict"},
        {410, "Gone"},
        {411, "Length Required"},
        {412, "Precondition Failed"},
        {413, "Payload Too Large"},
        {414, "URI Too Long"},
        {415, "Unsupported Media Type"},
        {416, "Range Not Satisfiable"},
        {417, "Expectation Failed"},
        {426, "Upgrade Required"},
        {500, "Internal Server Error"},
        {501, "Not Implemented"},
        {502, "Bad Gateway"},
        {503, "Service Unavailable"},
        {504, "Gateway Timeout"},
        {505, "HTTP Version Not Supported"},
    };
    static std::string const none;
    auto it = phrases.find(status);
    return it == phrases.end() ? none : it->second;
}

std::string eventData(http::HttpRequest const& request, std::string const& ctxId) {
    pocketjson::Value data(pocketjson::Type::Object);
    data["body"] = request.bodyText();
    data["ctxId"] = ctxId;
    pocketjson::Value headers;
    for (auto const& [name, value] : request.headers) headers[name] = value;
    data["header"] = headers;
    data["method"] = http::methodText(request.method);
    pocketjson::Value query;
    for (auto const& [name, value] : request.query) query[name] = value;
    data["query"] = query;
    data["url"] = request.path;
    return compact(data);
}

void addStandardHeaders(http::HttpResponse& response) {
    response.setHeader("Date", http::httpDate(std::time(nullptr)));
    response.setHeader("Connection", "close");
    response.setHeader("Content-Type", "application/json; charset=UTF-8");
    response.setHeader("Server", "Tintwise 7 API Server");
    response.setHeader("Cache-Control", "no-store; no-cache; must-revalidate");
    response.setHeader("Content-Length", std::to_string(response.body.size()));
}

bool readAllowRemoteAccess(pocketjson::Value const& value) {
    if (value.isBool()) return value.toBool();
    if (value.isInt()) return value.toInt64() != 0;
    if (value.isDouble()) {
        double const d = value.toDouble();
        return std::isnan(d) || d != 0.0;
    }
    if (value.isString()) return value.toString() == "true";
    return false;
}

http::HttpResponse ApiServerRouter::route(http::ClientInfo const&, http::HttpRequest const& request) const {
    PendingRequest entry;
    entry.ctxId = nextContextId();
    entry.response.status = 500;
    entry.response.reason = "Internal Server Error";
    table_.add(entry);
    dispatchEvent(kExecEvent, eventData(request, entry.ctxId));
    bool const answered = entry.event.wait(waitMs_);
    // Out of the table before the response is read: no answer writes it later.
    table_.remove(entry.ctxId);
    http::HttpResponse response;
    if (answered) {
        response = entry.response;
    } else {
        response.status = 500;
        response.reason = "Internal Server Error";
        pocketjson::Value message(pocketjson::Type::Object);
        message["message"] = "Processing timed out.";
        response.appendBody(compact(message));
    }
    addStandardHeaders(response);
    return response;
}

void ApiServerRouter::dispatchEvent(std::string const& type, std::string const& data) const {
    BridgeHelperDispatchEvent(type.c_str(), data.c_str());
}

}  // namespace tw7::api
