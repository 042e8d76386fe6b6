/*
 * Turns the JSON text that describes a simulated world into monitors and sensors, and saves and
 * restores the part of a monitor that is kept apart as state: its firmware and records. Text is
 * parsed into a Value tree, then the Reader helpers check it member by member and copy it into the
 * objects. A path such as "monitors[0].panel" travels down with the calls, so the one reported
 * message tells where the input is wrong. World and state readers collect into local objects first
 * and hand them over only once everything has passed.
 */
#include "world_file.hpp"

#include <cmath>
#include <cstdio>
#include <set>

namespace tws {

using pocketjson::Value;

namespace {

// One failure, with where it happened; every reader stops at the first.
struct Reader {
  // May be null; failures then show only in the returned false.
  std::string* error;
  // Returns false in every case, so that a caller can write "return fail(...)" and pass the
  // failure straight up.
  bool fail(std::string const& where, std::string const& what) {
    if (error) *error = where + ": " + what;
    return false;
  }
  // Also serves as the object test: null or an array fails here. Unknown keys are refused, so a
  // misspelled member is reported and not silently replaced by its default.
  bool onlyKeys(Value const& v, std::string const& where, std::set<std::string> const& allowed) {
    if (!v.isObject()) return fail(where, "must be an object");
    for (auto const& [key, _] : v.object())
      if (!allowed.count(key)) return fail(where + "." + key, "is not a member of this object");
    return true;
  }
  // An optional text that is null leaves out untouched, so the caller puts the default there
  // beforehand. An empty text fails even where the member is optional.
  bool text(Value const& v, std::string const& where, std::string& out, size_t maxLength, bool required) {
    if (v.isNull() && !required) return true;
    if (!v.isString()) return fail(where, "must be a text");
    std::string s = v.toString();
    // size() counts bytes, so a character outside ASCII uses up more than one of maxLength.
    if (s.empty() || s.size() > maxLength)
      return fail(where, "must be a text of 1 to " + std::to_string(maxLength) + " characters");
    out = s;
    return true;
  }
  bool number(Value const& v, std::string const& where, double& out, double min, double max) {
    if (v.isNull()) return true;  // keeps the default
    if (!v.isNumber()) return fail(where, "must be a number");
    double d = v.toDouble();
    // The finite test is needed apart from the range: NaN compares false with both limits and
    // would pass.
    if (!std::isfinite(d) || d < min || d > max)
      return fail(where, "must lie in " + fmt(min) + " .. " + fmt(max));
    out = d;
    return true;
  }
  bool xy(Value const& v, std::string const& where, Xy& out) {
    if (v.isNull()) return true;
    if (!onlyKeys(v, where, {"x", "y"})) return false;
    // The lower limit for y is just above 0 because turning a chromaticity into XYZ divides by y.
    return number(v["x"], where + ".x", out.x, 0, 1) && number(v["y"], where + ".y", out.y, 1e-6, 1);
  }
  static std::string fmt(double d) {
    char buf[32];
    // %g keeps six significant digits, so a limit of 4294967295 shows as 4.29497e+09 in messages.
    std::snprintf(buf, sizeof buf, "%g", d);
    return buf;
  }

