// The PDF viewer through its automation objects. Every object is made or
// fetched inside the call that needs it and released before it returns; the
// controller keeps only which document it opened.
#pragma once

#include <cstdint>
#include <string>

#include "abx_frame.h"
#include "desk_seams.h"

namespace abx {

// Dispatch IDs of the viewer's objects.
namespace acro {
inline constexpr char kApp[] = "AcroExch.App";
inline constexpr char kAVDoc[] = "AcroExch.AVDoc";
inline constexpr char kRect[] = "AcroExch.Rect";
enum App : std::int32_t { AppExit = 1, AppHide = 2, AppShow = 3, AppCloseAllDocs = 4, AppGetNumAVDocs = 13,
                          AppGetAVDoc = 14, AppMaximize = 21, AppSetFrame = 22 };
enum AVDoc : std::int32_t { DocOpen = 1, DocGetPDDoc = 2, DocGetPageView = 3, DocClose = 6, DocBringToFront = 10,
                            DocMaximize = 12, DocSetFrame = 17 };
enum PDDoc : std::int32_t { PDDocGetFileName = 19 };
enum PageView : std::int32_t { ViewGoTo = 1, ViewZoomTo = 2, ViewGetPage = 9, ViewGetPageNum = 13 };
enum PDPage : std::int32_t { PageCrop = 17 };
inline constexpr std::int32_t kTrue = -1;
}  // namespace acro

class AcrobatController final : public AnotherAppController {
public:
    bool launch() override;
    bool quit() override;

    MmError openDocument(char const* path);
    // Closes the recorded document when the viewer still shows it.
    void closeDocument();
    // The recorded document's window among the viewer's; empty when gone.
    Dispatch findDocument() const;

    bool documentOpen() const { return documentOpen_; }
    std::string const& documentName() const { return documentName_; }

private:
    bool documentOpen_ = false;
    std::string documentName_;
};

// "The extension is .pdf in any letter case", by the last dot of the file name.
bool hasPdfExtension(std::string const& path);

// A rectangle object with the four values narrowed to shorts; empty when it
// cannot be made (the calls on it then do nothing).
Dispatch makeRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);

// The version code of a running viewer's product version text; false when
// the major version maps to none.
bool acrobatVersionCode(std::string const& productVersion, std::int32_t& code);

// Points (inches x 72), truncated toward zero into 32 bits.
std::int32_t inchesToPoints(double inches);

}  // namespace abx
