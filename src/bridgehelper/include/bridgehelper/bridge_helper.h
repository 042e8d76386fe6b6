// WebShellBridgeHelper: the one process-wide place where resource exports leave
// their answers for the caller, and where native code raises events for the
// page's host. Any thread may call any function below.
//
// Conventions of every function in this header:
// - Plain C linkage; only numbers and pointers cross the boundary.
// - Texts are NUL-terminated byte strings, UTF-8 (answers are normally JSON).
//   A null text counts as the empty text.
// - Answers: a resource export takes an identifier with
//   BridgeHelperCreatePromiseID, stores its answer with BridgeHelperSetResponse
//   and returns the identifier. The collector calls BridgeHelperGetResponse
//   twice: first with a null buffer and *length == 0, which sets *length to the
//   text's byte length + 1 and keeps the answer; then with a buffer of *length
//   bytes, which copies the text (cut to fit and always NUL-terminated when
//   *length > 0) and removes the answer. Both calls return the stored status;
//   an unknown identifier or a null length pointer returns 500 and changes
//   nothing. Identifiers start at 1 and wrap after 4294967295 to 0.
// - Events: one entry per user pointer; adding a known user pointer replaces its
//   function in place. Dispatch calls every entry in registration order on the
//   dispatching thread, with the texts unchanged. Dispatches are serialised; a
//   callback may dispatch, store or collect answers, and may also add or remove
//   callbacks: a removed entry is not called any more, an added one is called
//   from the next dispatch on.
// - A system lock failure surfaces as std::system_error; nothing else throws.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define TW_BRIDGEHELPER_API __attribute__((visibility("default")))

typedef void (*BridgeHelperEventCallback)(char const* type, char const* data, void* user);

TW_BRIDGEHELPER_API uint32_t BridgeHelperCreatePromiseID(void);
TW_BRIDGEHELPER_API void BridgeHelperSetResponse(uint32_t id, int32_t status, char const* text);
TW_BRIDGEHELPER_API int32_t BridgeHelperGetResponse(uint32_t id, char* buffer, size_t* length);

TW_BRIDGEHELPER_API void BridgeHelperAddEventCallback(BridgeHelperEventCallback callback, void* user);
TW_BRIDGEHELPER_API void BridgeHelperRemoveEventCallback(void* user);
TW_BRIDGEHELPER_API void BridgeHelperRemoveAllEventObserver(void);
TW_BRIDGEHELPER_API void BridgeHelperDispatchEvent(char const* type, char const* data);

#ifdef __cplusplus
}
#endif
