// The plug-ins' work folder and the scratch files in it. The folder lies in
// the shared temporary folder, so it must be the user's own: made 0700, and
// refused when another user owns it or it is a link, since whoever controls
// it could swap the files a library is about to read. Scratch files get
// names of their own, so two requests never read each other's files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/path.h"

namespace tw7 {

inline constexpr char kWorkFolderName[] = "com.mirelo.tw7";

// A file of the work folder named <stem>-<six random characters><suffix>,
// holding the bytes, removed with the object. A file that cannot be made or
// written leaves the path set and the file empty or missing, for the caller
// to pass on as it would a file it could not write.
class ScratchFile {
public:
    ScratchFile(std::string const& stem, std::string const& suffix, std::vector<uint8_t> const& bytes);
    ~ScratchFile();
    ScratchFile(ScratchFile const&) = delete;
    ScratchFile& operator=(ScratchFile const&) = delete;

    Path const& path() const { return path_; }
    bool written() const { return written_; }

private:
    Path path_;
    bool created_ = false;
    bool written_ = false;
};

}  // namespace tw7
