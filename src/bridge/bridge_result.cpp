/*
 * Builds the results that bridge handlers hand back, either returned or thrown. A
 * BridgeResultError carries status and error but a null value, and the two check functions throw
 * one when their condition is false. BridgeTemplate catches it and turns it into the answer, so a
 * handler can stop at any depth without passing errors up by hand.
 */
#include "bridge/bridge_result.h"

#include <utility>

BridgeError::BridgeError(std::string name, std::string message)
    : name(std::move(name)), message(std::move(message)) {}

bool BridgeError::empty() const {
    // Value::empty() is true for an empty string, object or array and for
    // every scalar, which is exactly "no detail".
    return name.empty() && message.empty() && value.empty();
}

BridgeResult::BridgeResult(BridgeStatusCode statusCode, BridgeError error, pocketjson::Value value)
    : statusCode(statusCode), error(std::move(error)), value(std::move(value)) {}

BridgeResultOK::BridgeResultOK(pocketjson::Value const& value)
    : BridgeResult(BridgeStatusOK, BridgeError(), value) {}

BridgeResultError::BridgeResultError(BridgeStatusCode statusCode, BridgeError const& error)
    : BridgeResult(statusCode, error, pocketjson::Value()) {}

BridgeResultError::BridgeResultError(BridgeStatusCode statusCode, std::string const& name,
                                     std::string const& message)
    : BridgeResult(statusCode, BridgeError(name, message), pocketjson::Value()) {}

// Takes the status as a plain number, so 404 gives the same result as BridgeStatusNotFound.
BridgeResultError::BridgeResultError(int32_t statusCode, BridgeError const& error)
    : BridgeResultError(static_cast<BridgeStatusCode>(statusCode), error) {}

BridgeResultError::BridgeResultError(int32_t statusCode, std::string const& name,
                                     std::string const& message)
    : BridgeResultError(static_cast<BridgeStatusCode>(statusCode), name, message) {}

// For faults of the caller: answers 400, while BridgeCheckError below answers 500.
void BridgeCheckRequestCondition(bool condition, std::string const& message) {
    if (!condition)
        throw BridgeResultError(BridgeStatusBadRequest, "BadRequestError", message);
}

void BridgeCheckError(bool condition, std::string const& message) {
    if (!condition)
        throw BridgeResultError(BridgeStatusInternalError, "InternalError", message);
}
