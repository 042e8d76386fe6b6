// A screen's profile as the Linux desktop keeps it: the colour manager's
// device default on the system bus (a fake one on a private bus), or the
// root window property of the X display.
#include "screens.h"

#include "twtest/dbus_test.h"
#include "semolina_test.h"
// Xlib's macros after the test framework's headers.
#include "x_test.h"

#include <X11/Xatom.h>

using namespace semolina_test;
using namespace twtest::dbus;
using brioche::bridge::ScreenAtIndex;
using brioche::bridge::Screens;

namespace {

// Returns the raw bytes of a root window property, or "(none)" when the read fails or the property
// does not exist. Xlib leaves the data pointer null for a missing property, which keeps it apart
// from one that exists but is empty.
std::string rootProperty(Display* d, char const* name) {
  Atom const atom = XInternAtom(d, name, False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // Offset and length count 32-bit units, so 1 << 20 asks for up to 4 MiB. The False after them
  // leaves the property in place, since the test reads the same one again later.
  if (XGetWindowProperty(d, DefaultRootWindow(d), atom, 0, 1 << 20, False, AnyPropertyType, &type, &format, &count,
                         &after, &data) != Success ||
      !data)
    return "(none)";
  // The length comes from Xlib because profile bytes can contain NULs. It counts items of the
  // property's format, so it equals the byte count only for 8-bit properties.
  std::string out(reinterpret_cast<char*>(data), count);
  XFree(data);
  return out;
}

pocketjson::Value profileData(std::string const& path) {
  pocketjson::Value v;
  v["profile"] = path;
  return v;
}

// The property name carries the screen index as a suffix, except for index 0: screen 0 uses
// _ICC_PROFILE and screen 2 uses _ICC_PROFILE_2. Using 0 and 2 shows that one screen's profile
// does not overwrite or remove the other's.
TEST(ScreenProfileOnX, RootPropertiesCarryTheProfileBytesPerScreen) {
  PrivateX x;
  if (!x.display()) GTEST_SKIP() << "Xvfb could not be started";
  loadWorld(kTwoMonitors);
  // This GET performs the search, so the indexes used below refer to screens that were found.
  ASSERT_EQ(run<Screens>("GET").value.size(), 3u);
  twtest::TempDir dir;
  std::string const first = twtest::icc_profile_bytes("first profile");
  std::string const second = twtest::icc_profile_bytes("second profile");
  twtest::write_file(dir / "a.icc", first);
  twtest::write_file(dir / "b.icc", second);
  ASSERT_EQ(run<ScreenAtIndex>("PUT", R"({"index":0})", "", text(profileData(dir / "a.icc"))).statusCode, 200);
  ASSERT_EQ(run<ScreenAtIndex>("PUT", R"({"index":2})", "", text(profileData(dir / "b.icc"))).statusCode, 200);
  EXPECT_EQ(rootProperty(x.display(), "_ICC_PROFILE"), first);
  EXPECT_EQ(rootProperty(x.display(), "_ICC_PROFILE_2"), second);
  // The property holds the bytes of the profile, yet the read still answers with the path of the
  // file.
  EXPECT_EQ(run<ScreenAtIndex>("GET", R"({"index":2})", R"({"profile":1})").value.toString(), dir / "b.icc");
  pocketjson::Value query;
  query["profile"] = dir / "b.icc";
  ASSERT_EQ(run<ScreenAtIndex>("DELETE", R"({"index":2})", text(query)).statusCode, 200);
  EXPECT_EQ(rootProperty(x.display(), "_ICC_PROFILE_2"), "(none)");
  EXPECT_EQ(rootProperty(x.display(), "_ICC_PROFILE"), first);
}

// The signatures here have to agree with the format strings that FakeColord::call unpacks:
// CreateProfile's s, s, a{ss} is read there as "(&s&sa{ss})".
constexpr char kColordXml[] = R"xml(<node>
  <interface name="org.freedesktop.ColorManager">
    <method name="FindDeviceById"><arg type="s" direction="in"/><arg type="o" direction="out"/></method>
    <method name="FindProfileByFilename"><arg type="s" direction="in"/><arg type="o" direction="out"/></method>
    <method name="CreateProfile"><arg type="s" direction="in"/><arg type="s" direction="in"/>
      <arg type="a{ss}" direction="in"/><arg type="o" direction="out"/></method>
  </interface>
  <interface name="org.freedesktop.ColorManager.Device">
    <method name="AddProfile"><arg type="s" direction="in"/><arg type="o" direction="in"/></method>
    <method name="MakeProfileDefault"><arg type="o" direction="in"/></method>
    <method name="RemoveProfile"><arg type="o" direction="in"/></method>
    <property name="Profiles" type="ao" access="read"/>
  </interface>
  <interface name="org.freedesktop.ColorManager.Profile">
    <property name="Filename" type="s" access="read"/>
  </interface>
</node>)xml";

// D-Bus object paths allow letters, digits and underscores but no hyphens, so this is the device
// id xrandr-TWS-TW2740X-71203001 with its hyphens replaced.
constexpr char kDevice[] = "/org/freedesktop/ColorManager/devices/xrandr_TWS_TW2740X_71203001";

// The colour manager with one device: the first monitor, as its EDID names it.
class FakeColord {
 public:
  // Members are built in declaration order: the bus address is in the environment and the mutex
  // and maps exist before the service can call back into them. Being last, the service is also
  // destroyed first, so keep it below the state its callbacks use.
  explicit FakeColord(PrivateBus const& bus)
      : env("DBUS_SYSTEM_BUS_ADDRESS", bus.address().c_str()),
        service(bus.address(), "org.freedesktop.ColorManager", kColordXml, objects(),
                [this](std::string const& path, std::string const& method, GVariant* args) {
                  return call(path, method, args);
                },
                [this](std::string const& path, std::string const& name) { return property(path, name); }) {}

