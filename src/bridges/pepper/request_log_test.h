// The request log of libpepper through the real logging library: the plug-in
// framework knows a temporary registry whose exports folder holds the logging
// library, as in the installed application, and the log goes to a temporary
// folder. Skipped where the logging libraries are not built.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <twtest/twtest.h>

#include "bridge/library_loaders.h"
#include "pepper_logger.h"
#include "shell_call_test.h"

namespace pepper_test {

class RequestLogTest : public testing::Test {
 protected:
  void SetUp() override {
    for (char const* file : {"libinkprint_x64.so", "libmtk_x64.so", "libAddon_x64.so"})
      if (!std::filesystem::exists(bin_ + "/" + file)) GTEST_SKIP() << file << " is not built";
    tws_load_default();
    tws_clear_faults();

    auto& addon = brioche::libAddonLoader::loader();
    ASSERT_TRUE(addon.isLoaded());
    setRegistry_ = reinterpret_cast<void (*)(char const*)>(addon.symbol("Plg_SetRegistryPath"));
    auto exportsPath = reinterpret_cast<char const* (*)()>(addon.symbol("Plg_GetRegistryExportsPath"));
    ASSERT_TRUE(setRegistry_ && exportsPath);
    setRegistry_((dir_ / "reg").c_str());
    std::string const exports = exportsPath();
    std::filesystem::create_directories(exports);
    for (char const* file : {"libinkprint_x64.so", "libmtk_x64.so"})
      std::filesystem::copy_file(bin_ + "/" + file, exports + "/" + file);

    inkprint_ = dlopen((exports + "/libinkprint_x64.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(inkprint_, nullptr) << dlerror();
    auto getLogger = reinterpret_cast<void* (*)()>(dlsym(inkprint_, "inkprint_get_logger"));
    setOutput_ =
        reinterpret_cast<void (*)(void*, char const*, char const*)>(dlsym(inkprint_, "inkprint_set_output_dir"));
    auto setLevel = reinterpret_cast<void (*)(void*, int32_t)>(dlsym(inkprint_, "inkprint_set_output_level"));
    sync_ = reinterpret_cast<void (*)(void*)>(dlsym(inkprint_, "inkprint_sync"));
    ASSERT_TRUE(getLogger && setOutput_ && setLevel && sync_);
    logger_ = getLogger();
    std::filesystem::create_directories(dir_ / "logs");
    setOutput_(logger_, (dir_ / "logs").c_str(), "requests");
    setLevel(logger_, brioche::kLogDebug);
  }

  void TearDown() override {
    if (setOutput_ && logger_) setOutput_(logger_, "", "");
    if (setRegistry_) setRegistry_("");
    if (inkprint_) dlclose(inkprint_);
  }

  // A copy of libpepper of its own, so that its logger is made with the
  // registry known; open it with ShellLibrary and close it before logLines().
  std::string freshPepper() const {
    std::string const copy = dir_ / "libpepper_x64.so";
    std::filesystem::copy_file(bin_ + "/libpepper_x64.so", copy);
    return copy;
  }

  // Every request line written so far, from its status on.
  std::vector<std::string> logLines() const {
    sync_(logger_);
    std::vector<std::string> out;
    for (auto const& entry : std::filesystem::directory_iterator(dir_ / "logs"))
      for (std::string const& line : twtest::lines(twtest::read_file(entry.path())))
        if (line.find("statusCode:") != std::string::npos) out.push_back(line.substr(line.find("statusCode:")));
    return out;
  }

 private:
  std::string const bin_ = TW_TEST_LIB_DIR;
  twtest::TempDir dir_;
  void* inkprint_ = nullptr;
  void* logger_ = nullptr;
  void (*setRegistry_)(char const*) = nullptr;
  void (*setOutput_)(void*, char const*, char const*) = nullptr;
  void (*sync_)(void*) = nullptr;
};

}  // namespace pepper_test
