// The application server: one thread accepting clients on the channel and
// one thread per connection answering its requests and sending its events.
#include <list>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "ladle/ladle.h"
#include "logger.h"
#include "runnable.h"
#include "wire.h"

using pocketjson::Value;

namespace ladle {
class ServerThread;
class SocketThread;
}  // namespace ladle

struct LdlApplicationServer {
    std::string channelName;
    uint32_t options = 0;
    void* userData = nullptr;
    IPC_LocalServer* localServer = nullptr;
    // Set by the start and kept after a stop; only LdlReleaseApplicationServer deletes it. Null
    // therefore means "never started".
    ladle::ServerThread* serverThread = nullptr;
    std::mutex handlerLock;
    LdlCustomTaskReceiveCallback handler = nullptr;
};

// Lives on the stack of SocketThread::handle for the length of one handler call and borrows that
// connection's socket and bound. A handler must not keep the pointer after it returns.
struct LdlCustomTaskResponse {
    IPC_LocalSocket* socket;
    ladle::WriteBound const* bound;
    uint32_t requestNumber;
    std::string customType;
};

namespace ladle {

// Owns the connections. They are joined and destroyed only on this object's own thread, while
// other threads may stop them or offer them events under connectionsLock.
class ServerThread final : public LdlRunnable {
public:
    ServerThread(LdlApplicationServer* server, IPC_LocalServer* local) : server(server), local(local) {}
    ~ServerThread() override {
        requestStop();
        // Joined here rather than by the holder's destructor, because the lists and locks declared
        // after the holder are destroyed before it and the thread still uses them.
        holder.join();
    }
    void run() override;
    // Called by a connection's own thread as it ends. A thread cannot join itself, so it only
    // leaves its address here for reap to pick up.
    void finished(SocketThread* connection) {
        std::lock_guard<std::mutex> guard(finishedLock);
        finishedList.push_back(connection);
    }
    // Each connection's writes under way get until one shared deadline.
    void stopConnections();
    // f runs with connectionsLock held, so it must not block for long or call anything that takes
    // this lock again.
    template <class F>
    void forEachConnection(F f) {
        std::lock_guard<std::mutex> guard(connectionsLock);
        for (auto& c : connections) f(*c);
    }

    LdlApplicationServer* const server;
    IPC_LocalServer* const local;
    ThreadHolder holder;

private:
    void reap();
    void destroy(std::unique_ptr<SocketThread>& connection);

    std::mutex connectionsLock;
    std::list<std::unique_ptr<SocketThread>> connections;
    // Separate from connectionsLock on purpose: destroy joins a connection while connectionsLock
    // is held, and that connection must still get through finished to end. With one lock for both,
    // the two would wait for each other.
    std::mutex finishedLock;
    std::list<SocketThread*> finishedList;
};

class SocketThread final : public LdlRunnable {
public:
    SocketThread(LdlApplicationServer* server, ServerThread* owner, IPC_LocalSocket* socket)
        : server(server), owner(owner), socket(socket) {}
    void run() override;
    // Queues the event when its name is registered here. Each connection
    // reads the data text itself: JSON values must not be shared across threads.
    void offer(std::string const& name, std::string const& data) {
        std::lock_guard<std::mutex> guard(eventsLock);
        if (names.count(name)) queue.emplace_back(name, parseLenient(data));
    }
    // Just a label for the log lines: the low 32 bits of the socket's address, so 0x7f0012345678
    // shows as 0x12345678.
    uint32_t number() const { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(socket)); }
    // The owner's stop: an answer or event being written may go on until `deadline`.
    void stopBy(WriteBound::Clock::time_point deadline) {
        bound.limitTo(deadline);
        requestStop();
    }

    LdlApplicationServer* const server;
    ServerThread* const owner;
    IPC_LocalSocket* const socket;
    ThreadHolder holder;

private:
    void sendEvents();
    void handle(TaskKind kind, Value const& request);
    bool answer(Value const& id, Value const* response);

