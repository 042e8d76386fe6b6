// The resource classes of libcream, one per export. Get handlers read their
// arguments from the query; Put, Post and Delete from the data (FileLock's
// Delete from the params). Path arguments are JSON strings whose symbolic
// roots are resolved; answers carry the resolved paths. A method a resource
// does not list answers the framework's 405.
#pragma once

#include <string>

#include <pocketjson/pocketjson.h>

#include "bridge/bridge_log.h"
#include "bridge/path.h"

namespace brioche {

BRIOCHE_LOGGER_CLASS(CreamLogger, "Cream");

namespace bridge {

struct Path : Bridge {
  BridgeResult Get(BridgeData const& request) override;
};

struct File : Bridge {
  BridgeResult Get(BridgeData const& request) override;
  BridgeResult Put(BridgeData const& request) override;
  BridgeResult Delete(BridgeData const& request) override;
};

struct FileMove : Bridge {
  BridgeResult Post(BridgeData const& request) override;
};

struct FileCopy : Bridge {
  BridgeResult Post(BridgeData const& request) override;
};

struct Directory : Bridge {
  BridgeResult Get(BridgeData const& request) override;
  BridgeResult Put(BridgeData const& request) override;
  BridgeResult Delete(BridgeData const& request) override;
};

struct DirectoryMove : Bridge {
  BridgeResult Post(BridgeData const& request) override;
};

struct DirectoryCopy : Bridge {
  BridgeResult Post(BridgeData const& request) override;
};

struct FileLock : Bridge {
  BridgeResult Post(BridgeData const& request) override;
  BridgeResult Delete(BridgeData const& request) override;
};

struct Hash : Bridge {
  BridgeResult Get(BridgeData const& request) override;
};

struct ZipCompress : Bridge {
  BridgeResult Post(BridgeData const& request) override;
};

struct ZipDecompress : Bridge {
  BridgeResult Post(BridgeData const& request) override;
};

struct FileDownload : Bridge {
  BridgeResult Post(BridgeData const& request) override;
};

}  // namespace bridge

namespace cream {

// The member as a path with its roots resolved; 400 "BadRequestError" with
// `missing` when it is not a string, with `invalid` when it cannot name a
// file here (a NUL, a root without folder, relative once resolved).
fs::Path required_path(pocketjson::Value const& args, char const* key, std::string const& missing,
                       std::string const& invalid);
// True when the existing folder is the file system's root, the user's home
// folder (HOME, or the account's home when it differs) or any folder that
// holds that home, however the path spells it ("//", "/home/u/..", a link to
// one of them). Folders beside or below the home are not held to it.
bool holds_home_or_root(fs::Path const& folder);
// The text form of a value: strings as they are, "true"/"false", numbers in
// decimal; null, objects and arrays give "".
std::string text_form(pocketjson::Value const& value);
// The page's contents: the text form when the value is a string or `asText`,
// else its JSON text (pretty: two blanks, LF).
std::string contents_text(pocketjson::Value const& value, bool asText, bool pretty);

struct SourceAndDestination {
  fs::Path source;
  fs::Path destination;
};
// "srcPath" and "dstPath", both checked ("'srcPath' is required.", "'dstPath'
// is required.") before either is resolved; a source that cannot name a file
// here answers `invalidSource`, such a destination "'dstPath' is required.".
SourceAndDestination source_and_destination(pocketjson::Value const& args, std::string const& invalidSource);

}  // namespace cream

}  // namespace brioche
