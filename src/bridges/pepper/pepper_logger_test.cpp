// The request log of libpepper through the real logging library: one line per
// request, with the URI each kind of resource builds (aliases under their
// twin's path, refused requests with the identity they carried).
#include "pepper_logger.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <twtest/twtest.h>

#include "bridge/library_loaders.h"
#include "shell_call_test.h"

namespace {

namespace stdfs = std::filesystem;

TEST(PepperRequestLog, EachRequestLeavesItsLineWithItsUri) {
  std::string const bin = TW_TEST_LIB_DIR;
  for (char const* file : {"libinkprint_x64.so", "libmtk_x64.so", "libAddon_x64.so"})
    if (!stdfs::exists(bin + "/" + file)) GTEST_SKIP() << file << " is not built";
  tws_load_default();
  tws_clear_faults();

  // The plug-in framework knows a registry whose exports folder holds the
  // logging library, as in the installed application.
  twtest::TempDir dir;
  auto& addon = brioche::libAddonLoader::loader();
  ASSERT_TRUE(addon.isLoaded());
  auto setRegistry = reinterpret_cast<void (*)(char const*)>(addon.symbol("Plg_SetRegistryPath"));
  auto exportsPath = reinterpret_cast<char const* (*)()>(addon.symbol("Plg_GetRegistryExportsPath"));
  ASSERT_TRUE(setRegistry && exportsPath);
  setRegistry((dir / "reg").c_str());
  std::string const exports = exportsPath();
  stdfs::create_directories(exports);
  for (char const* file : {"libinkprint_x64.so", "libmtk_x64.so"})
    stdfs::copy_file(bin + "/" + file, exports + "/" + file);

  void* inkprint = dlopen((exports + "/libinkprint_x64.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(inkprint, nullptr) << dlerror();
  auto getLogger = reinterpret_cast<void* (*)()>(dlsym(inkprint, "inkprint_get_logger"));
  auto setOutput =
      reinterpret_cast<void (*)(void*, char const*, char const*)>(dlsym(inkprint, "inkprint_set_output_dir"));
  auto setLevel = reinterpret_cast<void (*)(void*, int32_t)>(dlsym(inkprint, "inkprint_set_output_level"));
  auto sync = reinterpret_cast<void (*)(void*)>(dlsym(inkprint, "inkprint_sync"));
  ASSERT_TRUE(getLogger && setOutput && setLevel && sync);
  void* logger = getLogger();
  stdfs::create_directories(dir / "logs");
  setOutput(logger, (dir / "logs").c_str(), "requests");
  setLevel(logger, brioche::kLogDebug);

  {
    // A copy of its own, so its logger is made now, with the registry known.
    stdfs::copy_file(bin + "/libpepper_x64.so", dir / "libpepper_x64.so");
    pepper_test::ShellLibrary shell(dir / "libpepper_x64.so");
    ASSERT_TRUE(shell.ready()) << dlerror();
    shell.call("Monitors", "GET");
    shell.call("SelfCorrectionSchedule", "POST", pepper_test::kParams);
    shell.call("SelfCalibrationSchedule", "POST", pepper_test::kParams);
    shell.call("PanelType", "GET", R"({"product":"TW2740X","serial":""})");
    shell.call("PanelType", "PUT", R"({"product":"TW2740X","serial":"71203009"})");
    shell.call("Monitors", "delete");
    shell.call("FileSystemMfwFile", "PUT");
  }
  sync(logger);

  std::vector<std::string> lines;
  for (auto const& entry : stdfs::directory_iterator(dir / "logs"))
    for (std::string const& line : twtest::lines(twtest::read_file(entry.path())))
      if (line.find("statusCode:") != std::string::npos) lines.push_back(line.substr(line.find("statusCode:")));
  std::string const schedule =
      "statusCode:405\tmethod:POST\turi:/pepper/Monitors/TW2740X/71203001/SelfCalibration/Schedule"
      "\terr:MethodError\tmsg:POST is not allowed.";
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "statusCode:200\tmethod:GET\turi:/pepper/Monitors\tmsg:Success",
                       schedule,
                       schedule,
                       "statusCode:400\tmethod:GET\turi:/pepper/Monitors/TW2740X//PanelType"
                       "\terr:BadRequestError\tmsg:URI is invalid.",
                       "statusCode:500\tmethod:PUT\turi:/pepper/Monitors/TW2740X/71203009/PanelType"
                       "\terr:MmError\tmsg:Failed.\tcode:0x80000000",
                       "statusCode:200\tmethod:DELETE\turi:/pepper/Monitors\tmsg:Success",
                       "statusCode:405\tmethod:PUT\turi:/pepper/\terr:MethodError\tmsg:PUT method is not allowed.",
                   }));

  setOutput(logger, "", "");
  setRegistry("");
  dlclose(inkprint);
}

}  // namespace
