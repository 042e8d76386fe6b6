// What libAddon and its proxy script helper program (tw_proxy_script_helper)
// say to each other over the helper's standard input and output, one request
// per run. Both sides refuse anything past the caps below.
//
// Request:  "<url bytes> <host bytes> <script bytes>\n" and then the three texts.
// Response: "<count>\n" and then count lines, one proxy text each. Nothing
//           at all when the script gave no answer. The helper exits with
//           kHelperAnswered after a response.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace plg::proxyscript {

inline constexpr char kHelperName[] = "tw_proxy_script_helper";

// Scripts and answers larger than this are refused; real ones are a few KiB.
inline constexpr size_t kMaxScriptBytes = 1 << 20;
inline constexpr size_t kMaxUrlBytes = 64 * 1024;  // the URL and its host each
inline constexpr size_t kMaxAnswerBytes = 64 * 1024;
// A response is the candidates of one answer, each shorter than the answer,
// and its count line.
inline constexpr size_t kMaxResponseBytes = kMaxAnswerBytes + 32;
inline constexpr size_t kMaxHeaderBytes = 64;

// The helper's exit codes.
inline constexpr int kHelperAnswered = 0;
inline constexpr int kHelperNoAnswer = 1;       // script failed, threw or gave no text
inline constexpr int kHelperBadRequest = 2;     // request malformed or over its caps
inline constexpr int kHelperHeapExhausted = 3;  // the script's heap reached its cap

inline std::string encodeRequest(const std::string& url, const std::string& host, const std::string& script) {
    return std::to_string(url.size()) + " " + std::to_string(host.size()) + " " + std::to_string(script.size()) +
           "\n" + url + host + script;
}

// A decimal text of at most eight digits, nothing else.
inline bool parseSize(const std::string& text, size_t& value) {
    if (text.empty() || text.size() > 8) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<size_t>(c - '0');
    }
    return true;
}

// The three sizes of a request's first line (without its "\n"), each within its cap.
inline bool parseRequestHeader(const std::string& line, size_t& url, size_t& host, size_t& script) {
    const size_t a = line.find(' ');
    const size_t b = a == std::string::npos ? a : line.find(' ', a + 1);
    if (b == std::string::npos) return false;
    return parseSize(line.substr(0, a), url) && parseSize(line.substr(a + 1, b - a - 1), host) &&
           parseSize(line.substr(b + 1), script) && url <= kMaxUrlBytes && host <= kMaxUrlBytes &&
           script <= kMaxScriptBytes;
}

// Proxy texts are put on lines of their own: none may hold a control character.
inline bool isProxyText(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    return true;
}

inline std::string encodeResponse(const std::vector<std::string>& proxies) {
    std::string out = std::to_string(proxies.size()) + "\n";
    for (const std::string& p : proxies) out += p + "\n";
    return out;
}

// False unless the text is one whole response: its count, then exactly that
// many proxy texts, each ending in "\n".
inline bool decodeResponse(const std::string& text, std::vector<std::string>& proxies) {
    proxies.clear();
    size_t end = text.find('\n');
    size_t count = 0;
    if (text.size() > kMaxResponseBytes || end == std::string::npos || !parseSize(text.substr(0, end), count))
        return false;
    std::vector<std::string> found;
    for (size_t start = end + 1; start < text.size(); start = end + 1) {
        end = text.find('\n', start);
        if (end == std::string::npos || found.size() == count) return false;
        found.push_back(text.substr(start, end - start));
        if (!isProxyText(found.back())) return false;
    }
    if (found.size() != count) return false;
    proxies = std::move(found);
    return true;
}

}  // namespace plg::proxyscript
