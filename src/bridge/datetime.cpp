#include "bridge/datetime.h"

#include <cstdio>

std::string DateTime::toString() const {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
  return buf;
}
