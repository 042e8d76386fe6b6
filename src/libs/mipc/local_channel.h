// The classes behind the IPC_* handles: abstract bases with one POSIX
// subclass each (Unix domain stream sockets for pipes, spawned children for
// subprocesses). One thread at a time per object, as the caller arranges.
#pragma once

#include <sys/types.h>

#include <list>
#include <string>
#include <vector>

#include "mipc/mipc.h"

struct IPC_LocalServer {
    IPC_LocalServer(std::string name, uint32_t options) : name(std::move(name)), options(options) {}
    virtual ~IPC_LocalServer() = default;
    virtual bool listen() = 0;
    virtual void close() = 0;
    virtual bool waitForNewConnection(int32_t timeoutMs, int32_t* timedOut) = 0;
    virtual IPC_LocalSocket* accept() = 0;

    std::string const name;
    std::list<IPC_LocalSocket*> sockets;  // accepted and not yet released
    uint32_t const options;
};

struct IPC_LocalSocket {
    IPC_LocalSocket(std::string name, IPC_LocalServer* server) : name(std::move(name)), server(server) {}
    virtual ~IPC_LocalSocket() = default;
    virtual bool connectToServer() = 0;
    virtual void close() = 0;
    virtual bool read(void* buffer, uint32_t length) = 0;
    virtual bool write(void const* data, uint32_t length) = 0;
    virtual bool writeWithTimeout(void const* data, uint32_t length, int32_t timeoutMs, uint32_t* written) = 0;
    virtual bool waitForReadableState(int32_t timeoutMs, int32_t* timedOut) = 0;
    virtual int32_t bytesAvailable() = 0;
    virtual bool isConnected() = 0;

    std::string const name;
    IPC_LocalServer* server;  // the server that accepted it; null for a client's
};

struct IPC_Subprocess {
    explicit IPC_Subprocess(std::vector<std::string> arguments) : arguments(std::move(arguments)) {}
    virtual ~IPC_Subprocess() = default;
    virtual bool start() = 0;
    virtual bool isRunning() = 0;
    virtual bool kill(uint32_t exitCode) = 0;
    virtual bool close(int32_t waitMs) = 0;

    std::vector<std::string> const arguments;  // program first
};

namespace mipc {

// Connections one server holds at most, accepted and waiting together.
inline constexpr int kMaxInstances = 32;

class LocalServerPosix final : public IPC_LocalServer {
public:
    using IPC_LocalServer::IPC_LocalServer;
    ~LocalServerPosix() override { close(); }
    bool listen() override;
    void close() override;
    bool waitForNewConnection(int32_t timeoutMs, int32_t* timedOut) override;
    IPC_LocalSocket* accept() override;

private:
    bool bindSocket();
    void stopListening();
    size_t openConnections();
    bool listenAgainWhenRoom(int32_t timeoutMs, int32_t* timedOut);

    std::string path_;
    int listenFd_ = -1;
    int pendingFd_ = -1;  // a connection taken from the backlog, not yet handed out
    bool full_ = false;   // not listening while the connections fill the limit
    dev_t boundDev_ = 0;
    ino_t boundIno_ = 0;
};

class LocalSocketPosix final : public IPC_LocalSocket {
public:
    LocalSocketPosix(std::string name, IPC_LocalServer* server, int fd = -1)
        : IPC_LocalSocket(std::move(name), server), fd_(fd) {}
    ~LocalSocketPosix() override { close(); }
    bool connectToServer() override;
    void close() override;
    bool read(void* buffer, uint32_t length) override;
    bool write(void const* data, uint32_t length) override { return writeWithTimeout(data, length, -1, nullptr); }
    bool writeWithTimeout(void const* data, uint32_t length, int32_t timeoutMs, uint32_t* written) override;
    bool waitForReadableState(int32_t timeoutMs, int32_t* timedOut) override;
    int32_t bytesAvailable() override;
    bool isConnected() override { return fd_ >= 0; }

private:
    int fd_;
};

class SubprocessPosix final : public IPC_Subprocess {
public:
    using IPC_Subprocess::IPC_Subprocess;
    ~SubprocessPosix() override { close(0); }
    bool start() override;
    bool isRunning() override;
    bool kill(uint32_t exitCode) override;
    bool close(int32_t waitMs) override;

private:
    pid_t pid_ = -1;
    bool ended_ = false;
};

// As IPC_LocalSocketWrite, but gives up when the time runs out: true when all
// `length` bytes went; *written (may be null) is the count that went either
// way. A socket still connected after a false has only run out of time.
// Not an export of the library: libladle, built with this header, reaches it
// through the socket object's own method.
inline bool writeWithTimeout(IPC_LocalSocket* socket, void const* data, uint32_t length, int32_t timeoutMs,
                             uint32_t* written) {
    uint32_t done = 0;
    bool const ok = socket && (length == 0 || data) && socket->writeWithTimeout(data, length, timeoutMs, &done);
    if (written) *written = done;
    return ok;
}

// The uid of a connected socket's peer; false when it cannot be read.
bool peerUid(int fd, uid_t* uid);
bool parentProcessIsRunning();

}  // namespace mipc
