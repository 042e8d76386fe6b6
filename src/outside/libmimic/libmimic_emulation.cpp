// The emulation share: CMMs, emulation data from profiles and film LUT files
// (computed with Little CMS 2), and the monitors' emulation slots.
#include "libmimic_emulation.h"

#include <lcms2.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "devemu_sets.h"
#include "twsim/world.hpp"

// Nine matrix doubles fill 72 bytes and each 256-entry curve 2048 more, which gives 2120, 4168 and
// 6216. LIBMIMIC_ApplyEmulationDataToEmuLUT copies the head as raw bytes by these offsets, so a
// changed member would change the stored records too.
static_assert(sizeof(EmulationData) == 6232, "the record's layout is fixed");
static_assert(offsetof(EmulationData, red) == 72 && offsetof(EmulationData, green) == 2120 &&
              offsetof(EmulationData, blue) == 4168 && offsetof(EmulationData, gridCount) == 6216 &&
              offsetof(EmulationData, points) == 6224);

namespace {

constexpr LIBMIMIC_CMMHandle kOwnCmm = 0x746d6d01;  // the only handle

// A snapshot of a monitor's emulation settings. With known false the other two are 0; a known
// monitor can still have grid 0, when its setting is out of range.
struct Monitor {
    bool known = false;
    int32_t grid = 0;
    int32_t slots = 0;
};

// Copies the settings out under the world's lock, so callers can use the result after the lock is
// gone. A null serial or product counts as an unknown monitor. Settings that are absent or empty
// leave the defaults in place.
Monitor monitorOf(char const* serial, char const* product) {
    tws::World& w = tws::World::get();
    std::lock_guard lock(w.lock());
    tws::Monitor* m = serial && product ? w.monitor(serial, product) : nullptr;
    if (!m) return {};
    Monitor out{true, LIBMIMIC_DEFAULT_GRID, LIBMIMIC_DEFAULT_SLOTS};
    if (tws::Values* v = w.setting(*m, "emulationGridCount"); v && !v->empty()) out.grid = int32_t((*v)[0]);
    if (tws::Values* v = w.setting(*m, "mediaEmuCount"); v && !v->empty()) out.slots = int32_t((*v)[0]);
    // A grid of 200 set on a monitor, for example, is reported as 0 rather than clamped or
    // replaced by the default. The slot count gets no such check: at 0 or below, each index is
    // simply out of range.
    if (out.grid < 2 || out.grid > LIBMIMIC_MAX_GRID) out.grid = 0;
    return out;
}

// The caller sets gridCount and points before the call, with room for gridCount^3 * 3 words, a
// size that cannot be checked here. The lower bound of 2 matters because grid coordinates are
// divided by gridCount - 1.
bool validRecord(EmulationData const* data) {
    return data && data->points && data->gridCount >= 2 && data->gridCount <= LIBMIMIC_MAX_GRID;
}

// Makes the matrix and curves pass colours through unchanged. gridCount and points belong to the
// caller and are left alone.
void identityCurves(EmulationData& data) {
    std::fill(std::begin(data.matrix), std::end(data.matrix), 0.0);
    data.matrix[0] = data.matrix[4] = data.matrix[8] = 1.0;
    for (int i = 0; i < 256; ++i) data.red[i] = data.green[i] = data.blue[i] = i / 255.0;
}

// Values outside 0..1 are clamped first, so the cast cannot wrap. Halves round up: 0.5 gives
// 32767.5 and so 32768, while 0.25 gives 16383.75 and so 16384.
uint16_t toWord(double v) { return static_cast<uint16_t>(std::lround(std::clamp(v, 0.0, 1.0) * 65535.0)); }

// Counts points, not words; each point has three 16-bit words. The cast comes first so that the
// product is computed as size_t.
size_t pointCount(int32_t n) { return static_cast<size_t>(n) * n * n; }

// Grid point inputs, red slowest, as 16-bit RGB.
std::vector<uint16_t> gridInputs(int32_t n) {
    // Point (r, g, b) starts at word ((r * n + g) * n + b) * 3. With n = 3, point (1, 2, 0) is
    // number 15 and its words 45 to 47 hold 32768, 65535 and 0.
    std::vector<uint16_t> in(pointCount(n) * 3);
    size_t k = 0;
    for (int32_t r = 0; r < n; ++r)
        for (int32_t g = 0; g < n; ++g)
            for (int32_t b = 0; b < n; ++b) {
                in[k++] = toWord(r / double(n - 1));
                in[k++] = toWord(g / double(n - 1));
                in[k++] = toWord(b / double(n - 1));
            }
    return in;
}

struct ContextDeleter {
    void operator()(cmsContext c) const { cmsDeleteContext(c); }
};
struct ProfileDeleter {
    void operator()(void* p) const { cmsCloseProfile(static_cast<cmsHPROFILE>(p)); }
};
struct TransformDeleter {
    void operator()(void* t) const { cmsDeleteTransform(static_cast<cmsHTRANSFORM>(t)); }
};

// Only a regular file (a link to one is followed) is ever opened: opening a
// FIFO would wait for a writer, perhaps forever.
bool regularFile(char const* path) {
    // The type test also turns away folders, which an open for reading may accept on Linux.
    struct stat st {};
    return ::stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

// Opens the file once just to see whether that works. Little CMS returns null both for a file it
// cannot open and for one that is no profile; this check lets the caller answer the first with
// LIBMIMIC_E_FAIL and the second with LIBMIMIC_E_INVALIDARG.
bool readable(char const* path) {
    if (!regularFile(path)) return false;
    std::ifstream in(path, std::ios::binary);
    return static_cast<bool>(in);
}

// Little CMS 2 in a context of its own per call, so calls on other threads
// share nothing.
int32_t profileEmulation(char const* serial, char const* product, char const* monitorProfile,
                         char const* emulatedProfile, int32_t intent, int32_t cmm, int32_t flags,
                         EmulationData* data, bool preserveRGB) {
    Monitor const m = monitorOf(serial, product);
    // The monitor only has to exist: the grid computed is the record's own gridCount, not the
    // monitor's setting. A cmm of 0 is accepted alongside the library's own number.
    if (!m.known || !monitorProfile || !emulatedProfile || intent < 0 || intent > 3 ||
        (cmm != 0 && cmm != LIBMIMIC_CMM_NUMBER) || flags != 0 || !validRecord(data))
        return LIBMIMIC_E_INVALIDARG;
    if (!readable(monitorProfile) || !readable(emulatedProfile)) return LIBMIMIC_E_FAIL;
    // Declared first so that it is destroyed last. Locals go in reverse order: the transform, then
    // the two profiles, then the context they were all created in.
    std::unique_ptr<_cmsContext_struct, ContextDeleter> context(cmsCreateContext(nullptr, nullptr));
    if (!context) return LIBMIMIC_E_FAIL;
    std::unique_ptr<void, ProfileDeleter> target(cmsOpenProfileFromFileTHR(context.get(), monitorProfile, "r"));
    std::unique_ptr<void, ProfileDeleter> source(cmsOpenProfileFromFileTHR(context.get(), emulatedProfile, "r"));
    if (!target || !source || cmsGetColorSpace(target.get()) != cmsSigRgbData ||
        cmsGetColorSpace(source.get()) != cmsSigRgbData)
        return LIBMIMIC_E_INVALIDARG;
    // The emulated profile is the input and the monitor's the output, so the result is the monitor
    // RGB that shows the emulated colour. Swapping the two would compute the opposite conversion.
    std::unique_ptr<void, TransformDeleter> transform(
        cmsCreateTransformTHR(context.get(), source.get(), TYPE_RGB_16, target.get(), TYPE_RGB_16,
                              static_cast<cmsUInt32Number>(intent), cmsFLAGS_NOCACHE));
    if (!transform) return LIBMIMIC_E_FAIL;

    int32_t const n = data->gridCount;
    std::vector<uint16_t> const in = gridInputs(n);
    // The record is first written here, after the last check that can refuse the call, so a
    // refused call leaves it as it was.
    identityCurves(*data);
    // Here the grid carries the whole conversion, so the curves and matrix must stay at identity
    // or colours would be changed twice.
    if (!preserveRGB) {
        cmsDoTransform(transform.get(), in.data(), data->points, static_cast<cmsUInt32Number>(pointCount(n)));
        return LIBMIMIC_OK;
    }
    // In the RGB-preserving form the grid is the identity, and the conversion is approximated by
    // the curves and matrix alone.
    std::copy(in.begin(), in.end(), data->points);
    // Sends 256 equal-RGB greys through the transform; each output channel, scaled back to 0..1,
    // becomes that channel's curve.
    std::array<uint16_t, 3 * 256> grey{}, greyOut{};
    for (int i = 0; i < 256; ++i) grey[3 * i] = grey[3 * i + 1] = grey[3 * i + 2] = toWord(i / 255.0);
    cmsDoTransform(transform.get(), grey.data(), greyOut.data(), 256);
    for (int i = 0; i < 256; ++i) {
        data->red[i] = greyOut[3 * i] / 65535.0;
        data->green[i] = greyOut[3 * i + 1] / 65535.0;
        data->blue[i] = greyOut[3 * i + 2] / 65535.0;
    }
    // Full red, green and blue go through the transform, and mapped[3 * column + row] is output
    // channel row for primary column. Dividing each row by its sum makes it add up to 1, so equal
    // inputs stay equal and white is kept. A row of 60000, 5000 and 0 becomes about 0.923, 0.077
    // and 0. A row that sums to 0 falls back to the identity row.
    uint16_t const primaries[9] = {65535, 0, 0, 0, 65535, 0, 0, 0, 65535};
    uint16_t mapped[9] = {};
    cmsDoTransform(transform.get(), primaries, mapped, 3);
    for (int row = 0; row < 3; ++row) {
        double const sum = double(mapped[row]) + mapped[3 + row] + mapped[6 + row];
        for (int column = 0; column < 3; ++column)
            data->matrix[3 * row + column] = sum > 0 ? mapped[3 * column + row] / sum : (row == column ? 1.0 : 0.0);
    }
    return LIBMIMIC_OK;
}

// A film LUT as n^3 RGB points (0..1) with red slowest.
struct FilmLut {
    // Stays 0 until a parser finds a size. After a successful parse it is 2 to 256 and points
    // holds exactly n^3 entries, which sample relies on without checking.
    int32_t n = 0;
    std::vector<std::array<double, 3>> points;
};

// A dot before the last slash belongs to a folder name: "luts.v2/film" has no extension, while
// "luts/Film.CUBE" gives "cube". The cast to unsigned char is needed because tolower is undefined
// for negative values.
std::string lowerExtension(std::string const& path) {
    size_t const dot = path.find_last_of('.');
    size_t const slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = path.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

// Lines without comments and blanks, each split into words.
std::vector<std::vector<std::string>> rowsOf(std::istream& in) {
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (size_t const hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> row;
        // Splitting at white space also drops the carriage return that Windows line ends leave on
        // a line.
        for (std::string word; words >> word;) row.push_back(word);
        // No empty row is kept, so parseCube can read row[0] without a check.
        if (!row.empty()) rows.push_back(std::move(row));
    }
    return rows;
}

// The whole word has to be a finite number: "1.0x" leaves characters over, an empty word converts
// nothing, and "nan" or "inf", which strtod accepts, fail the last test.
bool number(std::string const& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end && *end == 0 && end != text.c_str() && std::isfinite(out);
}

// Exactly three words must follow the first from words. On failure out may be partly overwritten,
// so the callers give up the whole parse.
bool threeNumbers(std::vector<std::string> const& row, size_t from, std::array<double, 3>& out) {
    if (row.size() != from + 3) return false;
    for (int c = 0; c < 3; ++c)
        if (!number(row[from + c], out[c])) return false;
    return true;
}

// Keywords may come in any order, even after the values. For this reason the rows are only
// collected in the loop, and the size and domain are applied at the end.
bool parseCube(std::istream& in, FilmLut& lut) {
    std::array<double, 3> lo{0, 0, 0}, hi{1, 1, 1};
    std::vector<std::array<double, 3>> values;
    for (auto const& row : rowsOf(in)) {
        std::string const& key = row[0];
        if (key == "TITLE") continue;
        if (key == "LUT_3D_SIZE") {
            double n = 0;
            if (row.size() != 2 || !number(row[1], n) || n < 2 || n > 256 || n != std::floor(n)) return false;
            lut.n = int32_t(n);
        } else if (key == "DOMAIN_MIN") {
            if (!threeNumbers(row, 1, lo)) return false;
        } else if (key == "DOMAIN_MAX") {
            if (!threeNumbers(row, 1, hi)) return false;
        } else {
            std::array<double, 3> v{};
            if (!threeNumbers(row, 0, v)) return false;  // a 1D LUT or an unknown keyword
            values.push_back(v);
        }
    }
    // A file without LUT_3D_SIZE leaves n at 0 and is refused here, as is one with too few or too
    // many rows.
    if (lut.n < 2 || values.size() != pointCount(lut.n)) return false;
    // An empty or reversed domain is refused, which also keeps the scaling below from dividing by
    // zero.
    for (int c = 0; c < 3; ++c)
        if (!(hi[c] > lo[c])) return false;
    int32_t const n = lut.n;
    lut.points.resize(values.size());
    // .cube runs red fastest; the output is scaled by the domain too.
    for (int32_t r = 0; r < n; ++r)
        for (int32_t g = 0; g < n; ++g)
            for (int32_t b = 0; b < n; ++b) {
                // With n = 2, the colour for r = 1, g = 0, b = 0 is read from row 1 and stored at
                // point 4.
                auto const& v = values[(static_cast<size_t>(b) * n + g) * n + r];
                auto& p = lut.points[(static_cast<size_t>(r) * n + g) * n + b];
                // With a domain of 0 to 2, a value of 1 becomes 0.5. Results can lie outside 0..1;
                // toWord clamps them once they have been sampled.
                for (int c = 0; c < 3; ++c) p[c] = (v[c] - lo[c]) / (hi[c] - lo[c]);
            }
    return true;
}

// The first row gives the grid size by its number of words, and its values are not used: "0 1023"
// means n = 2 and calls for 8 rows after it. Those rows already run red slowest, so they are
// stored in file order.
bool parse3dl(std::istream& in, FilmLut& lut) {
    auto const rows = rowsOf(in);
    if (rows.empty() || rows[0].size() < 2 || rows[0].size() > 256) return false;
    lut.n = int32_t(rows[0].size());
    if (rows.size() != 1 + pointCount(lut.n)) return false;
    double top = 0;
    lut.points.resize(pointCount(lut.n));
    for (size_t i = 0; i < lut.points.size(); ++i) {
        if (!threeNumbers(rows[i + 1], 0, lut.points[i])) return false;
        for (double v : lut.points[i]) {
            if (v < 0 || v != std::floor(v)) return false;
            top = std::max(top, v);
        }
    }
    // Full scale is taken from the largest value found: up to 1023 divides by 1023, up to 4095 by
    // 4095, up to 65535 by 65535, and anything larger is refused. A table whose top is 2000 is
    // thus read on the 4095 scale, and an all-zero one on the 1023 scale.
    double const scale = top <= 1023 ? 1023 : top <= 4095 ? 4095 : top <= 65535 ? 65535 : 0;
    if (scale == 0) return false;
    for (auto& p : lut.points)
        for (double& v : p) v /= scale;
    return true;
}

// Trilinear interpolation between the eight grid points around the colour. It needs n of at least
// 2.
std::array<double, 3> sample(FilmLut const& lut, double const rgb[3]) {
    int32_t const n = lut.n;
    int32_t i0[3], i1[3];
    double t[3];
    for (int c = 0; c < 3; ++c) {
        double const x = std::clamp(rgb[c], 0.0, 1.0) * (n - 1);
        // An input of 1.0 gives x = n - 1, and the cap moves it to the last cell with t = 1, so
        // that i1 stays inside the grid.
        i0[c] = std::min(int32_t(x), n - 2);
        i1[c] = i0[c] + 1;
        t[c] = x - i0[c];
    }
    std::array<double, 3> out{0, 0, 0};
    // The bits of corner choose the upper neighbour in red (4), green (2) and blue (1). The eight
    // weights add up to 1.
    for (int corner = 0; corner < 8; ++corner) {
        int32_t const r = corner & 4 ? i1[0] : i0[0], g = corner & 2 ? i1[1] : i0[1], b = corner & 1 ? i1[2] : i0[2];
        double const weight = (corner & 4 ? t[0] : 1 - t[0]) * (corner & 2 ? t[1] : 1 - t[1]) *
                              (corner & 1 ? t[2] : 1 - t[2]);
        auto const& p = lut.points[(static_cast<size_t>(r) * n + g) * n + b];
        for (int c = 0; c < 3; ++c) out[c] += weight * p[c];
    }
    return out;
}

}  // namespace

extern "C" {

int32_t LIBMIMIC_CMMGetCMMCount(void) {
    if (auto injected = mimic::book(__func__)) return *injected;
    return 1;
}

// Only the first entry is written, whatever the count; further entries keep the caller's values. A
// null array is accepted when count is 0.
int32_t LIBMIMIC_CMMGetCMMInfos(LIBMIMIC_CMMHandle* handles, int32_t count) {
    MIMIC_ENTER(handles, count);
    if (count < 0 || (count > 0 && !handles)) return LIBMIMIC_E_INVALIDARG;
    if (count > 0) handles[0] = kOwnCmm;
    return LIBMIMIC_OK;
}

// Returns a string literal that the caller must not free, and "" rather than null for an unknown
// handle. The call is booked, but an injected integer is not used as the result.
char const* LIBMIMIC_CMMGetCMMStringID(LIBMIMIC_CMMHandle handle) {
    mimic::book(__func__, uint64_t{handle});
    return handle == kOwnCmm ? "lcms2" : "";
}

char const* LIBMIMIC_CMMGetCMMName(LIBMIMIC_CMMHandle handle) {
    mimic::book(__func__, uint64_t{handle});
    return handle == kOwnCmm ? "Little CMS 2" : "";
}

int32_t LIBMIMIC_CMMGetCMMIDForMIMIC(LIBMIMIC_CMMHandle handle) {
    MIMIC_ENTER(uint64_t{handle});
    return handle == kOwnCmm ? LIBMIMIC_CMM_NUMBER : 0;
}

// An unknown monitor and a grid setting out of range both give 0.
uint16_t LIBMIMIC_GetNum3DLUTPoints(char const* serial, char const* product) {
    if (auto injected = mimic::book(__func__, serial, product)) return static_cast<uint16_t>(*injected);
    return static_cast<uint16_t>(monitorOf(serial, product).grid);
}

int32_t LIBMIMIC_ProfEmu_CreateEmulationDataForEmuLUT(char const* serial, char const* product,
                                                     char const* monitorProfile, char const* emulatedProfile,
                                                     int32_t intent, int32_t cmm, int32_t flags, EmulationData* data) {
    MIMIC_ENTER(serial, product, monitorProfile, emulatedProfile, intent, cmm, flags, data);
    return profileEmulation(serial, product, monitorProfile, emulatedProfile, intent, cmm, flags, data, false);
}

int32_t LIBMIMIC_DevEmu_CreateEmulationDataForEmuLUT(char const* serial, char const* product,
                                                    char const* monitorProfile, char const* emulatedProfile,
                                                    int32_t intent, int32_t cmm, int32_t flags, EmulationData* data) {
    MIMIC_ENTER(serial, product, monitorProfile, emulatedProfile, intent, cmm, flags, data);
    return profileEmulation(serial, product, monitorProfile, emulatedProfile, intent, cmm, flags, data, true);
}

int32_t LIBMIMIC_FilmEmu_CreateEmulationDataForEmuLUTFrom3DLUTFile(char const* serial, char const* product,
                                                                  char const* lutFile, int32_t flags,
                                                                  EmulationData* data) {
    MIMIC_ENTER(serial, product, lutFile, flags, data);
    if (!monitorOf(serial, product).known || !lutFile || flags != 0 || !validRecord(data))
        return LIBMIMIC_E_INVALIDARG;
    // The extension alone picks the parser and is checked before the file is touched, so a wrong
    // one is an invalid argument even if the file is missing.
    std::string const ext = lowerExtension(lutFile);
    if (ext != "cube" && ext != "3dl") return LIBMIMIC_E_INVALIDARG;
    if (!regularFile(lutFile)) return LIBMIMIC_E_FAIL;
    std::ifstream in(lutFile, std::ios::binary);
    if (!in) return LIBMIMIC_E_FAIL;
    FilmLut lut;
    if (!(ext == "cube" ? parseCube(in, lut) : parse3dl(in, lut))) return LIBMIMIC_E_INVALIDARG;
    // Parsing has succeeded by now; a refused file leaves the record unchanged.
    identityCurves(*data);
    int32_t const n = data->gridCount;
    uint16_t* out = data->points;
    for (int32_t r = 0; r < n; ++r)
        for (int32_t g = 0; g < n; ++g)
            for (int32_t b = 0; b < n; ++b) {
                // The LUT is resampled at the record's grid, so the two sizes need not match. The
                // loops write red slowest, the same order as gridInputs.
                double const rgb[3] = {r / double(n - 1), g / double(n - 1), b / double(n - 1)};
                for (double v : sample(lut, rgb)) *out++ = toWord(v);
            }
    return LIBMIMIC_OK;
}

int32_t LIBMIMIC_ApplyEmulationDataToEmuLUT(char const* serial, char const* product, int32_t index,
                                           EmulationData const* data) {
    MIMIC_ENTER(serial, product, index, data);
    Monitor const m = monitorOf(serial, product);
    if (!m.known || !data) return LIBMIMIC_E_INVALIDARG;
    if (index < 0 || index >= m.slots) return LIBMIMIC_E_OUTOFRANGE;
    int32_t const n = data->gridCount;
    // A gridCount of 0 is allowed, with points null or not, and stores the head alone. A grid of 1
    // is refused.
    if (n == 1 || n > LIBMIMIC_MAX_GRID || (n > 0 && !data->points)) return LIBMIMIC_E_INVALIDARG;
    size_t const pointBytes = n > 0 ? pointCount(n) * 6 : 0;
    // The vector starts as zeros, so the padding and address that the copy below skips are stored
    // as zero. With n = 2 the points add 8 * 6 = 48 bytes.
    std::vector<uint8_t> record(LIBMIMIC_EMULATION_HEAD_SIZE + pointBytes);
    // The head without its padding and address, so equal data gives equal records.
    std::memcpy(record.data(), data, offsetof(EmulationData, gridCount) + sizeof data->gridCount);
    if (pointBytes) std::memcpy(record.data() + LIBMIMIC_EMULATION_HEAD_SIZE, data->points, pointBytes);
    tws::World& w = tws::World::get();
    // The lock taken in monitorOf was released on return, so the monitor is looked up again here
    // and its pointer used only while this lock is held.
    std::lock_guard lock(w.lock());
    tws::Monitor* monitor = w.monitor(serial, product);
    if (!monitor) return LIBMIMIC_E_INVALIDARG;  // removed meanwhile
    w.setRecord(*monitor, "emulationData." + std::to_string(index), std::move(record));
    return LIBMIMIC_OK;
}

}  // extern "C"
