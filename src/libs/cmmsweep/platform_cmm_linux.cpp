// Linux platform object: profiles are the files of the common colour-profile
// folder and of the user's (where the application installs monitor
// profiles), the one CMM is Little CMS, and there is no calibration
// management state (the base's answers).

#include <dirent.h>
#include <fcntl.h>
#include <lcms2.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "bridge/path.h"
#include "platform_cmm.h"

namespace CMM {

namespace {

// Common first: a file that both name (the same folder, or a link) is listed
// once, under its common path.
std::vector<std::string> colourFolders() {
    return {fs::common_color_profile_directory().string(), fs::user_color_profile_directory().string()};
}

// Little CMS cannot link longer chains.
constexpr uint32_t kMaxChain = 255;

// Three channels of 16 bits in the space of the chain's end, the form in
// which the Windows system translates "RGB to RGB". The space is named so
// that Little CMS can optimise the chain, which it does not for a format of
// no space.
cmsUInt32Number threeChannels16(cmsColorSpaceSignature space) {
    return COLORSPACE_SH(cmsUInt32Number(_cmsLCMScolorSpace(space))) | CHANNELS_SH(3) | BYTES_SH(2);
}

class TransformLcms final : public CmswTransform {
public:
    explicit TransformLcms(cmsHTRANSFORM handle) : handle_(handle) {}
    ~TransformLcms() override { cmsDeleteTransform(handle_); }
    TransformLcms(TransformLcms const&) = delete;
    TransformLcms& operator=(TransformLcms const&) = delete;

    void translate(std::vector<cmsUInt16Number> const& in, std::vector<cmsUInt16Number>& out,
                   cmsUInt32Number count) const {
        cmsDoTransform(handle_, in.data(), out.data(), count);
    }

private:
    cmsHTRANSFORM handle_;
};

struct ProfileCloser {
    void operator()(void* profile) const { cmsCloseProfile(profile); }
};
using Profile = std::unique_ptr<void, ProfileCloser>;

// A caller's profile path: a full path as given, or a bare name looked up in
// the colour folders, the common one first. Relative paths with folders, "."
// and ".." would leave those folders, so they name no profile.
std::string resolveProfilePath(char const* given) {
    if (!given || !given[0]) return {};
    std::string const name(given);
    if (name[0] == '/') return name;
    if (name.find('/') != std::string::npos || name == "." || name == "..") return {};
    for (std::string const& folder : colourFolders())
        if (!folder.empty() && ::access((folder + "/" + name).c_str(), F_OK) == 0) return folder + "/" + name;
    return {};
}

// Reads an existing regular file; a FIFO or device would block or never end,
// so they are refused before anything is read.
Profile openProfile(cmsContext context, char const* given) {
    std::string const path = resolveProfilePath(given);
    if (path.empty()) return nullptr;
    int const fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    std::vector<char> bytes;
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 &&
              uint64_t(info.st_size) <= 0xFFFFFFFFu;  // an ICC size is 32 bits
    try {
        if (ok) bytes.resize(std::size_t(info.st_size));
    } catch (std::bad_alloc const&) {
        ok = false;
    }
    for (std::size_t done = 0; ok && done < bytes.size();) {
        ssize_t const n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ok = false;
        else done += std::size_t(n);
    }
    ::close(fd);
    if (!ok) return nullptr;
    return Profile(cmsOpenProfileFromMemTHR(context, bytes.data(), cmsUInt32Number(bytes.size())));
}

bool isPCS(cmsColorSpaceSignature space) { return space == cmsSigXYZData || space == cmsSigLabData; }

// The system's chains use a device profile between two others both ways (as
// the destination of what came before and the source of what follows);
// Little CMS uses each entry one way, so such a profile goes in twice.
// Gives the space the chain ends in.
cmsColorSpaceSignature buildChain(std::vector<cmsHPROFILE> const& profiles, std::vector<cmsUInt32Number> const& intents,
                                  std::vector<cmsHPROFILE>& chain, std::vector<cmsUInt32Number>& chain_intents) {
    cmsColorSpaceSignature current = cmsGetColorSpace(profiles.front());
    auto use = [&](std::size_t i) {
        cmsHPROFILE const p = profiles[i];
        cmsProfileClassSignature const cls = cmsGetDeviceClass(p);
        bool const link = cls == cmsSigLinkClass || cls == cmsSigAbstractClass;
        chain.push_back(p);
        chain_intents.push_back(intents[i]);
        current = link || !isPCS(current) ? cmsGetPCS(p) : cmsGetColorSpace(p);
        return !link;
    };
    for (std::size_t i = 0; i < profiles.size(); ++i) {
        bool const into_device = isPCS(current);
        if (use(i) && into_device && i > 0 && i + 1 < profiles.size()) use(i);
    }
    return current;
}

cmsUInt16Number to16(double value) {
    // Out-of-range values would wrap around (or be undefined) in a plain
    // conversion and come out as a different colour.
    if (!(value > 0.0)) return 0;
    if (value >= 1.0) return 65535;
    return cmsUInt16Number(value * 65535.0 + 0.5);
}

void quietErrors(cmsContext, cmsUInt32Number, char const*) {}

class PlatformCMMLinux final : public PlatformCMM {
public:
    PlatformCMMLinux() : context_(cmsCreateContext(nullptr, nullptr)) {
        if (context_) cmsSetLogErrorHandlerTHR(context_, quietErrors);
    }
    ~PlatformCMMLinux() override {
        live_.clear();
        if (context_) cmsDeleteContext(context_);
    }

