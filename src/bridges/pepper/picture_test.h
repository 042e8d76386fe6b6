// Helpers of the picture resources' tests: the default world through the
// shell, answers as JSON values, and what the stand-in was asked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <pocketjson/pocketjson.h>
#include <twtest/twtest.h>

#include "bridge/bridge_template.h"
#include "bridge/library_loaders.h"
#include "shell_call_test.h"

namespace pepper_test {

inline pocketjson::Value parse(std::string const& text) {
  return pocketjson::parse(text, pocketjson::ParseOption{});
}

// A JSON text as the serializer writes it (doubles with 17 digits).
inline std::string json(char const* text) { return parse(text).serialize(0); }

inline constexpr char kNullAnswer[] = R"({"error":null,"value":null})";

inline std::string mmError(char const* message, uint32_t code, char const* reason) {
  return std::string(R"({"error":{"code":)") + std::to_string(code) + R"(,"message":")" + message +
         R"(","name":"MmError","reason":")" + reason + R"("},"value":null})";
}

inline std::string lastArgs(char const* function) {
  char buffer[512];
  tws_last_args(function, buffer, sizeof buffer);
  return buffer;
}

// The stand-in's calls since the last tws_clear_faults, the monitor-list
// calls of the existence check left out.
inline std::vector<std::string> sequence() {
  std::vector<char> buffer(1 << 16);
  tws_call_sequence(buffer.data(), uint32_t(buffer.size()));
  std::vector<std::string> out;
  pocketjson::Value const calls = parse(buffer.data());
  for (auto const& v : calls.array()) {
    std::string name = v.toString("");
    if (name != "MmCtrlGetNumMonitors" && name != "MmCtrlGetSerialProduct") out.push_back(name);
  }
  return out;
}

inline std::vector<double> setting(char const* key, int32_t mode = TWS_MODE_SELECTED) {
  double values[256];
  uint32_t count = 0;
  if (tws_get_setting(kSerial, kProduct, key, mode, values, 256, &count) != 0) return {};
  return std::vector<double>(values, values + std::min<uint32_t>(count, 256));
}

inline void set(char const* key, std::vector<double> const& values, int32_t mode = TWS_MODE_SELECTED) {
  ASSERT_EQ(tws_set_setting(kSerial, kProduct, key, mode, values.data(), uint32_t(values.size())), 0) << key;
}

// The bytes the monitor keeps under the record `name`; empty when it keeps none.
inline std::vector<uint8_t> record(char const* name) {
  std::vector<uint8_t> bytes(1 << 16);
  uint32_t count = 0;
  if (tws_get_record(kSerial, kProduct, name, bytes.data(), uint32_t(bytes.size()), &count) != 0) return {};
  bytes.resize(count);
  return bytes;
}
inline void store(char const* name, std::vector<uint8_t> const& bytes) {
  ASSERT_EQ(tws_set_record(kSerial, kProduct, name, bytes.data(), uint32_t(bytes.size())), 0) << name;
}
template <class T>
T at(std::vector<uint8_t> const& bytes, size_t offset) {
  T value{};
  if (offset + sizeof(T) <= bytes.size()) std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}
template <class T>
void poke(std::vector<uint8_t>& bytes, size_t offset, T value) {
  std::memcpy(bytes.data() + offset, &value, sizeof value);
}
inline bool zero(std::vector<uint8_t> const& bytes, size_t offset, size_t count) {
  for (size_t i = offset; i < offset + count; ++i)
    if (i >= bytes.size() || bytes[i] != 0) return false;
  return true;
}
inline void support(char const* feature, int32_t value) {
  ASSERT_EQ(tws_set_supported(kSerial, kProduct, feature, value), 0) << feature;
}

// This process's libmmc (the one pepper_core's loader opens) swapped, while
// the object lives, for a build without some exports over the same world.
class LibmmcSwap {
 public:
  explicit LibmmcSwap(char const* folder) { swap(std::string(folder)); }
  ~LibmmcSwap() { swap(std::nullopt); }
  LibmmcSwap(LibmmcSwap const&) = delete;
  LibmmcSwap& operator=(LibmmcSwap const&) = delete;

 private:
  static void swap(std::optional<std::string> folder) {
    brioche::libmmcLoader::loader().release();
    brioche::set_library_exports_directory_override(std::move(folder));
  }
};

// A resource object's answer, past the shell, so a LibmmcSwap reaches it.
inline BridgeResult execute(BridgeTemplate& resource, char const* method, char const* query, char const* data = "") {
  std::string const settings = std::string(R"({"method":")") + method + "\"}";
  return resource.execute(settings.c_str(), kParams, query, data);
}

// A request whose one monitor call, `function`, fails with 0x80000000.
struct FailureCase {
  char const* resource;
  char const* method;
  char const* query;
  char const* data;
  char const* function;
  char const* reason;  // the operation its MmError names
};

// A plain reading and the value it answers, as the serializer writes it.
struct ReadingCase {
  char const* resource;
  char const* query;
  char const* value;
};

// A call answering 0x80000006, a success that wrote nothing: the request
// answers the value its outputs were preset to. A PUT when `data` is given.
struct PresetCase {
  char const* resource;
  char const* query;
  char const* function;
  char const* value;  // as the serializer writes it
  char const* data = "";
};

// A PUT whose data the resource refuses before asking the monitor.
struct BadDataCase {
  char const* resource;
  std::string data;
  char const* message;  // of the BadRequestError
};

// A method the resource does not answer, and the text of its refusal.
struct MethodCase {
  char const* resource;
  char const* method;
  char const* message;  // of the MethodError
};

