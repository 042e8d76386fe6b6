/*
 * Writes the carried control script to a private file when a controller is built, then starts the
 * script host on that file once per operation and takes the exit code as the answer. run() does
 * the whole round: it checks the file, builds the argument vector, spawns the host with its output
 * piped back, waits up to the time limit and sets lastRunState_. runCommand() and
 * runVersionQuery() judge the result and use that state to word a failure report. The device and
 * inode noted while writing are what the later check and the destructor compare with. The two
 * functions at the end translate version numbers and need no controller.
 */
#include "photoshop_controller.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "bridge/string_util.h"
#include "command_line.h"

extern char** environ;

#ifndef TW_ABX_SCRIPT_HOST
// With the empty default run() starts nothing and answers ENOENT, since it accepts only a path
// that begins with a slash.
#define TW_ABX_SCRIPT_HOST ""
#endif
#ifndef TW_ABX_SCRIPT_TIME_LIMIT_MS
#define TW_ABX_SCRIPT_TIME_LIMIT_MS 120000
#endif

namespace abx {

namespace {

// Only holds the first place in the command line; argumentVector() puts the real host path there
// after splitting.
constexpr char kProgramWord[] = "powershell.exe";
constexpr char kHostOptions[] = " -NoProfile -NonInteractive -ExecutionPolicy Bypass -File ";
// Used when no random bytes can be had. The exclusive open in writeScript() then fails if a file
// of this name exists, instead of reusing it.
constexpr char kFallbackName[] = "tw7.abx.imageeditor-control.ps1";
constexpr std::size_t kMaxFolder = 260;

// A fresh random UUID in its text form with ".ps1", or the fixed name.
std::string scriptFileName() {
    unsigned char b[16];
    if (getrandom(b, sizeof b, 0) != static_cast<ssize_t>(sizeof b)) return kFallbackName;
    // Sets the UUID version to 4 in the high half of the byte: 0xA7 becomes 0x47. The next line
    // sets the variant bits the same way, so 0xFF becomes 0xBF.
    b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);
    b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);
    char text[40];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1],
                  b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    return std::string(text) + ".ps1";
}

// The user's temporary folder ending in a separator; empty when too long.
std::string temporaryFolder() {
    char const* env = std::getenv("TMPDIR");
    std::string folder = (env && *env) ? env : "/tmp";
    if (folder.back() != '/') folder.push_back('/');
    // The limit counts the separator added above. An empty result makes inTemporaryFolder() build
    // a controller without a script file.
    return folder.size() <= kMaxFolder ? folder : std::string();
}

// Setting the descriptor to -1 makes a second call harmless, so the exits of run() can close
// without tracking what is still open.
void closeIfOpen(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

std::string commandWord(std::string const& arguments) { return arguments.substr(0, arguments.find(' ')); }

}  // namespace

std::string scriptHostPath() { return TW_ABX_SCRIPT_HOST; }

// Read afresh for every run. The override counts only when the number runs to the end of the text
// and lies between 1 and 86400000 (one day): "5000" gives five seconds, while "5s" and "0" fall
// back to the build's value.
int scriptTimeLimitMs() {
    char const* env = std::getenv("TINTWISE_ABX_SCRIPT_TIME_LIMIT_MS");
    if (env && *env) {
        char* end = nullptr;
        long const n = std::strtol(env, &end, 10);
        if (end && *end == '\0' && n > 0 && n <= 24L * 3600 * 1000) return static_cast<int>(n);
    }
    return TW_ABX_SCRIPT_TIME_LIMIT_MS;
}

PhotoshopController::PhotoshopController(std::string scriptPath) : scriptPath_(std::move(scriptPath)) {
    writeScript();
}

// The caller owns the returned controller; deleting it also removes its script file.
PhotoshopController* PhotoshopController::inTemporaryFolder() {
    std::string const folder = temporaryFolder();
    return new PhotoshopController(folder.empty() ? std::string() : folder + scriptFileName());
}

