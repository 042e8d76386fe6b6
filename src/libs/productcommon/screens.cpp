// Screens that show a monitor, the profiles set on them, the colour folder,
// per-mode profile file names and profile copies.
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <libdispinfo2.h>

#include "bridge/path.h"
#include "bridge/sleep.h"
#include "buffer.h"
#include "monitorinfo/xml.h"
#include "productcommon/twcommon.h"
#include "profile_internal.h"

namespace tw {

namespace profile {

// RTLD_NOLOAD finds a library only if the process has already loaded it, so a missing library and
// a missing symbol both come back as null and the caller needs a fallback. No reference is kept,
// so the address is usable only while something else holds the library.
void* OptionalFunction(char const* library, char const* name) {
    void* const handle = ::dlopen(library, RTLD_NOW | RTLD_NOLOAD);
    if (!handle) return nullptr;
    void* const address = ::dlsym(handle, name);
    ::dlclose(handle);  // only drops the reference taken above
    return address;
}

}  // namespace profile

// Returns 0 with both outputs left as they were when the monitor has no screen. Either output
// pointer may be null.
int GetMonitorResolution(char const* serial, char const* product, uint32_t* width, uint32_t* height) {
    if (!serial || !product) return 0;
    MiFindScreens();
    MiScreen const screen = MiGetScreenForMonitor(serial, product);
    if (!screen) return 0;
    MiRect const bounds = MiGetScreenBounds(screen);
    // Older builds of the screen library have no pixel ratio: one pixel per point.
    using PixelRatio = MiScale (*)(MiScreen);
    auto const pixelRatio =
        reinterpret_cast<PixelRatio>(profile::OptionalFunction("libdispinfo2_x64.so", "MiGetScreenPixelRatio"));
    MiScale const ratio = pixelRatio ? pixelRatio(screen) : MiScale{1, 1};
    // A ratio of zero or below would divide by nothing or flip the size.
    double const rx = ratio.x > 0 ? ratio.x : 1.0, ry = ratio.y > 0 ? ratio.y : 1.0;
    // Adding 0.5 before truncating rounds to the nearest whole number: 2560 at ratio 2 gives 1280,
    // and 1367 at ratio 2 gives 683.5 and so 684.
    if (width) *width = static_cast<uint32_t>(std::trunc(bounds.width / rx + 0.5));
    if (height) *height = static_cast<uint32_t>(std::trunc(bounds.height / ry + 0.5));
    return 1;
}

namespace profile {

// An id needs at least three pieces, though just the first two are used, as a point on the screen:
// "2560x0x1920x2160" looks up (2560, 0). "1920x1080" has two pieces and yields null.
MiScreen ScreenFromScreenId(std::string const& id) {
    std::vector<std::string> const pieces = SplitString(id, "x");
    if (pieces.size() <= 2) return nullptr;
    return MiGetScreenForPoint(MiPointMake(ToInt(pieces[0]), ToInt(pieces[1])));
}

int ApplyICCProfileByScreenID(char const* screenId, char const* path) {
    MiScreen const screen = ScreenFromScreenId(TextOrEmpty(screenId));
    if (!screen) return 0;
    return MiSetScreenProfile(screen, path);
}

int GetCurrentICCProfileByScreenID(char const* screenId, char* buffer, uint32_t* size) {
    if (!size) return 0;
    MiScreen const screen = ScreenFromScreenId(TextOrEmpty(screenId));
    if (!screen) return 0;
    // The library works on a copy of the size, which is written back even when its call fails. If
    // no screen matches, *size keeps the caller's value.
    uint32_t length = *size;
    int const result = MiGetScreenProfile(screen, buffer, &length);
    *size = length;
    return result;
}

// A refusing screen does not stop the loop: the result is 1 if at least one screen takes the
// profile, and 0 for a monitor without screens. The caller is blocked during the pauses, which add
// up to two seconds for three screens at normal time scale.
int ApplyICCProfileByMonitor(char const* serial, char const* product, char const* path) {
    if (!serial || !product) return 0;
    int32_t const count = MiGetScreenCountForMonitor(serial, product);
    bool accepted = false;
    for (int32_t i = 0; i < count; ++i) {
        MiScreen const screen = MiGetScreenForMonitorAtIndex(serial, product, i);
        if (!screen) continue;
        // The system's colour manager needs time between two associations.
        if (i > 0) brioche::scaledSleep(std::chrono::milliseconds(1000));
        if (MiSetScreenProfile(screen, path) != 0) accepted = true;
    }
    return accepted ? 1 : 0;
}

// The first screen that exists decides the result: if reading its profile fails, the later ones
// are not tried.
int GetCurrentICCProfileByMonitor(char const* serial, char const* product, char* buffer, uint32_t* size) {
    if (!serial || !product || !size) return 0;
    int32_t const count = MiGetScreenCountForMonitor(serial, product);
    for (int32_t i = 0; i < count; ++i) {
        MiScreen const screen = MiGetScreenForMonitorAtIndex(serial, product, i);
        if (screen) return MiGetScreenProfile(screen, buffer, size);
    }
    return 0;
}

int GetDefaultProfileFolderPath(char* buffer, uint32_t* size) {
    std::string const folder = fs::common_color_profile_directory().string();
    if (folder.empty()) return 0;
    return WriteLooseText(folder, buffer, size) ? 1 : 0;
}

// A "/" in a monitor's or a mode's name would lead the file out of the
// profile folder (or into a missing sub-folder); it becomes "_".
std::string ProfileFileStem(std::string const& product, std::string const& serial, std::string const& mode) {
    // The replacement runs on the joined stem and so covers all three parts: "A/B", "1/2" and
    // "../HDR" give "A_B(1_2)_TW_.._HDR".
    std::string stem = product + "(" + serial + ")" + "_TW_" + mode;
    std::replace(stem.begin(), stem.end(), '/', '_');
    return stem;
}

int GetProfileNameString(char const* product, char const* serial, char const* modeName, char* buffer,
                         uint32_t* size) {
    std::string const name =
        ProfileFileStem(TextOrEmpty(product), TextOrEmpty(serial), TextOrEmpty(modeName)) + ".icc";
    return WriteLooseText(name, buffer, size) ? 1 : 0;
}

int GetCurrentColorModeProfileNameString(char const* product, char const* serial, char* buffer, uint32_t* size) {
    return GetProfileNameString(product, serial, "CurrentColorMode", buffer, size);
}

// Edits the opened profile in memory and saves it as the last step, so a failed edit returns 0
// before the destination is written. With a null description the tag stays as it is.
int CopyICCProfile(char const* source, char const* destination, char const* description) {
    if (!source || !destination) return 0;
    int32_t handle = 0;
    if (IccProfOpen(source, &handle) != IccProfSuccess) return 0;
    HandleGuard guard(handle);
    if (description) {
        double version = 0;
        if (IccProfGetVersion(handle, &version) != IccProfSuccess) return 0;
        if (IccProfDeleteTag(handle, IccProfStrToSig("desc")) != IccProfSuccess) return 0;
        // 2.2 has no exact binary form and times 100 comes out slightly above 220, so the product
        // is rounded before the comparison. Version 2.2 thus keeps the version 2 text, while 2.4
        // gives 240 and takes the two language records.
        if (std::trunc(version * 100 + 0.5) > 220) {
            if (IccProfV4SetDESCtag(handle, kLangEn, kCountryUS, description) != IccProfSuccess) return 0;
            if (IccProfV4SetDESCtag(handle, kLangJa, kCountryJP, description) != IccProfSuccess) return 0;
        } else if (IccProfV2SetDESCtag(handle, description) != IccProfSuccess) {
            return 0;
        }
    }
    return IccProfSave(handle, destination) == IccProfSuccess ? 1 : 0;
}

int HasA2B0TagOrB2A0Tag(char const* path) {
    if (!path) return 0;
    IccProfSummary* summary = nullptr;
    if (IccProfSummaryCreate(path, &summary) != IccProfSuccess || !summary) return 0;
    int found = 0;
    uint32_t count = 0;
    // Asked without an array, the call reports the number of tags; the second call fills an array
    // of that size.
    if (IccProfSummaryGetTagInfo(summary, nullptr, &count) == IccProfSuccess && count != 0) {
        std::vector<IccProfSummaryTagInfo> tags(count);
        if (IccProfSummaryGetTagInfo(summary, tags.data(), &count) == IccProfSuccess) {
            uint32_t const a2b0 = IccProfStrToSig("A2B0"), b2a0 = IccProfStrToSig("B2A0");
            for (IccProfSummaryTagInfo const& tag : tags) {
                if (tag.signature == a2b0 || tag.signature == b2a0) found = 1;
            }
        }
    }
    // Failed tag queries fall through to here instead of returning early, so the summary is
    // released on those paths too.
    IccProfSummaryRelease(summary);
    return found;
}

}  // namespace profile
}  // namespace tw
