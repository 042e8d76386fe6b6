#include "bridge/bridge_template.h"

#include <cmath>

#include "bridgehelper/bridge_helper.h"

namespace {

// Fixed texts for when the answer itself cannot be built; kept literal so that
// storing them can fail in no new way.
constexpr char kUnknownAnswer[] =
    "{\"error\":{\"message\":\"Unknown error occurred.\",\"name\":\"UnknownError\"},\"value\":null}";
constexpr char kUnwritableMessage[] = "Answer cannot be written as JSON.";
constexpr char kUnwritableAnswer[] =
    "{\"error\":{\"message\":\"Answer cannot be written as JSON.\",\"name\":\"InternalError\"},"
    "\"value\":null}";

BridgeResult unknownError() {
    return BridgeResultError(BridgeStatusInternalError, "UnknownError", "Unknown error occurred.");
}

char const* orEmpty(char const* text) { return text ? text : ""; }

void parseInto(pocketjson::Value& value, char const* text) {
    // Invalid JSON is no error here: the handler sees what the parser left and
    // reports missing members itself.
    pocketjson::parse(value, std::string(text), pocketjson::ParseOption(0), nullptr);
}

constexpr char kCutShortMessage[] = "Request data ends inside an object or array.";

// Parses the data text as parseInto does; true when the parse stopped inside
// an object or array (cut short, or nested too deep). What the parser left
// then is a fragment, and a handler would take its missing members for
// absent ones. A complete value followed by other text is no fragment.
bool parseData(pocketjson::Value& value, std::string const& text) {
    if (pocketjson::parse(value, text, pocketjson::ParseOption(0), nullptr)) return false;
    if (!value.isObject() && !value.isArray()) return false;
    pocketjson::Value whole;
    constexpr uint32_t kIgnoreRest = 0x02;
    return !pocketjson::parse(whole, text, pocketjson::ParseOption(kIgnoreRest), nullptr);
}

// The serializer refuses NaN and infinities; find them before they reach it.
bool writable(pocketjson::Value const& value) {
    if (value.isDouble())
        return std::isfinite(value.toDouble(0.0));
    if (value.isObject()) {
        for (auto const& member : value.object())
            if (!writable(member.second))
                return false;
    } else if (value.isArray()) {
        for (auto const& element : value.array())
            if (!writable(element))
                return false;
    }
    return true;
}

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

}  // namespace

uint32_t BridgeTemplate::operator()(char const* settings, char const* params, char const* query,
                                    char const* data) {
    // Taken first, so a request that fails still has its identifier.
    uint32_t const id = BridgeHelperCreatePromiseID();
    BridgeResult result;
    try {
        result = execute(settings, params, query, data);
    } catch (BridgeResultError const& error) {  // thrown by a hook
        result = error;
    } catch (...) {
        result = unknownError();
    }
    int32_t status = BridgeStatusInternalError;
    std::string text;
    char const* answer = kUnknownAnswer;
    try {
        text = bridgeAnswerText(result, &status);
        answer = text.c_str();
    } catch (...) {
        status = BridgeStatusInternalError;
    }
    try {
        BridgeHelperSetResponse(id, status, answer);
    } catch (...) {
        // Nothing stored: collecting the identifier answers 500 all the same.
    }
    return id;
}

BridgeResult BridgeTemplate::execute(char const* settings, char const* params, char const* query,
                                     char const* data) {
    BridgeData request;
    request.rawData = orEmpty(data);
    parseInto(request.settings, orEmpty(settings));
    parseInto(request.params, orEmpty(params));
    parseInto(request.query, orEmpty(query));
    bool const cutShort = parseData(request.data, request.rawData);
    if (request.data.isNull() && !request.rawData.empty())
        request.data = request.rawData;  // not JSON (or "null"): hand it on as text

    BridgeMethod const method = getMethod(request.settings);
    onBeginBridge(request);

    BridgeResult result;
    try {
        if (cutShort)
            throw BridgeResultError(BridgeStatusBadRequest, "BadRequestError", kCutShortMessage);
        switch (method) {
        case BridgeMethod::Post: result = Post(request); break;
        case BridgeMethod::Put: result = Put(request); break;
        case BridgeMethod::Delete: result = Delete(request); break;
        case BridgeMethod::Get:
        default: result = Get(request); break;
        }
    } catch (BridgeResultError const& error) {
        result = error;
    } catch (...) {
        result = unknownError();
    }
    // Checked here, not when the answer is written, so the end hook (and the
    // request log) sees the status that is really answered.
    if (!writable(result.value) || !writable(result.error.value))
        result = BridgeResultError(BridgeStatusInternalError, "InternalError", kUnwritableMessage);

    onEndBridge(request, result);
    return result;
}

BridgeResult BridgeTemplate::Get(BridgeData const&) {
    throw BridgeResultError(BridgeStatusMethodNotAllowed, "MethodError", "GET method is not allowed.");
}

BridgeResult BridgeTemplate::Put(BridgeData const&) {
    throw BridgeResultError(BridgeStatusMethodNotAllowed, "MethodError", "PUT method is not allowed.");
}

BridgeResult BridgeTemplate::Post(BridgeData const&) {
    throw BridgeResultError(BridgeStatusMethodNotAllowed, "MethodError", "POST method is not allowed.");
}

BridgeResult BridgeTemplate::Delete(BridgeData const&) {
    throw BridgeResultError(BridgeStatusMethodNotAllowed, "MethodError",
                            "DELETE method is not allowed.");
}

BridgeMethod BridgeTemplate::getMethod(pocketjson::Value const& settings) {
    if (!settings.isObject() || !settings.hasKey("method"))
        return BridgeMethod::Get;
    std::string method = settings["method"].toString(std::string());
    for (char& c : method)
        c = asciiLower(c);
    if (method == "post")
        return BridgeMethod::Post;
    if (method == "put")
        return BridgeMethod::Put;
    if (method == "delete")
        return BridgeMethod::Delete;
    return BridgeMethod::Get;
}

std::string bridgeAnswerText(BridgeResult const& result, int32_t* statusCode) {
    pocketjson::Value answer(pocketjson::Type::Object);
    if (result.error.empty()) {
        answer["error"] = pocketjson::Value(pocketjson::Type::Null);
    } else {
        pocketjson::Value error = result.error.value;  // shared until changed
        error["name"] = result.error.name;
        error["message"] = result.error.message;
        answer["error"] = error;
    }
    answer["value"] = result.value;

    std::string failure;
    std::string text = answer.serialize(pocketjson::SerializeOption(0), &failure);
    if (!failure.empty()) {
        // A partial text would reach the page as garbage.
        *statusCode = BridgeStatusInternalError;
        return kUnwritableAnswer;
    }
    *statusCode = result.statusCode;
    return text;
}

uint32_t bridgeAnswerUnknownError() {
    uint32_t const id = BridgeHelperCreatePromiseID();
    try {
        BridgeHelperSetResponse(id, BridgeStatusInternalError, kUnknownAnswer);
    } catch (...) {
        // Nothing stored: collecting the identifier answers 500 all the same.
    }
    return id;
}
