#include "bridge/uuid.h"

#include <gtest/gtest.h>

#include <set>

namespace {

bool is_uuid_text(std::string const& id) {
  if (id.size() != 36) return false;
  for (std::size_t i = 0; i < id.size(); ++i) {
    bool const hyphen = i == 8 || i == 13 || i == 18 || i == 23;
    char const c = id[i];
    if (hyphen ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

TEST(Uuid, CreatesDistinctLowerCaseIdentifiers) {
  std::set<std::string> seen;
  for (int i = 0; i < 100; ++i) {
    std::string const id = uuid::create();
    EXPECT_TRUE(is_uuid_text(id)) << id;
    EXPECT_TRUE(seen.insert(id).second) << id;
  }
}

}  // namespace
