// FileDownload through the exports against a loopback HTTP server, with the
// framework library's real downloader.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <map>
#include <thread>

#include "cream_test_support.h"

namespace {

using creamtest::quoted;
using twtest::read_file;

struct Response {
  int status = 200;
  std::string headers;  // extra header lines, each ending in CRLF
  std::string body;
  bool length = true;   // send Content-Length
};

// One connection at a time on 127.0.0.1, any port; each answered and closed.
// Every wait is bounded, so a broken client cannot hang the test.
class LoopbackServer {
 public:
  explicit LoopbackServer(std::map<std::string, Response> routes) : routes_(std::move(routes)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(listener_, 8) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
      return;
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~LoopbackServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    ::close(listener_);
  }

  std::string url(std::string const& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  bool ok() const { return port_ != 0; }

 private:
  void serve() {
    while (!stop_) {
      pollfd p{listener_, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      int const client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      answer(client);
      ::close(client);
    }
  }

  void answer(int client) {
    std::string request;
    char buffer[2048];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
      pollfd p{client, POLLIN, 0};
      if (::poll(&p, 1, 2000) <= 0) return;
      ssize_t const n = ::recv(client, buffer, sizeof buffer, 0);
      if (n <= 0) return;
      request.append(buffer, static_cast<std::size_t>(n));
    }
    std::string const target = request.substr(request.find(' ') + 1, request.find(' ', request.find(' ') + 1) -
                                                                          request.find(' ') - 1);
    auto const it = routes_.find(target);
    Response const r = it != routes_.end() ? it->second : Response{404, "", "not here", true};
    std::string text = "HTTP/1.1 " + std::to_string(r.status) + " X\r\nConnection: close\r\n" + r.headers;
    if (r.length) text += "Content-Length: " + std::to_string(r.body.size()) + "\r\n";
    text += "\r\n" + r.body;
    for (std::size_t sent = 0; sent < text.size();) {
      pollfd p{client, POLLOUT, 0};
      if (::poll(&p, 1, 2000) <= 0) return;
      ssize_t const n = ::send(client, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return;  // the client gave up, as a cancelled download does
      sent += static_cast<std::size_t>(n);
    }
  }

  std::map<std::string, Response> routes_;
  int listener_ = -1;
  unsigned short port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// The framework's answer to a transfer it could not save.
std::string const kDownloadFailed =
    R"({"error":{"code":2147811329,"message":"Download failed.","name":"PlgError","reason":"Download file."},)"
    R"("value":null})";

std::string const kBody = [] {
  std::string s;
  for (int i = 0; i < 300000; ++i) s += static_cast<char>('a' + i % 26);
  return s;
}();

class FileDownloadResource : public creamtest::CreamTest {
 protected:
  void SetUp() override {
    CreamTest::SetUp();
    env.set("HOME", dir.path());
    env.set("no_proxy", "*");
    env.set("NO_PROXY", "*");
    for (char const* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
      env.unset(name);
    addon = dlopen((creamtest::lib_dir() + "/libAddon_x64.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(addon, nullptr);
    auto setRegistry = reinterpret_cast<void (*)(char const*)>(dlsym(addon, "Plg_SetRegistryPath"));
    cancel = reinterpret_cast<int32_t (*)()>(dlsym(addon, "Plg_CancelDownloading"));
    ASSERT_TRUE(setRegistry && cancel);
    setRegistry(path("registry").c_str());
    std::filesystem::create_directory(path("into"));
    ASSERT_TRUE(server.ok());
    lib.recordEvents();
  }
  void TearDown() override {
    if (addon) dlclose(addon);
  }

  creamtest::Answer download(std::string const& route, std::string const& destination) {
    return lib.post("FileDownload", R"({"srcUrl":)" + quoted(server.url(route)) + R"(,"dstPath":)" +
                                        quoted(destination) + "}");
  }
  std::vector<pocketjson::Value> progressEvents() {
    std::vector<pocketjson::Value> out;
    for (auto const& [type, data] : lib.events())
      if (type == "downloadProgress") out.push_back(pocketjson::parse(data, 0));
    return out;
  }
  std::size_t entries(std::string const& folder) {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                                  std::filesystem::directory_iterator()));
  }

  LoopbackServer server{{
      {"/named", {200, "Content-Disposition: attachment; filename=\"../../up/server.txt\"\r\n", kBody, true}},
      {"/plain", {200, "", kBody, true}},
      {"/stream", {200, "", "no length given", false}},
      {"/anonymous", {200, "", kBody, true}},
      {"/dots", {200, "Content-Disposition: attachment; filename=\"sub/..\"\r\n", kBody, true}},
  }};
  twtest::ScopedEnv env;
  void* addon = nullptr;
  int32_t (*cancel)() = nullptr;
};

TEST_F(FileDownloadResource, IntoAFolderUnderTheServersNameWithProgress) {
  auto const a = download("/named", path("into"));
  ASSERT_EQ(a.status, 200) << a.text;
  // Only the name's last component counts: nothing lands outside the folder.
  EXPECT_EQ(a.value().serialize(0), R"({"dstPath":)" + quoted(path("into/server.txt")) + "}");
  EXPECT_EQ(read_file(path("into/server.txt")), kBody);
  EXPECT_FALSE(std::filesystem::exists(path("up")));
  EXPECT_EQ(entries(path("into")), 1u);

  auto const events = progressEvents();
  ASSERT_FALSE(events.empty());
  double last = 0;
  for (auto const& e : events) {
    EXPECT_EQ(e["url"].toString(), server.url("/named"));
    EXPECT_GE(e["progress"].toDouble(), last);
    last = e["progress"].toDouble();
    EXPECT_EQ(e.size(), 3u);
  }
  EXPECT_EQ(last, 1.0);
  EXPECT_EQ(events.back()["message"].toString(), std::to_string(kBody.size()) + "/" + std::to_string(kBody.size()));
}

TEST_F(FileDownloadResource, ToAFileAndWithoutLength) {
  auto const a = download("/plain", path("exact.bin"));
  ASSERT_EQ(a.status, 200) << a.text;
  EXPECT_EQ(a.value()["dstPath"].toString(), path("exact.bin"));
  EXPECT_EQ(read_file(path("exact.bin")), kBody);
  // Missing folders are made, as the framework's downloader makes them.
  ASSERT_EQ(download("/plain", path("new/folder/exact.bin")).status, 200);
  EXPECT_TRUE(read_file(path("new/folder/exact.bin")) == kBody);
  EXPECT_EQ(entries(path("new/folder")), 1u);

  auto const before = progressEvents().size();
  ASSERT_EQ(download("/stream", path("stream.txt")).status, 200);
  EXPECT_EQ(read_file(path("stream.txt")), "no length given");
  auto const events = progressEvents();
  ASSERT_GT(events.size(), before);
  for (std::size_t i = before; i < events.size(); ++i) {
    EXPECT_EQ(events[i]["progress"].toDouble(), -1.0);
    std::string const message = events[i]["message"].toString();
    EXPECT_EQ(message.substr(message.size() - 2), "/-");
  }
}

// The transfer's temporary file has a name of its own: a destination name as
// long as the file system takes is downloaded to, onto nothing and onto a file.
TEST_F(FileDownloadResource, TakesNamesAsLongAsTheFileSystemDoes) {
  for (auto const& [what, name] : creamtest::long_file_names()) {
    for (bool const onto : {false, true}) {
      SCOPED_TRACE(what + (onto ? " onto a file" : " onto nothing"));
      std::string const target = path("into/" + name);
      std::filesystem::remove(target);
      if (onto) twtest::write_file(target, "old content");
      auto const a = download("/plain", target);
      EXPECT_EQ(a.status, 200) << a.text;
      EXPECT_TRUE(read_file(target) == kBody);
      EXPECT_EQ(entries(path("into")), 1u);
      std::filesystem::remove(target);
    }
  }
}

// The rename that replaces a file needs only the folder's write right; a
// download still replaces only a file its user may write and not held by a
// file lock. One it may not replace fails as a download that cannot be saved.
TEST_F(FileDownloadResource, ReplacesOnlyAFileItsUserMayWrite) {
  std::string const own = path("own");
  std::filesystem::create_directory(own);
  creamtest::hand_to_nobody(dir.path(), own);
  std::string const target = own + "/kept.txt";
  twtest::write_file(target, "earlier");
  creamtest::give_to_nobody(target);
  ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
  ino_t const before = creamtest::inode_of(target);

  // The desktop's settings store would want a folder in the home, which is not the account's.
  env.set("GSETTINGS_BACKEND", "memory");
  auto const a = creamtest::as_nobody(
      "FileDownload", "POST", R"({"srcUrl":)" + quoted(server.url("/plain")) + R"(,"dstPath":)" + quoted(target) + "}");
  EXPECT_EQ(a.text, kDownloadFailed);
  creamtest::expect_after_copy(target, before, 0444, false);
  EXPECT_EQ(read_file(target), "earlier");
  EXPECT_EQ(entries(own), 1u);

  if (::geteuid() != 0) return;
  // Not even root replaces a held file.
  auto const held = lib.post("FileLock", R"({"path":)" + quoted(target) + R"(,"data":"held","type":"text"})");
  ASSERT_EQ(held.status, 200) << held.text;
  EXPECT_EQ(download("/plain", target).text, kDownloadFailed);
  creamtest::expect_after_copy(target, before, 0444, false);
  EXPECT_EQ(read_file(target), "held");
  EXPECT_EQ(entries(own), 1u);
  EXPECT_EQ(lib.call("FileLock", "DELETE", R"({"id":)" + quoted(held.value().toString()) + "}", "", "").status, 200);

  // Root replaces it, as a write by root would.
  ASSERT_EQ(download("/plain", target).status, 200);
  EXPECT_TRUE(read_file(target) == kBody);
}

// Nothing can be saved in a folder its user may not write: the failed download
// of the framework.
TEST_F(FileDownloadResource, IntoAFolderItsUserMayNotWriteFailsAsADownload) {
  std::string const closed = path("closed");
  std::filesystem::create_directory(closed);
  creamtest::hand_to_nobody(dir.path(), closed);
  ASSERT_EQ(::chmod(closed.c_str(), 0555), 0);

  env.set("GSETTINGS_BACKEND", "memory");
  auto const a = creamtest::as_nobody("FileDownload", "POST",
                                      R"({"srcUrl":)" + quoted(server.url("/plain")) + R"(,"dstPath":)" +
                                          quoted(closed + "/x.bin") + "}");
  EXPECT_EQ(a.status, 500) << a.text;
  EXPECT_EQ(a.text, kDownloadFailed);
  EXPECT_EQ(entries(closed), 0u);
}

TEST_F(FileDownloadResource, FailuresLeaveNoFile) {
  twtest::write_file(path("kept.txt"), "earlier");
  auto const missing = download("/nothing", path("kept.txt"));
  EXPECT_EQ(missing.status, 500);
  EXPECT_EQ(missing.text, R"({"error":{"code":2147942804,"message":"Invalid status code.","name":"PlgError",)"
                          R"("reason":"Download file.","statusCode":404},"value":null})");
  EXPECT_EQ(read_file(path("kept.txt")), "earlier") << "a failed download keeps the earlier file";

  EXPECT_EQ(download("/nothing", path("new.txt")).status, 500);
  EXPECT_FALSE(std::filesystem::exists(path("new.txt")));

  // No folder can be made below a file, not even by root.
  twtest::write_file(path("afile"), "a file");
  EXPECT_EQ(download("/plain", path("afile/sub/x.bin")).text, kDownloadFailed);
  EXPECT_EQ(read_file(path("afile")), "a file");

  for (std::string const route : {"/anonymous", "/nothing", "/dots"}) {
    auto const a = download(route, path("into"));
    EXPECT_EQ(a.status, 404) << route;
    EXPECT_EQ(a.text, R"({"error":{"message":"Content-Disposition is not found.","name":"NotFoundError"},"value":null})");
  }
  EXPECT_EQ(entries(path("into")), 0u);

  // A folder at the server's name is not replaced by the file.
  std::filesystem::create_directory(path("into/server.txt"));
  EXPECT_EQ(download("/named", path("into")).text, kDownloadFailed);
  EXPECT_TRUE(std::filesystem::is_directory(path("into/server.txt")));
  EXPECT_EQ(entries(path("into/server.txt")), 0u);
  EXPECT_EQ(entries(path("into")), 1u);
  EXPECT_EQ(entries(dir.path()), 4u) << "registry, into, kept.txt, afile and nothing else";

  EXPECT_EQ(lib.post("FileDownload", R"({"dstPath":"x"})").errorMessage(), "'srcUrl' is required.");
  EXPECT_EQ(lib.post("FileDownload", R"({"srcUrl":"http://x"})").errorMessage(), "'dstPath' is required.");
}

// The page cancels from another call while the transfer runs; here the
// cancel comes with the first progress event, so it always lands mid-transfer.
struct Canceller {
  int32_t (*cancel)() = nullptr;
  std::atomic<bool> done{false};
  static void onEvent(char const* type, char const*, void* user) {
    auto* self = static_cast<Canceller*>(user);
    if (std::string(type) == "downloadProgress" && !self->done.exchange(true)) self->cancel();
  }
};

TEST_F(FileDownloadResource, CancelledDownloadLeavesNoPartialFile) {
  void* helper = dlopen((creamtest::lib_dir() + "/WebShellBridgeHelper_x64.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(helper, nullptr);
  auto add = reinterpret_cast<void (*)(void (*)(char const*, char const*, void*), void*)>(
      dlsym(helper, "BridgeHelperAddEventCallback"));
  auto remove = reinterpret_cast<void (*)(void*)>(dlsym(helper, "BridgeHelperRemoveEventCallback"));
  ASSERT_TRUE(add && remove);
  Canceller canceller;
  canceller.cancel = cancel;
  add(&Canceller::onEvent, &canceller);
  auto const a = download("/plain", path("cancelled.bin"));
  remove(&canceller);
  dlclose(helper);
  EXPECT_TRUE(canceller.done);
  EXPECT_EQ(a.status, 500);
  EXPECT_EQ(a.text, R"({"error":{"code":2147811331,"message":"Download canceled.","name":"PlgError",)"
                    R"("reason":"Download file."},"value":null})");
  EXPECT_EQ(entries(dir.path()), 2u) << "registry and into only";

  // The framework keeps no callback of ours once the call returned.
  auto const before = progressEvents().size();
  auto downloadFile = reinterpret_cast<int32_t (*)(char const*, char const*)>(dlsym(addon, "Plg_DownloadFile"));
  ASSERT_NE(downloadFile, nullptr);
  EXPECT_EQ(downloadFile(server.url("/plain").c_str(), path("direct.bin").c_str()), 0);
  EXPECT_EQ(progressEvents().size(), before);
}

}  // namespace
