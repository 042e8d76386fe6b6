// Test helper: opens a database through libtreacle's exports, as the shell
// would, and adds entities "e0", "e1", ... one request at a time. After each
// request answered 200 it writes the identifier and a line break to stdout
// with one write(2), so a parent that kills this process with SIGKILL knows
// exactly which writes were acknowledged.
// Usage: treacle_kill_writer <library folder> <"sqlite"|"leveldb"> <store path>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Resource = uint32_t (*)(char const*, char const*, char const*, char const*);
using GetResponse = int32_t (*)(uint32_t, char*, size_t*);

GetResponse getResponse = nullptr;

int32_t collect(uint32_t id, std::string* text) {
  size_t length = 0;
  int32_t const status = getResponse(id, nullptr, &length);
  std::vector<char> buffer(length ? length : 1);
  getResponse(id, buffer.data(), &length);
  if (text) *text = buffer.data();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return 64;
  std::string const folder = argv[1];
  std::string const type = argv[2];
  std::string const path = argv[3];
  void* helper = dlopen((folder + "/WebShellBridgeHelper_x64.so").c_str(), RTLD_NOW);
  void* treacle = dlopen((folder + "/libtreacle_x64.so").c_str(), RTLD_NOW);
  if (!helper || !treacle) return 65;
  getResponse = reinterpret_cast<GetResponse>(dlsym(helper, "BridgeHelperGetResponse"));
  auto file = reinterpret_cast<Resource>(dlsym(treacle, "DatabaseFile"));
  auto model = reinterpret_cast<Resource>(dlsym(treacle, "DatabaseModel"));
  if (!getResponse || !file || !model) return 66;

  std::string const data = "{\"path\":\"" + path + "\",\"type\":\"" + type + "\"}";
  std::string text;
  if (collect(file(R"({"method":"PUT"})", R"({"file":"kill"})", "", data.c_str()), &text) != 200 ||
      collect(model(R"({"method":"PUT"})", R"({"file":"kill","model":"m"})", "", ""), &text) != 200) {
    std::fprintf(stderr, "open failed: %s\n", text.c_str());
    return 67;
  }
  for (long i = 0; i < 10000000; ++i) {
    std::string const id = "e" + std::to_string(i);
    std::string const entity = "{\"id\":\"" + id + "\",\"n\":" + std::to_string(i) + "}";
    if (collect(model(R"({"method":"POST"})", R"({"file":"kill","model":"m"})", "", entity.c_str()), &text) != 200) {
      std::fprintf(stderr, "write failed: %s\n", text.c_str());
      return 68;
    }
    std::string const line = id + "\n";
    if (::write(1, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return 69;
  }
  return 0;
}
