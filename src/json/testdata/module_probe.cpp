// A library of its own with its own copy of the JSON library: the text
// parsed, a member added and the value written back.
#include <cstring>
#include <string>

#include "pocketjson/pocketjson.h"

extern "C" __attribute__((visibility("default"))) int probe_round_trip(char const* text, char* out, int size) {
  pocketjson::Value value = pocketjson::parse(text, 0);
  value["seen"] = true;
  std::string const written = value.serialize(0);
  if (static_cast<int>(written.size()) >= size) return -1;
  std::memcpy(out, written.c_str(), written.size() + 1);
  return static_cast<int>(written.size());
}