    // Guards names and queue. The connection's thread changes the names and empties the queue;
    // dispatching threads look up names and append.
    std::mutex eventsLock;
    std::set<std::string> names;
    std::list<std::pair<std::string, Value>> queue;
    WriteBound bound;
};

void ServerThread::run() {
    log(kInfo, server->channelName + " starts ladle application server.");
    enterRunning();
    while (state() == kRunning) {
        reap();
        int32_t timedOut = 0;
        if (IPC_LocalServerWaitForNewConnection(local, 500, &timedOut)) {
            if (IPC_LocalSocket* socket = IPC_LocalServerAccept(local)) {
                auto connection = std::make_unique<SocketThread>(server, this, socket);
                // The new thread may end and report itself before it is in the list. That is
                // harmless, since reap runs on this same thread and so only after the push.
                std::lock_guard<std::mutex> guard(connectionsLock);
                connection->holder.start(connection.get());
                connections.push_back(std::move(connection));
            }
        } else if (!timedOut) {
            // Nothing listens, so the wait came back at once: look again
            // later instead of spinning, and still see a stop soon.
            for (int i = 0; i < 10 && state() == kRunning; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    reap();
    // Also catches a connection accepted after LdlStopApplicationServer made its own pass over the
    // list.
    stopConnections();  // one deadline for all, not one after the other
    {
        std::lock_guard<std::mutex> guard(connectionsLock);
        // Connections ending during these joins still add their address to finishedList. Nothing
        // reads it afterwards, as reap is not called again.
        for (auto& c : connections) destroy(c);
        connections.clear();
    }
    log(kInfo, server->channelName + " stops ladle application server.");
    enterStopped();
}

// Takes the whole finished list in one swap, so ending connections hardly wait for finishedLock. A
// reported thread may still be on its last lines; the join in destroy waits for them.
void ServerThread::reap() {
    std::list<SocketThread*> done;
    {
        std::lock_guard<std::mutex> guard(finishedLock);
        done.swap(finishedList);
    }
    std::lock_guard<std::mutex> guard(connectionsLock);
    for (SocketThread* finished : done)
        for (auto it = connections.begin(); it != connections.end(); ++it)
            if (it->get() == finished) {
                destroy(*it);
                connections.erase(it);
                // The erase has invalidated the iterator, so the search must end here.
                break;
            }
}

// Runs on the server thread, which alone uses the local server: the socket is
// released here so the client sees the end at once and the instance is free.
void ServerThread::destroy(std::unique_ptr<SocketThread>& connection) {
    connection->stopBy(WriteBound::Clock::now() + std::chrono::milliseconds(LDL_SERVER_STOP_WRITE_LIMIT_MS));
    // The thread uses the socket until it ends, so the join comes before the release. The caller
    // is left with an empty pointer to erase.
    connection->holder.join();
    IPC_LocalSocketRelease(connection->socket);
    connection.reset();
}

void ServerThread::stopConnections() {
    auto const deadline = WriteBound::Clock::now() + std::chrono::milliseconds(LDL_SERVER_STOP_WRITE_LIMIT_MS);
    std::lock_guard<std::mutex> guard(connectionsLock);
    for (auto& c : connections) c->stopBy(deadline);
}

void SocketThread::run() {
    logf(kInfo, "0x%08lx Connection thread start.", static_cast<unsigned long>(number()));
    // A stop that arrived before this point is kept: enterRunning leaves kStopping alone, the loop
    // is skipped, and the connection still reports itself finished.
    enterRunning();
    MessageReader reader;
    while (state() == kRunning) {
        if (!IPC_LocalSocketIsConnected(socket)) {
            requestStop();
            break;
        }
        sendEvents();
        int32_t timedOut = 0;
        // This wait also sets the pace for events: one queued while the client is silent goes out
        // after at most about 500 ms, on the next round.
        if (!IPC_LocalSocketWaitForReadableState(socket, 500, &timedOut)) continue;
        for (std::string const& text : reader.read(socket)) {
            Value request;
            TaskKind const kind = validateRequest(text, &request);
            // An invalid text is dropped without an answer and the connection goes on.
            if (kind != TaskKind::Invalid) handle(kind, request);
        }
    }
    // Reported before the state changes, yet the object stays valid for the lines below, because
    // destroy joins this thread before it frees anything.
    owner->finished(this);
    enterStopped();
    logf(kInfo, "0x%08lx Connection thread stopped.", static_cast<unsigned long>(number()));
}

// Written outside the events lock: a client that reads slowly must not hold
// up the dispatch, which takes that lock under the connections lock.
void SocketThread::sendEvents() {
    std::list<std::pair<std::string, Value>> due;
    {
        std::lock_guard<std::mutex> guard(eventsLock);
        due.swap(queue);
    }
    for (auto const& [name, data] : due) {
        Value message(pocketjson::Type::Object);
        message["type"] = "event";
        message["event"]["type"] = name;
        message["event"]["data"] = data;
        if (!sendLocalMessage(socket, message, bound)) {
            log(kError, "Failed to send event message.");
            requestStop();
            // The rest of the batch is dropped with the connection; it has already left the queue.
            break;
        }
    }
}

// Echoes the id as it was received, so the client can match the answer to its request. With a null
// response the "response" member is left out, which is how registrations are acknowledged.
bool SocketThread::answer(Value const& id, Value const* response) {
    Value message(pocketjson::Type::Object);
    message["id"] = id;
    message["type"] = "response";
    if (response) message["response"] = *response;
    return sendLocalMessage(socket, message, bound);
}

void SocketThread::handle(TaskKind kind, Value const& request) {
    Value const& id = request["id"];
    switch (kind) {
        case TaskKind::ServerStatus: {
            int const s = owner->state();
            Value response(pocketjson::Type::Object);
            // A server that is stopping still counts as running, as it does in
            // LdlGetApplicationServerStatus.
            response["status"] = (s == kRunning || s == kStopping) ? "running" : "stopped";
            if (!answer(id, &response)) {
                log(kError, "Failed to send server status message.");
                requestStop();
            }
            break;
        }
        case TaskKind::RegisterEvent:
        case TaskKind::UnregisterEvent: {
            std::string const name = request["message"]["type"].toString("");
            // An empty name changes nothing but is still answered like any other.
            if (!name.empty()) {
                std::lock_guard<std::mutex> guard(eventsLock);
                if (kind == TaskKind::RegisterEvent)
                    names.insert(name);
                else
                    names.erase(name);
            }
            if (!answer(id, nullptr)) {
                log(kError, kind == TaskKind::RegisterEvent ? "Failed to send register event message."
                                                            : "Failed to send unregister event message.");
                requestStop();
            }
            break;
        }
        case TaskKind::Custom: {
            LdlCustomTaskResponse response{socket, &bound, id.toUInt(0), request["message"]["type"].toString("")};
            LdlCustomTaskReceiveCallback handler;
            {
                // The handler is copied under the lock and called outside it, so it may itself set
                // a new callback without blocking. A replaced handler can therefore still be
                // running when the setter returns.
                std::lock_guard<std::mutex> guard(server->handlerLock);
                handler = server->handler;
            }
            std::string const data = compact(request["message"]["data"]);
            // Nothing is answered from here: the handler sends its result through
            // LdlServerResponseSendCustomTaskResult. A missing handler or a return of 0 ends the
            // whole connection, not just this request.
            if (!handler || handler(response.customType.c_str(), data.c_str(), &response, server->userData) == 0) {
                log(kError, "Failed to execute custom event.");
                requestStop();
            }
            break;
        }
        case TaskKind::BridgeCross: {
            // This server performs no bridge calls, for any peer.
            Value response(pocketjson::Type::Object);
            response["statuscode"] = 500;
            response["data"]["error"]["name"] = "NotImplementedError";
            response["data"]["error"]["message"] = "Bridge function is not implemented.";
            if (!answer(id, &response)) {
                log(kError, "Failed to send bridge cross message.");
                requestStop();
            }
            break;
        }
        case TaskKind::Invalid: break;
    }
}

}  // namespace ladle

using ladle::ServerThread;

extern "C" {

LADLE_EXPORT LdlApplicationServer* LdlCreateApplicationServer(char const* channelName, int32_t options,
                                                              void* userData) {
    auto* server = new LdlApplicationServer;
    server->channelName = channelName ? channelName : "";
    server->options = static_cast<uint32_t>(options);
    server->userData = userData;
    return server;
}

// Works once per server object: serverThread stays set after a stop, so a later start returns 0.
// It returns 1 only when the thread has reached kRunning.
LADLE_EXPORT int32_t LdlStartApplicationServer(LdlApplicationServer* server) {
    if (!server || server->serverThread) return 0;
    IPC_LocalServer* local = IPC_LocalServerCreateWithNameAndOptions(server->channelName.c_str(), server->options);
    if (!local) return 0;
    server->localServer = local;
    server->serverThread = new ServerThread(server, local);
    server->serverThread->holder.start(server->serverThread);
    server->serverThread->awaitState(ladle::kRunning, 100);
    return 1;
}

// Only asks for the stop and does not wait for it. The connections are told directly, so they need
// not wait until the server thread wakes from its 500 ms wait. Calling it again returns 1 as well.
LADLE_EXPORT int32_t LdlStopApplicationServer(LdlApplicationServer* server) {
    if (!server || !server->serverThread) return 0;
    server->serverThread->requestStop();
    server->serverThread->stopConnections();
    return 1;
}

// Waits for the thread to finish, then deletes it, which joins it, and only then releases the
// local server it was using. The object is freed in either case; 0 for a non-null server means it
// was never started.
LADLE_EXPORT int32_t LdlReleaseApplicationServer(LdlApplicationServer* server) {
    if (!server) return 0;
    int32_t result = 0;
    if (server->serverThread) {
        LdlStopApplicationServer(server);
        server->serverThread->awaitState(ladle::kStopped, 100);
        delete server->serverThread;
        IPC_LocalServerRelease(server->localServer);
        result = 1;
    }
    delete server;
    return result;
}

LADLE_EXPORT int32_t LdlGetApplicationServerStatus(LdlApplicationServer* server) {
    if (!server || !server->serverThread) return 0;
    int const s = server->serverThread->state();
    // 0 stands for never started, 1 for created or stopped, 2 for running or stopping.
    return (s == ladle::kRunning || s == ladle::kStopping) ? 2 : 1;
}

LADLE_EXPORT int32_t LdlDispatchApplicationServerEvent(LdlApplicationServer* server, char const* eventName,
                                                       char const* data) {
    if (!server || !server->serverThread) return 0;
    std::string const name = eventName ? eventName : "";
    std::string const text = data ? data : "";
    // Only queues the event; each connection's thread sends its own copy. The result is 1 even if
    // no client has registered the name.
    server->serverThread->forEachConnection([&](ladle::SocketThread& c) { c.offer(name, text); });
    return 1;
}

LADLE_EXPORT void LdlSetApplicationServerCustomTaskReceiveCallback(LdlApplicationServer* server,
                                                                   LdlCustomTaskReceiveCallback callback) {
    if (!server) return;
    std::lock_guard<std::mutex> guard(server->handlerLock);
    server->handler = callback;
}

// Writes straight to the socket on the calling thread, within the connection's write bound. The
// result text is parsed as JSON and embedded as a value, not sent as a quoted string.
LADLE_EXPORT int32_t LdlServerResponseSendCustomTaskResult(LdlCustomTaskResponse* response, char const* result) {
    if (!response) return 0;
    Value message(pocketjson::Type::Object);
    message["id"] = response->requestNumber;
    message["type"] = "response";
    message["response"]["type"] = response->customType;
    message["response"]["data"] = pocketjson::parse(result ? result : "", pocketjson::ParseOption(0));
    return ladle::sendLocalMessage(response->socket, message, *response->bound) ? 1 : 0;
}

}  // extern "C"
