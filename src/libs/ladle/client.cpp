// The application client: tasks queued by any caller thread, one connection
// thread writing them one per round and handing answers and events to the
// callbacks.
#include <algorithm>
#include <atomic>
#include <functional>
#include <chrono>
#include <list>
#include <map>
#include <memory>
#include <string>

#include "ladle/ladle.h"
#include "runnable.h"
#include "wire.h"

using pocketjson::Value;

namespace ladle {

namespace {

struct LdlOptions {
    int32_t answerTimeoutMs = 30000;
    bool doNotWait = false;
};
LdlOptions& options() {
    static LdlOptions o;
    return o;
}
std::atomic<int32_t> taskCounter{0};

std::string text(char const* t) { return t ? t : ""; }

}  // namespace

class LdlTask {
public:
    LdlTask(std::string target, std::string clientName, int32_t timeoutMs)
        : number(taskCounter.fetch_add(1)),
          answerTimeoutMs(timeoutMs),
          doNotWait(options().doNotWait),
          target(std::move(target)),
          clientName(std::move(clientName)),
          created(std::chrono::steady_clock::now()) {}
    virtual ~LdlTask() = default;
    virtual char const* dataType() const = 0;
    virtual void receiveResponse(std::string const&) {}
    std::string requestMessage() const {
        Value request(pocketjson::Type::Object);
        request["id"] = number;
        request["type"] = "ladle";
        request["process"] = clientName;
        request["dataType"] = dataType();
        if (!target.empty()) request["target"] = target;
        Value message = this->message();
        if (!message.isNull()) request["message"] = message;
        return compact(request);
    }
    bool timedOut() const {
        return answerTimeoutMs > 0 && std::chrono::steady_clock::now() - created >
                                          std::chrono::milliseconds(answerTimeoutMs);
    }

    int32_t const number;
    int32_t const answerTimeoutMs;
    bool const doNotWait;
    std::string const target;
    std::string const clientName;
    std::chrono::steady_clock::time_point const created;
    bool answering = false;  // under the queue lock

protected:
    virtual Value message() const { return Value(); }
};

namespace {

class ServerStatusTask final : public LdlTask {
public:
    ServerStatusTask(std::string t, std::string c, int32_t timeoutMs, LdlServerStatusResultCallback cb, void* ud)
        : LdlTask(std::move(t), std::move(c), timeoutMs), callback(cb), userData(ud) {}
    char const* dataType() const override { return "server-status"; }
    void receiveResponse(std::string const& response) override {
        if (!callback) return;
        std::string const status = parseLenient(response)["status"].toString("");
        callback(status == "running" ? 2 : status == "stopped" ? 1 : 0, userData);
    }
    LdlServerStatusResultCallback callback;
    void* userData;
};

class BridgeCrossTask final : public LdlTask {
public:
    BridgeCrossTask(std::string t, std::string c, std::string uri, std::string settings, std::string data,
                    LdlBridgeCrossResultCallback cb, void* ud)
        : LdlTask(std::move(t), std::move(c), options().answerTimeoutMs),
          uri(std::move(uri)), settings(std::move(settings)), requestData(std::move(data)), callback(cb), userData(ud) {}
    char const* dataType() const override { return "bridge-cross"; }
    Value message() const override {
        Value m(pocketjson::Type::Object);
        m["uri"] = uri;
        m["settings"] = parseLenient(settings);
        m["requestData"] = parseLenient(requestData);
        return m;
    }
    void receiveResponse(std::string const& response) override {
        if (!callback) return;
        Value const r = parseLenient(response);
        std::string const data = compact(r["data"]);
        callback(r["statuscode"].toInt(0), data.c_str(), userData);
    }
    std::string uri, settings, requestData;
    LdlBridgeCrossResultCallback callback;
    void* userData;
};

class EventTask final : public LdlTask {
public:
    EventTask(bool reg, std::string t, std::string c, std::string name)
        : LdlTask(std::move(t), std::move(c), options().answerTimeoutMs), registering(reg), eventName(std::move(name)) {}
    char const* dataType() const override { return registering ? "register-event" : "unregister-event"; }
    Value message() const override {
        Value m(pocketjson::Type::Object);
        m["type"] = eventName;
        return m;
    }
    bool registering;
    std::string eventName;
};

class CustomTask final : public LdlTask {
public:
    CustomTask(std::string t, std::string c, std::string type, std::string data, LdlCustomTaskCallback cb, void* ud)
        : LdlTask(std::move(t), std::move(c), options().answerTimeoutMs),
          customType(std::move(type)), data(std::move(data)), callback(cb), userData(ud) {}
    char const* dataType() const override { return "custom"; }
    Value message() const override {
        Value m(pocketjson::Type::Object);
        m["type"] = customType;
        m["data"] = parseLenient(data);
        return m;
    }
    void receiveResponse(std::string const& response) override {
        if (!callback) return;
        Value const r = parseLenient(response);
        std::string const type = r["type"].toString("");
        std::string const d = compact(r["data"]);
        callback(type.c_str(), d.c_str(), userData);
    }
    std::string customType, data;
    LdlCustomTaskCallback callback;
    void* userData;
};

}  // namespace

struct LdlTaskQueue {
    std::mutex lock;
    std::list<std::unique_ptr<LdlTask>> sendQueue;
    std::list<std::unique_ptr<LdlTask>> sent;

