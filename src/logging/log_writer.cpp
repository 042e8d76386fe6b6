/*
 * Takes records from a pool in batches, formats those at or above a level into a file buffer and
 * flushes it at the end of the pass. Both writers fetch their batch through select(), which
 * advances the writer's position, and both route open() through setOutput(). The size writer then
 * rotates numbered files once its byte count reaches the limit; the date writer switches files by
 * each record's own date and prunes old ones.
 */
#include "log_writer.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <stdexcept>

#include "mtk/list_paths.h"

namespace inkprint {

namespace {

std::string normalStem(const std::string& name) { return name.empty() ? "inkprint" : name; }

// Looks at the first eight characters only: 20210715T062903 passes, and so does 99999999, as no
// calendar is consulted.
bool isDay(const char* text) {
    if (std::strlen(text) < 8) return false;
    for (int i = 0; i < 8; ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    return true;
}

// Empty when the time call throws or its text has no leading date; openDay then opens no file, and
// the first record with a date picks one.
std::string today() {
    char text[MTK_LOCAL_TIME_ISO_STRING_SIZE] = {};
    try {
        mtk_time_get_local_time_iso_string(0, text);
    } catch (const std::exception&) {
        return std::string();
    }
    return isDay(text) ? std::string(text, 8) : std::string();
}

}  // namespace

// The result refers to batch_, which the next call refills, so it holds for one pass only.
const std::vector<LogRecord>& LogWriterImpl::select(LogRecordPool& pool) {
    pool.take(consumed_, batch_);
    return batch_;
}

bool isDatedFileName(const std::string& name, const std::string& stem) {
    // 13 is the dash, eight digits and .log: app-20210715.log has 3 + 13 = 16 characters. The
    // exact length also keeps the offsets into rest within the name.
    if (name.size() != stem.size() + 13 || name.compare(0, stem.size(), stem) != 0) return false;
    const char* rest = name.c_str() + stem.size();
    return rest[0] == '-' && isDay(rest + 1) && std::strcmp(rest + 9, ".log") == 0;
}

// ---- by size ----

LogWriterImplSize::LogWriterImplSize(std::string folder, std::string name)
    : folder_(std::move(folder)), name_(normalStem(name)) {}

std::string LogWriterImplSize::pathOf(int number) const {
    return folder_ + "/" + name_ + "-" + std::to_string(number) + ".log";
}

bool LogWriterImplSize::open() {
    if (folder_.empty()) return false;
    // Passes its own members by reference, so setOutput must not clear folder_ or name_ before it
    // has read the arguments.
    setOutput(folder_, name_);
    return file_.good();
}

void LogWriterImplSize::setOutput(const std::string& folder, const std::string& name) {
    folder_ = folder;
    name_ = normalStem(name);
    file_.close();
    size_ = 0;
    if (folder_.empty()) return;  // never "/<stem>-0.log" in the root folder
    path_ = pathOf(0);
    file_.open(path_, LogFile::Mode::Append);
    // Bytes from an earlier run count too: 200 found plus 150 written reach a limit of 300.
    size_ = file_.sizeAtOpen();
}

void LogWriterImplSize::write(LogRecordPool& pool, int level) {
    const std::vector<LogRecord>& batch = select(pool);
    std::string& out = file_.buffer();
    for (const LogRecord& r : batch)
        if (r.level >= level) size_ += static_cast<int64_t>(appendLine(out, r));
    file_.flush();
    // Checked once per pass, so a batch stays in one file and may overshoot the limit. With a
    // limit of 0 even an empty pass rotates.
    if (!folder_.empty() && size_ >= static_cast<int64_t>(sizeLimit_)) {
        file_.close();
        rotate();
        file_.open(path_, LogFile::Mode::Truncate);
        size_ = 0;
    }
}

// Works from the highest number down so that each move finds its target name free. With 3 files:
// remove 2, move 1 to 2, then 0 to 1. With one file or fewer the loop is skipped and file 0 itself
// is removed.
void LogWriterImplSize::rotate() {
    const int files = std::max(files_, 1);
    removeFile(pathOf(files - 1));
    for (int k = files - 2; k >= 0; --k) moveFile(pathOf(k), pathOf(k + 1));
}

// ---- by date ----

LogWriterImplDate::LogWriterImplDate(std::string folder, std::string name)
    : folder_(std::move(folder)), name_(normalStem(name)) {}

std::string LogWriterImplDate::pathOf(const std::string& day) const {
    return folder_ + "/" + name_ + "-" + day + ".log";
}

bool LogWriterImplDate::open() {
    if (folder_.empty()) return false;
    setOutput(folder_, name_);
    return file_.good();
}

void LogWriterImplDate::setOutput(const std::string& folder, const std::string& name) {
    folder_ = folder;
    name_ = normalStem(name);
    file_.close();
    day_.clear();
    if (folder_.empty()) return;
    openDay(today());
}

void LogWriterImplDate::openDay(const std::string& day) {
    file_.close();
    day_ = day;
    if (!day_.empty()) file_.open(pathOf(day_), LogFile::Mode::Append);
    // Counted after the open, so that a newly created file is included.
    datedCount_ = static_cast<uint32_t>(datedFiles().size());
    pruneBlocked_ = false;
}

void LogWriterImplDate::write(LogRecordPool& pool, int level) {
    const std::vector<LogRecord>& batch = select(pool);
    // The batch is already taken here: records that arrive without a folder are dropped, not kept
    // for a later one.
    if (folder_.empty()) return;
    for (const LogRecord& r : batch) {
        // A record goes to the file of the day it was logged on, also when it
        // is written after midnight.
        if (isDay(r.dateTime) && day_.compare(0, std::string::npos, r.dateTime, 8) != 0) {
            // Buffered lines belong to the old day and must leave before the switch. The level is
            // not looked at yet, so a record below it can switch the file as well.
            file_.flush();
            openDay(std::string(r.dateTime, 8));
        }
        if (file_.isOpen() && r.level >= level) appendLine(file_.buffer(), r);
    }
    file_.flush();
    // Compared as unsigned: a negative number to keep never prunes.
    if (!pruneBlocked_ && datedCount_ > static_cast<uint32_t>(filesKept_)) {
        const uint32_t handled = prune();
        datedCount_ = static_cast<uint32_t>(datedFiles().size());
        // Saves listing the folder on each pass when nothing can go: with 0 to keep, the current
        // file alone still exceeds the number. openDay lifts the block.
        pruneBlocked_ = handled == 0;
    }
}

std::vector<std::string> LogWriterImplDate::datedFiles() const {
    std::vector<std::string> dated;
    if (folder_.empty()) return dated;
    const auto listing = mtk::list_paths(folder_);
    // A failed listing counts as no files, so nothing is pruned on the strength of it.
    if (!listing.ok()) return dated;
    for (const std::string& path : listing.value())
        if (isDatedFileName(fileName(path), name_)) dated.push_back(path);
    std::sort(dated.begin(), dated.end());  // byte order is oldest first
    return dated;
}

uint32_t LogWriterImplDate::prune() {
    const std::vector<std::string> dated = datedFiles();
    // 5 files with 3 to keep give 2. In 64 bits the result can go below zero, as it does when -1
    // to keep turns into 4294967295.
    const int64_t excess = static_cast<int64_t>(dated.size()) - static_cast<int64_t>(static_cast<uint32_t>(filesKept_));
    if (excess <= 0) return 0;
    const std::string current = name_ + "-" + day_ + ".log";
    uint32_t handled = 0;
    for (int64_t i = 0; i < excess; ++i) {
        // Never the file being written (the clock may have been set back).
        if (fileName(dated[static_cast<std::size_t>(i)]) == current) break;
        removeFile(dated[static_cast<std::size_t>(i)]);
        ++handled;
    }
    return handled;
}

}  // namespace inkprint
