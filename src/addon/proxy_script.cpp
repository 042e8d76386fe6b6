#include "proxy_script.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include <curl/curl.h>
#include <duktape.h>

#include "proxy.h"

namespace plg {

namespace {

// Scripts and answers larger than this are refused; real ones are a few KiB.
constexpr size_t kMaxScriptBytes = 1 << 20;
constexpr size_t kMaxAnswerBytes = 64 * 1024;
constexpr long kFetchTimeoutMs = 10000;

// The helper functions that scripts expect, over dnsResolve and myIpAddress
// given by the host. Dates and times follow the local clock, or UTC when the
// last argument is "GMT".
const char* const kHelpers = R"JS(
function isPlainHostName(host) { return String(host).indexOf('.') < 0; }
function dnsDomainIs(host, domain) {
  host = String(host).toLowerCase(); domain = String(domain).toLowerCase();
  return host.length >= domain.length && host.substring(host.length - domain.length) === domain;
}
function localHostOrDomainIs(host, hostdom) {
  host = String(host).toLowerCase(); hostdom = String(hostdom).toLowerCase();
  if (host === hostdom) return true;
  return host.indexOf('.') < 0 && hostdom.indexOf(host + '.') === 0;
}
function isResolvable(host) { return dnsResolve(host) !== null; }
function dnsDomainLevels(host) { return String(host).split('.').length - 1; }
function __twAddress(text) {
  var m = /^(\d{1,3})\.(\d{1,3})\.(\d{1,3})\.(\d{1,3})$/.exec(String(text));
  if (!m) return null;
  var v = 0;
  for (var i = 1; i <= 4; i++) { var b = parseInt(m[i], 10); if (b > 255) return null; v = v * 256 + b; }
  return v;
}
function isInNet(host, pattern, mask) {
  var a = __twAddress(host);
  if (a === null) { var resolved = dnsResolve(host); if (resolved === null) return false; a = __twAddress(resolved); }
  var p = __twAddress(pattern), m = __twAddress(mask);
  if (a === null || p === null || m === null) return false;
  var same = true;
  for (var i = 0; i < 4; i++) {
    var unit = Math.pow(256, 3 - i);
    var mb = Math.floor(m / unit) % 256, ab = Math.floor(a / unit) % 256, pb = Math.floor(p / unit) % 256;
    if ((ab & mb) !== (pb & mb)) same = false;
  }
  return same;
}
function shExpMatch(text, pattern) {
  var re = String(pattern).replace(/[.+^${}()|[\]\\\/]/g, '\\$&').replace(/\*/g, '.*').replace(/\?/g, '.');
  return new RegExp('^' + re + '$').test(String(text));
}
var __twDays = { SUN: 0, MON: 1, TUE: 2, WED: 3, THU: 4, FRI: 5, SAT: 6 };
var __twMonths = { JAN: 0, FEB: 1, MAR: 2, APR: 3, MAY: 4, JUN: 5, JUL: 6, AUG: 7, SEP: 8, OCT: 9, NOV: 10, DEC: 11 };
function __twArgs(args) {
  var list = Array.prototype.slice.call(args);
  var gmt = list.length > 0 && String(list[list.length - 1]).toUpperCase() === 'GMT';
  if (gmt) list.pop();
  var d = new Date();
  var now = gmt ? { y: d.getUTCFullYear(), m: d.getUTCMonth(), d: d.getUTCDate(), wd: d.getUTCDay(),
                    s: d.getUTCHours() * 3600 + d.getUTCMinutes() * 60 + d.getUTCSeconds() }
                : { y: d.getFullYear(), m: d.getMonth(), d: d.getDate(), wd: d.getDay(),
                    s: d.getHours() * 3600 + d.getMinutes() * 60 + d.getSeconds() };
  return { list: list, now: now };
}
function __twWithin(lo, value, hi) { return lo <= hi ? (lo <= value && value <= hi) : (value >= lo || value <= hi); }
function weekdayRange() {
  var a = __twArgs(arguments), l = a.list;
  if (l.length < 1 || l.length > 2) return false;
  var first = __twDays[String(l[0]).toUpperCase()], last = __twDays[String(l[l.length - 1]).toUpperCase()];
  if (first === undefined || last === undefined) return false;
  return __twWithin(first, a.now.wd, last);
}
function __twDateField(v) {
  var month = __twMonths[String(v).toUpperCase()];
  if (month !== undefined) return { k: 'm', v: month };
  var n = parseInt(v, 10);
  if (isNaN(n) || n < 1) return null;
  return n > 31 ? { k: 'y', v: n } : { k: 'd', v: n };
}
function dateRange() {
  var a = __twArgs(arguments), l = a.list, now = a.now;
  if (l.length < 1 || l.length > 6 || (l.length > 1 && l.length % 2)) return false;
  var fields = [];
  for (var i = 0; i < l.length; i++) { var f = __twDateField(l[i]); if (f === null) return false; fields.push(f); }
  if (fields.length === 1) return now[fields[0].k] === fields[0].v;
  var half = fields.length / 2, kinds = {};
  for (var j = 0; j < half; j++) {
    if (fields[j].k !== fields[j + half].k || kinds[fields[j].k]) return false;
    kinds[fields[j].k] = true;
  }
  function value(part) {
    var x = { y: 0, m: 0, d: 0 };
    for (var k = 0; k < part.length; k++) x[part[k].k] = part[k].v;
    return x.y * 10000 + x.m * 100 + x.d;
  }
  var current = (kinds.y ? now.y : 0) * 10000 + (kinds.m ? now.m : 0) * 100 + (kinds.d ? now.d : 0);
  var lo = value(fields.slice(0, half)), hi = value(fields.slice(half));
  return kinds.y ? (lo <= current && current <= hi) : __twWithin(lo, current, hi);
}
function timeRange() {
  var a = __twArgs(arguments), l = a.list, n = [];
  for (var i = 0; i < l.length; i++) { var v = parseInt(l[i], 10); if (isNaN(v)) return false; n.push(v); }
  var s = a.now.s;
  if (n.length === 1) return Math.floor(s / 3600) === n[0];
  if (n.length === 2) return __twWithin(n[0] * 3600, s, n[1] * 3600);
  if (n.length === 4) return __twWithin(n[0] * 3600 + n[1] * 60, s, n[2] * 3600 + n[3] * 60);
  if (n.length === 6) return __twWithin(n[0] * 3600 + n[1] * 60 + n[2], s, n[3] * 3600 + n[4] * 60 + n[5]);
  return false;
}
function alert(message) {}
)JS";

std::string firstAddress(const char* host) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (!host || getaddrinfo(host, nullptr, &hints, &found) != 0) return std::string();
    std::string out;
    for (addrinfo* a = found; a && out.empty(); a = a->ai_next) {
        char text[INET_ADDRSTRLEN] = {};
        auto* in = reinterpret_cast<sockaddr_in*>(a->ai_addr);
        if (a->ai_family == AF_INET && inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) out = text;
    }
    freeaddrinfo(found);
    return out;
}

