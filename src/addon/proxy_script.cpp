#include "proxy_script.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

#include <curl/curl.h>

#include "downloader.h"
#include "proxy.h"
#include "proxy_script_protocol.h"

extern char** environ;

namespace plg {

namespace {

using namespace proxyscript;

constexpr long kFetchTimeoutMs = 10000;

std::mutex helperMutex;
std::string namedHelper;  // set by tests; empty: the one beside this code

// The file that holds this code: libAddon, or the program it is linked into.
std::string ownFile() {
    Dl_info info{};
    link_map* map = nullptr;
    if (dladdr1(reinterpret_cast<void*>(&ownFile), &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) != 0 &&
        map && map->l_name && map->l_name[0] != '\0')
        return map->l_name;
    // The main program's own entry has no name.
    char path[4096];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
}

std::string folderOf(const std::string& file) {
    const size_t slash = file.rfind('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

// The helper's socket end must not be one of the three standard numbers it
// is about to be given as.
int aboveStandard(int fd) {
    if (fd > STDERR_FILENO) return fd;
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    ::close(fd);
    return moved;
}

// Starts the helper with one end of a socket pair as its standard input and
// output and nothing else inherited. A socket, not pipes, so that writing to
// a helper that has died fails instead of raising SIGPIPE in the host.
pid_t startHelper(const std::string& helper, int& channel) {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return -1;
    ends[0] = aboveStandard(ends[0]);
    ends[1] = aboveStandard(ends[1]);
    pid_t pid = -1;
    if (ends[0] >= 0 && ends[1] >= 0) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t none, all;
        sigemptyset(&none);
        sigfillset(&all);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setsigdefault(&attributes, &all);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        char* argv[] = {const_cast<char*>(helper.c_str()), nullptr};
        if (posix_spawn(&pid, helper.c_str(), &actions, &attributes, argv, environ) != 0) pid = -1;
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    if (ends[1] >= 0) ::close(ends[1]);
    if (pid < 0) {
        if (ends[0] >= 0) ::close(ends[0]);
        return -1;
    }
    channel = ends[0];
    ::fcntl(channel, F_SETFL, ::fcntl(channel, F_GETFL) | O_NONBLOCK);
    return pid;
}

int millisecondsUntil(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return left.count() <= 0 ? 0 : static_cast<int>(std::min<long long>(left.count(), 1 << 30));
}

// One run of the helper: the request in, the whole of its output back.
// False when it cannot be started, says more than a response may hold,
// runs past the deadline (it is killed then) or does not exit normally
// with kHelperAnswered.
bool runHelper(const std::string& helper, const std::string& request, std::chrono::steady_clock::time_point deadline,
               std::string& output) {
    int channel = -1;
    const pid_t pid = startHelper(helper, channel);
    if (pid < 0) return false;
    size_t sent = 0;
    bool ended = false, failed = false;
    while (!ended && !failed) {
        const int left = millisecondsUntil(deadline);
        if (left == 0) {
            failed = true;
            break;
        }
        const bool sending = sent < request.size();
        pollfd p{channel, static_cast<short>(POLLIN | (sending ? POLLOUT : 0)), 0};
        const int ready = ::poll(&p, 1, left);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) failed = true;
        if (ready <= 0) continue;
        if (sending && (p.revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t n = ::send(channel, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
            if (n > 0) sent += static_cast<size_t>(n);
            // A helper that stopped reading may still answer: it read all it wanted.
            if (n < 0 && errno != EAGAIN && errno != EINTR) sent = request.size();
            if (sent == request.size()) ::shutdown(channel, SHUT_WR);
        }
        if (p.revents & (POLLIN | POLLERR | POLLHUP)) {
            char buffer[16384];
            const ssize_t n = ::recv(channel, buffer, sizeof buffer, 0);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
                ended = true;
            } else if (n > 0) {
                output.append(buffer, static_cast<size_t>(n));
                failed = output.size() > kMaxResponseBytes;
            }
        }
    }
    ::close(channel);
    // Its output has ended, so it is exiting; it is given until the deadline.
    int status = 0;
    pid_t reaped = 0;
    while ((reaped = ::waitpid(pid, &status, WNOHANG)) == 0 && !failed) {
        if (millisecondsUntil(deadline) == 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Not ours any more (a host that ignores SIGCHLD has it reaped for it):
    // its number may already be another process's.
    if (reaped < 0) return false;
    if (reaped != pid) {
        ::kill(pid, SIGKILL);
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        return false;
    }
    return !failed && WIFEXITED(status) && WEXITSTATUS(status) == kHelperAnswered;
}

// A secure URL goes as scheme, host and port only, whatever the case of its
// scheme: its user information, path and query are the page's business.
std::string scriptUrlFor(const std::string& url, const SplitUrl& split) {
    if (split.scheme != "https") return url;
    return "https://" + split.host + (split.port.empty() ? "" : ":" + split.port) + "/";
}

// A script's host is a name or an address: an IPv6 one without its brackets.
std::string scriptHostFor(const SplitUrl& split) {
    const std::string& host = split.host;
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') return host.substr(1, host.size() - 2);
    return host;
}

size_t collect(char* data, size_t size, size_t count, void* user) {
    auto* out = static_cast<std::string*>(user);
    const size_t n = size * count;
    if (out->size() + n > kMaxScriptBytes) return 0;  // refused, not cut
    out->append(data, n);
    return n;
}

}  // namespace

std::string proxyScriptHelper() {
    {
        std::lock_guard lock(helperMutex);
        if (!namedHelper.empty()) return namedHelper;
    }
    // Beside the file that was loaded, else beside the file a link to it names.
    const std::string file = ownFile();
    std::string helper = folderOf(file) + kHelperName;
    if (::access(helper.c_str(), X_OK) != 0) {
        char* real = ::realpath(file.c_str(), nullptr);
        if (real) {
            if (std::string beside = folderOf(real) + kHelperName; ::access(beside.c_str(), X_OK) == 0)
                helper = beside;
            std::free(real);
        }
    }
    return helper;
}

void setProxyScriptHelper(const std::string& path) {
    std::lock_guard lock(helperMutex);
    namedHelper = path;
}

bool runProxyScript(const std::string& script, const std::string& url, int timeLimitMs,
                    std::vector<std::string>& proxies) {
    proxies.clear();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeLimitMs);
    // Split as the download splits it, so that the script is asked about the
    // host the download connects to; a URL it cannot split goes nowhere.
    SplitUrl split;
    if (!splitUrl(url, split)) return false;
    const std::string scriptUrl = scriptUrlFor(url, split);
    const std::string host = scriptHostFor(split);
    if (script.size() > kMaxScriptBytes || scriptUrl.size() > kMaxUrlBytes || host.size() > kMaxUrlBytes)
        return false;
    std::string output;
    return runHelper(proxyScriptHelper(), encodeRequest(scriptUrl, host, script), deadline, output) &&
           decodeResponse(output, proxies);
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
    std::vector<std::string> proxies;
    if (script.empty() || !runProxyScript(script, url, timeLimitMs, proxies)) return {};
    return proxies;
}

}  // namespace plg
