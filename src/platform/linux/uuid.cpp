#include "bridge/uuid.h"

#include <uuid/uuid.h>

namespace uuid {

std::string create() {
  uuid_t id;
  ::uuid_generate(id);  // random when the system has a random source, else time-based
  char text[37] = {};
  ::uuid_unparse_lower(id, text);
  std::string out(text);
  return out.size() == 36 ? out : std::string();
}

}  // namespace uuid
