// The outcome of one resource request: a status code with web meaning, an
// error (name, message, detail object) and the answer value. Plain values,
// safe to use on any thread that owns them; handlers throw BridgeResultError.
#pragma once

#include <cstdint>
#include <string>

#include <pocketjson/pocketjson.h>

enum BridgeStatusCode : int32_t {
    BridgeStatusOK = 200,
    BridgeStatusBadRequest = 400,
    BridgeStatusNotFound = 404,
    BridgeStatusMethodNotAllowed = 405,
    BridgeStatusInternalError = 500,
};

class BridgeError {
public:
    BridgeError() = default;
    BridgeError(std::string name, std::string message);

    // True when there is neither name, message nor detail; a detail counts as
    // present only when it is a non-empty string, object or array.
    bool empty() const;

    std::string name;           // CamelCase word, e.g. "BadRequestError"
    std::string message;        // English sentence ending in a period
    pocketjson::Value value;    // detail members ("code", "reason", ...) or null
};

class BridgeResult {
public:
    BridgeResult() = default;
    BridgeResult(BridgeStatusCode statusCode, BridgeError error, pocketjson::Value value);

    BridgeStatusCode statusCode = BridgeStatusOK;
    BridgeError error;
    pocketjson::Value value;    // the answer value; null for errors
};

// Status 200, no error, the value (sharing its containers).
class BridgeResultOK : public BridgeResult {
public:
    explicit BridgeResultOK(pocketjson::Value const& value);
};

// The one type a handler throws; its value is always null.
class BridgeResultError : public BridgeResult {
public:
    BridgeResultError(BridgeStatusCode statusCode, BridgeError const& error);
    BridgeResultError(BridgeStatusCode statusCode, std::string const& name, std::string const& message);
    // For callers holding a plain number (404, 500 ...).
    BridgeResultError(int32_t statusCode, BridgeError const& error);
    BridgeResultError(int32_t statusCode, std::string const& name, std::string const& message);
};

// Throw 400 "BadRequestError" with the message when the condition is false.
void BridgeCheckRequestCondition(bool condition, std::string const& message);
// Throw 500 "InternalError" with the message when the condition is false.
void BridgeCheckError(bool condition, std::string const& message);
