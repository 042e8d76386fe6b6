// Installing a package file into the registry folder and removing an installed
// plug-in's files. Only files change here: the registry's table and
// "registry.json" are the caller's (Registry), who also commits or rolls back
// the install transaction and empties or restores the uninstall trash.
// Caller's thread.
#pragma once

#include <memory>

#include "addon/plg.h"
#include "package_exports.h"
#include "path.h"
#include "trash.h"

namespace plg {

class Plugin;

// Reads the manifest, checks version and dependencies, then extracts, exports
// and archives the package. The plug-in's former folder, replaced exports and
// archive copy wait in the trash: a failure rolls everything back before
// returning, a success leaves the transaction open for the caller to commit
// once the registry file is saved. On 0 *plugin holds the new object.
Plg_Error installPackage(const Path& package, InstallTransaction& transaction, std::unique_ptr<Plugin>& plugin);

// 0, PLG_E_ALREADY_INSTALLED (same four version numbers) or
// PLG_E_DEPENDENCY_MISSING (first unmet dependency, logged).
Plg_Error checkInstallable(const Plugin& plugin);

// Refuses while another installed plug-in depends on it, stops it, and moves
// its exports and its folder into the trash. 0, PLG_E_FAILED (folder not
// moved) or PLG_E_UNINSTALL_FORBIDDEN.
Plg_Error uninstallFiles(Plugin& plugin, Trash& trash);

}  // namespace plg