    // 1 queued, 2 sent and waiting, 3 timed out, 0 gone (answered or dropped).
    int status(int32_t number) {
        std::lock_guard<std::mutex> guard(lock);
        for (auto& t : sendQueue)
            if (t->number == number) return 1;
        for (auto& t : sent)
            if (t->number == number) return !t->answering && t->timedOut() ? 3 : 2;
        return 0;
    }
    void dropSent(int32_t number) {
        std::lock_guard<std::mutex> guard(lock);
        sent.remove_if([number](auto const& t) { return t->number == number && !t->answering; });
    }
};

struct EventEntry {
    LdlEventCallback callback;
    void* userData;
};

class LocalSocketRunnable final : public LdlRunnable {
public:
    LocalSocketRunnable(IPC_LocalSocket* socket, LdlTaskQueue& queue, std::mutex& eventsLock,
                        std::map<std::string, EventEntry>& events)
        : socket(socket), queue(queue), eventsLock(eventsLock), events(events) {}
    void run() override;
    // The owner's stop: what is still queued is written first, until `deadline`.
    void requestStopBy(std::chrono::steady_clock::time_point deadline) {
        bound.limitTo(deadline);
        requestStop();
    }
    void setDidDisconnect(LdlDidDisconnectCallback cb, void* ud) {
        std::lock_guard<std::mutex> guard(callbackLock);
        didDisconnect = cb;
        didDisconnectData = ud;
    }

private:
    enum class Wrote { Nothing, One, Failed };
    Wrote writeOldest();
    void handle(std::string const& text);

    IPC_LocalSocket* const socket;
    LdlTaskQueue& queue;
    std::mutex& eventsLock;
    std::map<std::string, EventEntry>& events;
    std::mutex callbackLock;
    LdlDidDisconnectCallback didDisconnect = nullptr;
    void* didDisconnectData = nullptr;
    WriteBound bound;
};

LocalSocketRunnable::Wrote LocalSocketRunnable::writeOldest() {
    LdlTask* next = nullptr;
    {
        std::lock_guard<std::mutex> guard(queue.lock);
        if (queue.sendQueue.empty()) return Wrote::Nothing;
        next = queue.sendQueue.front().get();
    }
    if (!writeMessage(socket, next->requestMessage(), bound)) return Wrote::Failed;
    std::lock_guard<std::mutex> guard(queue.lock);
    queue.sent.splice(queue.sent.end(), queue.sendQueue, queue.sendQueue.begin());
    return Wrote::One;
}

void LocalSocketRunnable::run() {
    enterRunning();
    MessageReader reader;
    bool broken = false;
    while (state() == kRunning) {
        if (!IPC_LocalSocketIsConnected(socket) || writeOldest() == Wrote::Failed) {
            broken = true;
            break;
        }
        int32_t timedOut = 0;
        if (!IPC_LocalSocketWaitForReadableState(socket, 100, &timedOut)) continue;
        for (std::string const& text : reader.read(socket)) handle(text);
    }
    // Stopped by the owner: what it queued before still goes out (a caller
    // told 1 for a do-not-wait task counts on that), bounded by the deadline.
    if (!broken)
        while (writeOldest() == Wrote::One) {
        }
    requestStop();
    enterStopped();
    std::lock_guard<std::mutex> guard(callbackLock);
    if (didDisconnect) didDisconnect(didDisconnectData);
}

void LocalSocketRunnable::handle(std::string const& text) {
    Value const message = openLocalMessage(text);
    if (message.isNull()) return;
    std::string const type = message["type"].toString("");
    if (type == "response") {
        int32_t const number = static_cast<int32_t>(message["id"].toUInt(0));
        LdlTask* task = nullptr;
        {
            std::lock_guard<std::mutex> guard(queue.lock);
            for (auto& t : queue.sent)
                if (t->number == number && !t->answering) {
                    task = t.get();
                    task->answering = true;  // stays listed, and cannot time out, until its callback returned
                    break;
                }
        }
        if (!task) return;
        task->receiveResponse(compact(message["response"]));
        std::lock_guard<std::mutex> guard(queue.lock);
        queue.sent.remove_if([task](auto const& t) { return t.get() == task; });
    } else if (type == "event") {
        Value const& event = message["event"];
        std::string const data = compact(event["data"]);
        std::string const name = event["type"].toString("");
        std::lock_guard<std::mutex> guard(eventsLock);
        auto it = events.find(name);
        if (it != events.end() && it->second.callback) it->second.callback(name.c_str(), data.c_str(), it->second.userData);
    }
}

}  // namespace ladle

struct LdlApplicationConnection {
    std::string channelName;
    std::string clientName;
    IPC_LocalSocket* socket = nullptr;
    ladle::ThreadHolder holder;
    ladle::LdlTaskQueue queue;
    std::mutex eventsLock;
    std::map<std::string, ladle::EventEntry> events;
    std::unique_ptr<ladle::LocalSocketRunnable> body;
};

