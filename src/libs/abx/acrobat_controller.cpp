/*
 * Drives the PDF viewer by dispatch ID and remembers one document by the file name the viewer
 * reported for it. openDocument records that name, and findDocument later walks the viewer's
 * windows to fetch the matching one afresh, which closeDocument and the page and frame exports
 * build on. The free functions at the end turn paths, rectangles, version texts and inches into
 * the forms those calls take.
 */
#include "acrobat_controller.h"

#include <cmath>
#include <limits>
#include <sstream>

namespace abx {

using namespace acro;

bool AcrobatController::launch() {
    Dispatch app;
    if (!app.create(kApp)) {
        quit();
        return false;
    }
    app.callInt(AppShow);
    return true;
}

bool AcrobatController::quit() {
    Dispatch app;
    if (!app.create(kApp)) return false;
    closeDocument();
    app.callInt(AppCloseAllDocs);
    app.callInt(AppHide);
    app.callInt(AppExit);
    return true;
}

Dispatch AcrobatController::findDocument() const {
    Dispatch app;
    if (!app.create(kApp)) return Dispatch();
    if (!documentOpen_) return Dispatch();
    std::int32_t count = app.callInt(AppGetNumAVDocs);
    for (std::int32_t i = 0; i < count; ++i) {
        std::string name;
        {
            Dispatch window = app.callObject(AppGetAVDoc, {Arg::integer(i)});
            Dispatch document = window.callObject(DocGetPDDoc);
            name = document.callText(PDDocGetFileName);
        }
        // The first window with the recorded name is taken, fetched anew because the inner block
        // has let go of its own.
        if (name == documentName_) return app.callObject(AppGetAVDoc, {Arg::integer(i)});
        // Read again on each pass, since windows can open or close while the loop is running.
        count = app.callInt(AppGetNumAVDocs);
    }
    return Dispatch();
}

void AcrobatController::closeDocument() {
    Dispatch window = findDocument();
    if (!window.valid()) return;
    window.callInt(DocClose, {Arg::integer(1)});
    // Reached only when the window was found. The name stays, but findDocument ignores it while
    // the flag is false.
    documentOpen_ = false;
}

MmError AcrobatController::openDocument(char const* path) {
    // path must not be null; the export checks that before it calls.
    std::string const text = path;
    if (!hasPdfExtension(text)) return ABX_E_FAIL;
    Dispatch app;
    if (!app.create(kApp)) return ABX_E_FAIL;
    Dispatch window;
    window.create(kAVDoc);
    if (window.callInt(DocOpen, {Arg::text(text.c_str()), Arg::text(nullptr)}) == 0) return ABX_E_FAIL;
    {
        Dispatch document = window.callObject(DocGetPDDoc);
        // Taken from the viewer and not from path, so that findDocument compares names in the same
        // form.
        documentName_ = document.callText(PDDocGetFileName);
    }
    documentOpen_ = true;
    Dispatch view = window.callObject(DocGetPageView);
    return ABX_OK;
}

bool hasPdfExtension(std::string const& path) {
    // The file name part as the platform splits a path: after the last
    // separator of either kind.
    std::size_t const slash = path.find_last_of("/\\");
    // With the folders cut off, a dot in a folder name can't count: "a.pdf/readme" has no
    // extension.
    std::string const name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::size_t const dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    std::string extension = name.substr(dot, 260);
    for (char& c : extension)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return extension == ".PDF";
}

Dispatch makeRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
    Dispatch rect;
    rect.create(kRect);
    // The casts keep the low 16 bits, so 40000 arrives as -25536.
    rect.setShort(1, static_cast<std::int16_t>(left));
    rect.setShort(2, static_cast<std::int16_t>(top));
    rect.setShort(3, static_cast<std::int16_t>(right));
    rect.setShort(4, static_cast<std::int16_t>(bottom));
    return rect;
}

bool acrobatVersionCode(std::string const& productVersion, std::int32_t& code) {
    std::istringstream in(productVersion);
    int major = 0;
    // A number too large for int would otherwise leave the largest int in major and pass as 15 or
    // later.
    if (!(in >> major)) major = 0;
    if (major >= 7 && major <= 11) {
        // Major 11 gives 0x0B000001. Majors 12 to 14 reach the final false, and those from 15 up
        // share one code.
        code = static_cast<std::int32_t>(static_cast<std::uint32_t>(major) << 24) + 1;
        return true;
    }
    if (major >= 15) {
        code = 0x0F000001;
        return true;
    }
    return false;
}

std::int32_t inchesToPoints(double inches) {
    // 8.5 inches give 612, and 0.99 inches give 71 from 71.28.
    double const points = std::trunc(inches * 72.0);
    // Out of range or NaN would be undefined in the conversion.
    if (!(points >= std::numeric_limits<std::int32_t>::min() && points <= std::numeric_limits<std::int32_t>::max()))
        return 0;
    return static_cast<std::int32_t>(points);
}

}  // namespace abx
