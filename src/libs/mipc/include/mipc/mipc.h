// libmipc: named-pipe local servers and sockets, subprocesses, and a check
// that the parent process still runs. A pipe is a Unix domain stream socket
// whose file follows the rule of mipc/pipe_name.h.
//
// Conventions of every export below: plain C linkage; handles are opaque and
// owned by the caller until given back to their release export; a null
// handle gives 0, -1 or null (the subprocess exports other than create need a
// live handle). Booleans are 32-bit 1 or 0; nothing is raised and nothing is
// logged. Time-outs are milliseconds, negative meaning no limit. A server and
// each socket are used by one thread at a time. Accepted sockets belong to
// their server's list: release them before the server, or leave them to it.
// Without option bit 0 a server only hands out peers of its own user; a
// client only talks to a server of its own user (or of the system account).
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define MIPC_EXPORT __attribute__((visibility("default")))

typedef struct IPC_LocalServer IPC_LocalServer;
typedef struct IPC_LocalSocket IPC_LocalSocket;
typedef struct IPC_Subprocess IPC_Subprocess;

// Option bit of a server: every user of the machine may connect.
#define IPC_LOCAL_SERVER_WORLD_ACCESS 1u

// 0x01010001: version 1.1.0.1, one byte per part, major highest.
MIPC_EXPORT uint32_t IPC_LibraryVersion(void);

// A listening server, or null when it cannot listen (another server listens
// on the name, the name gives no socket file, ...).
MIPC_EXPORT IPC_LocalServer* IPC_LocalServerCreateWithName(char const* name);
MIPC_EXPORT IPC_LocalServer* IPC_LocalServerCreateWithNameAndOptions(char const* name, uint32_t options);
// 1 when a client waits to be accepted; *timedOut (may be null) is 1 only
// for a real time-out, so a server that no longer listens gives 0 and 0.
MIPC_EXPORT int32_t IPC_LocalServerWaitForNewConnection(IPC_LocalServer* server, int32_t timeoutMs,
                                                        int32_t* timedOut);
// The waiting client's socket (waits for one first); null when the server
// no longer listens. At most 32 connections (accepted and waiting) per
// server: the accept that reaches the limit stops the server listening.
MIPC_EXPORT IPC_LocalSocket* IPC_LocalServerAccept(IPC_LocalServer* server);
// Destroys the server and every accepted socket still in its list.
MIPC_EXPORT void IPC_LocalServerRelease(IPC_LocalServer* server);

// A new unconnected socket (never null).
MIPC_EXPORT IPC_LocalSocket* IPC_LocalSocketCreateWithName(char const* name);
// 0 when already connected, when no server listens or none has room; no waiting.
MIPC_EXPORT int32_t IPC_LocalSocketConnectToServer(IPC_LocalSocket* socket);
MIPC_EXPORT int32_t IPC_LocalSocketIsConnected(IPC_LocalSocket* socket);
// Move exactly `length` bytes, blocking; 0 on failure. A broken connection
// also closes the socket.
MIPC_EXPORT int32_t IPC_LocalSocketWrite(IPC_LocalSocket* socket, void const* data, uint32_t length);
MIPC_EXPORT int32_t IPC_LocalSocketRead(IPC_LocalSocket* socket, void* buffer, uint32_t length);
// 1 as soon as bytes wait; 0 with *timedOut 1 when the time ran out.
MIPC_EXPORT int32_t IPC_LocalSocketWaitForReadableState(IPC_LocalSocket* socket, int32_t timeoutMs,
                                                        int32_t* timedOut);
// Bytes waiting; -1 when unconnected or the peer has gone (the socket closes).
MIPC_EXPORT int32_t IPC_LocalSocketBytesAvailable(IPC_LocalSocket* socket);
// Closes the socket, takes it out of its server's list and destroys it.
MIPC_EXPORT void IPC_LocalSocketRelease(IPC_LocalSocket* socket);

// Starts `count` texts as program and arguments, each handed to the program
// as one argument, unchanged; the program is looked up on PATH when it has
// no "/". Null when count < 1 or the program cannot be started.
MIPC_EXPORT IPC_Subprocess* IPC_SubprocessCreate(int32_t count, ...);
MIPC_EXPORT int32_t IPC_SubprocessIsRunning(IPC_Subprocess* process);
// Ends the process at once (1 when it has ended already); the exit code is
// what the caller asks for, but a killed process reports the kill signal.
MIPC_EXPORT int32_t IPC_SubprocessKill(IPC_Subprocess* process, uint32_t exitCode);
// Waits up to waitMs for the process to end and kills it when it does not;
// 0 leaves it running. Then destroys the handle.
MIPC_EXPORT void IPC_SubprocessRelease(IPC_Subprocess* process, int32_t waitMs);

// 1 while the process that started this one still runs.
MIPC_EXPORT int32_t IPC_ParentProcessIsRunning(void);

#ifdef __cplusplus
}
#endif