  // A setting value: a number, a boolean, an array of numbers (nested arrays
  // flattened, so a matrix may be written row by row), or {"gamma": g,
  // "size": n} for a tone curve of n entries repeated for red, green, blue.
  bool values(Value const& v, std::string const& where, Values& out) {
    // Each branch appends to out and none clears it; that is what flattens nested arrays, so [[1,
    // 0], [0, 1]] becomes 1, 0, 0, 1.
    if (v.isBool()) {
      out.push_back(v.toBool() ? 1 : 0);
      return true;
    }
    if (v.isNumber()) {
      double d = v.toDouble();
      if (!std::isfinite(d)) return fail(where, "must be a finite number");
      out.push_back(d);
      return true;
    }
    if (v.isArray()) {
      for (size_t i = 0; i < v.size(); ++i)
        if (!values(v[i], where + "[" + std::to_string(i) + "]", out)) return false;
      return true;
    }
    // "gamma" marks the object as a curve; an object with "size" alone falls through to the
    // failure at the end.
    if (v.isObject() && v.hasKey("gamma")) {
      if (!onlyKeys(v, where, {"gamma", "size"})) return false;
      double gamma = 1, size = 1024;
      // The minimum size of 2 keeps the divisor n - 1 below from being 0. A fraction in size is
      // cut off, so 3.7 gives 3 entries.
      if (!number(v["gamma"], where + ".gamma", gamma, 0.1, 10) ||
          !number(v["size"], where + ".size", size, 2, 65536))
        return false;
      size_t n = size_t(size);
      for (int c = 0; c < 3; ++c)
        for (size_t i = 0; i < n; ++i) out.push_back(std::pow(double(i) / double(n - 1), gamma));
      return true;
    }
    return fail(where, "must be a number, a boolean, an array of numbers or a {\"gamma\", \"size\"} curve");
  }
  bool settings(Value const& v, std::string const& where, std::map<std::string, Values>& out) {
    if (v.isNull()) return true;
    if (!v.isObject()) return fail(where, "must be an object");
    for (auto const& [key, value] : v.object()) {
      // A fresh list for each key, since values() appends; a failing value therefore never reaches
      // out.
      Values vals;
      if (!values(value, where + "." + key, vals)) return false;
      out[key] = std::move(vals);
    }
    return true;
  }
  // Unlike the readers above, null is refused here. An empty text is valid and gives no bytes;
  // "0aff" gives 10 and 255.
  bool hex(Value const& v, std::string const& where, std::vector<uint8_t>& out) {
    if (!v.isString()) return fail(where, "must be a text of hexadecimal digits");
    std::string s = v.toString();
    if (s.size() % 2) return fail(where, "must hold an even number of hexadecimal digits");
    out.clear();
    for (size_t i = 0; i < s.size(); i += 2) {
      unsigned byte = 0;
      // sscanf alone would accept a leading space or sign, such as " 5", so both characters are
      // tested as well. The even length checked above keeps s[i + 1] inside the text.
      if (std::sscanf(s.c_str() + i, "%2x", &byte) != 1 || !std::isxdigit((unsigned char)s[i]) ||
          !std::isxdigit((unsigned char)s[i + 1]))
        return fail(where, "must hold hexadecimal digits only");
      out.push_back(uint8_t(byte));
    }
    return true;
  }

