// The 3D-LUT file checks of the film-emulation share.
#include "libmimic_filmlut.h"

#include <sys/stat.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "devemu_sets.h"

namespace {

// A file of exactly 64 MiB still passes, since the comparison with this limit is a strict
// greater-than.
constexpr long long kMaxFileSize = 64LL * 1024 * 1024;
// Largest grid side that the three format checks accept. At 256 a cube has 16,777,216 rows, so the
// row products stay far inside long long.
constexpr int kMaxSize = 256;

// Asks stat before opening, so a directory, pipe or device is turned away without being opened. An
// empty regular file gives an empty string, not nullopt, and is then judged by the format check
// like any other text.
std::optional<std::string> readAll(char const* path) {
    struct stat st {};
    if (::stat(path, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxFileSize) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return text;
}

// Cuts at each LF and drops one CR before it. "a\r\nb\n" gives "a", "b" and a last empty string,
// so callers have to skip empty lines.
std::vector<std::string> lines(std::string const& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
        // When no newline is left, end is the text size, and this moves start past it and ends the
        // loop.
        start = end + 1;
    }
    return out;
}

std::string trim(std::string const& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

std::vector<std::string> words(std::string const& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The whole word must be consumed, so "0.5x" fails. The finite test also refuses "inf", "nan" and
// a word such as "1e999" that overflows to infinity. out is overwritten even when the answer is
// false.
bool finiteNumber(std::string const& w, double& out) {
    char* end = nullptr;
    out = std::strtod(w.c_str(), &end);
    return !w.empty() && end && *end == '\0' && std::isfinite(out);
}

// Digits only, so signs, points and exponents are refused. out is left alone on failure.
bool wholeNumber(std::string const& w, long long& out) {
    if (w.empty()) return false;
    for (char c : w)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    // Twelve digits keep atoll well inside its range. Leading zeros count towards the length.
    if (w.size() > 12) return false;
    out = std::atoll(w.c_str());
    return true;
}

// Three numbers, or nothing.
bool triple(std::vector<std::string> const& w, std::size_t from, double out[3]) {
    // An exact count, so a surplus word fails just like a missing one. from is 1 when a keyword
    // leads the line and 0 for a data row.
    if (w.size() != from + 3) return false;
    for (int i = 0; i < 3; ++i)
        if (!finiteNumber(w[from + static_cast<std::size_t>(i)], out[i])) return false;
    return true;
}

// The first character alone decides. A row starting with "nan" therefore counts as a keyword line
// and never reaches the number check.
bool isKeyword(std::string const& first) {
    return !first.empty() && (std::isalpha(static_cast<unsigned char>(first[0])) || first[0] == '_');
}

// Walks the file once and returns the first fault met in file order. Faults of the file as a whole
// (no size, empty domain, wrong row count) are judged after the loop, in that order, so a bad line
// hides them.
int32_t checkCube(std::string const& text) {
    int size = 0;
    bool sawSize = false, sawMin = false, sawMax = false, inData = false;
    // The defaults matter when a file gives one bound only: "DOMAIN_MIN 0 1 0" alone is compared
    // with a maximum of 1 and makes the second channel empty.
    double domainMin[3] = {0, 0, 0}, domainMax[3] = {1, 1, 1};
    long long rows = 0;
    for (std::string const& raw : lines(text)) {
        std::string const line = trim(raw);
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> const w = words(line);
        // A trimmed, non-empty line holds at least one word, so w[0] exists.
        if (isKeyword(w[0])) {
            // Tested before the word is looked at, so even a TITLE that follows a data row gets
            // this code.
            if (inData) return LIBMIMIC_CUBE_KEYWORD_IN_DATA;
            if (w[0] == "TITLE") continue;
            if (w[0] == "LUT_3D_SIZE") {
                if (sawSize) return LIBMIMIC_CUBE_DUPLICATE_SIZE;
                sawSize = true;
                long long n = 0;
                if (w.size() != 2 || !wholeNumber(w[1], n) || n < 2 || n > kMaxSize) return LIBMIMIC_CUBE_BAD_SIZE;
                size = static_cast<int>(n);
                continue;
            }
            if (w[0] == "DOMAIN_MIN" || w[0] == "DOMAIN_MAX") {
                bool& seen = w[0] == "DOMAIN_MIN" ? sawMin : sawMax;
                // A repeated bound and a malformed one share this code. The short circuit leaves
                // the first values in place on a repeat.
                if (seen || !triple(w, 1, w[0] == "DOMAIN_MIN" ? domainMin : domainMax)) return LIBMIMIC_CUBE_BAD_DOMAIN;
                seen = true;
                continue;
            }
            return LIBMIMIC_CUBE_UNSUPPORTED;  // LUT_1D_SIZE and every other keyword
        }
        double values[3];
        if (!triple(w, 0, values)) return LIBMIMIC_CUBE_BAD_DATA;
        inData = true;
        ++rows;
    }
    if (!sawSize) return LIBMIMIC_CUBE_NO_SIZE;
    for (int c = 0; c < 3; ++c)
        if (!(domainMin[c] < domainMax[c])) return LIBMIMIC_CUBE_EMPTY_DOMAIN;
    // Size 3 needs 27 rows, so a file with 8 ends here.
    if (rows != static_cast<long long>(size) * size * size) return LIBMIMIC_CUBE_WRONG_COUNT;
    return LIBMIMIC_CUBE_OK;
}

// The first line that is neither a comment nor a header lists the input positions, and their
// number n is the grid side. The later lines must be n * n * n rows of three whole numbers: "0
// 1023" has two positions and asks for 8 rows.
bool check3dl(std::string const& text) {
    std::vector<long long> positions;
    long long rows = 0;
    for (std::string const& raw : lines(text)) {
        std::string const line = trim(raw);
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> const w = words(line);
        // An empty list means that the position line is still to come. Header words pass only in
        // this state; later they fail as rows.
        if (positions.empty()) {
            if (w[0] == "3DMESH") continue;
            if (w[0] == "Mesh") {
                long long a = 0, b = 0;
                if (w.size() != 3 || !wholeNumber(w[1], a) || !wholeNumber(w[2], b)) return false;
                continue;
            }
            for (auto const& x : w) {
                long long n = 0;
                // Positions must rise strictly, so a duplicate is refused too.
                if (!wholeNumber(x, n) || (!positions.empty() && n <= positions.back())) return false;
                positions.push_back(n);
            }
            if (positions.size() < 2 || positions.size() > kMaxSize) return false;
            continue;
        }
        if (w.size() != 3) return false;
        for (auto const& x : w) {
            long long n = 0;
            if (!wholeNumber(x, n)) return false;
        }
        ++rows;
    }
    long long const n = static_cast<long long>(positions.size());
    // Without the n >= 2 test a file with no position line would pass, as 0 rows equal 0 * 0 * 0.
    return n >= 2 && rows == n * n * n;
}

// Here '#' lines carry the structure: a width line, then "# Cube", the rows and "# end". Other '#'
// lines are ignored before the cube but refused inside it, except a bare '#'.
bool checkCub(std::string const& text) {
    long long width = 0;
    bool inCube = false, ended = false;
    long long rows = 0;
    for (std::string const& raw : lines(text)) {
        std::string const line = trim(raw);
        if (line.empty()) continue;
        // Comes before the '#' branch, so after the end line just blank lines are accepted.
        if (ended) return false;
        if (line[0] == '#') {
            std::vector<std::string> const w = words(line.substr(1));
            if (w.empty()) continue;
            if (!inCube && w[0] == "width") {
                long long a = 0, b = 0, c = 0;
                if (w.size() != 4 || !wholeNumber(w[1], a) || !wholeNumber(w[2], b) || !wholeNumber(w[3], c) ||
                    a != b || b != c || a < 2 || a > kMaxSize)
                    return false;
                width = a;
            } else if (!inCube && w[0] == "Cube" && w.size() == 1) {
                // Zero means that no width was seen, as an accepted width is at least 2.
                if (width == 0) return false;
                inCube = true;
            } else if (inCube && w[0] == "end" && w.size() == 1) {
                ended = true;
            } else if (inCube) {
                return false;
            }
            continue;
        }
        double values[3];
        if (!inCube || !triple(words(line), 0, values)) return false;
        ++rows;
    }
    // ended can be set only inside a cube, which needs a width, so zero rows cannot match a zero
    // width here.
    return ended && rows == width * width * width;
}

// The folder part goes first, so a dot in a folder name is not mistaken for an extension:
// "/a.b/look" gives an empty string, "/a/look.CUB" gives "cub".
std::string lowerExtension(std::string const& path) {
    std::size_t const slash = path.rfind('/');
    std::string const name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::size_t const dot = name.rfind('.');
    if (dot == std::string::npos) return std::string();
    std::string ext = name.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

}  // namespace

extern "C" {

// The file name's extension plays no part here; the text alone decides.
int32_t LIBMIMIC_FilmEmu_Check3DLUTFile_Cube(char const* path) {
    MIMIC_ENTER(path);
    if (!path) return LIBMIMIC_CUBE_NULL_PATH;
    auto text = readAll(path);
    if (!text) return LIBMIMIC_CUBE_UNREADABLE;
    return checkCube(*text);
}

uint32_t LIBMIMIC_FilmEmu_Check3DLUTFile(char const* path) {
    // An injected answer is returned before the path is examined, so it holds for a null path or
    // an unreadable file as well.
    if (auto injected = mimic::book(__func__, path)) return static_cast<uint32_t>(*injected);
    if (!path) return 0;
    std::string const ext = lowerExtension(path);
    // Other extensions are answered without opening the file. Every failure becomes the same 0,
    // with no reason given.
    if (ext != "3dl" && ext != "cub") return 0;
    auto text = readAll(path);
    if (!text) return 0;
    return (ext == "3dl" ? check3dl(*text) : checkCub(*text)) ? 1u : 0u;
}

}  // extern "C"
