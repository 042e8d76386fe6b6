// The test side of libcream: the library opened by file name as the shell
// opens it, its resources called with the four request texts, the answers
// collected through the helper's exports and parsed, events recorded.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <pocketjson/pocketjson.h>
#include <twtest/bridge_call.h>
#include <twtest/twtest.h>

namespace creamtest {

inline std::string lib_dir() { return TW_TEST_LIB_DIR; }

struct Answer {
  int32_t status = 0;
  std::string text;
  pocketjson::Value json;

  pocketjson::Value const& value() const { return json["value"]; }
  std::string errorName() const { return json["error"]["name"].toString(); }
  std::string errorMessage() const { return json["error"]["message"].toString(); }
};

// JSON text with a string member escaped, for paths in request texts.
inline std::string quoted(std::string const& text) { return pocketjson::Value(text).serialize(0); }

class Library {
 public:
  Library() : shell_(lib_dir(), "libcream_x64.so") {
    if (shell_.helper()) {
      add_ = shell_.helper_fn<AddCallback>("BridgeHelperAddEventCallback");
      remove_ = shell_.helper_fn<RemoveCallback>("BridgeHelperRemoveEventCallback");
    }
  }
  ~Library() {
    if (remove_) remove_(this);
  }
  Library(Library const&) = delete;
  Library& operator=(Library const&) = delete;

  bool ok() const { return shell_.ok() && add_ && remove_; }
  void* handle() const { return shell_.handle(); }

  Answer call(char const* resource, char const* method, std::string const& params, std::string const& query,
              std::string const& data) {
    Answer answer;
    auto raw = shell_.call(resource, method, params, query, data);
    if (!raw) return answer;
    answer.status = raw->status;
    answer.text = raw->text;
    answer.json = pocketjson::parse(answer.text, 0);
    return answer;
  }
  Answer get(char const* resource, std::string const& query) { return call(resource, "GET", "", query, ""); }
  Answer put(char const* resource, std::string const& data) { return call(resource, "PUT", "", "", data); }
  Answer post(char const* resource, std::string const& data) { return call(resource, "POST", "", "", data); }
  Answer del(char const* resource, std::string const& data) { return call(resource, "DELETE", "", "", data); }

  // Records every event raised while the object lives.
  void recordEvents() { add_(&Library::onEvent, this); }
  std::vector<std::pair<std::string, std::string>> events() {
    std::lock_guard<std::mutex> guard(mutex_);
    return events_;
  }

 private:
  using Callback = void (*)(char const*, char const*, void*);
  using AddCallback = void (*)(Callback, void*);
  using RemoveCallback = void (*)(void*);

  static void onEvent(char const* type, char const* data, void* user) {
    auto* self = static_cast<Library*>(user);
    std::lock_guard<std::mutex> guard(self->mutex_);
    self->events_.emplace_back(type ? type : "", data ? data : "");
  }

  twtest::BridgeLibrary shell_;
  AddCallback add_ = nullptr;
  RemoveCallback remove_ = nullptr;
  std::mutex mutex_;
  std::vector<std::pair<std::string, std::string>> events_;
};

// File names of 200, 240 and 255 bytes (the most a Linux file system takes),
// each in ASCII and in CJK characters of three UTF-8 bytes; with what each is.
inline std::vector<std::pair<std::string, std::string>> long_file_names() {
  std::vector<std::pair<std::string, std::string>> names;
  for (std::size_t const bytes : {200u, 240u, 255u}) {
    names.emplace_back(std::to_string(bytes) + " bytes ASCII", std::string(bytes, 'n'));
    std::string cjk;
    while (cjk.size() + 3 <= bytes) cjk += "\xE6\x96\x87";
    cjk.append(bytes - cjk.size(), 'n');
    names.emplace_back(std::to_string(bytes) + " bytes CJK", cjk);
  }
  return names;
}

// The unprivileged account that permission tests run as: the tests run as
// root in CI, where no mode bit would bind them.
inline constexpr unsigned kNobody = 65534;

// Makes kNobody the owner of the entry itself (a link, not its target);
// nothing to do when not root.
inline void give_to_nobody(std::string const& path) {
  if (::geteuid() == 0) {
    ASSERT_EQ(::lchown(path.c_str(), kNobody, kNobody), 0);
  }
}

// Gives `folder` (not what is in it) to kNobody and lets that account pass
// through the test's own folder `above`.
inline void hand_to_nobody(std::string const& above, std::string const& folder) {
  ASSERT_EQ(::chmod(above.c_str(), 0711), 0);
  give_to_nobody(folder);
}

// The inode of the file at path; 0 when there is none.
inline ino_t inode_of(std::string const& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// What a copy onto `file` left there, with `mode` either way: a new file
// when it replaced it, else the file of inode `before` it found.
inline void expect_after_copy(std::string const& file, ino_t before, mode_t mode, bool replaced) {
  struct stat after {};
  ASSERT_EQ(::stat(file.c_str(), &after), 0) << file;
  EXPECT_EQ(after.st_mode & 07777, mode) << file;
  EXPECT_EQ(after.st_ino != before, replaced) << file;
}

// One request made by a process of kNobody (when this process is root;
// otherwise of this process's own unprivileged user), with this process's
// environment and the "NAME=value" entries of `environment` over it; a status
// of 0 when the process could not make it.
inline Answer as_nobody(char const* resource, char const* method, std::string const& data,
                        std::vector<std::string> const& environment = {}) {
  Answer answer;
  int out[2];
  if (::pipe(out) != 0) return answer;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::string const program = lib_dir() + "/cream_request_as_nobody";
  std::string const folder = lib_dir();
  char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(folder.c_str()),
                  const_cast<char*>(resource), const_cast<char*>(method), const_cast<char*>(data.c_str()), nullptr};
  std::vector<char*> env;
  for (auto const& entry : environment) env.push_back(const_cast<char*>(entry.c_str()));
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string const text = *entry;
    bool const replaced = std::any_of(environment.begin(), environment.end(), [&](std::string const& own) {
      return own.compare(0, own.find('=') + 1, text, 0, text.find('=') + 1) == 0;
    });
    if (!replaced) env.push_back(*entry);
  }
  env.push_back(nullptr);
  pid_t child = 0;
  int const spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv, env.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  std::string text;
  char buffer[512];
  for (ssize_t n; spawned == 0 && (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<size_t>(n));
  ::close(out[0]);
  int status = 0;
  if (spawned != 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return answer;
  auto const blank = text.find(' ');
  if (blank == std::string::npos || text.empty() || text.back() != '\n') return answer;
  answer.status = std::stoi(text.substr(0, blank));
  answer.text = text.substr(blank + 1, text.size() - blank - 2);
  answer.json = pocketjson::parse(answer.text, 0);
  return answer;
}

// The environment entry that preloads the test library `library` (a file
// of lib_dir()) into a helper program; behind the sanitizer runtime when this
// process has one, as that runtime must be loaded first.
inline std::string preloading(std::string const& library) {
  std::string list = lib_dir() + "/" + library;
  Dl_info runtime{};
  if (void* init = dlsym(RTLD_DEFAULT, "__asan_init"); init && dladdr(init, &runtime) && runtime.dli_fname)
    list = std::string(runtime.dli_fname) + ":" + list;
  return "LD_PRELOAD=" + list;
}

// Each test gets the library and a fresh temporary folder.
class CreamTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(lib.ok()) << dlerror(); }

  std::string path(std::string const& name) const { return dir / name; }

  Library lib;
  twtest::TempDir dir;
};

}  // namespace creamtest
