// The ABXPhotoshop* exports over the process-wide editor controller.
#include <sstream>

#include "command_line.h"
#include "desk_seams.h"
#include "photoshop_controller.h"

using namespace abx;

namespace {

constexpr char kUninstall[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
constexpr char kUninstallWow[] = "SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// Null until ABXInitializeForThread() or a launch has made one, and again after a failed launch or
// ABXRelease(); the exports that use it test for that.
PhotoshopController* controller() { return processState().photoshop; }

// For the launch exports: the controller, made when none exists.
PhotoshopController* ensureController() {
    ProcessState& s = processState();
    if (!s.photoshop) {
        // The folder setting matters only at this moment; a controller that already exists keeps
        // its script where it is.
        s.photoshop = s.scriptFolder.empty() ? PhotoshopController::inTemporaryFolder()
                                             : PhotoshopController::inFolder(s.scriptFolder);
    }
    return s.photoshop;
}

// Deleting the controller also removes its script file. Clearing the pointer lets the next launch
// build a fresh one.
void dropController() {
    delete processState().photoshop;
    processState().photoshop = nullptr;
}

// Reads only up to the first character that is no digit: "12.1.3" gives 12. Empty, non-numeric or
// overflowing text gives 0, which fails the version thresholds of both searches.
int leadingInteger(std::string const& text) {
    std::istringstream in(text);
    int n = 0;
    if (!(in >> n)) return 0;
    return n;
}

bool contains(std::string const& text, char const* part) { return text.find(part) != std::string::npos; }

bool searchPlain(int view) {
    std::vector<UninstallEntry> entries;
    if (!readUninstallEntries(view, kUninstall, entries)) return false;
    for (auto const& e : entries) {
        // The stored number wins and the version text is the substitute when it is 0. The wide
        // type holds the full unsigned 32-bit range.
        long long const version = e.versionMajor != 0 ? e.versionMajor : leadingInteger(e.displayVersion);
        if ((contains(e.displayName, "Adobe Photoshop") || contains(e.installSource, "AdobePhotoshop")) &&
            version >= 8)
            return true;
    }
    return false;
}

// Stricter than searchPlain(): it reads the 32-bit view only, ignores the install source and takes
// the version from the text alone. A CS entry needs at least 13, a CC entry at least 14.
bool searchNamed(char const* path) {
    std::vector<UninstallEntry> entries;
    if (!readUninstallEntries(32, path, entries)) return false;
    for (auto const& e : entries) {
        int const version = leadingInteger(e.displayVersion);
        if ((contains(e.displayName, "Adobe Photoshop CS") && version > 12) ||
            (contains(e.displayName, "Adobe Photoshop CC") && version > 13))
            return true;
    }
    return false;
}

std::string integerText(long long n) { return std::to_string(n); }

MmError judged(bool ok) { return ok ? ABX_OK : ABX_E_FAIL; }

// A missing controller is reported before a null name. The script receives the values by position,
// so their order here must match what it expects; the name is quoted to stay one argument.
MmError createDocument(double width, double height, double resolution, char const* name, std::int32_t mode,
                       std::int32_t fill, double aspect) {
    PhotoshopController* c = controller();
    if (!c) return ABX_E_FAIL;
    if (!name) return ABX_E_INVALIDARG;
    std::string const args = formatNumber(width) + " " + formatNumber(height) + " " + formatNumber(resolution) + " " +
                             quoteArgument(name) + " " + integerText(mode) + " " + integerText(fill) + " " +
                             formatNumber(aspect);
    return judged(c->runCommand("CreateDoc", args));
}

}  // namespace

extern "C" {

int32_t ABXPhotoshopIsInstalled(void) {
    // Evaluation stops at the first hit, so the narrower named searches run only when both plain
    // ones found nothing.
    if (searchPlain(64) || searchPlain(32)) return 1;
    if (searchNamed(kUninstallWow) || searchNamed(kUninstall)) return 1;
    return 0;
}

int32_t ABXPhotoshopIsExisting(int32_t* version) {
    std::string product;
    // The names are compared exactly, hence the three spellings.
    bool const running = findProcess({"Photoshop.exe", "photoshop.exe", "PHOTOSHOP.exe"}, &product);
    if (!version) return running ? 1 : 0;
    std::int32_t code = 0;
    // The file's product version is tried first because it needs no script run. An empty or
    // unlisted text leads to the controller, which runs the script twice.
    if (photoshopVersionCode(product, code)) {
        *version = code;
    } else if (PhotoshopController* c = controller()) {
        std::int32_t const major = c->runVersionQuery("GetMajorVersion");
        std::int32_t const minor = c->runVersionQuery("GetMinorVersion");
        // Both answers are needed; otherwise the caller's value stays as it was. Major 13 with
        // minor 1 gives 0x0D010000.
        if (major != kVersionNotFound && minor != kVersionNotFound)
            *version = static_cast<std::int32_t>((static_cast<std::uint32_t>(major) << 24) +
                                                 (static_cast<std::uint32_t>(minor) << 16));
    }
    return running ? 1 : 0;
}

void ABXPhotoshopSetControlScriptDirectory(char16_t const* folder) {
    if (!folder) return;
    // Takes effect when a launch next builds a controller. An empty text brings back the temporary
    // folder.
    processState().scriptFolder = folder;
}

int32_t ABXPhotoshopLaunch(int32_t) {
    PhotoshopController* c = ensureController();
    if (c->launch()) return ABX_OK;
    // After a failed launch the document exports answer ABX_E_FAIL until a controller is made
    // again.
    dropController();
    return ABX_E_FAIL;
}

// Tries up to three commands and stops at the first success. 0x0D000000 gives the pair 60 1, then
// major 13 alone, then the pair once more. 0x0C010000 is below the first threshold and has a
// minor, so only the last attempt runs, with 55 1.
int32_t ABXPhotoshopLaunchWithVersion(int32_t version) {
    PhotoshopController* c = ensureController();
    std::int32_t const major = version >> 24;
    std::int32_t const minor = (version >> 16) & 0xFF;
    std::int32_t pairMajor = 0, pairMinor = 0;
    mapLaunchPair(major, minor, pairMajor, pairMinor);
    std::string const pair = integerText(pairMajor) + " " + integerText(pairMinor);
    if (version >= 0x0D000000 && c->runCommand("LaunchWithMajorAndMinorVer", pair)) return ABX_OK;
    if (minor == 0 && c->runCommand("LaunchWithMajorVer", integerText(major))) return ABX_OK;
    if (c->runCommand("LaunchWithMajorAndMinorVer", pair)) return ABX_OK;
    dropController();
    return ABX_E_FAIL;
}

int32_t ABXPhotoshopExit(void) {
    PhotoshopController* c = controller();
    if (!c) return ABX_E_FAIL;
    // The controller stays after quitting, so its script file remains for a later launch.
    return judged(c->quit());
}

int32_t ABXPhotoshopCreateDoc(double width, double height, char const* name, int32_t mode) {
    // Fixed at a resolution of 72, a white initial fill and square pixels.
    return createDocument(width, height, 72.0, name, mode, 1, 1.0);
}

int32_t ABXPhotoshopCloseDoc(void) {
    PhotoshopController* c = controller();
    if (!c) return ABX_E_FAIL;
    return judged(c->runCommand("CloseDoc", "2"));
}

int32_t ABXPhotoshopCloseDocWithIndex(int32_t index) {
    PhotoshopController* c = controller();
    if (!c) return ABX_E_FAIL;
    // Callers count from 0 and the script is given one more: index 0 is sent as 1. Widening first
    // keeps the largest index from overflowing.
    return judged(c->runCommand("CloseDocWithIndex", integerText(static_cast<long long>(index) + 1) + " 2"));
}

int32_t ABXPhotoshopCloseDocsWithName(char const* name) {
    PhotoshopController* c = controller();
    if (!c) return ABX_E_FAIL;
    if (!name) return ABX_E_INVALIDARG;
    return judged(c->runCommand("CloseDocsWithName", quoteArgument(name) + " 2"));
}

int32_t ABXPhotoshopGetDocsCount(void) {
    PhotoshopController* c = controller();
    if (!c) return ABX_E_FAIL;
    // The exit code is itself the count, so it is not passed through judged().
    return c->run("GetDocsCount");
}

int32_t ABXPhotoshopFillColorWithCMYK(double cyan, double magenta, double yellow, double black) {
    PhotoshopController* c = controller();
    if (!c) return ABX_E_FAIL;
    return judged(c->runCommand("FillSelectionWithCMYK", formatNumber(cyan) + " " + formatNumber(magenta) + " " +
                                                             formatNumber(yellow) + " " + formatNumber(black)));
}

int32_t ABXPhotoshopFillColorWithRGB(double red, double green, double blue) {
    PhotoshopController* c = controller();
    if (!c) return ABX_E_FAIL;
    return judged(c->runCommand("FillSelectionWithRGB",
                                formatNumber(red) + " " + formatNumber(green) + " " + formatNumber(blue)));
}

int32_t ABXPhotoshopFillColorWithColour(void const* colour, int32_t kind) {
    if (!controller()) return ABX_E_FAIL;
    // The kind is checked before the record is touched, so a wrong kind is refused even with a
    // null colour.
    if (kind != 2 && kind != 3) return ABX_E_INVALIDARG;
    if (!colour) return ABX_E_INVALIDARG;
    double const* c = static_cast<double const*>(colour);
    // The record holds fractions, while the fill commands get 0 to 255 for RGB and 0 to 100 for
    // CMYK: a red of 0.5 is sent as 127.5, a cyan of 0.5 as 50.
    if (kind == 2) return ABXPhotoshopFillColorWithRGB(c[4] * 255.0, c[5] * 255.0, c[6] * 255.0);
    return ABXPhotoshopFillColorWithCMYK(c[0] * 100.0, c[1] * 100.0, c[2] * 100.0, c[3] * 100.0);
}

int32_t ABXPhotoshopApplySoftProof(char const* profile, int32_t preserve, int32_t intent, int32_t blackPoint,
                                   int32_t paperWhite, int32_t inkBlack) {
    PhotoshopController* c = controller();
    if (!c) return ABX_E_FAIL;
    // Indexed by intent, so the order must follow the numbering in the public header. Two codes
    // end in a space that is part of them, which is why the chosen one is quoted below.
    static char const* const intents[] = {"Img ", "Grp ", "Clrm", "AClr"};
    // Must come before the table is indexed.
    if (intent < 0 || intent > 3) return ABX_E_FAIL;
    if (!profile) return ABX_E_INVALIDARG;
    // Any nonzero value counts as set and is sent as 1.
    auto flag = [](int32_t v) { return std::string(v != 0 ? "1" : "0"); };
    std::string const args = quoteArgument(profile) + " " + flag(preserve) + " " + quoteArgument(intents[intent]) +
                             " " + flag(blackPoint) + " " + flag(paperWhite) + " " + flag(inkBlack);
    return judged(c->runCommand("ApplySoftProof", args));
}

int32_t ABXPhotoshopResizeCanvas(double width, double height, int32_t anchor) {
    PhotoshopController* c = controller();
    if (!c) return ABX_E_FAIL;
    return judged(
        c->runCommand("ResizeCanvas", formatNumber(width) + " " + formatNumber(height) + " " + integerText(anchor)));
}

}  // extern "C"

// The channel depth and the profile are left unnamed because neither reaches the script; the rest
// takes the same path as ABXPhotoshopCreateDoc().
MmError ABXPhotoshopCreateDocEx(double width, double height, double resolution, char const* name,
                                ABXPhotoshopColorMode mode, ABXPhotoshopInitialFill fill, double pixelAspectRatio,
                                ABXPhotoshopBitPerChannel, char const*) {
    return createDocument(width, height, resolution, name, mode, fill, pixelAspectRatio);
}
