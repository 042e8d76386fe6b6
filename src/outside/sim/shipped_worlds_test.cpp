// The world files shipped under worlds/, read as text so that no state file
// is written beside them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "twsim/twsim.h"
#include "twsim/world.hpp"

namespace {

std::string readWorld(std::string const& name) {
  std::ifstream in(std::string(TW_SIM_WORLDS_DIR) + "/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void loadWorld(std::string const& name) {
  std::string const text = readWorld(name);
  ASSERT_FALSE(text.empty()) << name;
  char error[512] = "";
  ASSERT_EQ(tws_load_text(text.c_str(), error, sizeof error), 0) << name << ": " << error;
}

// A document carried from one monitor to the other needs two monitors that
// differ in nothing but their identity.
TEST(ShippedWorlds, TwoMonitorsAreTheBuiltInMonitorTwice) {
  tws_load_default();
  auto& world = tws::World::get();
  tws::Monitor const builtin = *world.monitors().at(0);
  loadWorld("two_monitors.json");
  std::vector<tws::Monitor*> monitors = world.monitors();
  ASSERT_EQ(monitors.size(), 2u);
  EXPECT_NE(monitors[0]->serial, monitors[1]->serial);
  for (tws::Monitor* m : monitors) {
    SCOPED_TRACE(m->serial);
    EXPECT_EQ(m->product, builtin.product);
    EXPECT_EQ(m->firmware, builtin.firmware);
    EXPECT_EQ(m->supports, builtin.supports);
    EXPECT_EQ(m->settings, builtin.settings);
    ASSERT_EQ(m->modes.size(), builtin.modes.size());
    for (size_t i = 0; i < m->modes.size(); ++i) {
      EXPECT_EQ(m->modes[i].name, builtin.modes[i].name);
      EXPECT_EQ(m->modes[i].settings, builtin.modes[i].settings);
    }
    EXPECT_EQ(m->records, builtin.records);
    EXPECT_NE(world.builtinSensorOf(*m), nullptr);
  }
  ASSERT_NE(world.sensor("colorimeter"), nullptr);
  EXPECT_EQ(world.sensor("colorimeter")->onSerial, monitors[0]->serial);
  tws_load_default();
}

}  // namespace
