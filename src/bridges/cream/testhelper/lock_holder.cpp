// Locks a file through libcream's FileLock export and holds it until killed
// or until its standard input ends: the other process of the lock tests.
// Usage: cream_lock_holder <library folder> <file>. Prints the answer text.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  std::string const folder = argv[1];
  void* helper = dlopen((folder + "/WebShellBridgeHelper_x64.so").c_str(), RTLD_NOW);
  void* cream = dlopen((folder + "/libcream_x64.so").c_str(), RTLD_NOW);
  if (!helper || !cream) return 3;
  using Resource = uint32_t (*)(char const*, char const*, char const*, char const*);
  using GetResponse = int32_t (*)(uint32_t, char*, size_t*);
  auto lock = reinterpret_cast<Resource>(dlsym(cream, "FileLock"));
  auto get = reinterpret_cast<GetResponse>(dlsym(helper, "BridgeHelperGetResponse"));
  if (!lock || !get) return 4;
  std::string const data = std::string(R"({"path":")") + argv[2] + R"(","data":"held","type":"text"})";
  uint32_t const id = lock(R"({"method":"POST"})", "", "", data.c_str());
  size_t length = 0;
  int32_t const status = get(id, nullptr, &length);
  std::vector<char> text(length ? length : 1);
  get(id, text.data(), &length);
  std::printf("%d %s\n", status, text.data());
  std::fflush(stdout);
  char c;
  while (::read(0, &c, 1) > 0) {
  }
  return 0;
}