  // Translates the device's profile objects to file names, keeping their order, so element 0 is
  // the default. Takes the mutex because the service callbacks change the same containers.
  std::vector<std::string> deviceProfiles() {
    std::lock_guard g(mutex);
    std::vector<std::string> out;
    for (auto const& p : profiles) out.push_back(files[p]);
    return out;
  }

  twtest::ScopedEnv env;
  std::mutex mutex;
  std::vector<std::string> profiles;         // the device's, default first
  std::map<std::string, std::string> files;  // profile object -> file
  FakeService service;

 private:
  // All objects are declared before the service starts, so there is room for four created
  // profiles, p0 to p3. A test that creates more needs a higher bound here.
  static std::vector<std::pair<std::string, std::string>> objects() {
    std::vector<std::pair<std::string, std::string>> out = {
        {"/org/freedesktop/ColorManager", "org.freedesktop.ColorManager"},
        {kDevice, "org.freedesktop.ColorManager.Device"}};
    for (int i = 0; i < 4; ++i)
      out.emplace_back("/org/freedesktop/ColorManager/profiles/p" + std::to_string(i),
                       "org.freedesktop.ColorManager.Profile");
    return out;
  }

  // One handler serves the manager and the device and tells calls apart by method name alone,
  // ignoring the object path. Lookups that miss answer notFound(), and methods without an out
  // argument return null.
  GVariant* call(std::string const&, std::string const& method, GVariant* args) {
    std::lock_guard g(mutex);
    if (method == "FindDeviceById") {
      char const* id = nullptr;
      // The & in the format borrows the string from args, so it needs no free but must not outlive
      // the call.
      g_variant_get(args, "(&s)", &id);
      // Just the first monitor is known here. The lookup for any other screen fails, which is what
      // sends screen 1 to the world's own store in the test below.
      return std::string(id) == "xrandr-TWS-TW2740X-71203001" ? g_variant_new("(o)", kDevice) : notFound();
    }
    if (method == "FindProfileByFilename") {
      char const* file = nullptr;
      g_variant_get(args, "(&s)", &file);
      for (auto const& [object, f] : files)
        if (f == file) return g_variant_new("(o)", object.c_str());
      return notFound();
    }
    if (method == "CreateProfile") {
      char const *id = nullptr, *scope = nullptr;
      GVariantIter* properties = nullptr;
      // Unlike the borrowed strings, the a{ss} iterator is allocated for the caller and has to be
      // freed after the loop.
      g_variant_get(args, "(&s&sa{ss})", &id, &scope, &properties);
      char const *key = nullptr, *value = nullptr;
      std::string file;
      while (g_variant_iter_next(properties, "{&s&s}", &key, &value))
        if (std::string(key) == "Filename") file = value;
      g_variant_iter_free(properties);
      // Numbers follow the count of files: the first profile becomes p0, the second p1. Entries
      // are not erased from the map, even by RemoveProfile, so a number is not handed out twice.
      std::string const object = "/org/freedesktop/ColorManager/profiles/p" + std::to_string(files.size());
      files[object] = file;
      return g_variant_new("(o)", object.c_str());
    }
    char const* relation = nullptr;
    char const* object = nullptr;
    if (method == "AddProfile") {
      g_variant_get(args, "(&s&o)", &relation, &object);
      // A new profile goes to the end, so adding one does not displace an existing default, and
      // adding it twice changes nothing.
      if (std::find(profiles.begin(), profiles.end(), object) == profiles.end()) profiles.push_back(object);
      return static_cast<GVariant*>(nullptr);
    }
    // MakeProfileDefault and RemoveProfile share this path, as both first take the object out of
    // the list. Making p1 the default of [p0, p1] erases it to [p0] and inserts it in front,
    // giving [p1, p0].
    g_variant_get(args, "(&o)", &object);
    std::erase(profiles, std::string(object));
    if (method == "MakeProfileDefault") profiles.insert(profiles.begin(), object);
    return static_cast<GVariant*>(nullptr);
  }