    uint32_t getProfileCount() override {
        std::vector<std::string> paths;
        getProfilePaths(paths);
        return uint32_t(paths.size());
    }

    void getProfilePaths(std::vector<std::string>& paths) override {
        std::set<std::pair<dev_t, ino_t>> listed;
        for (std::string const& folder : colourFolders()) {
            // No folder name lists nothing rather than the file system's root.
            if (folder.empty()) continue;
            DIR* dir = ::opendir(folder.c_str());
            if (!dir) continue;
            while (dirent const* entry = ::readdir(dir)) {
                std::string const name = entry->d_name;
                if (!isProfileFileName(name)) continue;
                std::string const path = folder + "/" + name;
                struct stat st {};
                if (::stat(path.c_str(), &st) == 0 && !listed.insert({st.st_dev, st.st_ino}).second) continue;
                paths.push_back(path);
            }
            ::closedir(dir);
        }
    }

    uint32_t getCMMCount() override { return 1; }

    void getCMMs(std::vector<CmswCMMEntry>& entries) override {
        CmswCMMEntry entry{};
        entry.signature = cmmSignature("lcms");
        std::string const name = cmmName(entry.signature);
        std::memcpy(entry.name, name.data(), std::min(name.size(), sizeof entry.name - 1));
        entries.push_back(entry);
    }

    CmswTransform* createTransform(uint32_t /*cmm*/, char const* const* paths, int32_t const* intents,
                                   uint32_t count) override {
        if (count < 2 || !paths || !intents || count > kMaxChain || !context_) return nullptr;
        std::vector<Profile> opened;
        std::vector<cmsHPROFILE> handles;
        for (uint32_t i = 0; i < count; ++i) {
            opened.push_back(openProfile(context_, paths[i]));
            // One profile that does not open fails the whole chain.
            if (!opened.back()) return nullptr;
            handles.push_back(opened.back().get());
        }
        std::vector<cmsUInt32Number> const given_intents(intents, intents + count);
        std::vector<cmsHPROFILE> chain;
        std::vector<cmsUInt32Number> chain_intents;
        cmsColorSpaceSignature const exit = buildChain(handles, given_intents, chain, chain_intents);
        // The records carry three channels in and out.
        if (cmsChannelsOf(cmsGetColorSpace(handles.front())) != 3 || cmsChannelsOf(exit) != 3) return nullptr;
        std::vector<cmsBool> black_point(chain.size(), FALSE);
        std::vector<cmsFloat64Number> adaptation(chain.size(), 1.0);
        cmsHTRANSFORM const handle = cmsCreateExtendedTransform(
            context_, cmsUInt32Number(chain.size()), chain.data(), black_point.data(), chain_intents.data(),
            adaptation.data(), nullptr, 0, threeChannels16(cmsGetColorSpace(handles.front())), threeChannels16(exit),
            cmsFLAGS_HIGHRESPRECALC);
        if (!handle) return nullptr;
        auto transform = std::make_shared<TransformLcms>(handle);
        CmswTransform* const key = transform.get();
        std::lock_guard<std::mutex> lock(mutex_);
        live_.emplace(key, std::move(transform));
        return key;
    }

    CmswTransform* createProofingTransform(uint32_t cmm, char const* first, char const* second, char const* third,
                                           int32_t first_intent, int32_t second_intent) override {
        if (!first || !second || !third) return nullptr;
        char const* const paths[] = {first, third, second};
        int32_t const intents[] = {first_intent, second_intent, first_intent};
        return createTransform(cmm, paths, intents, 3);
    }

    bool transformColors(CmswTransform* transform, CmswColour const* input, CmswColour* output,
                         int32_t count) override {
        if (!input || !output || count <= 0) return false;
        std::shared_ptr<TransformLcms const> const live = find(transform);
        if (!live) return false;
        std::size_t const n = std::size_t(count);
        std::vector<cmsUInt16Number> in(n * 3), out(n * 3);
        for (std::size_t i = 0; i < n; ++i) {
            in[i * 3] = to16(input[i].R);
            in[i * 3 + 1] = to16(input[i].G);
            in[i * 3 + 2] = to16(input[i].B);
        }
        live->translate(in, out, cmsUInt32Number(n));
        for (std::size_t i = 0; i < n; ++i) {
            output[i].R = out[i * 3] / 65535.0;
            output[i].G = out[i * 3 + 1] / 65535.0;
            output[i].B = out[i * 3 + 2] / 65535.0;
        }
        return true;
    }

    void releaseTransform(CmswTransform* transform) override {
        std::shared_ptr<TransformLcms> released;
        std::lock_guard<std::mutex> lock(mutex_);
        auto const it = live_.find(transform);
        if (it == live_.end()) return;
        // A translation running on another thread keeps its own reference.
        released = std::move(it->second);
        live_.erase(it);
    }

private:
    std::shared_ptr<TransformLcms const> find(CmswTransform* transform) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto const it = live_.find(transform);
        return it == live_.end() ? nullptr : it->second;
    }

    cmsContext context_;
    std::mutex mutex_;
    // Handles given out and not yet released; anything else is no transform.
    std::map<CmswTransform*, std::shared_ptr<TransformLcms>> live_;
};

}  // namespace

PlatformCMM& platform() {
    static PlatformCMMLinux instance;
    return instance;
}

}  // namespace CMM
