#include "profile/screen_profiles.h"

#include <vector>

#include "bridge/bridge_result.h"

namespace tw7::icc {
namespace {

[[noreturn]] void applyError(char const* message) {
    throw BridgeResultError(BridgeStatusInternalError, "IccProfileApplyError", message);
}

std::vector<MiScreen> screensOf(std::string const& serial, std::string const& product,
                                pocketjson::Value const& screen) {
    std::vector<MiScreen> screens;
    int32_t const count = MiGetScreenCountForMonitor(serial.c_str(), product.c_str());
    if (count > 0) {
        for (int32_t i = 0; i < count; ++i)
            screens.push_back(MiGetScreenForMonitorAtIndex(serial.c_str(), product.c_str(), i));
        return screens;
    }
    auto const at = [](pocketjson::Value const& index) {
        return MiGetScreenAtIndex(static_cast<int32_t>(index.toUInt(0)));
    };
    if (!screen.isArray()) return {at(screen)};
    if (screen.size() == 0) throw BridgeResultError(BridgeStatusBadRequest, "BadRequestError", "screen is empty array.");
    for (unsigned long i = 0; i < screen.size(); ++i) screens.push_back(at(screen[i]));
    return screens;
}

}  // namespace

bool isMonitorProfileName(Path const& path, std::string const& serial, std::string const& product) {
    std::string const name = path.lastPathComponent();
    std::string const prefix = product + "(" + serial + ")";
    if (name.size() < prefix.size() + 2 || name.compare(0, prefix.size(), prefix) != 0) return false;
    auto const digit = [](char c) { return c >= '0' && c <= '9'; };
    return digit(name[prefix.size()]) && digit(name[prefix.size() + 1]);
}

bool currentScreenProfile(MiScreen screen, std::string& path) {
    uint32_t size = 0;
    if (!MiGetScreenProfile(screen, nullptr, &size)) return false;
    std::vector<char> buffer(size_t(size) + 1, '\0');
    uint32_t length = size + 1;
    if (!MiGetScreenProfile(screen, buffer.data(), &length)) return false;
    path.assign(buffer.data());
    return true;
}

void unsetMonitorProfile(MiScreen screen, std::string const& serial, std::string const& product) {
    std::string current;
    if (!currentScreenProfile(screen, current)) current.clear();
    if (isMonitorProfileName(Path(current), serial, product)) MiSetScreenProfile(screen, nullptr);
}

void applyProfileToScreens(std::string const& serial, std::string const& product, pocketjson::Value const& screen,
                           Path const& profile) {
    Path folder = profile;
    folder.removeLastPathComponent();
    if (folder.string() != Path::colorDirectory().string()) return;
    std::vector<MiScreen> applied;
    for (MiScreen s : screensOf(serial, product, screen)) {
        if (!MiSupportsScreenProfile(s)) continue;
        unsetMonitorProfile(s, serial, product);
        if (!MiSetScreenProfile(s, profile.string().c_str())) applyError("Failed to apply profile to a screen.");
        applied.push_back(s);
    }
    for (MiScreen s : applied) {
        std::string current;
        if (!currentScreenProfile(s, current)) applyError("Failed to get current profile path.");
        if (current != profile.string()) applyError("Different profile is applied.");
    }
}

}  // namespace tw7::icc
