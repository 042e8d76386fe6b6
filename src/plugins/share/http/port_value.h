// The port member of a server's start request: a boolean gives 0 or 1, an
// integer or a rounded floating-point number in 0..65535 is taken, a text
// that reads wholly as an integer (decimal, 0x hexadecimal or 0 octal) in
// that range too; anything else is 0, which lets the system choose.
#pragma once

#include <cstdint>

#include "pocketjson/value.h"

namespace tw7::http {

std::uint16_t readPort(pocketjson::Value const& value);

}  // namespace tw7::http
