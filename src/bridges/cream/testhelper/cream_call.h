// What the helper programs of the tests share: libcream and the bridge helper
// opened by file name from one folder, as the shell opens them, and one
// resource called, its status and answer text printed as one line.
#pragma once

#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct CreamExport {
  using Resource = uint32_t (*)(char const*, char const*, char const*, char const*);
  using GetResponse = int32_t (*)(uint32_t, char*, size_t*);
  Resource resource = nullptr;
  GetResponse get = nullptr;
  explicit operator bool() const { return resource && get; }
};

// The export `resource` of libcream in `folder`; empty when either library or
// the export is missing.
inline CreamExport open_cream(std::string const& folder, char const* resource) {
  CreamExport found;
  void* helper = dlopen((folder + "/WebShellBridgeHelper_x64.so").c_str(), RTLD_NOW);
  void* cream = dlopen((folder + "/libcream_x64.so").c_str(), RTLD_NOW);
  if (!helper || !cream) return found;
  found.resource = reinterpret_cast<CreamExport::Resource>(dlsym(cream, resource));
  found.get = reinterpret_cast<CreamExport::GetResponse>(dlsym(helper, "BridgeHelperGetResponse"));
  return found;
}

// Calls it with the method and the data; prints the status, a blank and the
// answer text on one line.
inline void call_and_print(CreamExport const& cream, char const* method, std::string const& data) {
  std::string const settings = std::string(R"({"method":")") + method + "\"}";
  uint32_t const id = cream.resource(settings.c_str(), "", "", data.c_str());
  size_t length = 0;
  int32_t const status = cream.get(id, nullptr, &length);
  std::vector<char> text(length ? length : 1, '\0');
  cream.get(id, text.data(), &length);
  std::printf("%d %s\n", status, text.data());
  std::fflush(stdout);
}
