// libsemolina as the shell loads it: the nineteen resource exports, the
// three power functions, and the 405 answer of every method a row lacks.
#include <dlfcn.h>

#include <set>
#include <sstream>

#include "semolina_test.h"
#include "twtest/bridge_call.h"

using namespace semolina_test;

namespace {

struct Row {
  char const* exportName;
  char const* methods;
};

Row const kRows[] = {
#define SEMOLINA_RESOURCE(Export, Class, path, methods) {#Export, methods},
#include "resources.def"
#undef SEMOLINA_RESOURCE
};

twtest::BridgeLibrary& library() {
  static twtest::BridgeLibrary lib(TW_TEST_LIB_DIR, "libsemolina_x64.so");
  return lib;
}

TEST(SemolinaExports, NineteenResourcesAndThreePowerFunctions) {
  ASSERT_TRUE(library().ok()) << dlerror();
  EXPECT_EQ(std::size(kRows), 19u);
  for (auto const& row : kRows) EXPECT_NE(dlsym(library().handle(), row.exportName), nullptr) << row.exportName;
  for (char const* name : {"Setup", "TearDown", "SemolinaResetSystemIdleTimer", "SemolinaDisablePowerManagementSettings",
                           "SemolinaRestorePowerManagementSettings"})
    EXPECT_NE(dlsym(library().handle(), name), nullptr) << name;
  // Nothing else of the library is visible.
  EXPECT_EQ(dlsym(library().handle(), "_ZN7brioche6screen13ScreenManager8InstanceEv"), nullptr);
}

TEST(SemolinaExports, MethodsOutsideTheTableAnswer405) {
  ASSERT_TRUE(library().ok());
  for (auto const& row : kRows) {
    std::set<std::string> allowed;
    std::istringstream words(row.methods);
    for (std::string w; words >> w;) allowed.insert(w);
    for (char const* method : {"GET", "PUT", "POST", "DELETE"}) {
      if (allowed.count(method)) continue;
      auto answer = library().call(row.exportName, method, "", "", "");
      ASSERT_TRUE(answer);
      EXPECT_EQ(answer->status, 405) << row.exportName << " " << method;
      EXPECT_NE(answer->text.find(std::string(method) + " method is not allowed."), std::string::npos)
          << answer->text;
      EXPECT_NE(answer->text.find("MethodError"), std::string::npos);
    }
  }
}

TEST(SemolinaExports, SetupAndTearDownStartAndEndTheWatcherOnly) {
  ASSERT_TRUE(library().ok());
  auto setup = reinterpret_cast<void (*)()>(dlsym(library().handle(), "Setup"));
  auto tearDown = reinterpret_cast<void (*)()>(dlsym(library().handle(), "TearDown"));
  setup();
  tearDown();
  tearDown();  // a second TearDown, or one without a device notification, does nothing
  auto restore = reinterpret_cast<void (*)(void*)>(dlsym(library().handle(), "SemolinaRestorePowerManagementSettings"));
  restore(nullptr);
}

TEST(SemolinaExports, TheLoadedLibraryHearsTheWorldByName) {
  ASSERT_TRUE(library().ok());
  loadWorld(kOneMonitor);
  ASSERT_EQ(library().call("DeviceNotification", "PUT", "", "", "")->status, 200);
  EventRecorder events;
  char error[256] = {};
  ASSERT_EQ(tws_add_monitor(R"({"product":"TW2450S","serial":"33000009"})", error, sizeof error), 0) << error;
  EXPECT_TRUE(events.waitFor("monitorChanged"));
  ASSERT_EQ(library().call("DeviceNotification", "DELETE", "", "", "")->status, 200);
  tws_remove_monitor("33000009", "TW2450S");
}

}  // namespace
