// libladle: JSON tasks between processes over a named pipe of libmipc. An
// application server answers status, event registration, custom tasks and
// (refused) bridge calls, and pushes events to the clients that asked; a
// client connects, issues tasks and receives answers and events; an
// observer takes plain texts from whoever connects.
//
// Conventions of every export below: plain C linkage; handles are opaque and
// owned by the caller until given back to their release, disconnect or end
// export; a null handle gives 0 or does nothing. Booleans are 32-bit 1 or 0.
// Texts are NUL-terminated UTF-8; those a callback receives are valid during
// the call only. Data texts are JSON (a text that is not JSON counts as null).
// Callbacks run on the library's threads: one per server connection, client
// connection and observer. A task call that waits must not be made from a
// callback of the same connection (its answer could never come).
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define LADLE_EXPORT __attribute__((visibility("default")))

typedef struct LdlApplicationServer LdlApplicationServer;
typedef struct LdlCustomTaskResponse LdlCustomTaskResponse;
typedef struct LdlApplicationConnection LdlApplicationConnection;
typedef struct LdlApplicationObserver LdlApplicationObserver;

// ---- Application server ----
// Non-zero when the custom task was taken on; it answers through `response`
// (LdlServerResponseSendCustomTaskResult) before it returns. Called from
// several connection threads at once when several clients send tasks.
typedef int32_t (*LdlCustomTaskReceiveCallback)(char const* type, char const* data, LdlCustomTaskResponse* response,
                                                void* userData);

// Options: bit 0 lets every user of the machine connect.
LADLE_EXPORT LdlApplicationServer* LdlCreateApplicationServer(char const* channelName, int32_t options,
                                                              void* userData);
// Once per server: 0 when started before or the channel cannot be served.
LADLE_EXPORT int32_t LdlStartApplicationServer(LdlApplicationServer* server);
// Longest time the server's connections go on writing, after a stop, an
// answer or event under way or answers to requests already read. While the
// server runs a write waits as long as the client is there (a client that
// reads gets every message whole and in order); the stop bounds it so a
// client that does not read cannot hold the server. The same as a client's
// LDL_DISCONNECT_WRITE_LIMIT_MS: both ends give a peer the same time.
#define LDL_SERVER_STOP_WRITE_LIMIT_MS 1000
// Asks a started server to stop and returns at once. Writes still to go
// then get until LDL_SERVER_STOP_WRITE_LIMIT_MS after the call; what is left
// is dropped (a message cut short lacks its closing NUL, so it is no message).
LADLE_EXPORT int32_t LdlStopApplicationServer(LdlApplicationServer* server);
// Stops and joins a started server (1) and frees any server object. Returns
// at the latest about LDL_SERVER_STOP_WRITE_LIMIT_MS after the stop, plus the
// time of custom-task handlers running then.
LADLE_EXPORT int32_t LdlReleaseApplicationServer(LdlApplicationServer* server);
// 0 never started, 2 running or stopping, 1 stopped.
LADLE_EXPORT int32_t LdlGetApplicationServerStatus(LdlApplicationServer* server);
// Queues the event for every connection that registered its name; it goes
// out within about half a second. 1 when the server was started.
LADLE_EXPORT int32_t LdlDispatchApplicationServerEvent(LdlApplicationServer* server, char const* eventName,
                                                       char const* data);
LADLE_EXPORT void LdlSetApplicationServerCustomTaskReceiveCallback(LdlApplicationServer* server,
                                                                   LdlCustomTaskReceiveCallback callback);
// Only from inside the handler call that received `response`.
LADLE_EXPORT int32_t LdlServerResponseSendCustomTaskResult(LdlCustomTaskResponse* response, char const* result);

// ---- Application client ----
typedef void (*LdlServerStatusResultCallback)(int32_t status, void* userData);  // 2 running, 1 stopped, 0 other
typedef void (*LdlBridgeCrossResultCallback)(int32_t statusCode, char const* data, void* userData);
typedef void (*LdlCustomTaskCallback)(char const* type, char const* data, void* userData);
typedef void (*LdlEventCallback)(char const* eventName, char const* data, void* userData);
typedef void (*LdlDidDisconnectCallback)(void* userData);

// Process-wide options: key 0 the answer time-out in ms (default 30000; 0 or
// less waits without limit), key 1 do-not-wait (task calls return once the
// task is queued). They apply to tasks made afterwards.
LADLE_EXPORT void LdlSetOptionsInt(int32_t key, int32_t value);
LADLE_EXPORT int32_t LdlGetOptionsInt(int32_t key, int32_t* out);

// Null when no server listens on the channel (no waiting, no retry).
LADLE_EXPORT LdlApplicationConnection* LdlConnectApplication(char const* channelName, char const* clientName);
// Longest time LdlDisconnectApplication spends writing the requests still
// queued (do-not-wait tasks above all) to a server that does not take them.
#define LDL_DISCONNECT_WRITE_LIMIT_MS 1000
// Ends the connection. Requests queued before the call are written first, in
// order, for at most LDL_DISCONNECT_WRITE_LIMIT_MS after the call; what is
// left then is dropped (a request cut short lacks its closing NUL, so it is
// no message); no answer is waited for. So it returns at the latest about
// that long after the call, plus the time of a callback running then and of
// the did-disconnect callback, which has run when it returns. A connection
// whose pipe had broken writes nothing more.
LADLE_EXPORT void LdlDisconnectApplication(LdlApplicationConnection* connection);
LADLE_EXPORT void LdlSetApplicationDidDisconnectCallback(LdlApplicationConnection* connection,
                                                         LdlDidDisconnectCallback callback, void* userData);

// Task calls: 1 when the answer came and its callback returned (or, with
// do-not-wait, once queued); 0 on time-out or when the connection has ended.
LADLE_EXPORT int32_t LdlGetServerStatus(LdlApplicationConnection* connection, char const* target, int32_t timeoutMs,
                                        LdlServerStatusResultCallback callback, void* userData);
LADLE_EXPORT int32_t LdlBridgeCross(LdlApplicationConnection* connection, char const* target, char const* uri,
                                    char const* settings, char const* requestData,
                                    LdlBridgeCrossResultCallback callback, void* userData);
LADLE_EXPORT int32_t LdlRegisterEvent(LdlApplicationConnection* connection, char const* target,
                                      char const* eventName, LdlEventCallback callback, void* userData);
LADLE_EXPORT int32_t LdlUnregisterEvent(LdlApplicationConnection* connection, char const* target,
                                        char const* eventName);
LADLE_EXPORT int32_t LdlExecuteCustomTask(LdlApplicationConnection* connection, char const* target,
                                          char const* type, char const* data, LdlCustomTaskCallback callback,
                                          void* userData);

// ---- Application observer ----
typedef void (*LdlObserverCallback)(char const* text, void* userData);

// Listens on "<name>_<key>_<n>" for the first n from 0 to 255 that is free;
// null when none is. Each connection is read once and closed.
LADLE_EXPORT LdlApplicationObserver* LdlBeginApplicationObserver(char const* name, char const* key,
                                                                 LdlObserverCallback callback, void* userData);
LADLE_EXPORT LdlApplicationObserver* LdlBeginApplicationObserverWithOptions(char const* name, char const* key,
                                                                            int32_t options,
                                                                            LdlObserverCallback callback,
                                                                            void* userData);
// Not from inside the observer's callback.
LADLE_EXPORT void LdlEndApplicationObserver(LdlApplicationObserver* observer);

#ifdef __cplusplus
}
#endif