class PictureTest : public ShellTest {
 protected:
  Answer call(char const* resource, char const* method, char const* query = "", char const* data = "") const {
    return shell.call(resource, method, kParams, query, data);
  }
  Answer get(char const* resource, char const* query = "") const { return shell.call(resource, "GET", kParams, query); }
  Answer put(char const* resource, char const* data) const { return shell.call(resource, "PUT", kParams, "", data); }
  static pocketjson::Value value(Answer const& a) { return parse(a.text)["value"]; }
  static std::string valueText(Answer const& a) { return value(a).serialize(0); }
  // Each case on its own: the failure answers 500 with the MmError of its
  // operation, and the failing call was made once, not retried.
  template <size_t N>
  void expectMmFailures(FailureCase const (&cases)[N]) const {
    for (auto const& c : cases) {
      SCOPED_TRACE(std::string(c.resource) + " " + c.method + " " + c.query + c.data + " " + c.function);
      tws_clear_faults();
      tws_inject(c.function, int32_t(0x80000000u), 1);
      Answer a = shell.call(c.resource, c.method, kParams, c.query, c.data);
      EXPECT_EQ(a.status, 500);
      EXPECT_EQ(a.text, mmError("Failed.", 0x80000000u, c.reason));
      EXPECT_EQ(tws_call_count(c.function), 1u);
    }
  }
  template <size_t N>
  void expectReadings(ReadingCase const (&cases)[N]) const {
    for (auto const& c : cases) {
      SCOPED_TRACE(std::string(c.resource) + " " + c.query);
      Answer a = get(c.resource, c.query);
      EXPECT_EQ(a.status, 200) << a.text;
      EXPECT_EQ(valueText(a), c.value);
    }
  }
  template <size_t N>
  void expectPresetValues(PresetCase const (&cases)[N]) const {
    for (auto const& c : cases) {
      SCOPED_TRACE(std::string(c.resource) + " " + c.query + c.data + " " + c.function);
      tws_clear_faults();
      tws_inject(c.function, int32_t(0x80000006u), 1);
      Answer a = shell.call(c.resource, *c.data ? "PUT" : "GET", kParams, c.query, c.data);
      EXPECT_EQ(a.status, 200) << a.text;
      EXPECT_EQ(valueText(a), c.value);
    }
  }
  // What a refused PUT may have asked the monitor past its existence check:
  // nothing, or readings that precede the checks of some data.
  enum class Refused { beforeAnyCall, beforeAnySetter };
  template <size_t N>
  void expectRefusedData(BadDataCase const (&cases)[N], Refused refused = Refused::beforeAnyCall) const {
    for (auto const& c : cases) {
      SCOPED_TRACE(std::string(c.resource) + " " + c.data);
      tws_clear_faults();
      Answer a = put(c.resource, c.data.c_str());
      EXPECT_EQ(a.status, 400);
      EXPECT_EQ(a.text, error("BadRequestError", c.message));
      std::vector<std::string> const asked = refused == Refused::beforeAnyCall ? sequence() : setters();
      EXPECT_TRUE(asked.empty()) << testing::PrintToString(asked);
    }
  }
  // Each method refused with 405 before the monitor is asked, whatever
  // `data` the request carries.
  template <size_t N>
  void expectMethodsRefused(MethodCase const (&cases)[N], char const* data = "1") const {
    for (auto const& c : cases) {
      SCOPED_TRACE(std::string(c.resource) + " " + c.method);
      tws_clear_faults();
      Answer a = call(c.resource, c.method, "", data);
      EXPECT_EQ(a.status, 405);
      EXPECT_EQ(a.text, error("MethodError", c.message));
      std::vector<std::string> const asked = sequence();
      EXPECT_TRUE(asked.empty()) << testing::PrintToString(asked);
    }
  }
  // The stand-in's setters asked since the last tws_clear_faults.
  static std::vector<std::string> setters() {
    std::vector<std::string> out;
    for (auto const& name : sequence())
      if (name.rfind("MmCtrlSet", 0) == 0) out.push_back(name);
    return out;
  }
};

// The stand-in itself, which has no libmmc function, linked as libmmc over
// the default world: what the resources look up by name is missing, what
// pepper_core links still reaches the monitor.
class MissingFunctionsTest : public testing::Test {
 protected:
  void SetUp() override {
    tws_load_default();
    arrangeWorld();
    tws_clear_faults();
    std::filesystem::create_symlink(std::string(TW_TEST_LIB_DIR) + "/libtwsim_x64.so", folder / "libmmc_x64.so");
    variant.emplace(folder.path().c_str());
  }
  void TearDown() override { variant.reset(); }
  // A file's own settings, made before the faults are cleared.
  virtual void arrangeWorld() {}

  template <class Resource>
  static BridgeResult run(char const* path, char const* method, char const* query, char const* data = "") {
    Resource resource(path);
    return execute(resource, method, query, data);
  }

  // A request that needs a missing function.
  struct NotFoundCase {
    char const* name;
    std::function<BridgeResult()> run;
  };
  template <size_t N>
  static void expectNotFound(NotFoundCase const (&cases)[N]) {
    for (auto const& c : cases) {
      SCOPED_TRACE(c.name);
      BridgeResult r = c.run();
      EXPECT_EQ(r.statusCode, 404);
      EXPECT_EQ(r.error.name, "FunctionNotFoundError");
      EXPECT_EQ(r.error.message, "libmmc does not have a requested function.");
    }
  }

  twtest::TempDir folder;
  std::optional<LibmmcSwap> variant;
};

}  // namespace pepper_test