// The address that outgoing connections leave from: the one a datagram
// socket is given when it is pointed at a documentation address (nothing is
// sent), else the loopback address.
std::string ownAddress() {
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    std::string out;
    if (fd >= 0) {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(53);
        inet_pton(AF_INET, "198.51.100.1", &to.sin_addr);
        sockaddr_in own{};
        socklen_t len = sizeof own;
        char text[INET_ADDRSTRLEN] = {};
        if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0 &&
            getsockname(fd, reinterpret_cast<sockaddr*>(&own), &len) == 0 && own.sin_addr.s_addr != 0 &&
            inet_ntop(AF_INET, &own.sin_addr, text, sizeof text))
            out = text;
        ::close(fd);
    }
    return out.empty() ? std::string("127.0.0.1") : out;
}

duk_ret_t scriptDnsResolve(duk_context* ctx) {
    std::string address = firstAddress(duk_safe_to_string(ctx, 0));
    if (address.empty())
        duk_push_null(ctx);
    else
        duk_push_string(ctx, address.c_str());
    return 1;
}

duk_ret_t scriptMyIpAddress(duk_context* ctx) {
    duk_push_string(ctx, ownAddress().c_str());
    return 1;
}

// Runs in the child: the script's answer, or false.
bool evaluate(const std::string& script, const std::string& url, const std::string& host, std::string& answer) {
    duk_context* ctx = duk_create_heap_default();
    if (!ctx) return false;
    duk_push_c_function(ctx, scriptDnsResolve, 1);
    duk_put_global_string(ctx, "dnsResolve");
    duk_push_c_function(ctx, scriptMyIpAddress, 0);
    duk_put_global_string(ctx, "myIpAddress");
    bool ok = duk_peval_string(ctx, kHelpers) == 0;
    duk_pop(ctx);
    ok = ok && duk_peval_lstring(ctx, script.data(), script.size()) == 0;
    duk_pop(ctx);
    if (ok) {
        duk_get_global_string(ctx, "FindProxyForURL");
        ok = duk_is_function(ctx, -1);
        if (ok) {
            duk_push_lstring(ctx, url.data(), url.size());
            duk_push_lstring(ctx, host.data(), host.size());
            ok = duk_pcall(ctx, 2) == DUK_EXEC_SUCCESS && duk_is_string(ctx, -1);
            if (ok) {
                duk_size_t n = 0;
                const char* text = duk_get_lstring(ctx, -1, &n);
                answer.assign(text, n);
            }
        }
        duk_pop(ctx);
    }
    duk_destroy_heap(ctx);
    return ok && answer.size() <= kMaxAnswerBytes;
}

