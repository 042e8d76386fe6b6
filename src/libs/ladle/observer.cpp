// The application observer: plain NUL-ended texts from one connection at a
// time, each connection read once and closed.
#include <chrono>
#include <memory>
#include <string>

#include "ladle/ladle.h"
#include "runnable.h"
#include "wire.h"

namespace ladle {

// Accepts and serves on a single thread, so connections are handled strictly one after the other
// and the callback runs on that thread. The server handle is borrowed: LdlEndApplicationObserver
// releases it after the join.
class LocalServerRunnable final : public LdlRunnable {
public:
    LocalServerRunnable(IPC_LocalServer* server, LdlObserverCallback callback, void* userData)
        : server(server), callback(callback), userData(userData) {}
    void run() override;

private:
    void serve(IPC_LocalSocket* socket);

    IPC_LocalServer* const server;
    LdlObserverCallback const callback;
    void* const userData;
};

void LocalServerRunnable::run() {
    enterRunning();
    while (state() == kRunning) {
        // The wait ends after a second at the latest, so an idle observer soon looks at its state
        // again and notices a stop.
        if (!IPC_LocalServerWaitForNewConnection(server, 1000, nullptr)) continue;
        IPC_LocalSocket* socket = IPC_LocalServerAccept(server);
        if (socket) serve(socket);
    }
    enterStopped();
}

void LocalServerRunnable::serve(IPC_LocalSocket* socket) {
    // A peer that stays connected but silent is given up after about 21 x (1000 + 100) ms, or 23
    // seconds. The state is not looked at in here, so a stop takes effect only once the connection
    // is done.
    for (int attempt = 0; attempt < 21; ++attempt) {
        int32_t timedOut = 0;
        if (IPC_LocalSocketWaitForReadableState(socket, 1000, &timedOut)) {
            MessageReader reader;
            std::vector<std::string> texts = reader.read(socket);
            // A text cut off by the read is completed first rather than
            // delivered cut short (bounded by the same one-second waits).
            while (reader.hasPartial() && IPC_LocalSocketWaitForReadableState(socket, 1000, &timedOut))
                for (auto& t : reader.read(socket)) texts.push_back(std::move(t));
            if (callback)
                for (auto const& t : texts) callback(t.c_str(), userData);
            break;
        }
        if (!IPC_LocalSocketIsConnected(socket)) break;  // gone without a word
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    IPC_LocalSocketRelease(socket);
}

}  // namespace ladle

struct LdlApplicationObserver {
    std::string name;
    std::string key;
    uint32_t options = 0;
    IPC_LocalServer* server = nullptr;
    ladle::ThreadHolder holder;
    std::unique_ptr<ladle::LocalServerRunnable> body;
};

extern "C" {

LADLE_EXPORT LdlApplicationObserver* LdlBeginApplicationObserverWithOptions(char const* name, char const* key,
                                                                            int32_t options,
                                                                            LdlObserverCallback callback,
                                                                            void* userData) {
    // Name "app" and key "k" give "app_k_0", then "app_k_1" and so on up to "app_k_255"; the first
    // name that can be created is used.
    std::string const base = std::string(name ? name : "") + "_" + (key ? key : "") + "_";
    IPC_LocalServer* server = nullptr;
    for (int n = 0; n < 256 && !server; ++n)
        server = IPC_LocalServerCreateWithNameAndOptions((base + std::to_string(n)).c_str(),
                                                         static_cast<uint32_t>(options));
    if (!server) return nullptr;
    auto* observer = new LdlApplicationObserver;
    observer->name = name ? name : "";
    observer->key = key ? key : "";
    observer->options = static_cast<uint32_t>(options);
    observer->server = server;
    observer->body = std::make_unique<ladle::LocalServerRunnable>(server, callback, userData);
    observer->holder.start(observer->body.get());
    // The wait is for exactly kRunning. It cannot miss that state, because nobody else holds the
    // observer yet and so no stop can come first.
    observer->body->awaitState(ladle::kRunning, 10);
    return observer;
}

LADLE_EXPORT LdlApplicationObserver* LdlBeginApplicationObserver(char const* name, char const* key,
                                                                 LdlObserverCallback callback, void* userData) {
    return LdlBeginApplicationObserverWithOptions(name, key, 0, callback, userData);
}

LADLE_EXPORT void LdlEndApplicationObserver(LdlApplicationObserver* observer) {
    if (!observer) return;
    observer->body->requestStop();
    // The join has to come before the release and the delete, as the thread uses both the server
    // and the body. Leaving it to the holder's destructor would be too late: members are destroyed
    // in reverse order, body before holder. For the same reason this must not be called from the
    // callback, where the thread would join itself.
    observer->holder.join();
    IPC_LocalServerRelease(observer->server);
    delete observer;
}

}  // extern "C"
