/*
 * Loads the built library with dlopen, as a host process would, and drives its exported setup and
 * teardown, then checks the logger singleton and the loader of the calibration library inside the
 * test process. The loader test points the export directory at the test libraries before it asks
 * for the loader, and clears that override at its end.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "bridge/bridge_result.h"
#include "leaven_logger.h"
#include "panelcal2_loader.h"

namespace {

std::string libraryDir() { return TW_TEST_LIB_DIR; }

TEST(LeavenEntry, SetupIsHarmlessAndTearDownWithoutAJobReturns) {
  // RTLD_NOW resolves undefined functions at load time, so a missing one fails here and not at its
  // first call; RTLD_LOCAL keeps the library's symbols out of the global scope.
  void* library = dlopen((libraryDir() + "/libleaven_x64.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  auto setup = reinterpret_cast<void (*)()>(dlsym(library, "Setup"));
  auto tearDown = reinterpret_cast<void (*)()>(dlsym(library, "TearDown"));
  ASSERT_NE(setup, nullptr);
  ASSERT_NE(tearDown, nullptr);
  setup();
  setup();
  tearDown();
  tearDown();
  dlclose(library);
}

TEST(LeavenEntry, LoggerIsOneInstanceNamedLeavenAndSilentWithoutTheLoggingLibrary) {
  brioche::LeavenLogger& logger = brioche::LeavenLogger::Instance();
  EXPECT_EQ(&logger, &brioche::LeavenLogger::Instance());
  EXPECT_EQ(logger.moduleName, "Leaven");
  logger.log(3, "no logging library here");
}

TEST(LeavenEntry, CalibrationLibraryLoaderFindsOptionalExportsAndNamesMissingOnes) {
  brioche::set_library_exports_directory_override(libraryDir());
  brioche::libpanelcal2Loader& loader = brioche::libpanelcal2Loader::loader();
  ASSERT_TRUE(loader.isLoaded());
  EXPECT_NE(loader.symbol("MCGetLimited109PercentSettings"), nullptr);
  EXPECT_EQ(loader.symbol("MCNoSuchFunction"), nullptr);
  try {
    loader.execThrows<int32_t>("MCNoSuchFunction");
    FAIL() << "a missing function was called";
  } catch (BridgeResultError const& e) {
    EXPECT_EQ(e.statusCode, BridgeStatusNotFound);
    EXPECT_EQ(e.error.name, "FunctionNotFoundError");
    EXPECT_EQ(e.error.message, "libpanelcal2 does not have a requested function.");
  }
  brioche::set_library_exports_directory_override(std::nullopt);
}

}  // namespace