namespace ladle {
namespace {

// Queues the task and, unless it was made not to wait, waits for its answer.
int32_t runTask(LdlApplicationConnection* c, std::unique_ptr<LdlTask> task,
                std::function<void()> const& afterQueued = {}) {
    int32_t const number = task->number;
    bool const doNotWait = task->doNotWait;
    {
        std::lock_guard<std::mutex> guard(c->queue.lock);
        c->queue.sendQueue.push_back(std::move(task));
    }
    if (afterQueued) afterQueued();
    if (doNotWait) return 1;
    int state = c->body->state();
    int status = c->queue.status(number);
    while (state == kRunning && (status == 1 || status == 2)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        state = c->body->state();
        status = c->queue.status(number);
    }
    if (status == 3) c->queue.dropSent(number);
    return state == kRunning && status == 0 ? 1 : 0;
}

}  // namespace
}  // namespace ladle

using ladle::text;

extern "C" {

LADLE_EXPORT void LdlSetOptionsInt(int32_t key, int32_t value) {
    if (key == 0) ladle::options().answerTimeoutMs = value;
    if (key == 1) ladle::options().doNotWait = value != 0;
}

LADLE_EXPORT int32_t LdlGetOptionsInt(int32_t key, int32_t* out) {
    if (!out) return 0;
    if (key == 0) *out = ladle::options().answerTimeoutMs;
    else if (key == 1) *out = ladle::options().doNotWait ? 1 : 0;
    else return 0;
    return 1;
}

LADLE_EXPORT LdlApplicationConnection* LdlConnectApplication(char const* channelName, char const* clientName) {
    IPC_LocalSocket* socket = IPC_LocalSocketCreateWithName(text(channelName).c_str());
    if (!IPC_LocalSocketConnectToServer(socket)) {
        IPC_LocalSocketRelease(socket);
        return nullptr;
    }
    auto* c = new LdlApplicationConnection;
    c->channelName = text(channelName);
    c->clientName = text(clientName);
    c->socket = socket;
    c->body = std::make_unique<ladle::LocalSocketRunnable>(socket, c->queue, c->eventsLock, c->events);
    c->holder.start(c->body.get());
    while (c->body->state() == ladle::kCreated) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return c;
}

LADLE_EXPORT void LdlDisconnectApplication(LdlApplicationConnection* c) {
    if (!c) return;
    c->body->requestStopBy(std::chrono::steady_clock::now() + std::chrono::milliseconds(LDL_DISCONNECT_WRITE_LIMIT_MS));
    c->holder.join();
    IPC_LocalSocketRelease(c->socket);
    delete c;
}

LADLE_EXPORT void LdlSetApplicationDidDisconnectCallback(LdlApplicationConnection* c, LdlDidDisconnectCallback callback,
                                                         void* userData) {
    if (c) c->body->setDidDisconnect(callback, userData);
}

LADLE_EXPORT int32_t LdlGetServerStatus(LdlApplicationConnection* c, char const* target, int32_t timeoutMs,
                                        LdlServerStatusResultCallback callback, void* userData) {
    if (!c) return 0;
    return ladle::runTask(c, std::make_unique<ladle::ServerStatusTask>(text(target), c->clientName, timeoutMs,
                                                                        callback, userData));
}

LADLE_EXPORT int32_t LdlBridgeCross(LdlApplicationConnection* c, char const* target, char const* uri,
                                    char const* settings, char const* requestData,
                                    LdlBridgeCrossResultCallback callback, void* userData) {
    if (!c) return 0;
    return ladle::runTask(c, std::make_unique<ladle::BridgeCrossTask>(text(target), c->clientName, text(uri),
                                                                       text(settings), text(requestData), callback,
                                                                       userData));
}

LADLE_EXPORT int32_t LdlRegisterEvent(LdlApplicationConnection* c, char const* target, char const* eventName,
                                      LdlEventCallback callback, void* userData) {
    if (!c) return 0;
    std::string const name = text(eventName);
    auto task = std::make_unique<ladle::EventTask>(true, text(target), c->clientName, name);
    {
        std::lock_guard<std::mutex> guard(c->eventsLock);
        c->events[name] = ladle::EventEntry{callback, userData};
    }
    return ladle::runTask(c, std::move(task));
}

LADLE_EXPORT int32_t LdlUnregisterEvent(LdlApplicationConnection* c, char const* target, char const* eventName) {
    if (!c) return 0;
    std::string const name = text(eventName);
    return ladle::runTask(c, std::make_unique<ladle::EventTask>(false, text(target), c->clientName, name), [&] {
        std::lock_guard<std::mutex> guard(c->eventsLock);
        c->events.erase(name);
    });
}

LADLE_EXPORT int32_t LdlExecuteCustomTask(LdlApplicationConnection* c, char const* target, char const* type,
                                          char const* data, LdlCustomTaskCallback callback, void* userData) {
    if (!c) return 0;
    return ladle::runTask(c, std::make_unique<ladle::CustomTask>(text(target), c->clientName, text(type), text(data),
                                                                  callback, userData));
}

}  // extern "C"
