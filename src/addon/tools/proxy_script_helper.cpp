// tw_proxy_script_helper: runs one proxy configuration script for one URL,
// away from the many threads of the program that asked. libAddon starts it
// beside itself with the request on standard input and reads the proxies
// from standard output (proxy_script_protocol.h); it kills the helper at its
// time limit, so a script that loops or a lookup that hangs costs only that.
// The script's heap has a cap: a script that allocates without end throws,
// and its run gives no answer even when the script catches the error.
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include <duktape.h>

#include "proxy_script_protocol.h"

namespace {

using namespace plg::proxyscript;

// Far above what any real script needs (they use well under 1 MiB).
constexpr size_t kMaxHeapBytes = 64u << 20;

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

// Every block of the script engine carries its size in front of it, so
// that the heap's total is known at every allocation.
struct CountedHeap {
    size_t used = 0;
    bool exhausted = false;
};

constexpr size_t kBlockHeader = alignof(std::max_align_t) > sizeof(size_t) ? alignof(std::max_align_t) : sizeof(size_t);

void* blockOf(void* user) { return static_cast<char*>(user) - kBlockHeader; }
size_t sizeOf(void* user) {
    size_t size = 0;
    std::memcpy(&size, blockOf(user), sizeof size);
    return size;
}
void* userOf(void* block, size_t size) {
    std::memcpy(block, &size, sizeof size);
    return static_cast<char*>(block) + kBlockHeader;
}

// Refused past the cap; the engine then collects garbage and tries once
// more, and throws when that fails too.
bool fits(CountedHeap& heap, size_t freed, size_t wanted) {
    if (wanted > kMaxHeapBytes || heap.used - freed > kMaxHeapBytes - wanted) {
        heap.exhausted = true;
        return false;
    }
    return true;
}

void* heapAlloc(void* data, duk_size_t size) {
    auto& heap = *static_cast<CountedHeap*>(data);
    if (size == 0 || !fits(heap, 0, size)) return nullptr;
    void* block = std::malloc(kBlockHeader + size);
    if (!block) return nullptr;
    heap.used += size;
    return userOf(block, size);
}

void heapFree(void* data, void* user) {
    if (!user) return;
    auto& heap = *static_cast<CountedHeap*>(data);
    heap.used -= sizeOf(user);
    std::free(blockOf(user));
}

void* heapRealloc(void* data, void* user, duk_size_t size) {
    if (!user) return heapAlloc(data, size);
    if (size == 0) {
        heapFree(data, user);
        return nullptr;
    }
    auto& heap = *static_cast<CountedHeap*>(data);
    const size_t old = sizeOf(user);
    if (!fits(heap, old, size)) return nullptr;
    void* block = std::realloc(blockOf(user), kBlockHeader + size);
    if (!block) return nullptr;
    heap.used = heap.used - old + size;
    return userOf(block, size);
}

// An error outside any protected call (the heap ran out while the globals
// were set up, say): no answer.
void heapFatal(void* data, const char*) {
    _exit(static_cast<CountedHeap*>(data)->exhausted ? kHelperHeapExhausted : kHelperNoAnswer);
}

// The script's answer for the URL, or false.
bool evaluate(CountedHeap& heap, const std::string& script, const std::string& url, const std::string& host,
              std::string& answer) {
    duk_context* ctx = duk_create_heap(heapAlloc, heapRealloc, heapFree, &heap, heapFatal);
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

std::string lowered(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The proxies of an answer, in its order, up to the first direct entry:
// "PROXY h:p" and "HTTP h:p" give "h:p", "HTTPS h:p" "https://h:p",
// "SOCKS h:p" and "SOCKS4 h:p" "socks4://h:p", "SOCKS5 h:p" "socks5://h:p";
// other entries, and addresses with control characters, are skipped.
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
        if (!isProxyText(address) || !rest.empty()) continue;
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


bool readAll(int fd, std::string& into, size_t bytes) {
    while (into.size() < bytes) {
        char buffer[65536];
        const size_t want = std::min(sizeof buffer, bytes - into.size());
        const ssize_t n = ::read(fd, buffer, want);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        into.append(buffer, static_cast<size_t>(n));
    }
    return true;
}

bool writeAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// The request's three texts; false for a malformed one or one past its
// caps, read no further than its first line then.
bool readRequest(std::string& url, std::string& host, std::string& script) {
    std::string line;
    for (;;) {
        char c = 0;
        const ssize_t n = ::read(STDIN_FILENO, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        if (c == '\n') break;
        if (line.size() == kMaxHeaderBytes) return false;
        line += c;
    }
    size_t urlBytes = 0, hostBytes = 0, scriptBytes = 0;
    std::string body;
    if (!parseRequestHeader(line, urlBytes, hostBytes, scriptBytes) ||
        !readAll(STDIN_FILENO, body, urlBytes + hostBytes + scriptBytes))
        return false;
    url = body.substr(0, urlBytes);
    host = body.substr(urlBytes, hostBytes);
    script = body.substr(urlBytes + hostBytes);
    return true;
}

}  // namespace

int main() {
    std::string url, host, script;
    if (!readRequest(url, host, script)) return kHelperBadRequest;
    ::close(STDIN_FILENO);
    CountedHeap heap;
    std::string answer;
    const bool ok = evaluate(heap, script, url, host, answer);
    if (heap.exhausted) return kHelperHeapExhausted;
    if (!ok) return kHelperNoAnswer;
    return writeAll(STDOUT_FILENO, encodeResponse(proxiesFromAnswer(answer))) ? kHelperAnswered : kHelperNoAnswer;
}
