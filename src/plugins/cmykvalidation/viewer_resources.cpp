#include "viewer_resources.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "abx/abx.h"
#include "runtime/mm_error.h"
#include "runtime/path.h"
#include "viewer.h"

namespace tw7::bridge {
namespace {

using cmyk_viewer::ThreadInitializer;
using cmyk_viewer::viewerForName;

std::string appName(BridgeData const& request) { return request.params["appName"].toString(std::string()); }

cmyk_viewer::Viewer& checkedViewer(BridgeData const& request, int32_t& version) {
    std::string const name = appName(request);
    version = request.data["version"].toInt(0);
    if (name != cmyk_viewer::kAcrobat && name != cmyk_viewer::kPhotoshop)
        throw BridgeResultError(BridgeStatusBadRequest, "BadRequestError", "Application name is invalid.");
    return viewerForName(name);
}

// A boolean 1 or 0, an integer or double as it is, a whole decimal text as
// its number, anything else 0; then cut toward zero into 32 bits.
int32_t coordinate(pocketjson::Value const& v) {
    double d = 0;
    if (v.isBool())
        d = v.toBool(false) ? 1 : 0;
    else if (v.isInt() || v.isDouble())
        d = v.toDouble(0);
    else if (v.isString()) {
        bool whole = false;
        double const parsed = pocketjson::Double::strToDouble(v.toString(std::string()).c_str(), &whole);
        d = whole ? parsed : 0;
    }
    if (!std::isfinite(d)) return 0;
    d = std::trunc(d);
    return int32_t(std::clamp(d, double(INT_MIN), double(INT_MAX)));
}

void failed(int32_t status, char const* reason) {
    BridgeError error("MonitorMmError", getMmErrorMessage(status));
    error.value["code"] = static_cast<int64_t>(static_cast<uint32_t>(status));
    if (reason) error.value["reason"] = reason;
    throw BridgeResultError(BridgeStatusInternalError, error);
}

}  // namespace

BridgeResult CMYKViewer::Get(BridgeData const& request) {
    int32_t version = 0;
    cmyk_viewer::Viewer& viewer = checkedViewer(request, version);
    ThreadInitializer thread(request);
    pocketjson::Value answer;
    bool const running = viewer.isRunning(version);
    answer["isRunning"] = running;
    if (running) answer["runningVersion"] = int64_t(viewer.runningVersion());
    return BridgeResultOK(answer);
}

BridgeResult CMYKViewer::Put(BridgeData const& request) {
    int32_t version = 0;
    cmyk_viewer::Viewer& viewer = checkedViewer(request, version);
    ThreadInitializer thread(request);
    int32_t const status = viewer.launch(version);
    int32_t const running = viewer.runningVersion();
    if (status < 0) throw BridgeResultError(BridgeStatusInternalError, "InternalError", "Application launching is failed");
    pocketjson::Value answer;
    answer["version"] = int64_t(running);
    return BridgeResultOK(answer);
}

BridgeResult CMYKViewer::Delete(BridgeData const& request) {
    int32_t version = 0;
    cmyk_viewer::Viewer& viewer = checkedViewer(request, version);
    ThreadInitializer thread(request);
    if (viewer.quit(version) < 0)
        throw BridgeResultError(BridgeStatusInternalError, "InternalError", "Application Quitting is failed");
    return BridgeResultOK(pocketjson::Value());
}

BridgeResult CMYKViewer_Document::Put(BridgeData const& request) {
    std::string const name = appName(request);
    Path const path = requestPath(request.data["path"].toString(std::string()), "path is invalid.");
    int32_t const x = request.data["measScrX"].toInt(0), y = request.data["measScrY"].toInt(0);
    ThreadInitializer thread(request);
    int32_t status = static_cast<int32_t>(0x80000000u);
    if (name == cmyk_viewer::kAcrobat) {
        ABXAcrobatCloseDoc();
        if (ABXAcrobatOpenDoc(path.string().c_str()) >= 0) {
            ABXAcrobatSetFrameDoc(x + 10, y + 10, 800, 600);
            ABXAcrobatSetFrame(x + 10, y + 10, 800, 600);
            ABXAcrobatBringToFront();
            ABXAcrobatGotoPage(0);
            status = 0;
        }
    } else {
        status = viewerForName(name).createDocument();
    }
    if (status < 0) failed(status, "Opning document is failed");
    return BridgeResultOK(pocketjson::Value());
}

BridgeResult CMYKViewer_Document::Delete(BridgeData const& request) {
    ThreadInitializer thread(request);
    int32_t const status = viewerForName(appName(request)).closeDocument();
    if (status < 0) failed(status, "Closing document is failed");
    return BridgeResultOK(pocketjson::Value());
}

BridgeResult CMYKViewer_Acrobat_Document_Bounds::Put(BridgeData const& request) {
    int32_t const x = coordinate(request.data["x"]), y = coordinate(request.data["y"]);
    int32_t const w = coordinate(request.data["width"]), h = coordinate(request.data["height"]);
    ThreadInitializer thread(request);
    int32_t const a = ABXAcrobatSetFrameDoc(x, y, w, h);
    int32_t const b = ABXAcrobatSetFrame(x, y, w, h);
    if (a < 0 && b < 0) failed(static_cast<int32_t>(0x80000000u), nullptr);
    return BridgeResultOK(pocketjson::Value());
}

BridgeResult CMYKViewer_Acrobat_Document_ZoomFitPage::Put(BridgeData const& request) {
    ThreadInitializer thread(request);
    int32_t const status = ABXAcrobatZoomFitPage();
    if (status < 0) failed(status, nullptr);
    return BridgeResultOK(pocketjson::Value());
}

}  // namespace tw7::bridge
