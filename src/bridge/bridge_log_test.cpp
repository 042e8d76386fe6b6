// The request line, the logged method, and one real request of a bridge
// library written through the real logging library into a real log file.
#include "bridge/bridge_log.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "bridge/library_loaders.h"

namespace {

namespace stdfs = std::filesystem;
using pocketjson::Value;

// Name and message are fixed to match the err text in LineOfEveryOutcome, so its cases differ only
// in status and detail.
BridgeResult failure(int32_t status, Value detail) {
  BridgeResult r(static_cast<BridgeStatusCode>(status), BridgeError("MmError", "Invalid argument."), Value());
  r.error.value = detail;
  return r;
}

// Wraps a value as {"code": v}, the one form of detail that request_log_line looks into.
Value code(Value v) {
  Value detail(pocketjson::Type::Object);
  detail["code"] = v;
  return detail;
}

TEST(RequestLogTest, LineOfEveryOutcome) {
  // Has status 200 and an error at once, to show that the status wins and the error stays out of
  // the line.
  BridgeResult okWithError(BridgeStatusOK, BridgeError("Ignored", "Not shown."), Value(1));
  BridgeResult notFound(BridgeStatusNotFound, BridgeError("NotFoundError", "Monitor is not found."), Value());
  struct Case {
    BridgeResult result;
    std::string tail;
    int32_t level;
  };
  std::string const err = "\terr:MmError\tmsg:Invalid argument.";
  // 299 is the last status that counts as success. 255 shows the padding to eight digits; -1 and
  // 4294967296 (2 to the power of 32) lie outside the unsigned 32-bit range and fall back to 0;
  // 16.4 loses its fraction and gives 0x10. A detail that is no object adds nothing.
  Case const cases[] = {
      {BridgeResultOK(Value(5)), "\tmsg:Success", brioche::kLogDebug},
      {okWithError, "\tmsg:Success", brioche::kLogDebug},
      {BridgeResult(static_cast<BridgeStatusCode>(299), BridgeError(), Value()), "\tmsg:Success", brioche::kLogDebug},
      {notFound, "\terr:NotFoundError\tmsg:Monitor is not found.", brioche::kLogError},
      {failure(500, code(Value(0x80000001u))), err + "\tcode:0x80000001", brioche::kLogError},
      {failure(500, code(Value(255))), err + "\tcode:0x000000ff", brioche::kLogError},
      {failure(500, code(Value(0))), err + "\tcode:0x00000000", brioche::kLogError},
      {failure(500, code(Value(-1))), err + "\tcode:0x00000000", brioche::kLogError},
      {failure(500, code(Value(4294967296.0))), err + "\tcode:0x00000000", brioche::kLogError},
      {failure(500, code(Value(16.4))), err + "\tcode:0x00000010", brioche::kLogError},
      {failure(500, code(Value("0x10"))), err, brioche::kLogError},  // a string is no code
      {failure(400, Value("code")), err, brioche::kLogError},
  };
  for (auto const& c : cases) {
    int32_t level = -1;
    std::string line = brioche::request_log_line("/host/Monitors/A/1/Gain", "PUT", c.result, &level);
    EXPECT_EQ(line, "statusCode:" + std::to_string(c.result.statusCode) + "\tmethod:PUT\turi:/host/Monitors/A/1/Gain" +
                        c.tail);
    EXPECT_EQ(level, c.level) << line;
  }
}

TEST(RequestLogTest, LoggedMethodIsTheOneThatRan) {
  struct Case {
    char const* settings;
    char const* method;
  };
  // Letter case is ignored but blanks are not trimmed, so " PUT" counts as unknown and gives GET.
  // The same goes for settings that are no object, such as the bare JSON string "PUT" or an empty
  // text.
  Case const cases[] = {
      {R"({"method":"delete"})", "DELETE"}, {R"({"method":"Post"})", "POST"}, {R"({"method":"PUT"})", "PUT"},
      {R"({"method":"patch"})", "GET"},     {R"({"method":" PUT"})", "GET"},  {R"({"method":3})", "GET"},
      {R"({})", "GET"},                     {R"("PUT")", "GET"},             {"", "GET"},
  };
  for (auto const& c : cases)
    EXPECT_EQ(brioche::logged_method(pocketjson::parse(c.settings, 0)), c.method) << c.settings;
}

// Owns a new folder under /tmp and deletes it with all its contents at the end of the scope, also
// when an ASSERT leaves the test early.
class TempFolder {
 public:
  TempFolder() {
    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/bridge_log.XXXXXX";
    path_ = mkdtemp(tmpl) ? tmpl : "";
  }
  ~TempFolder() { stdfs::remove_all(path_); }
  std::string operator/(std::string const& rest) const { return path_ + "/" + rest; }
  std::string const& text() const { return path_; }

