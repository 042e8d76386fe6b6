#include "viewer.h"

#include <chrono>

#include "abx/abx.h"
#include "bridge/sleep.h"

namespace tw7::cmyk_viewer {
namespace {

constexpr int32_t kFailed = static_cast<int32_t>(0x80000000u);
constexpr int32_t kUnsupported = static_cast<int32_t>(0x80000007u);

void pause(int nominal) { brioche::scaledSleep(std::chrono::milliseconds(nominal)); }

// Up to three calls; 0, 1000 and 2000 ms after the first, second and third failure.
template <class Launch>
int32_t withRetries(Launch launch) {
    int32_t status = kFailed;
    for (int attempt = 0; attempt < 3; ++attempt) {
        status = launch();
        if (status >= 0) return status;
        pause(attempt * 1000);
    }
    return status;
}

}  // namespace

bool Acrobat::isRunning(int32_t version) {
    int32_t running = 0;
    return ABXAcrobatIsExisting(&running) != 0 && (version == 0 || version == running);
}

int32_t Acrobat::runningVersion() {
    int32_t running = 0;
    return ABXAcrobatIsExisting(&running) != 0 ? running : 0;
}

int32_t Acrobat::launch(int32_t version) {
    return withRetries([version] { return ABXAcrobatLaunchWithVersion(version); });
}

int32_t Acrobat::quit(int32_t version) {
    if (!isRunning(version)) return kFailed;
    ABXAcrobatMaximizeDoc(0);
    ABXAcrobatCloseDoc();
    if (ABXAcrobatGetDocsCount() != 0) return kFailed;
    return ABXAcrobatExit();
}

int32_t Acrobat::activate() { return ABXAcrobatActivate(); }
int32_t Acrobat::createDocument() { return kUnsupported; }
int32_t Acrobat::closeDocument() { return ABXAcrobatCloseDoc(); }

bool Photoshop::isRunning(int32_t version) {
    if (version == 0) return ABXPhotoshopIsExisting(nullptr) != 0;
    int32_t running = 0;
    return ABXPhotoshopIsExisting(&running) != 0 && version == running;
}

int32_t Photoshop::runningVersion() {
    int32_t running = 0;
    return ABXPhotoshopIsExisting(&running) != 0 ? running : 0;
}

int32_t Photoshop::launch(int32_t version) {
    return withRetries([version] { return version == 0 ? ABXPhotoshopLaunch(0) : ABXPhotoshopLaunchWithVersion(version); });
}

int32_t Photoshop::quit(int32_t version) {
    if (!isRunning(version)) return kFailed;
    ABXPhotoshopCloseDoc();
    if (ABXPhotoshopGetDocsCount() != 0) return kFailed;
    return ABXPhotoshopExit();
}

int32_t Photoshop::activate() { return ABXPhotoshopActivate(); }

int32_t Photoshop::createDocument() {
    ABXPhotoshopCloseDocsWithName(kDocumentName);
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (ABXPhotoshopCreateDoc(600.0, 600.0, kDocumentName, ABXPhotoshopColorModeCMYK) >= 0) return 0;
        pause(3000);
    }
    return kFailed;
}

int32_t Photoshop::closeDocument() { return ABXPhotoshopCloseDocsWithName(kDocumentName); }

int32_t NullViewer::launch(int32_t) { return kFailed; }
int32_t NullViewer::quit(int32_t) { return kFailed; }
int32_t NullViewer::activate() { return kFailed; }
int32_t NullViewer::createDocument() { return kFailed; }
int32_t NullViewer::closeDocument() { return kFailed; }

Viewer& viewerForName(std::string const& name) {
    static Acrobat acrobat;
    static Photoshop photoshop;
    static NullViewer none;
    if (name == kAcrobat) return acrobat;
    if (name == kPhotoshop) return photoshop;
    return none;
}

ThreadInitializer::ThreadInitializer(BridgeData const& request)
    : m_nonblocking(request.settings["nonblocking"].toBool(false)), m_handle(ABXInitializeForThread()) {}

ThreadInitializer::~ThreadInitializer() { ABXReleaseForThread(m_handle); }

}  // namespace tw7::cmyk_viewer
