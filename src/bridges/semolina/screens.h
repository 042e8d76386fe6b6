// The screens the computer shows, through libdispinfo2: the screen manager
// (one recursive lock around every libdispinfo2 call that searches, reads or
// changes screens), the JSON description of a screen, the four Screens
// resources and the "screenChanged" event.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include <pocketjson/pocketjson.h>

#include "bridge/bridge_log.h"
#include "libdispinfo2.h"

namespace brioche::screen {

class ScreenManager {
 public:
  static ScreenManager& Instance();
  std::recursive_mutex& mutex() { return m_mutex; }

  std::vector<MiScreen> getScreens();
  std::vector<MiScreen> getScreensForMonitor(std::string const& serial, std::string const& product);
  std::vector<MiScreen> getScreensForPoint(int32_t x, int32_t y);
  pocketjson::Value getScreenInfo(MiScreen screen);
  std::string getScreensInfoString();
  bool getScreenProfile(MiScreen screen, std::string& path);
  // Detaches the screen's profile; the file at `path` (UTF-8, as received) is
  // deleted as well, but only when the path is absolute, holds no NUL, was
  // this screen's profile and names a regular file.
  bool removeScreenProfile(MiScreen screen, std::string const& path);
  // After a display change: search again and raise "screenChanged" when the
  // description of the screens changed (and is not empty).
  void updateAndDispatchEvent();

  // Searches (MiFindScreens) and stores the description as published.
  void searchAndStore();
  void release();
  std::string lastPublished();

 private:
  ScreenManager() = default;
  std::recursive_mutex m_mutex;
  std::string m_published;
};

}  // namespace brioche::screen

namespace brioche {

// The primaries formatter: one member per letter of `primaries` (R, G, B, W,
// K), each the colour formatter's result for `colourFormat`.
pocketjson::Value ToJson(PrimaryColours const& colours, std::string const& primaries, std::string const& colourFormat);

}  // namespace brioche

namespace brioche::bridge {

pocketjson::Value GetScreenProfile(MiScreen screen);
pocketjson::Value GetScreenGamma(MiScreen screen);
pocketjson::Value GetScreenGraphicsCard(MiScreen screen);

class Screens : public Bridge {
 public:
  BridgeResult Get(BridgeData const& request) override;
  BridgeResult Put(BridgeData const& request) override;
  BridgeResult Delete(BridgeData const& request) override;
};

class ScreenAtIndex : public Bridge {
 public:
  BridgeResult Get(BridgeData const& request) override;
  BridgeResult Put(BridgeData const& request) override;
  BridgeResult Delete(BridgeData const& request) override;

 private:
  MiScreen screen(BridgeData const& request);
};

class ScreensForMonitor : public Bridge {
 public:
  BridgeResult Get(BridgeData const& request) override;
  BridgeResult Put(BridgeData const& request) override;
  BridgeResult Delete(BridgeData const& request) override;

 private:
  std::vector<MiScreen> screens(BridgeData const& request);
};

class ScreensForPoint : public Bridge {
 public:
  BridgeResult Get(BridgeData const& request) override;
  BridgeResult Put(BridgeData const& request) override;
  BridgeResult Delete(BridgeData const& request) override;

 private:
  std::vector<MiScreen> screens(BridgeData const& request);
};

}  // namespace brioche::bridge
