// Versions of plug-ins, dependencies, the application and update-list entries,
// the dependency record of a manifest and the dependency condition test.
// Plain values; parsing happens once, comparisons use the numbers only.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <string>
#include <vector>

namespace plg {

struct Version {
    // After a successful parse always four decimal numbers joined by ".";
    // empty while unset.
    std::string text;
    // Most significant first; all -1 while unset.
    std::array<int32_t, 4> numbers{-1, -1, -1, -1};

    // Lenient: missing parts are 0, a part that does not start with a number
    // is 0, numbers saturate at the 32-bit limits. False (and unset) only for
    // a text with nothing between its dots.
    bool parse(const std::string& input);
};

// Ordered by the four numbers; the text takes no part.
inline std::strong_ordering operator<=>(const Version& a, const Version& b) { return a.numbers <=> b.numbers; }
inline bool operator==(const Version& a, const Version& b) { return a.numbers == b.numbers; }

struct Dependency {
    std::string name;       // the plug-in that is needed
    Version version;        // what the condition compares with
    std::string condition;  // one of the texts of matchesCondition
};

// Whether an installed plug-in meets a dependency. The symbol forms read
// "dependency version <op> installed version", the letter forms read
// "installed version <op> dependency version", so ">=" and "le" are the same
// test. Any text outside the twelve known ones (case and blanks matter) is
// never met.
bool matchesCondition(const Version& dependency, const Version& installed, const std::string& condition);

// The stretches between occurrences of the separator, empty ones dropped. An empty
// separator yields the whole text as one part.
std::vector<std::string> splitText(const std::string& text, const std::string& separator);

}  // namespace plg