  // Changes p in place: members left out keep what p held, and after a failure the members read
  // earlier stay changed.
  bool panel(Value const& v, std::string const& where, Panel& p) {
    if (v.isNull()) return true;
    if (!onlyKeys(v, where,
                  {"red", "green", "blue", "white", "black", "luminance", "response", "lutDepths", "lutRawMax"}))
      return false;
    if (!xy(v["red"], where + ".red", p.red) || !xy(v["green"], where + ".green", p.green) ||
        !xy(v["blue"], where + ".blue", p.blue) || !xy(v["white"], where + ".white", p.white))
      return false;
    // Black takes the chromaticity of white unless "black" gives its own, so this has to come
    // after white is read and before black.
    p.blackXy = p.white;
    if (Value const& b = v["black"]; !b.isNull()) {
      if (!onlyKeys(b, where + ".black", {"x", "y", "Y"})) return false;
      if (!number(b["Y"], where + ".black.Y", p.blackY, 0, 100) ||
          !number(b["x"], where + ".black.x", p.blackXy.x, 0, 1) ||
          !number(b["y"], where + ".black.y", p.blackXy.y, 1e-6, 1))
        return false;
    }
    if (Value const& l = v["luminance"]; !l.isNull()) {
      if (!onlyKeys(l, where + ".luminance", {"min", "max"})) return false;
      if (!number(l["min"], where + ".luminance.min", p.minLuminance, 0, 100000) ||
          !number(l["max"], where + ".luminance.max", p.maxLuminance, 0, 100000))
        return false;
      // Compares the merged values: giving only "min" can fail against the maximum that p already
      // held. Equal values fail too.
      if (p.maxLuminance <= p.minLuminance) return fail(where + ".luminance", "max must be above min");
    }
    if (Value const& r = v["response"]; !r.isNull()) {
      if (!r.isArray() || r.size() != 3) return fail(where + ".response", "must be an array of 3 numbers");
      for (int c = 0; c < 3; ++c)
        if (!number(r[c], where + ".response[" + std::to_string(c) + "]", p.response[c], 0.1, 10)) return false;
    }
    if (Value const& d = v["lutDepths"]; !d.isNull()) {
      if (!d.isArray()) return fail(where + ".lutDepths", "must be an array of bit depths");
      // A given list replaces the earlier depths and does not add to them; an empty array leaves
      // none.
      p.lutDepths.clear();
      for (size_t i = 0; i < d.size(); ++i) {
        double bits = 0;
        // Null needs its own test because number() accepts it, which would store a depth of 0.
        if (d[i].isNull() || !number(d[i], where + ".lutDepths[" + std::to_string(i) + "]", bits, 1, 16))
          return d[i].isNull() ? fail(where + ".lutDepths[" + std::to_string(i) + "]", "must be a number") : false;
        p.lutDepths.push_back(uint32_t(bits));
      }
    }
    // Read by way of a double, which holds every 32-bit integer exactly; the upper limit makes the
    // cast back fit.
    double raw = p.lutRawMax;
    if (!number(v["lutRawMax"], where + ".lutRawMax", raw, 1, 4294967295.0)) return false;
    p.lutRawMax = uint32_t(raw);
    // The y values read above are at least 1e-6, so this catches a y of 0 that p held before and
    // the input did not set.
    if (p.red.y <= 0 || p.green.y <= 0 || p.blue.y <= 0 || p.white.y <= 0)
      return fail(where, "primaries and white need y above 0");
    return true;
  }
};

// Reads the members shared by listed and built-in sensors. ok goes in and out: once it is false
// the remaining reads are skipped, which keeps the first message from being overwritten.
void setSensorCommon(Reader& r, Value const& v, std::string const& where, Sensor& s, bool& ok) {
  double id = s.deviceID;
  ok = ok && r.number(v["deviceID"], where + ".deviceID", id, 0, 4294967295.0);
  // Runs after a failure too, but id then still holds the old deviceID, as number() writes only on
  // success.
  s.deviceID = uint32_t(id);
  ok = ok && r.text(v["name"], where + ".name", s.name, 64, false);
  ok = ok && r.text(v["serial"], where + ".serial", s.serial, 64, false);
  ok = ok && r.number(v["darkFloor"], where + ".darkFloor", s.darkFloor, 0, 1000);
  if (Value const& e = v["error"]; ok && !e.isNull()) {
    ok = r.onlyKeys(e, where + ".error", {"enabled", "seed", "relative", "absolute"});
    if (ok && !e["enabled"].isNull()) {
      if (!e["enabled"].isBool()) ok = r.fail(where + ".error.enabled", "must be a boolean");
      s.error.enabled = e["enabled"].toBool();
    }
    double seed = double(s.error.seed);
    // The limit is 2 to the power 53, up to which a double holds every integer, so the seed is not
    // rounded.
    ok = ok && r.number(e["seed"], where + ".error.seed", seed, 0, 9007199254740992.0);
    s.error.seed = uint64_t(seed);
    ok = ok && r.number(e["relative"], where + ".error.relative", s.error.relative, 0, 1);
    ok = ok && r.number(e["absolute"], where + ".error.absolute", s.error.absolute, 0, 100);
  }
}

}  // namespace

bool parseJson(std::string const& text, Value& out, std::string* error) {
  std::string why;
  out = Value();
  if (!pocketjson::parse(out, text, 0, &why)) {
    if (error) *error = "not valid JSON: " + why;
    return false;
  }
  return true;
}

// A null value succeeds and leaves out as it was. After a failure out may be partly updated, so a
// caller that needs the old panel must keep a copy.
bool readPanel(Value const& v, std::string const& where, Panel& out, std::string* error) {
  Reader r{error};
  return r.panel(v, where, out);
}

// Needs an "id" and an "individualID"; the rest is optional. out is replaced only on success.
// Whether the monitor named in "on" exists is left to readWorld.
bool readSensor(Value const& v, std::string const& where, std::unique_ptr<Sensor>& out, std::string* error) {
  Reader r{error};
  if (!r.onlyKeys(v, where,
                  {"id", "deviceID", "individualID", "name", "serial", "on", "darkFloor", "ambient", "error"}))
    return false;
  auto s = std::make_unique<Sensor>();
  bool ok = r.text(v["id"], where + ".id", s->id, 64, true);
  setSensorCommon(r, v, where, *s, ok);
  if (ok) {
    Value const& ind = v["individualID"];
    // Sixteen hexadecimal digits are 64 bits, so stoull cannot overflow, and the character test
    // rules out signs, spaces and "0x". "1F" gives 31.
    if (!ind.isString() || ind.toString().empty() || ind.toString().size() > 16 ||
        ind.toString().find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
      return r.fail(where + ".individualID", "must be a text of 1 to 16 hexadecimal digits");
    s->individualID = std::stoull(ind.toString(), nullptr, 16);
    if (s->individualID == 0) return r.fail(where + ".individualID", "must not be 0");
  }
  if (Value const& on = v["on"]; ok && !on.isNull()) {
    // Both parts are required, with the same length limits as a monitor's own serial and product,
    // since readWorld compares the pairs.
    ok = r.onlyKeys(on, where + ".on", {"serial", "product"}) &&
         r.text(on["serial"], where + ".on.serial", s->onSerial, 8, true) &&
         r.text(on["product"], where + ".on.product", s->onProduct, 16, true);
  }
  if (Value const& a = v["ambient"]; ok && !a.isNull()) {
    ok = r.onlyKeys(a, where + ".ambient", {"X", "Y", "Z"}) &&
         r.number(a["X"], where + ".ambient.X", s->ambient.X, 0, 100000) &&
         r.number(a["Y"], where + ".ambient.Y", s->ambient.Y, 0, 100000) &&
         r.number(a["Z"], where + ".ambient.Z", s->ambient.Z, 0, 100000);
  }
  if (!ok) return false;
  out = std::move(s);
  return true;
}

// Gives a monitor and, if it has one, its built-in sensor as a separate object; builtin is null
// when the monitor has none.
bool readMonitor(Value const& v, std::string const& where, std::unique_ptr<Monitor>& out,
                 std::unique_ptr<Sensor>& builtin, std::string* error) {
  Reader r{error};
  if (!r.onlyKeys(v, where,
                  {"product", "serial", "firmware", "panel", "supports", "settings", "modes", "builtinSensor",
                   "records"}))
    return false;
  auto m = std::make_unique<Monitor>();
  // Set before reading, because text() leaves it alone when "firmware" is absent.
  m->firmware = "1.0";
  if (!r.text(v["product"], where + ".product", m->product, 16, true) ||
      !r.text(v["serial"], where + ".serial", m->serial, 8, true) ||
      !r.text(v["firmware"], where + ".firmware", m->firmware, 32, false) ||
      !r.panel(v["panel"], where + ".panel", m->panel) ||
      !r.settings(v["settings"], where + ".settings", m->settings))
    return false;
  if (Value const& s = v["supports"]; !s.isNull()) {
    if (!s.isObject()) return r.fail(where + ".supports", "must be an object");
    for (auto const& [key, value] : s.object()) {
      if (!value.isBool() && !value.isInt()) return r.fail(where + ".supports." + key, "must be a boolean or an integer");
      // Booleans and integers share one integer map: true is stored as 1, false as 0.
      m->supports[key] = value.isBool() ? (value.toBool() ? 1 : 0) : value.toInt();
    }
  }
  if (Value const& modes = v["modes"]; !modes.isNull()) {
    if (!modes.isArray()) return r.fail(where + ".modes", "must be an array");
    for (size_t i = 0; i < modes.size(); ++i) {
      std::string at = where + ".modes[" + std::to_string(i) + "]";
      if (!r.onlyKeys(modes[i], at, {"name", "settings"})) return false;
      Mode mode;
      if (!r.text(modes[i]["name"], at + ".name", mode.name, 64, true) ||
          !r.settings(modes[i]["settings"], at + ".settings", mode.settings))
        return false;
      m->modes.push_back(std::move(mode));
    }
  }
  if (Value const& recs = v["records"]; !recs.isNull()) {
    if (!recs.isObject()) return r.fail(where + ".records", "must be an object");
    for (auto const& [key, value] : recs.object())
      if (!r.hex(value, where + ".records." + key, m->records[key])) return false;
  }
  // Has to wait until the modes are read, as their number is the limit: with two modes, 0 and 1
  // pass and 2 fails. Without modes every "mode" setting fails.
  if (auto it = m->settings.find("mode"); it != m->settings.end()) {
    if (it->second.size() != 1 || it->second[0] < 0 || it->second[0] >= double(m->modes.size()))
      return r.fail(where + ".settings.mode", "must be the index of one of the monitor's modes");
  }
  // Clears what the caller passed in, so a sensor from an earlier call cannot be taken for this
  // monitor's.
  builtin.reset();
  if (Value const& b = v["builtinSensor"]; !b.isNull()) {
    std::string at = where + ".builtinSensor";
    // "id", "on" and "individualID" are refused here: the first two are derived from the monitor
    // below.
    if (!r.onlyKeys(b, at, {"deviceID", "name", "serial", "darkFloor", "error"})) return false;
    auto s = std::make_unique<Sensor>();
    s->builtin = true;
    s->id = m->serial + "/" + m->product + "/builtin";
    s->onSerial = m->serial;
    s->onProduct = m->product;
    bool ok = true;
    setSensorCommon(r, b, at, *s, ok);
    if (!ok) return false;
    builtin = std::move(s);
  }
  out = std::move(m);
  return true;
}

// Builds the content in c and moves it to out at the very end, so a failure anywhere leaves out
// unchanged.
bool readWorld(std::string const& text, WorldContent& out, std::string* error) {
  Value root;
  if (!parseJson(text, root, error)) return false;
  Reader r{error};
  // "desktopApps" belongs to the desktop-applications stand-in, which reads it.
  if (!r.onlyKeys(root, "world", {"monitors", "sensors", "desktopApps"})) return false;
  WorldContent c;
  // These sets find duplicates across the whole world: monitors by serial and product together,
  // sensors by id, and listed sensors also by individual id.
  std::set<std::pair<std::string, std::string>> identities;
  std::set<std::string> ids;
  std::set<uint64_t> individuals;
  Value const& monitors = root["monitors"];
  if (!monitors.isNull() && !monitors.isArray()) return r.fail("monitors", "must be an array");
  for (size_t i = 0; i < monitors.size(); ++i) {
    std::string at = "monitors[" + std::to_string(i) + "]";
    std::unique_ptr<Monitor> m;
    std::unique_ptr<Sensor> builtin;
    if (!readMonitor(monitors[i], at, m, builtin, error)) return false;
    if (!identities.insert({m->serial, m->product}).second)
      return r.fail(at, "a second monitor with serial \"" + m->serial + "\" and product \"" + m->product + "\"");
    if (builtin) {
      // Registered so that a listed sensor with the same id is refused further down.
      ids.insert(builtin->id);
      c.sensors.push_back(std::move(builtin));
    }
    c.monitors.push_back(std::move(m));
  }
  // Sensors come after all monitors because "on" is checked against the complete set of
  // identities.
  Value const& sensors = root["sensors"];
  if (!sensors.isNull() && !sensors.isArray()) return r.fail("sensors", "must be an array");
  for (size_t i = 0; i < sensors.size(); ++i) {
    std::string at = "sensors[" + std::to_string(i) + "]";
    std::unique_ptr<Sensor> s;
    if (!readSensor(sensors[i], at, s, error)) return false;
    if (!ids.insert(s->id).second) return r.fail(at + ".id", "a second sensor with id \"" + s->id + "\"");
    if (!individuals.insert(s->individualID).second)
      return r.fail(at + ".individualID", "a second sensor with this individual id");
    // An empty onSerial means the sensor is on no monitor; text() never lets an empty one in from
    // the input.
    if (!s->onSerial.empty() && !identities.count({s->onSerial, s->onProduct}))
      return r.fail(at + ".on", "names no monitor of this world");
    c.sensors.push_back(std::move(s));
  }
  out = std::move(c);
  return true;
}

// Writes the form that applyState reads back. Serial and product are there only to find the
// monitor again.
std::string stateText(std::vector<Monitor*> const& monitors) {
  Value root;
  // Setting the type makes an empty list an array and not null, which applyState would refuse.
  root["monitors"].setType(pocketjson::Type::Array);
  for (Monitor const* m : monitors) {
    Value e;
    e["serial"] = m->serial;
    e["product"] = m->product;
    e["firmware"] = m->firmware;
    e["records"].setType(pocketjson::Type::Object);
    for (auto const& [name, bytes] : m->records) {
      std::string h;
      // Two digits and the terminator. The leading zero matters: 10 becomes "0a", giving the even
      // length that hex() requires.
      char b[3];
      for (uint8_t byte : bytes) {
        std::snprintf(b, sizeof b, "%02x", byte);
        h += b;
      }
      e["records"][name] = h;
    }
    root["monitors"].push_back(e);
  }
  return root.serialize(0x80);
}

// Works in two passes: the first checks the whole text and collects entries, the second changes
// the monitors. A fault in the last entry thus leaves every monitor as it was.
bool applyState(std::string const& text, std::vector<Monitor*> const& monitors, std::string* error) {
  Value root;
  if (!parseJson(text, root, error)) return false;
  Reader r{error};
  if (!r.onlyKeys(root, "state", {"monitors"})) return false;
  Value const& list = root["monitors"];
  if (!list.isArray()) return r.fail("state.monitors", "must be an array");
  struct Entry {
    // Points to the caller's monitor and does not own it; stays null when no monitor matches.
    Monitor* m;
    std::string firmware;
    std::map<std::string, std::vector<uint8_t>> records;
  };
  std::vector<Entry> entries;
  for (size_t i = 0; i < list.size(); ++i) {
    std::string at = "state.monitors[" + std::to_string(i) + "]";
    Value const& e = list[i];
    if (!r.onlyKeys(e, at, {"serial", "product", "firmware", "records"})) return false;
    Entry entry{nullptr, {}, {}};
    std::string serial, product;
    if (!r.text(e["serial"], at + ".serial", serial, 8, true) ||
        !r.text(e["product"], at + ".product", product, 16, true) ||
        !r.text(e["firmware"], at + ".firmware", entry.firmware, 32, false))
      return false;
    if (Value const& recs = e["records"]; !recs.isNull()) {
      if (!recs.isObject()) return r.fail(at + ".records", "must be an object");
      for (auto const& [key, value] : recs.object())
        if (!r.hex(value, at + ".records." + key, entry.records[key])) return false;
    }
    // Serial and product must both match. Records were checked before this, so a bad entry fails
    // even if its monitor is gone.
    for (Monitor* m : monitors)
      if (m->serial == serial && m->product == product) entry.m = m;
    if (entry.m) entries.push_back(std::move(entry));  // monitors no longer in the world are skipped
  }
  for (Entry& e : entries) {
    // Empty means the state gave no firmware, and the monitor keeps its own.
    if (!e.firmware.empty()) e.m->firmware = e.firmware;
    // Replaces all records and does not merge: those missing from the state are dropped, even if
    // the world file set them. If a monitor is listed twice, the later entry's records stay.
    e.m->records = std::move(e.records);
  }
  return true;
}

// Puts the state beside the world file: "a/world.json" gives "a/world.state.json". Without a
// lower-case ".json" ending the suffix is just added, so "world" gives "world.state.json".
std::string statePathFor(std::string const& worldPath) {
  std::string base = worldPath;
  if (base.size() > 5 && base.compare(base.size() - 5, 5, ".json") == 0) base.resize(base.size() - 5);
  return base + ".state.json";
}

}  // namespace tws
