// Every shared library of the build exports exactly its interface: the names
// `nm -DC --defined-only` shows for <bin>/<name>_x64.so are the names of
// cmake/exports/<name>.exports. A list holds one name per line as nm shows
// it, '#' comments, and lines
//   @rows <file under the source root> <MACRO>...
// that stand for the first argument of every row of a table whose rows
// expand into exports (the resource tables of the bridges and modules).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string const kSuffix = "_x64.so";

std::string trim(std::string const& text) {
    auto const b = text.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    return text.substr(b, text.find_last_not_of(" \t\r") - b + 1);
}

bool endsWith(std::string const& text, std::string const& end) {
    return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::vector<std::string> libraries() {
    std::vector<std::string> names;
    for (auto const& entry : fs::directory_iterator(TW_EXPORTS_BIN_DIR)) {
        std::string const file = entry.path().filename().string();
        if (endsWith(file, kSuffix)) names.push_back(file.substr(0, file.size() - kSuffix.size()));
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string readAll(std::string const& path, bool& ok) {
    std::ifstream in(path);
    ok = static_cast<bool>(in);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The names a library's list gives; problems with the list go to `error`.
std::set<std::string> listed(std::string const& library, std::string& error) {
    std::set<std::string> names;
    bool ok = false;
    std::istringstream lines(readAll(std::string(TW_EXPORTS_LIST_DIR) + "/" + library + ".exports", ok));
    if (!ok) error += "no interface list cmake/exports/" + library + ".exports; ";
    for (std::string line; std::getline(lines, line);) {
        line = trim(line);
        if (line.empty() || line[0] == '#') continue;
        if (line.rfind("@rows ", 0) != 0) {
            names.insert(line);
            continue;
        }
        std::istringstream words(line.substr(6));
        std::string table, macro;
        words >> table;
        std::string const rows = readAll(std::string(TW_EXPORTS_SOURCE_DIR) + "/" + table, ok);
        if (!ok) error += "no table " + table + "; ";
        while (words >> macro) {
            std::regex const row("(^|\\n)[ \\t]*" + macro + "\\([ \\t]*([A-Za-z_][A-Za-z0-9_]*)");
            size_t before = names.size();
            for (std::sregex_iterator it(rows.begin(), rows.end(), row), end; it != end; ++it)
                names.insert((*it)[2].str());
            if (names.size() == before) error += "no rows of " + macro + " in " + table + "; ";
        }
    }
    return names;
}

// The defined dynamic symbols of a library, demangled.
std::set<std::string> exported(std::string const& library, std::string& error) {
    std::set<std::string> names;
    std::string const command =
        "nm -DC --defined-only '" + std::string(TW_EXPORTS_BIN_DIR) + "/" + library + kSuffix + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        error += "nm did not start; ";
        return names;
    }
    std::string output;
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    if (::pclose(pipe) != 0) error += "nm failed: " + output.substr(0, 200) + "; ";
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        // "<address> <type> <name>"
        auto const first = line.find(' ');
        auto const second = first == std::string::npos ? first : line.find(' ', first + 1);
        if (second == std::string::npos) continue;
        std::string const name = line.substr(second + 1);
        // The linker's own marks of the section ends, exported or not as the
        // link lays the library out: not names of its code.
        if (name == "__bss_start" || name == "_edata" || name == "_end") continue;
        names.insert(name);
    }
    return names;
}

std::string joined(std::vector<std::string> const& names) {
    std::string out;
    for (auto const& n : names) out += "\n    " + n;
    return out;
}

TEST(ExportedSymbols, EveryLibraryExportsItsInterfaceOnly) {
    auto const all = libraries();
    ASSERT_FALSE(all.empty()) << "no libraries in " << TW_EXPORTS_BIN_DIR;
    for (auto const& library : all) {
        std::string error;
        auto const want = listed(library, error);
        auto const have = exported(library, error);
        std::vector<std::string> extra, missing;
        std::set_difference(have.begin(), have.end(), want.begin(), want.end(), std::back_inserter(extra));
        std::set_difference(want.begin(), want.end(), have.begin(), have.end(), std::back_inserter(missing));
        EXPECT_EQ(error, "") << library;
        EXPECT_TRUE(extra.empty()) << library << " exports what its list does not name:" << joined(extra);
        EXPECT_TRUE(missing.empty()) << library << " lacks exports its list names:" << joined(missing);
    }
}

// A list whose library the build no longer makes would hide nothing, but it
// would mislead whoever reads it.
TEST(ExportedSymbols, EveryListBelongsToALibrary) {
    auto const all = libraries();
    for (auto const& entry : fs::directory_iterator(TW_EXPORTS_LIST_DIR)) {
        std::string const file = entry.path().filename().string();
        if (!endsWith(file, ".exports")) continue;
        std::string const library = file.substr(0, file.size() - 8);
        EXPECT_TRUE(std::binary_search(all.begin(), all.end(), library)) << file << ": no " << library << kSuffix;
    }
}

}  // namespace
