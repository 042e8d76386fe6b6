// The IPC_* exports: null checks, then the POSIX classes.
#include <cstdarg>
#include <string>
#include <vector>

#include "local_channel.h"

using mipc::LocalServerPosix;
using mipc::LocalSocketPosix;
using mipc::SubprocessPosix;

extern "C" {

MIPC_EXPORT uint32_t IPC_LibraryVersion(void) { return 0x01010001u; }

MIPC_EXPORT IPC_LocalServer* IPC_LocalServerCreateWithNameAndOptions(char const* name, uint32_t options) {
    auto* server = new LocalServerPosix(name ? name : "", options);
    // A server that cannot listen is destroyed here, so the caller gets either a listening server
    // or null and has nothing to release after a failure.
    if (!server->listen()) {
        delete server;
        return nullptr;
    }
    return server;
}

MIPC_EXPORT IPC_LocalServer* IPC_LocalServerCreateWithName(char const* name) {
    return IPC_LocalServerCreateWithNameAndOptions(name, 0);
}

MIPC_EXPORT int32_t IPC_LocalServerWaitForNewConnection(IPC_LocalServer* server, int32_t timeoutMs,
                                                        int32_t* timedOut) {
    // With a null server the call stops at the first test, so *timedOut is left as the caller set
    // it.
    return server && server->waitForNewConnection(timeoutMs, timedOut) ? 1 : 0;
}

MIPC_EXPORT IPC_LocalSocket* IPC_LocalServerAccept(IPC_LocalServer* server) {
    return server ? server->accept() : nullptr;
}

MIPC_EXPORT void IPC_LocalServerRelease(IPC_LocalServer* server) { delete server; }

MIPC_EXPORT IPC_LocalSocket* IPC_LocalSocketCreateWithName(char const* name) {
    return new LocalSocketPosix(name ? name : "", nullptr);
}

MIPC_EXPORT int32_t IPC_LocalSocketConnectToServer(IPC_LocalSocket* socket) {
    return socket && socket->connectToServer() ? 1 : 0;
}

MIPC_EXPORT int32_t IPC_LocalSocketIsConnected(IPC_LocalSocket* socket) {
    return socket && socket->isConnected() ? 1 : 0;
}

MIPC_EXPORT int32_t IPC_LocalSocketWrite(IPC_LocalSocket* socket, void const* data, uint32_t length) {
    // A null pointer is accepted only together with length 0; the request then still goes to the
    // socket, which decides the result.
    return socket && (length == 0 || data) && socket->write(data, length) ? 1 : 0;
}

MIPC_EXPORT int32_t IPC_LocalSocketRead(IPC_LocalSocket* socket, void* buffer, uint32_t length) {
    return socket && (length == 0 || buffer) && socket->read(buffer, length) ? 1 : 0;
}

MIPC_EXPORT int32_t IPC_LocalSocketWaitForReadableState(IPC_LocalSocket* socket, int32_t timeoutMs,
                                                        int32_t* timedOut) {
    return socket && socket->waitForReadableState(timeoutMs, timedOut) ? 1 : 0;
}

MIPC_EXPORT int32_t IPC_LocalSocketBytesAvailable(IPC_LocalSocket* socket) {
    // -1 keeps a missing socket apart from a connected one with 0 bytes waiting.
    return socket ? socket->bytesAvailable() : -1;
}

MIPC_EXPORT void IPC_LocalSocketRelease(IPC_LocalSocket* socket) {
    if (!socket) return;
    socket->close();
    // An accepted socket is also in its server's list. It must leave the list before it is
    // deleted, or the server would later destroy it a second time. A null server means there is no
    // list to leave.
    if (IPC_LocalServer* server = socket->server) {
        for (auto it = server->sockets.begin(); it != server->sockets.end(); ++it)
            if (*it == socket) {
                server->sockets.erase(it);
                // Erasing may invalidate the iterator, so the loop must not advance it.
                break;
            }
    }
    delete socket;
}

// The count is the only thing that tells how many texts follow: at least that many char const*
// arguments must be passed, or reading them is undefined.
MIPC_EXPORT IPC_Subprocess* IPC_SubprocessCreate(int32_t count, ...) {
    if (count < 1) return nullptr;
    std::vector<std::string> arguments;
    va_list texts;
    va_start(texts, count);
    for (int32_t i = 0; i < count; ++i) {
        char const* text = va_arg(texts, char const*);
        // A null text becomes an empty argument, so those after it keep their positions.
        arguments.emplace_back(text ? text : "");
    }
    va_end(texts);
    auto* process = new SubprocessPosix(std::move(arguments));
    // On failure the object is deleted here, so a non-null result means a started process that the
    // caller must release.
    if (!process->start()) {
        delete process;
        return nullptr;
    }
    return process;
}

MIPC_EXPORT int32_t IPC_SubprocessIsRunning(IPC_Subprocess* process) { return process->isRunning() ? 1 : 0; }

MIPC_EXPORT int32_t IPC_SubprocessKill(IPC_Subprocess* process, uint32_t exitCode) {
    return process->kill(exitCode) ? 1 : 0;
}

MIPC_EXPORT void IPC_SubprocessRelease(IPC_Subprocess* process, int32_t waitMs) {
    // Any waiting or killing is done by close(), while the object still exists; the handle is gone
    // afterwards even if the process was left running.
    process->close(waitMs);
    delete process;
}

MIPC_EXPORT int32_t IPC_ParentProcessIsRunning(void) { return mipc::parentProcessIsRunning() ? 1 : 0; }

}  // extern "C"
