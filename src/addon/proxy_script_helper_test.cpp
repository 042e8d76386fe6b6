// The helper program that runs proxy configuration scripts: where libAddon
// finds it, the requests it refuses, the cap on a script's heap, and helpers
// that crash, are killed, end without an answer or are missing.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <future>

#include "proxy_script.h"
#include "proxy_script_protocol.h"
#include "twtest/twtest.h"

namespace plg {
namespace {

namespace fs = std::filesystem;
using List = std::vector<std::string>;

const std::string kAnswering = "function FindProxyForURL(url, host) { return 'PROXY real:1'; }";

class ProxyScriptHelperTest : public ::testing::Test {
protected:
    ProxyScriptHelperTest() { setProxyScriptHelper(ADDON_PROXY_SCRIPT_HELPER); }
    ~ProxyScriptHelperTest() override { setProxyScriptHelper(""); }

    // A stand-in helper: a shell script of the body.
    std::string fake(const std::string& name, const std::string& body, fs::perms mode = fs::perms(0755)) {
        const std::string path = dir / name;
        twtest::write_file(path, "#!/bin/sh\n" + body + "\n");
        fs::permissions(path, mode);
        return path;
    }

    // The built helper run on the request bytes: its exit code and output.
    int runDirectly(const std::string& request, std::string& output) {
        const std::string in = dir / "request", out = dir / "response";
        twtest::write_file(in, request);
        std::string command = "'";
        command.append(ADDON_PROXY_SCRIPT_HELPER).append("' < '").append(in).append("' > '").append(out).append("'");
        const int status = std::system(command.c_str());
        output = twtest::read_file(out);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    static std::string request(const std::string& script) {
        return proxyscript::encodeRequest("http://a.invalid/", "a.invalid", script);
    }

    twtest::TempDir dir;
};

TEST_F(ProxyScriptHelperTest, DefaultHelperIsTheOneBesideThisCode) {
    setProxyScriptHelper("");
    std::error_code ec;
    EXPECT_TRUE(fs::equivalent(proxyScriptHelper(), ADDON_PROXY_SCRIPT_HELPER, ec)) << proxyScriptHelper();
    List proxies;
    EXPECT_TRUE(runProxyScript(kAnswering, "http://a.invalid/", 10000, proxies));
    EXPECT_EQ(proxies, List{"real:1"});
}

// Loaded through a link, as the exports folder holds it, the library looks
// beside the link first and then beside the file the link names.
TEST_F(ProxyScriptHelperTest, LibraryLooksForItsHelperBesideItself) {
    const std::string real = dir / "real", linked = dir / "linked";
    fs::create_directories(real);
    fs::create_directories(linked);
    fs::copy_file(ADDON_TEST_LIBRARY, real + "/libAddon_x64.so");
    fs::create_symlink(real + "/libAddon_x64.so", linked + "/libAddon_x64.so");
    void* library = dlopen((linked + "/libAddon_x64.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto helperOf = reinterpret_cast<const char* (*)()>(dlsym(library, "AddonTest_ProxyScriptHelper"));
    ASSERT_NE(helperOf, nullptr);
    const std::string name = proxyscript::kHelperName;
    fake("real/" + name, "exit 1");
    EXPECT_EQ(std::string(helperOf()), real + "/" + name);
    fake("linked/" + name, "exit 1");
    EXPECT_EQ(std::string(helperOf()), linked + "/" + name);
    dlclose(library);
}

TEST_F(ProxyScriptHelperTest, HelperAnswersWholeRequestsAndRefusesTheRest) {
    using namespace proxyscript;
    struct Case {
        const char* what;
        std::string request;
        int exitCode;
        std::string output;
    } cases[] = {
        {"answer", request("function FindProxyForURL(u, h) { return 'PROXY p:1; SOCKS5 s:2; DIRECT; PROXY q:3'; }"),
         kHelperAnswered, "2\np:1\nsocks5://s:2\n"},
        {"direct", request("function FindProxyForURL(u, h) { return 'DIRECT'; }"), kHelperAnswered, "0\n"},
        {"control character in an address",
         request("function FindProxyForURL(u, h) { return 'PROXY a\\u0001b:1; PROXY ok:1'; }"), kHelperAnswered,
         "1\nok:1\n"},
        {"answer past its cap",
         request("function FindProxyForURL(u, h) { return 'PROXY ' + new Array(70000).join('x') + ':1'; }"),
         kHelperNoAnswer, ""},
        {"script throws", request("function FindProxyForURL(u, h) { throw 1; }"), kHelperNoAnswer, ""},
        {"empty", "", kHelperBadRequest, ""},
        {"no sizes", "garbage\n", kHelperBadRequest, ""},
        {"two sizes", "1 1\nab", kHelperBadRequest, ""},
        {"negative size", "-1 0 0\n", kHelperBadRequest, ""},
        {"four sizes", "1 1 1 1\nabc", kHelperBadRequest, ""},
        {"script past its cap", "0 0 " + std::to_string(kMaxScriptBytes + 1) + "\n", kHelperBadRequest, ""},
        {"URL past its cap", std::to_string(kMaxUrlBytes + 1) + " 0 0\n", kHelperBadRequest, ""},
        {"first line without end", std::string(200, '1'), kHelperBadRequest, ""},
        {"cut short", "3 1 100\nabcd" + kAnswering.substr(0, 20), kHelperBadRequest, ""},
    };
    for (const Case& c : cases) {
        std::string output;
        EXPECT_EQ(runDirectly(c.request, output), c.exitCode) << c.what;
        EXPECT_EQ(output, c.output) << c.what;
    }
}

TEST_F(ProxyScriptHelperTest, ScriptThatAllocatesWithoutEndGivesNoAnswer) {
    // Catching the engine's error does not save the answer.
    const std::string inFunction =
        "function FindProxyForURL(url, host) {"
        "  try { var a = [], s = 'x'; for (;;) { s = s + s; a.push(s); } }"
        "  catch (e) { return 'PROXY caught:1'; } }";
    const std::string atTopLevel =
        "var a = []; for (;;) a.push(new ArrayBuffer(1 << 20));"
        "function FindProxyForURL(url, host) { return 'PROXY never:1'; }";
    for (const std::string& script : {inFunction, atTopLevel}) {
        std::string output;
        EXPECT_EQ(runDirectly(request(script), output), proxyscript::kHelperHeapExhausted) << script;
        EXPECT_EQ(output, "");
        List proxies{"left over"};
        EXPECT_FALSE(runProxyScript(script, "http://a.invalid/", 60000, proxies));
        EXPECT_EQ(proxies, List{});
    }
    // A script that needs a few MiB is well inside the cap.
    List proxies;
    EXPECT_TRUE(runProxyScript("function FindProxyForURL(url, host) {"
                               "  var s = 'x'; for (var i = 0; i < 22; i++) s = s + s;"
                               "  return 'PROXY big:' + s.length; }",
                               "http://a.invalid/", 60000, proxies));
    EXPECT_EQ(proxies, List{"big:4194304"});
}

TEST_F(ProxyScriptHelperTest, HelperThatFailsGivesNoCandidate) {
    // The stand-ins speak the protocol: this one answers.
    setProxyScriptHelper(fake("answers", "cat >/dev/null; printf '1\\nfake:1\\n'"));
    List proxies;
    ASSERT_TRUE(runProxyScript(kAnswering, "http://a.invalid/", 10000, proxies));
    EXPECT_EQ(proxies, List{"fake:1"});

    // A script larger than the socket's buffers, for the helper that never reads it.
    const std::string large = kAnswering + "//" + std::string(proxyscript::kMaxScriptBytes - kAnswering.size() - 2, 'x');
    struct Case {
        const char* what;
        std::string helper;
        std::string script = kAnswering;
        int limitMs = 10000;
    } cases[] = {
        {"missing", dir / "no-such-helper"},
        {"not a program", fake("plain", "printf '1\\nfake:1\\n'", fs::perms(0644))},
        {"killed", fake("killed", "cat >/dev/null; printf '1\\nfake:1\\n'; kill -KILL $$")},
        {"crashes", fake("crashes", "ulimit -c 0; cat >/dev/null; printf '1\\nfake:1\\n'; kill -SEGV $$")},
        {"exits without an answer", fake("silent", "cat >/dev/null; exit 0")},
        {"answers, then fails", fake("fails", "cat >/dev/null; printf '1\\nfake:1\\n'; exit 1")},
        {"fewer proxies than counted", fake("short", "cat >/dev/null; printf '2\\nfake:1\\n'")},
        {"answer cut short", fake("cut", "cat >/dev/null; printf '1\\nfake:1'")},
        {"control character", fake("control", "cat >/dev/null; printf '1\\nfa\\tke:1\\n'")},
        {"output without end", fake("endless", "exec cat /dev/zero")},
        {"never reads, never ends", fake("stuck", "exec sleep 30"), large, 300},
    };
    for (const Case& c : cases) {
        setProxyScriptHelper(c.helper);
        proxies = {"left over"};
        EXPECT_FALSE(runProxyScript(c.script, "http://a.invalid/", c.limitMs, proxies)) << c.what;
        EXPECT_EQ(proxies, List{}) << c.what;
    }
}

// The process id of this process's running helper, 0 while there is none.
pid_t runningHelper() {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        const std::string id = entry.path().filename().string();
        if (id.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string stat = twtest::read_file(entry.path().string() + "/stat");
        // "pid (name) state parent ..."; the name is cut to 15 characters.
        const std::string name = std::string("(") + std::string(proxyscript::kHelperName).substr(0, 15) + ") ";
        const size_t at = stat.find(name);
        if (at == std::string::npos) continue;
        std::istringstream rest(stat.substr(at + name.size()));
        std::string state;
        pid_t parent = 0;
        rest >> state >> parent;
        if (parent == getpid()) return static_cast<pid_t>(std::stol(id));
    }
    return 0;
}

TEST_F(ProxyScriptHelperTest, HelperKilledWhileItRunsGivesNoCandidate) {
    // It would answer after half a minute; it is killed long before.
    const std::string slow =
        "function FindProxyForURL(url, host) {"
        "  var end = Date.now() + 30000; while (Date.now() < end) {} return 'PROXY late:1'; }";
    auto run = std::async(std::launch::async, [&] {
        List proxies;
        const bool answered = runProxyScript(slow, "http://a.invalid/", 60000, proxies);
        return std::make_pair(answered, proxies);
    });
    pid_t helper = 0;
    ASSERT_TRUE(twtest::eventually([&] { return (helper = runningHelper()) != 0; }, 20000));
    ASSERT_EQ(::kill(helper, SIGKILL), 0);
    const auto [answered, proxies] = run.get();
    EXPECT_FALSE(answered);
    EXPECT_EQ(proxies, List{});
}

}  // namespace
}  // namespace plg
