// Checks for the request texts that a bridge hands on to the system or to an
// outside library as C strings (paths, file names, monitor and device
// identities, identifiers). Such a text ends at its first NUL there, so one
// holding a NUL would act on something other than what it names; a relative
// path would be read against the program's working folder, which the page
// cannot know; a root without a folder would leave a path below "/". Each
// check throws the resource's own 400 before anything is opened, locked or
// sent to a device. Pure functions apart from the root lookups; any thread.
#pragma once

#include <cstdint>
#include <string>

#include "bridge/path.h"

namespace brioche {

bool holds_nul(std::string const& text);

// Throws 400 "BadRequestError" with the message when the text holds a NUL.
void BridgeCheckCText(std::string const& text, std::string const& message);

// Throws 400 "BadRequestError" with the message unless the text is an
// absolute path without a NUL (used as given, no roots resolved).
void BridgeCheckAbsolutePath(std::string const& text, std::string const& message);

// Which symbolic roots a request path may use: the standard folders only, or
// also the plug-in registry's (":registry", ":html", ":exports").
enum class PathRoots { Standard, Framework };

// The path text with its roots resolved. Throws 400 "BadRequestError" with
// the message when the text holds a NUL, when a root it uses has no folder
// (a missing home, a registry not set up yet), or when the resolved path is
// not absolute (empty, ".", "x", "~/x"). A framework getter that is missing
// still answers its 404 "FunctionNotFoundError".
fs::Path request_path(std::string const& text, std::string const& message, PathRoots roots = PathRoots::Framework);

// Identifiers read as numbers: true and the value when the text is one or
// more decimal digits (after one "-" or "+" where a sign is allowed) and the
// number lies in [min, max]; false for anything else: blanks, a letter or a
// NUL after the digits, no digits, out of range.
bool read_decimal_identifier(std::string const& text, std::uint64_t max, std::uint64_t& value);
bool read_signed_identifier(std::string const& text, std::int64_t min, std::int64_t max, std::int64_t& value);
// One to sixteen hexadecimal digits (0-9, a-f, A-F), no prefix, no sign.
bool read_hexadecimal_identifier(std::string const& text, std::uint64_t& value);

}  // namespace brioche