  // With no profiles, Profiles is still a valid empty array because the builder is given its type.
  // Filename is answered just for objects CreateProfile has filled; the other declared ones yield
  // null.
  GVariant* property(std::string const& path, std::string const& name) {
    std::lock_guard g(mutex);
    if (name == "Profiles") {
      GVariantBuilder b;
      g_variant_builder_init(&b, G_VARIANT_TYPE("ao"));
      for (auto const& p : profiles) g_variant_builder_add(&b, "o", p.c_str());
      return g_variant_builder_end(&b);
    }
    if (name == "Filename" && files.count(path)) return g_variant_new_string(files[path].c_str());
    return static_cast<GVariant*>(nullptr);
  }
};

TEST(ScreenProfileWithColord, TheDevicesDefaultProfileIsSetAndReadBack) {
  PrivateBus bus;
  ASSERT_TRUE(bus.ready());
  FakeColord colord(bus);
  ASSERT_TRUE(colord.service.ok());
  loadWorld(kTwoMonitors);
  ASSERT_EQ(run<Screens>("GET").value.size(), 3u);
  twtest::TempDir dir;
  twtest::write_file(dir / "a.icc", twtest::icc_profile_bytes("a"));
  twtest::write_file(dir / "b.icc", twtest::icc_profile_bytes("b"));
  ASSERT_EQ(run<ScreenAtIndex>("PUT", R"({"index":0})", "", text(profileData(dir / "a.icc"))).statusCode, 200);
  ASSERT_EQ(run<ScreenAtIndex>("PUT", R"({"index":0})", "", text(profileData(dir / "b.icc"))).statusCode, 200);
  // Both PUTs went to the same device: a.icc became the default first, then b.icc moved in front
  // of it and a.icc stayed attached.
  EXPECT_EQ(colord.deviceProfiles(), (std::vector<std::string>{dir / "b.icc", dir / "a.icc"}));
  EXPECT_EQ(run<ScreenAtIndex>("GET", R"({"index":0})", R"({"profile":1})").value.toString(), dir / "b.icc");
  // The colour manager holds it, not the world's own store.
  char stored[256] = {};
  tws_screen_profile("71203001", "TW2740X", 0, stored, sizeof stored);
  EXPECT_EQ(std::string(stored), "");
  // A screen the colour manager does not know keeps its association in the world.
  ASSERT_EQ(run<ScreenAtIndex>("PUT", R"({"index":1})", "", text(profileData(dir / "a.icc"))).statusCode, 200);
  // Screen 1 is the left half of the second monitor, whose id FindDeviceById rejects.
  tws_screen_profile("52000017", "TW3240Q", 0, stored, sizeof stored);
  EXPECT_EQ(std::string(stored), dir / "a.icc");
  pocketjson::Value query;
  query["profile"] = dir / "b.icc";
  // Removing the default leaves a.icc at the front of the list, and b.icc is deleted from disk
  // because it was this screen's own profile.
  ASSERT_EQ(run<ScreenAtIndex>("DELETE", R"({"index":0})", text(query)).statusCode, 200);
  EXPECT_EQ(colord.deviceProfiles(), (std::vector<std::string>{dir / "a.icc"}));
  EXPECT_FALSE(std::filesystem::exists(dir / "b.icc"));
}

}  // namespace
