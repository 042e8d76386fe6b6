// Before any test: the loaders of libsemolina look in the folder of the test
// libhoney first (and then in the program folder), so the sensor control
// bridge the tests see is the world's; and GSettings keeps its values in
// memory, over schemas of the two desktop settings compiled for the tests
// (GIO reads both variables once, at its first use).
#include <gtest/gtest.h>

#include <cstdlib>

#include "bridge/dynamic_library.h"
#include "twtest/twtest.h"

namespace {

constexpr char kSchemas[] = R"(<schemalist>
  <schema id="org.gnome.desktop.session" path="/org/gnome/desktop/session/">
    <key name="idle-delay" type="u"><default>300</default></key>
  </schema>
  <schema id="org.gnome.settings-daemon.plugins.power" path="/org/gnome/settings-daemon/plugins/power/">
    <key name="sleep-inactive-ac-type" type="s"><default>'suspend'</default></key>
    <key name="sleep-inactive-battery-type" type="s"><default>'hibernate'</default></key>
  </schema>
</schemalist>
)";

class LoaderFolders : public testing::Environment {
 public:
  void SetUp() override {
    brioche::set_library_exports_directory_override(std::string(TW_SEMOLINA_HONEY_DIR));
    twtest::write_file(schemas_ / "tintwise-test.gschema.xml", kSchemas);
    std::string const compile = "glib-compile-schemas '" + std::string(schemas_.path()) + "'";
    ASSERT_EQ(std::system(compile.c_str()), 0) << "glib-compile-schemas";
    ::setenv("GSETTINGS_SCHEMA_DIR", std::string(schemas_.path()).c_str(), 1);
    ::setenv("GSETTINGS_BACKEND", "memory", 1);
  }

 private:
  twtest::TempDir schemas_;
};

testing::Environment* const folders = testing::AddGlobalTestEnvironment(new LoaderFolders);

}  // namespace
