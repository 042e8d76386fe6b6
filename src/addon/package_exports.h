// What a package brings outside its own folder: platform exports moved into
// <root>/exports/<platform key>, shared exports copied into folders below the
// root, and the package file kept under <root>/archives/<name>/<version>.
// Install steps record what they replace and create in an InstallTransaction
// so a failed install can be undone; uninstall steps move files into a Trash.
// Caller's thread, one install or uninstall at a time.
#pragma once

// GCC 12 warns about its own <regex> at -O1 (a known false positive).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#pragma GCC diagnostic pop
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "path.h"
#include "trash.h"

namespace plg {

class Plugin;

// A failed install step; the text names the step ("move_file", "copy_file"...).
struct InstallStepError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Everything one install changed on disk. Replaced items wait in the trash
// until commit; rollBack removes what the install created and brings the
// replaced items back, so the registry looks as it did before.
class InstallTransaction {
public:
    InstallTransaction() = default;
    InstallTransaction(const InstallTransaction&) = delete;
    InstallTransaction& operator=(const InstallTransaction&) = delete;
    ~InstallTransaction();  // an open transaction rolls back

    // Moves an existing file or folder aside; false when it could not be.
    bool setAside(const Path& item);
    // Records a new item, removed again on roll back.
    void created(const Path& item) { created_.push_back(item); }

    void commit();
    bool rollBack();
    bool open() const { return open_; }

private:
    Trash trash_;
    std::vector<Path> created_;
    bool open_ = true;
};

// Source and destination of one shared export copy.
using ExportPair = std::pair<Path, Path>;

// Install steps; each throws InstallStepError.
void movePlatformExports(const Plugin& plugin, InstallTransaction& transaction);
void copySharedExports(const Plugin& plugin, InstallTransaction& transaction);
void archivePackage(const Plugin& plugin, const Path& package, InstallTransaction& transaction);

// Uninstall steps; never fail. A file that another installed plug-in also
// exports stays where it is.
void trashSharedExports(const Plugin& plugin, Trash& trash);
void trashPlatformExports(const Plugin& plugin, Trash& trash);

// Settles what an interrupted install, update or uninstall left in the
// trash: an item of a plug-in that "registry.json" still lists goes back when
// its place is empty, the rest is removed. Nothing in place is replaced,
// except a plug-in folder without its manifest (an extraction cut short):
// then the kept version comes back whole. Runs before the registry is read;
// nothing when the table cannot be read.
void resolveLeftoverTrash();

// The shared export copies of a plug-in, from the current content of its
// folder, in walk order. makeFolders creates the destination folders.
std::vector<ExportPair> sharedExportPairs(const Plugin& plugin, bool makeFolders);

// Relative paths ("/"-separated) of the files below folder that match one of
// the patterns as a whole; links to folders are not followed.
void collectMatchingFiles(const std::string& base, const Path& folder, const std::vector<std::regex>& patterns,
                          std::vector<std::string>& result);

}  // namespace plg
