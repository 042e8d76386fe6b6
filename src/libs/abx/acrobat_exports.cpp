// The ABXAcrobat* exports over the process-wide viewer controller.
#include "acrobat_controller.h"

using namespace abx;
using namespace abx::acro;

namespace {

// Null until ABXAcrobatLaunch has succeeded and again after a failed launch, so the exports that
// need a controller test it first.
AcrobatController* controller() { return processState().acrobat; }

// 32-bit sums without overflow: the platform's wrap-around.
std::int32_t add(std::int32_t a, std::int32_t b) {
    // Signed overflow would be undefined, so the sum is made unsigned: 2147483647 plus 1 gives
    // -2147483648.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// Finds the recorded document's window again, hands its page view to step and maps the viewer's
// answer: only kTrue, which is -1, counts as success. step is a plain function pointer, so the
// lambdas passed in can't capture anything.
MmError onPageView(std::int32_t (*step)(Dispatch const& view)) {
    AcrobatController* c = controller();
    if (!c) return ABX_E_FAIL;
    Dispatch window = c->findDocument();
    if (!window.valid()) return ABX_E_FAIL;
    Dispatch view = window.callObject(DocGetPageView);
    return step(view) == kTrue ? ABX_OK : ABX_E_FAIL;
}

}  // namespace

extern "C" {

int32_t ABXAcrobatIsInstalled(void) {
    std::vector<UninstallEntry> entries;
    // An unreadable list gives the same 0 as a list without a match.
    if (!readUninstallEntries(64, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall", entries)) return 0;
    for (auto const& e : entries) {
        // The reader's name can also contain "Adobe Acrobat", so entries with "Reader" anywhere in
        // the name are left out.
        if (e.displayName.find("Adobe Acrobat") != std::string::npos &&
            e.displayName.find("Reader") == std::string::npos && e.versionMajor >= 7)
            return 1;
    }
    return 0;
}

int32_t ABXAcrobatIsExisting(int32_t* version) {
    std::string product;
    bool const running = findProcess({"Acrobat.exe", "acrobat.exe", "ACROBAT.exe"}, &product);
    std::int32_t code = 0;
    // product stays empty when findProcess matched by the comm name alone. The answer is then
    // still 1, but *version keeps what the caller had in it, as it does for a major version
    // without a code.
    if (version && acrobatVersionCode(product, code)) *version = code;
    return running ? 1 : 0;
}

int32_t ABXAcrobatLaunch(int32_t) {
    auto* fresh = new AcrobatController;
    // The new controller starts with no recorded document, so one opened through the old
    // controller can no longer be found by the document calls. The old one is deleted without
    // quit(), which leaves the viewer's windows as they are.
    delete processState().acrobat;
    processState().acrobat = fresh;
    if (!fresh->launch()) {
        // Clearing the pointer makes later exports report failure instead of using a deleted
        // controller.
        delete processState().acrobat;
        processState().acrobat = nullptr;
        return ABX_E_FAIL;
    }
    return ABX_OK;
}

// The requested version has no effect.
int32_t ABXAcrobatLaunchWithVersion(int32_t) { return ABXAcrobatLaunch(0); }

int32_t ABXAcrobatExit(void) {
    AcrobatController* c = controller();
    if (!c) return ABX_E_FAIL;
    // The controller itself stays in place, so later exports still find one after the viewer has
    // been told to exit.
    return c->quit() ? ABX_OK : ABX_E_FAIL;
}

int32_t ABXAcrobatOpenDoc(char const* path) {
    AcrobatController* c = controller();
    if (!c) return ABX_E_FAIL;
    // Checked after the controller, so a null path before any launch reports ABX_E_FAIL.
    if (!path) return ABX_E_INVALIDARG;
    return c->openDocument(path);
}

int32_t ABXAcrobatCloseDoc(void) {
    AcrobatController* c = controller();
    if (!c) return ABX_E_FAIL;
    // Finding no window to close is still reported as ABX_OK.
    c->closeDocument();
    return ABX_OK;
}

int32_t ABXAcrobatGetDocsCount(void) {
    // The return value carries either a count or this error code. A viewer object that can't be
    // made counts as 0 documents.
    if (!controller()) return ABX_E_FAIL;
    Dispatch app;
    if (!app.create(kApp)) return 0;
    return app.callInt(AppGetNumAVDocs);
}

int32_t ABXAcrobatGotoNextPage(void) {
    return onPageView([](Dispatch const& view) {
        std::int32_t const index = view.callInt(ViewGetPageNum);
        // No page limit is checked here; a step past the last page is left to the viewer, whose
        // answer decides the result.
        return view.callInt(ViewGoTo, {Arg::integer(add(index, 1))});
    });
}

int32_t ABXAcrobatGotoPreviousPage(void) {
    return onPageView([](Dispatch const& view) {
        std::int32_t const index = view.callInt(ViewGetPageNum);
        return view.callInt(ViewGoTo, {Arg::integer(add(index, -1))});
    });
}

int32_t ABXAcrobatGotoPage(int32_t page) {
    AcrobatController* c = controller();
    if (!c) return ABX_E_FAIL;
    Dispatch window = c->findDocument();
    if (!window.valid()) return ABX_E_FAIL;
    Dispatch view = window.callObject(DocGetPageView);
    // Callers count pages from 1 and the viewer from 0, so page 1 goes to index 0. The page number
    // has to reach the call, which is why onPageView with its plain function pointer isn't used.
    return view.callInt(ViewGoTo, {Arg::integer(add(page, -1))}) == kTrue ? ABX_OK : ABX_E_FAIL;
}

int32_t ABXAcrobatZoomFitPage(void) {
    return onPageView([](Dispatch const& view) {
        return view.callInt(ViewZoomTo, {Arg::shortInt(1), Arg::shortInt(0)});
    });
}

int32_t ABXAcrobatBringToFront(void) {
    AcrobatController* c = controller();
    if (!c) return ABX_E_FAIL;
    Dispatch window = c->findDocument();
    if (!window.valid()) return ABX_E_FAIL;
    // The viewer's answer is dropped: ABX_OK means that the window was found and the call was
    // made.
    window.callInt(DocBringToFront);
    return ABX_OK;
}

int32_t ABXAcrobatMaximizeDoc(int32_t flag) {
    AcrobatController* c = controller();
    if (!c) return ABX_E_FAIL;
    Dispatch window = c->findDocument();
    if (!window.valid()) return ABX_E_FAIL;
    window.callInt(DocMaximize, {Arg::integer(flag)});
    return ABX_OK;
}

int32_t ABXAcrobatMaximize(int32_t flag) {
    // Acts on the viewer's main window, so a controller is needed but no open document.
    if (!controller()) return ABX_E_FAIL;
    Dispatch app;
    if (!app.create(kApp)) return ABX_E_FAIL;
    app.callInt(AppMaximize, {Arg::integer(flag)});
    return ABX_OK;
}

int32_t ABXAcrobatSetFrame(int32_t x, int32_t y, int32_t width, int32_t height) {
    if (!controller()) return ABX_E_FAIL;
    Dispatch app;
    if (!app.create(kApp)) return ABX_E_FAIL;
    // The viewer takes edges, not a size: 100, 50, 800, 600 becomes left 100, top 50, right 900,
    // bottom 650.
    Dispatch rect = makeRect(x, y, add(x, width), add(y, height));
    return app.callWithObject(AppSetFrame, rect) == kTrue ? ABX_OK : ABX_E_FAIL;
}

int32_t ABXAcrobatSetFrameDoc(int32_t x, int32_t y, int32_t width, int32_t height) {
    AcrobatController* c = controller();
    if (!c) return ABX_E_FAIL;
    Dispatch window = c->findDocument();
    if (!window.valid()) return ABX_E_FAIL;
    Dispatch rect = makeRect(x, y, add(x, width), add(y, height));
    return window.callWithObject(DocSetFrame, rect) == kTrue ? ABX_OK : ABX_E_FAIL;
}

int32_t ABXAcrobatCropPage(double x, double y, double width, double height) {
    AcrobatController* c = controller();
    if (!c) return ABX_E_FAIL;
    Dispatch window = c->findDocument();
    if (!window.valid()) return ABX_E_FAIL;
    Dispatch view = window.callObject(DocGetPageView);
    // Page coordinates grow upward, so y is the top edge and the bottom lies height below it. With
    // x 1, y 10, width 6.5 and height 9 the edges are 72, 720, 540 and 72 points. Sums are made in
    // inches first, so each edge is truncated once.
    Dispatch rect = makeRect(inchesToPoints(x), inchesToPoints(y), inchesToPoints(x + width),
                             inchesToPoints(y - height));
    // The crop applies to the page that the view is showing.
    Dispatch page = view.callObject(ViewGetPage);
    return page.callWithObject(PageCrop, rect) == kTrue ? ABX_OK : ABX_E_FAIL;
}

}  // extern "C"