bool writeAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

std::string scriptUrlFor(const std::string& url, const UrlParts& parts) {
    if (parts.scheme != "https") return url;
    return parts.scheme + "://" + parts.host + (parts.port.empty() ? "" : ":" + parts.port) + "/";
}

size_t collect(char* data, size_t size, size_t count, void* user) {
    auto* out = static_cast<std::string*>(user);
    const size_t n = size * count;
    if (out->size() + n > kMaxScriptBytes) return 0;  // refused, not cut
    out->append(data, n);
    return n;
}

std::string lowered(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

bool runProxyScript(const std::string& script, const std::string& url, int timeLimitMs, std::string& answer) {
    answer.clear();
    const UrlParts parts = parseUrl(url);
    const std::string scriptUrl = scriptUrlFor(url, parts);
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    const pid_t pid = fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return false;
    }
    if (pid == 0) {
        ::close(fds[0]);
        std::string result;
        const bool ok = evaluate(script, scriptUrl, parts.host, result);
        writeAll(fds[1], (ok ? "1" : "0") + result);
        _exit(0);
    }
    ::close(fds[1]);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeLimitMs);
    std::string received;
    bool ended = false;
    while (!ended) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{fds[0], POLLIN, 0};
        int ready = poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        char buffer[4096];
        ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ended = true;
        } else {
            received.append(buffer, static_cast<size_t>(n));
            if (received.size() > kMaxAnswerBytes + 1) break;
        }
    }
    ::close(fds[0]);
    if (!ended) kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!ended || received.empty() || received[0] != '1') return false;
    answer = received.substr(1);
    return true;
}

std::vector<std::string> proxiesFromAnswer(const std::string& answer) {
    std::vector<std::string> out;
    std::stringstream entries(answer);
    std::string entry;
    while (std::getline(entries, entry, ';')) {
        std::stringstream words(entry);
        std::string kind, address, rest;
        words >> kind >> address >> rest;
        kind = lowered(kind);
        if (kind.empty()) continue;
        if (kind == "direct") break;
        if (address.empty() || !rest.empty()) continue;
        if (kind == "proxy" || kind == "http")
            out.push_back(address);
        else if (kind == "https")
            out.push_back("https://" + address);
        else if (kind == "socks" || kind == "socks4")
            out.push_back("socks4://" + address);
        else if (kind == "socks5")
            out.push_back("socks5://" + address);
    }
    return out;
}

std::string fetchProxyScript(const std::string& scriptUrl) {
    const std::string scheme = lowered(scriptUrl.substr(0, scriptUrl.find(':')));
    if (scheme != "http" && scheme != "https" && scheme != "file") return std::string();
    std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) return std::string();
    CURL* c = curl.get();
    std::string body;
    curl_easy_setopt(c, CURLOPT_URL, scriptUrl.c_str());
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https,file");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, scheme == "https" ? "https" : "http,https");
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, kFetchTimeoutMs);
    // Direct, and with nothing that logs in: no proxy (not even the
    // environment's), no stored passwords.
    curl_easy_setopt(c, CURLOPT_PROXY, "");
    curl_easy_setopt(c, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(c, CURLOPT_NETRC, static_cast<long>(CURL_NETRC_IGNORED));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
    if (curl_easy_perform(c) != CURLE_OK) return std::string();
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    if (scheme != "file" && status != 200) return std::string();
    return body;
}

std::vector<std::string> proxiesFromScript(const std::string& url, const std::string& scriptUrl, int timeLimitMs) {
    const std::string script = fetchProxyScript(scriptUrl);
    std::string answer;
    if (script.empty() || !runProxyScript(script, url, timeLimitMs, answer)) return {};
    return proxiesFromAnswer(answer);
}

}  // namespace plg