PhotoshopController* PhotoshopController::inFolder(std::u16string const& setting) {
    std::string folder = string::to_utf8(setting);
    struct stat st {};
    if (folder.empty() || ::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return new PhotoshopController(std::string());
    // Drops one trailing separator, since a slash is added below; the root folder "/" is left as
    // it is.
    if (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
    return new PhotoshopController(folder + "/" + scriptFileName());
}

PhotoshopController::~PhotoshopController() {
    // Set only after a complete write, so a controller that made no file deletes nothing.
    if (!written_) return;
    struct stat st {};
    // Only the file this controller made, never one put in its place.
    if (::lstat(scriptPath_.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
        st.st_dev == device_ && st.st_ino == inode_)
        ::unlink(scriptPath_.c_str());
}

void PhotoshopController::writeScript() {
    if (scriptPath_.empty() || kControlScriptSize == 0) return;
    int fd = ::open(scriptPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return;
    // The mode given to open is narrowed by the umask; scriptIntact() demands exactly 0600, so it
    // is set again here.
    bool ok = ::fchmod(fd, 0600) == 0;
    std::size_t done = 0;
    while (ok && done < kControlScriptSize) {
        ssize_t const n = ::write(fd, kControlScript + done, kControlScriptSize - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ok = false;
        else done += static_cast<std::size_t>(n);
    }
    struct stat st {};
    // Taken from the open descriptor, so the identity belongs to the file just written and not to
    // whatever the path names later.
    ok = ok && ::fstat(fd, &st) == 0;
    ::close(fd);
    // A partly written script is removed and written_ stays false, which makes every later run()
    // refuse with EACCES.
    if (!ok) {
        ::unlink(scriptPath_.c_str());
        return;
    }
    device_ = st.st_dev;
    inode_ = st.st_ino;
    written_ = true;
}

bool PhotoshopController::scriptIntact() const {
    if (!written_) return false;
    // Attributes and bytes are both read through this one descriptor, so they describe the same
    // file even if the path changes meanwhile.
    int fd = ::open(scriptPath_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
              (st.st_mode & 07777) == 0600 && st.st_dev == device_ && st.st_ino == inode_ &&
              static_cast<std::size_t>(st.st_size) == kControlScriptSize;
    std::string bytes;
    if (ok) {
        bytes.resize(kControlScriptSize);
        std::size_t got = 0;
        while (got < bytes.size()) {
            ssize_t const n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR) continue;
            // An early end of file leaves got short, and the comparison below then fails.
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        ok = got == bytes.size() && std::memcmp(bytes.data(), kControlScript, kControlScriptSize) == 0;
    }
    ::close(fd);
    return ok;
}

// The arguments must arrive already quoted, because the joined line is split into words again.
std::vector<std::string> PhotoshopController::argumentVector(std::string const& arguments) const {
    std::string const line = std::string(kProgramWord) + kHostOptions + quoteArgument(scriptPath_) + " " + arguments;
    std::vector<std::string> argv = splitCommandLine(line);
    // Replaced after the split, so a host path containing spaces stays one argument.
    argv[0] = scriptHostPath();
    return argv;
}

// System error codes and script exit codes share the return value; lastRunState_ tells them apart,
// being RunNotStarted when the run gave no usable exit code.
std::int32_t PhotoshopController::run(std::string const& arguments) {
    std::string const word = commandWord(arguments);
    // A controller without a path has no file to check. One whose path is set but whose write
    // failed is stopped here.
    if (!scriptPath_.empty() && !scriptIntact()) {
        lastRunState_ = RunNotStarted;
        report("PowerShell control script check failed", word, EACCES);
        return EACCES;
    }
    std::vector<std::string> argv = argumentVector(arguments);
    std::string const host = argv[0];
    if (host.empty() || host[0] != '/') {
        lastRunState_ = RunNotStarted;
        report("PowerShell process launch failed", word, ENOENT);
        return ENOENT;
    }
    int pipeFds[2] = {-1, -1};
    // Close-on-exec keeps the original pipe ends out of the host; only the copies made as its
    // output and error streams survive. A failed pipe does not stop the run, but the output is
    // then lost and a refusal cannot be recognised.
    bool const piped = ::pipe2(pipeFds, O_CLOEXEC) == 0;
    if (!piped) report("PowerShell output pipe creation failed", word, static_cast<std::uint32_t>(errno));

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (piped) {
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A group of its own, so that a run past its time is killed whole.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
    // Zero makes the child's own pid the group id, which the kill of -pid below relies on.
    posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t none;
    sigemptyset(&none);
    // The host starts with no signal blocked, whatever the calling thread has masked.
    posix_spawnattr_setsigmask(&attributes, &none);

    std::vector<char*> args;
    // These pointers lead into the strings of argv, which must stay unchanged until the spawn
    // returns.
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid = -1;
    int const spawned = ::posix_spawn(&pid, host.c_str(), &actions, &attributes, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // While this process kept its write end open, the read below would never see the end of the
    // output.
    closeIfOpen(pipeFds[1]);
    if (spawned != 0) {
        closeIfOpen(pipeFds[0]);
        lastRunState_ = RunNotStarted;
        report("PowerShell process launch failed", word, static_cast<std::uint32_t>(spawned));
        return spawned;
    }

    std::string output;
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(scriptTimeLimitMs());
    bool reading = piped;
    bool ended = false;
    int status = 0;
    int waitError = 0;
    char chunk[4096];
    while (!ended) {
        // Tested on every pass, also after each chunk read, so a host that keeps printing cannot
        // outlast the limit.
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(-pid, SIGKILL);
            ::kill(pid, SIGKILL);
            // Reaps the killed host so that no zombie is left.
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            closeIfOpen(pipeFds[0]);
            lastRunState_ = RunNotStarted;
            report("PowerShell process timed out", word, ETIMEDOUT);
            return ETIMEDOUT;
        }
        if (reading) {
            pollfd p{pipeFds[0], POLLIN, 0};
            // The wait is at most 50 ms, so the end of a silent host is noticed soon.
            int const ready = ::poll(&p, 1, 50);
            if (ready > 0) {
                ssize_t const n = ::read(pipeFds[0], chunk, sizeof chunk);
                if (n > 0) {
                    output.append(chunk, static_cast<std::size_t>(n));
                    continue;
                }
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) report("PowerShell output read failed", word, static_cast<std::uint32_t>(errno));
                reading = false;  // closed by the host, or unreadable
            } else if (ready < 0 && errno != EINTR) {
                reading = false;
            }
        } else {
            ::poll(nullptr, 0, 50);
        }
        pid_t const w = ::waitpid(pid, &status, WNOHANG);
        if (w == pid) {
            ended = true;
        } else if (w < 0 && errno != EINTR) {
            // Saved before report() is called, which may change errno.
            waitError = errno;
            report("PowerShell process wait failed", word, static_cast<std::uint32_t>(waitError));
            break;
        }
    }
    if (pipeFds[0] >= 0) {
        // What is left in the pipe; a descendant may still hold its end.
        ::fcntl(pipeFds[0], F_SETFL, ::fcntl(pipeFds[0], F_GETFL) | O_NONBLOCK);
        while (true) {
            ssize_t const n = ::read(pipeFds[0], chunk, sizeof chunk);
            // Zero is the end of the output; a negative result includes an empty pipe whose other
            // end is still open.
            if (n <= 0) break;
            output.append(chunk, static_cast<std::size_t>(n));
        }
        closeIfOpen(pipeFds[0]);
    }
    if (!ended || !WIFEXITED(status)) {
        // A host ended by a signal gives 128 plus its number, so signal 9 gives 137.
        std::int32_t const code = !ended ? waitError : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        lastRunState_ = RunNotStarted;
        report("PowerShell exit code query failed", word, static_cast<std::uint32_t>(code));
        return code;
    }
    // The host's exit status has eight bits; 255 stands for the largest int.
    int const exitStatus = WEXITSTATUS(status);
    std::int32_t const result = exitStatus == 255 ? kVersionNotFound : exitStatus;
    // Looked for in the text because the exit status does not say that the script was refused.
    bool const refused = output.find("UnauthorizedAccess") != std::string::npos ||
                         output.find("PSSecurityException") != std::string::npos;
    lastRunState_ = refused ? RunRefused : RunEnded;
    return result;
}

bool PhotoshopController::runCommand(std::string const& word, std::string const& arguments) {
    std::string const text = arguments.empty() ? word : word + " " + arguments;
    std::int32_t const result = run(text);
    if (result == 0) return true;
    report(lastRunState_ == RunRefused ? "PowerShell script execution was restricted" : "PowerShell script failed", word,
           static_cast<std::uint32_t>(result));
    return false;
}

std::int32_t PhotoshopController::runVersionQuery(std::string const& word) {
    std::int32_t const result = run(word);
    if (result == kVersionNotFound)
        report(lastRunState_ == RunRefused ? "PowerShell script execution was restricted" : "PowerShell script failed",
               word, static_cast<std::uint32_t>(result));
    return result;
}

bool PhotoshopController::launch() { return runCommand("Launch"); }

bool PhotoshopController::quit() { return runCommand("Quit"); }

// Marketing names must match exactly; from 21 on the number before the first dot decides, so
// "21.0.1" gives 0x15000000. Without a match the code is left untouched.
bool photoshopVersionCode(std::string const& text, std::int32_t& code) {
    static struct {
        char const* text;
        std::int32_t code;
    } const exact[] = {
        {"CS", 0x08000000},      {"CS2", 0x09000000},     {"CS3", 0x0A000000},       {"CS4", 0x0B000000},
        {"CS5", 0x0C000000},     {"CS5.1", 0x0C010000},   {"CS6", 0x0D000000},       {"CC", 0x0E000000},
        {"CC 2014", 0x0F000000}, {"CC 2015", 0x10000000}, {"CC 2015.5", 0x11000000}, {"CC 2017", 0x12000000},
        {"CC 2018", 0x13000000}, {"CC 2019", 0x14000000},
    };
    for (auto const& e : exact) {
        if (text == e.text) {
            code = e.code;
            return true;
        }
    }
    for (int major = 21; major <= 28; ++major) {
        // The dot belongs to the prefix, so "210.1" is not taken for 21.
        if (text.rfind(std::to_string(major) + ".", 0) == 0) {
            code = major << 24;
            return true;
        }
    }
    return false;
}

// Turns 12.1 into 55 1, 13.0 to 15.0 into 60 1, 70 1 and 80 1, and goes on from 16 with 90 1,
// whatever the minor. Other pairs, such as 12.0 or 13.1, pass unchanged.
void mapLaunchPair(std::int32_t major, std::int32_t minor, std::int32_t& outMajor, std::int32_t& outMinor) {
    outMajor = major;
    outMinor = minor;
    if (major == 12 && minor == 1) {
        outMajor = 55;
        outMinor = 1;
    } else if (major >= 13 && major <= 15 && minor == 0) {
        outMajor = 60 + (major - 13) * 10;
        outMinor = 1;
    } else if (major >= 16) {
        outMajor = (major - 7) * 10;
        outMinor = 1;
    }
}

}  // namespace abx