 private:
  std::string path_;
};

TEST(LoggerBaseTest, WithoutTheLoggingLibraryNothingIsLoggedAndNothingFails) {
  TempFolder dir;
  // The folder exists but is empty, so setup() gets a path to try and the load itself fails; the
  // second half covers the case without any path.
  brioche::set_library_exports_directory_override(dir.text());
  brioche::LoggerBase silent("Test");
  silent.setup();
  EXPECT_FALSE(silent.library.isLoaded());
  EXPECT_EQ(silent.logger, nullptr);
  // Passes if it merely returns: log() must stop at the null handle.
  silent.logResult("/x/", "GET", BridgeResultOK(Value(1)));

  brioche::set_library_exports_directory_override(std::string());  // no registry: not looked for at all
  brioche::LoggerBase none("Test");
  none.setup();
  EXPECT_EQ(none.logger, nullptr);
  // The override outlasts this test. Lifting it lets the next one find its exports folder through
  // the registry again.
  brioche::set_library_exports_directory_override(std::nullopt);
}

// The whole road: libAddon knows the registry, libinkprint lies in its
// exports folder, a bridge library answers requests, and each request leaves
// exactly its one line in the log file.
TEST(RequestLogTest, EachRequestWritesOneLineIntoTheLogFile) {
  std::string const bin = TW_TEST_LIB_DIR;
  // These libraries are separate build products, so a build without them skips the test and does
  // not fail it.
  for (char const* file : {"libinkprint_x64.so", "libmtk_x64.so", "libAddon_x64.so", "bridgelogfixture_x64.so"})
    if (!stdfs::exists(bin + "/" + file)) GTEST_SKIP() << file << " is not built";

  TempFolder dir;
  auto& addon = brioche::libAddonLoader::loader();
  ASSERT_TRUE(addon.isLoaded());
  auto setRegistry = reinterpret_cast<void (*)(char const*)>(addon.symbol("Plg_SetRegistryPath"));
  auto exportsPath = reinterpret_cast<char const* (*)()>(addon.symbol("Plg_GetRegistryExportsPath"));
  ASSERT_TRUE(setRegistry && exportsPath);
  // The exports path is derived from the registry path, so this comes before exportsPath() and
  // before the fixture is opened.
  setRegistry((dir / "reg").c_str());
  std::string const exports = exportsPath();
  stdfs::create_directories(exports);
  // The logger looks for its library in the exports folder only, so the copies must be in place
  // before a request is logged.
  for (char const* file : {"libinkprint_x64.so", "libmtk_x64.so"}) stdfs::copy_file(bin + "/" + file, exports + "/" + file);

  // The test's own handle on the same library (same path, same copy) points
  // the default logger at a real folder.
  void* inkprint = dlopen((exports + "/libinkprint_x64.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(inkprint, nullptr) << dlerror();
  auto getLogger = reinterpret_cast<void* (*)()>(dlsym(inkprint, "inkprint_get_logger"));
  auto setOutput = reinterpret_cast<void (*)(void*, char const*, char const*)>(dlsym(inkprint, "inkprint_set_output_dir"));
  auto setLevel = reinterpret_cast<void (*)(void*, int32_t)>(dlsym(inkprint, "inkprint_set_output_level"));
  auto sync = reinterpret_cast<void (*)(void*)>(dlsym(inkprint, "inkprint_sync"));
  ASSERT_TRUE(getLogger && setOutput && setLevel && sync);
  void* logger = getLogger();
  stdfs::create_directories(dir / "logs");
  setOutput(logger, (dir / "logs").c_str(), "requests");
  // Successful requests are logged at debug level; a stricter level would lose three of the five
  // expected lines.
  setLevel(logger, brioche::kLogDebug);

  // Opened only now, when registry, copies and output folder are ready, so the fixture's logger
  // finds all of them whenever it is set up.
  void* fixture = dlopen((bin + "/bridgelogfixture_x64.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(fixture, nullptr) << dlerror();
  using Export = uint32_t (*)(char const*, char const*, char const*, char const*);
  auto brightness = reinterpret_cast<Export>(dlsym(fixture, "Brightness"));
  auto handle = reinterpret_cast<void* (*)()>(dlsym(fixture, "LogFixtureLoggerHandle"));
  ASSERT_TRUE(brightness && handle);

  // Product and serial become part of the logged uri, as in
  // /logfixture/Monitors/CG2700X/123/Brightness. The two DELETE requests send empty params and are
  // logged under the short /logfixture/Brightness.
  std::string const params = R"({"product":"CG2700X","serial":"123"})";
  brightness(R"({"method":"GET"})", params.c_str(), "{}", "");
  brightness(R"({"method":"put"})", params.c_str(), "{}", "120");
  // There is no patch handler, so Get runs and the expected line says GET.
  brightness(R"({"method":"patch"})", params.c_str(), "{}", "");
  brightness(R"({"method":"DELETE"})", "{}", R"({"kind":"device"})", "");
  brightness(R"({"method":"delete"})", "{}", "{}", "");
  EXPECT_EQ(handle(), logger);  // the library took the process's default logger
  // Has to come before the files are read, or lines still on their way could be missing.
  sync(logger);

  std::vector<std::string> lines;
  // The log file's name is not assumed: every entry in the folder is read. Each line is cut at
  // "statusCode:", which removes whatever the logging library puts in front of it.
  for (auto const& entry : stdfs::directory_iterator(dir / "logs")) {
    std::ifstream in(entry.path());
    for (std::string line; std::getline(in, line);)
      if (line.find("statusCode:") != std::string::npos) lines.push_back(line.substr(line.find("statusCode:")));
  }
  std::string const uri = "\turi:/logfixture/Monitors/CG2700X/123/Brightness";
  // Comparing the whole list checks order and number too, so a request logged twice or an extra
  // line fails.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "statusCode:200\tmethod:GET" + uri + "\tmsg:Success",
                       "statusCode:200\tmethod:PUT" + uri + "\tmsg:Success",
                       "statusCode:200\tmethod:GET" + uri + "\tmsg:Success",
                       "statusCode:500\tmethod:DELETE\turi:/logfixture/Brightness\terr:MmError\tmsg:Invalid argument."
                       "\tcode:0x80000001",
                       "statusCode:404\tmethod:DELETE\turi:/logfixture/Brightness\terr:NotFoundError"
                       "\tmsg:Monitor is not found.",
                   }));

  // Logger and registry belong to the process and would otherwise keep pointing into the folder
  // about to be deleted. This has to happen while the inkprint handle is open, since setOutput is
  // code in that library.
  setOutput(logger, "", "");
  setRegistry("");
  dlclose(fixture);
  dlclose(inkprint);
}

}  // namespace
