// Plug-in packages for the installation, update and interface tests: a
// manifest text from a few fields and a signed package of it.
#pragma once

#include <string>
#include <vector>

#include "test_support.h"

namespace plgtest {

struct PackageDraft {
    PackageDraft() = default;
    PackageDraft(std::string n, std::string v = "1.0", std::vector<std::string> platform = {}, std::string shared = "",
                std::string deps = "")
        : name(std::move(n)), version(std::move(v)), platformExports(std::move(platform)),
          sharedExports(std::move(shared)), dependencies(std::move(deps)) {}
    std::string name;
    std::string version = "1.0";
    std::vector<std::string> platformExports;              // files of linux.x86_64/, listed as exports
    std::string sharedExports;                             // JSON object text for "exports", or empty
    std::string dependencies;                              // JSON array text, or empty
    std::string updateUrl;
    std::string extra;                                     // more members, ",\"k\":v" form
    std::vector<Member> files;                             // further package members
};

inline std::string manifestText(const PackageDraft& p) {
    std::string m = "{\"name\":\"" + p.name + "\",\"version\":\"" + p.version + "\"";
    if (!p.platformExports.empty()) {
        m += ",\"linux.x86_64\":{\"exports\":[";
        for (size_t i = 0; i < p.platformExports.size(); ++i) m += (i ? ",\"" : "\"") + p.platformExports[i] + "\"";
        m += "]}";
    }
    if (!p.sharedExports.empty()) m += ",\"exports\":" + p.sharedExports;
    if (!p.dependencies.empty()) m += ",\"dependencies\":" + p.dependencies;
    if (!p.updateUrl.empty()) m += ",\"updateUrl\":\"" + p.updateUrl + "\"";
    return m + p.extra + "}";
}

inline std::vector<Member> packageMembers(const PackageDraft& p) {
    std::vector<Member> members{{"manifest.json", manifestText(p)}};
    for (const std::string& x : p.platformExports) members.push_back({"linux.x86_64/" + x, p.name + " " + p.version + " " + x});
    for (const Member& f : p.files) members.push_back(f);
    return members;
}

inline bool writePackage(const std::string& path, const PackageDraft& p) { return writeZip(path, packageMembers(p)); }

inline bool writeSignedPackage(const std::string& path, const PackageDraft& p, const KeyPair& key) {
    return writeSignedPackage(path, packageMembers(p), key);
}

inline std::string registryNames(const std::string& root) { return readFile(root + "/registry.json"); }

}  // namespace plgtest
