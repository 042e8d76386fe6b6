#include "wire.h"

#include <algorithm>
#include <cctype>

#include "local_channel.h"
#include "logger.h"

namespace ladle {

namespace {

// A peer that never sends a NUL cannot make the reader hold more than this.
constexpr size_t kMaxMessageBytes = 64u << 20;

bool secretName(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    static char const* const words[] = {"password", "passwd", "secret", "token", "credential", "authorization",
                                        "apikey", "api_key", "privatekey", "private_key", "cookie"};
    for (char const* word : words)
        if (name.find(word) != std::string::npos) return true;
    return false;
}

pocketjson::Value masked(pocketjson::Value const& value) {
    if (value.isObject()) {
        pocketjson::Value out(pocketjson::Type::Object);
        for (auto const& [name, member] : value.object())
            out.insert(name, secretName(name) ? pocketjson::Value("***") : masked(member));
        return out;
    }
    if (value.isArray()) {
        pocketjson::Value out(pocketjson::Type::Array);
        for (auto const& element : value.array()) out.push_back(masked(element));
        return out;
    }
    return value;
}

}  // namespace

std::string compact(pocketjson::Value const& value) { return value.serialize(pocketjson::SerializeOption(0)); }

pocketjson::Value parseLenient(std::string const& text) { return pocketjson::parse(text, pocketjson::ParseOption(3)); }

bool writeMessage(IPC_LocalSocket* socket, std::string const& text, WriteBound const& bound) {
    std::string buffer = text;
    buffer.push_back('\0');
    size_t done = 0;
    while (done < buffer.size()) {
        // Short slices, so a deadline set while the peer holds us is seen soon.
        int32_t sliceMs = 100;
        if (bound.limited()) {
            auto const left =
                std::chrono::ceil<std::chrono::milliseconds>(bound.deadline() - WriteBound::Clock::now()).count();
            if (left <= 0) return false;
            sliceMs = static_cast<int32_t>(std::min<long long>(left, sliceMs));
        }
        uint32_t written = 0;
        bool const all = mipc::writeWithTimeout(socket, buffer.data() + done,
                                                static_cast<uint32_t>(buffer.size() - done), sliceMs, &written);
        done += written;
        if (!all && !IPC_LocalSocketIsConnected(socket)) return false;
    }
    return true;
}

std::vector<std::string> MessageReader::read(IPC_LocalSocket* socket) {
    std::vector<std::string> texts;
    int32_t const n = IPC_LocalSocketBytesAvailable(socket);
    if (n <= 0) return texts;
    std::string bytes(static_cast<size_t>(n), '\0');
    if (!IPC_LocalSocketRead(socket, bytes.data(), static_cast<uint32_t>(n))) return texts;
    size_t start = 0;
    for (size_t nul; (nul = bytes.find('\0', start)) != std::string::npos; start = nul + 1) {
        partial_.append(bytes, start, nul - start);
        if (!partial_.empty()) texts.push_back(std::move(partial_));
        partial_.clear();
    }
    partial_.append(bytes, start, std::string::npos);
    if (partial_.size() > kMaxMessageBytes) partial_.clear();
    return texts;
}

bool sendLocalMessage(IPC_LocalSocket* socket, pocketjson::Value const& payload, WriteBound const& bound) {
    pocketjson::Value envelope(pocketjson::Type::Object);
    envelope["type"] = "localMessage";
    envelope["message"] = payload;
    std::string const text = compact(envelope);
    if (logging()) log(kDebug, "event:Send\tmsg:" + loggableText(text));
    return writeMessage(socket, text, bound);
}

pocketjson::Value openLocalMessage(std::string const& text) {
    pocketjson::Value const value = parseLenient(text);
    if (value["type"].isString() && value["type"].toString() == "localMessage") return value["message"];
    return pocketjson::Value();
}

TaskKind validateRequest(std::string const& text, pocketjson::Value* request) {
    if (logging()) log(kDebug, "event:Receive\tmsg:" + loggableText(text));
    pocketjson::Value value = parseLenient(text);
    if (value.isNull()) {
        log(kWarn, "Request message is invalid.");
        return TaskKind::Invalid;
    }
    std::string const type = value["type"].toString("");
    if (type != "ladle") {
        log(kWarn, "Request message type(" + loggableText(pocketjson::Value(type).serialize(0)) + ") is invalid.");
        return TaskKind::Invalid;
    }
    std::string const dataType = value["dataType"].toString("");
    TaskKind kind = TaskKind::Invalid;
    if (dataType == "server-status") kind = TaskKind::ServerStatus;
    else if (dataType == "register-event") kind = TaskKind::RegisterEvent;
    else if (dataType == "unregister-event") kind = TaskKind::UnregisterEvent;
    else if (dataType == "custom") kind = TaskKind::Custom;
    else if (dataType == "bridge-cross") kind = TaskKind::BridgeCross;
    if (kind == TaskKind::Invalid) {
        log(kWarn, "Request message data type(" + loggableText(pocketjson::Value(dataType).serialize(0)) +
                       ") is unsupported.");
        return kind;
    }
    *request = std::move(value);
    return kind;
}

std::string loggableText(std::string const& text) {
    pocketjson::Value value;
    std::string error;
    if (!pocketjson::parse(value, text, pocketjson::ParseOption(0), &error) || !error.empty())
        return "(" + std::to_string(text.size()) + " bytes, not JSON)";
    if (value.isString()) {
        std::string const quoted = compact(value);  // escapes control characters
        return quoted.size() >= 2 ? quoted.substr(1, quoted.size() - 2) : quoted;
    }
    return compact(masked(value));
}

}  // namespace ladle
