// The frame and the PDF viewer control over the desktop-applications
// stand-in: what each export asks of the viewer's automation objects (the
// stand-in's call log), the installed and running checks over the registry
// views and real child processes.
#include <set>
#include <thread>

#include "abx_frame.h"
#include "abx_test_support.h"
#include "acrobat_controller.h"
#include "twsim/twsim.h"

namespace {

using namespace abxtest;

bool contains(std::string const& text, std::string const& part) { return text.find(part) != std::string::npos; }

// Every test starts with a registered viewer and a three-page PDF in a temporary folder. No
// controller is launched here, so a test that needs one launches it itself.
class AbxTest : public ::testing::Test {
protected:
    void SetUp() override {
        loadWorld(R"({"pdfViewer": {"registered": true}})");
        pdf = folder.file("Patches.pdf", pdfText(3));
    }
    void TearDown() override {
        // The controllers sit in process-wide state that outlives a test. A controller left behind
        // would break the test that expects every viewer export to fail without one.
        ABXRelease();
        desk_reset();
    }
    // A failed ASSERT leaves only this helper, not the test that called it. The log is cleared
    // last, so later checks see only the calls made after the opening.
    void launchAndOpen() {
        ASSERT_EQ(ABXAcrobatLaunch(0), ABX_OK);
        ASSERT_EQ(ABXAcrobatOpenDoc(pdf.c_str()), ABX_OK);
        desk_clear_log();
    }
    TempFolder folder;
    std::string pdf;
};

TEST_F(AbxTest, FrameExports) {
    EXPECT_EQ(ABXVersion(), 0x01001F00u);
    EXPECT_EQ(ABXAcrobatActivate(), ABX_E_NOTIMPL);
    EXPECT_EQ(ABXPhotoshopActivate(), ABX_E_NOTIMPL);

    // The apartment count is per thread: a second initialise on one thread
    // refuses, another thread starts afresh.
    EXPECT_EQ(ABXInitialize(), ABX_OK);
    EXPECT_EQ(ABXInitialize(), ABX_E_FAIL);
    // The refused initialise was counted as well, so this thread needs two releases to get back to
    // zero.
    EXPECT_EQ(abx::apartmentCount(), 2);
    MmError other = 1;
    // Starting from 1 shows that the thread really stored an answer. The release inside it
    // balances that thread's own count, and join() makes the result ready to read.
    std::thread([&] { other = ABXInitialize(); ABXRelease(); }).join();
    EXPECT_EQ(other, ABX_OK);
    EXPECT_EQ(ABXRelease(), ABX_OK);
    // Two less one: the initialise and release on the other thread did not touch this count.
    EXPECT_EQ(abx::apartmentCount(), 1);
    EXPECT_EQ(ABXRelease(), ABX_OK);  // no controller: still 0, still uninitialises
    EXPECT_EQ(abx::apartmentCount(), 0);
    // One release too many still answers ABX_OK and leaves the count at 0.
    EXPECT_EQ(ABXRelease(), ABX_OK);
    EXPECT_EQ(abx::apartmentCount(), 0);

    // One editor controller for any number of threads; the token is inert.
    std::int32_t tokens[2] = {-1, -1};
    // Each thread is joined before the next one starts, because the shared state has no lock.
    std::thread([&] { tokens[0] = ABXInitializeForThread(); }).join();
    abx::PhotoshopController* first = abx::processState().photoshop;
    std::thread([&] { tokens[1] = ABXInitializeForThread(); }).join();
    EXPECT_EQ(tokens[0], 0);
    EXPECT_EQ(tokens[1], 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(abx::processState().photoshop, first);
    // This value was never handed out as a token, yet the call is harmless: the shared controller
    // stays until ABXRelease().
    ABXReleaseForThread(12345);
    EXPECT_EQ(abx::processState().photoshop, first);
    ABXRelease();
    EXPECT_EQ(abx::processState().photoshop, nullptr);
}

TEST_F(AbxTest, EveryViewerExportWithoutControllerFailsUntouched) {
    desk_clear_log();
    // The missing controller is noticed before the arguments are looked at: a null path gives
    // ABX_E_FAIL here, but ABX_E_INVALIDARG once a controller exists (see OpenRefusals).
    int32_t const results[] = {
        ABXAcrobatExit(),           ABXAcrobatOpenDoc(pdf.c_str()),  ABXAcrobatOpenDoc(nullptr),
        ABXAcrobatCloseDoc(),       ABXAcrobatGetDocsCount(),        ABXAcrobatGotoNextPage(),
        ABXAcrobatGotoPreviousPage(), ABXAcrobatGotoPage(1),         ABXAcrobatBringToFront(),
        ABXAcrobatMaximize(1),      ABXAcrobatMaximizeDoc(1),        ABXAcrobatZoomFitPage(),
        ABXAcrobatSetFrame(0, 0, 1, 1), ABXAcrobatSetFrameDoc(0, 0, 1, 1), ABXAcrobatCropPage(0, 0, 1, 1),
    };
    for (int32_t r : results) EXPECT_EQ(r, ABX_E_FAIL);
    // One check covers all the calls above: none of them created or called a viewer object.
    EXPECT_EQ(callLog(), "");
}

// One session from launch to exit. The steps build on each other: the current page, the window
// order and the recorded document all come from the calls before, so moving a step changes what
// later ones expect.
TEST_F(AbxTest, LaunchOpenAndSteerTheDocument) {
    ASSERT_EQ(ABXAcrobatLaunch(0), ABX_OK);
    // The App object is created for this call and released at its end, so nothing of it is held
    // between launch and the next export.
    EXPECT_EQ(callLog(), "create AcroExch.App = 0x00000000\nAcroExch.App#3() = i:-1\nrelease AcroExch.App\n");
    desk_clear_log();

    // The extension test takes any letter case.
    std::string const mixed = folder.file("Mixed.PdF", pdfText(2));
    ASSERT_EQ(ABXAcrobatOpenDoc(mixed.c_str()), ABX_OK);
    std::string log = callLog();
    EXPECT_TRUE(contains(log, "create AcroExch.AVDoc = 0x00000000\nAcroExch.AVDoc#1(t:" + mixed + ",null) = i:-1\n"))
        << log;
    // The name is read back from the viewer in its own letter case. Later calls find the window
    // again by comparing such names.
    EXPECT_TRUE(contains(log, "AcroExch.PDDoc#19() = t:Mixed.PdF\n")) << log;
    EXPECT_TRUE(contains(log, "AcroExch.AVDoc#3() = obj:AcroExch.AVPageView\n")) << log;
    ASSERT_EQ(ABXAcrobatOpenDoc(pdf.c_str()), ABX_OK);  // the earlier one is forgotten, not closed
    // The controller records only the last document opened, but the viewer counts both windows.
    EXPECT_EQ(ABXAcrobatGetDocsCount(), 2);

    desk_clear_log();
    EXPECT_EQ(ABXAcrobatGotoPage(3), ABX_OK);
    log = callLog();
    // The look-up walks the windows, reading the count again after a miss.
    EXPECT_TRUE(contains(log, "AcroExch.App#13() = i:2\nAcroExch.App#14(i:0) = obj:AcroExch.AVDoc\n")) << log;
    // Window 0 holds Mixed.PdF, which is not the recorded Patches.pdf, so the search moves on to
    // window 1.
    EXPECT_TRUE(contains(log, "AcroExch.PDDoc#19() = t:Mixed.PdF\n"));
    EXPECT_TRUE(contains(log, "AcroExch.App#13() = i:2\nAcroExch.App#14(i:1) = obj:AcroExch.AVDoc\n"));
    // Pages count from 1 in the export and from 0 in the viewer: page 3 goes out as index 2, the
    // last one of this file.
    EXPECT_TRUE(contains(log, "AcroExch.AVPageView#1(i:2) = i:-1\n")) << log;
    // From index 2 this goes to 1, and the next call returns to 2. The one after that would need
    // index 3, which the file does not have.
    EXPECT_EQ(ABXAcrobatGotoPreviousPage(), ABX_OK);
    EXPECT_EQ(ABXAcrobatGotoNextPage(), ABX_OK);
    EXPECT_EQ(ABXAcrobatGotoNextPage(), ABX_E_FAIL);  // past the last page: the viewer's verdict
    EXPECT_EQ(ABXAcrobatGotoPage(1), ABX_OK);
    desk_clear_log();
    // Page 0 is not stopped by the controller: it is sent as index -1 and the viewer refuses it.
    // The view stays on index 0, so the step back below fails too.
    EXPECT_EQ(ABXAcrobatGotoPage(0), ABX_E_FAIL);
    EXPECT_TRUE(contains(callLog(), "AcroExch.AVPageView#1(i:-1) = i:0\n"));
    EXPECT_EQ(ABXAcrobatGotoPreviousPage(), ABX_E_FAIL);

    desk_clear_log();
    EXPECT_EQ(ABXAcrobatZoomFitPage(), ABX_OK);
    EXPECT_TRUE(contains(callLog(), "AcroExch.AVPageView#2(s:1,s:0) = i:-1\n"));
    desk_clear_log();
    EXPECT_EQ(ABXAcrobatSetFrame(100, 50, 800, 600), ABX_OK);
    log = callLog();
    // The export takes position and size, while the viewer wants edges: right is 100 + 800 = 900
    // and bottom is 50 + 600 = 650.
    EXPECT_TRUE(contains(log, "AcroExch.Rect.1 := s:100\nAcroExch.Rect.2 := s:50\nAcroExch.Rect.3 := s:900\n"
                              "AcroExch.Rect.4 := s:650\n"))
        << log;
    EXPECT_TRUE(contains(log, "AcroExch.App#22(rect(100,50,900,650)) = i:-1\n")) << log;
    desk_clear_log();
    EXPECT_EQ(ABXAcrobatSetFrameDoc(10, 20, 30, 40), ABX_OK);
    // The document variant does the same sums, 10 + 30 = 40 and 20 + 40 = 60, but calls the
    // document's window instead of the application.
    EXPECT_TRUE(contains(callLog(), "AcroExch.AVDoc#17(rect(10,20,40,60)) = i:-1\n"));
    // Sums wrap in 32 bits, each value is then narrowed to 16.
    desk_clear_log();
    // Left: 40000 - 65536 = -25536. Right: 40000 + 2147483647 wraps to 0x80009C3F, whose low 16
    // bits 0x9C3F read as -25537. Bottom: 70000 - 65536 = 4464. The call still succeeds.
    EXPECT_EQ(ABXAcrobatSetFrame(40000, 0, 2147483647, 70000), ABX_OK);
    EXPECT_TRUE(contains(callLog(), "rect(-25536,0,-25537,4464)")) << callLog();
    EXPECT_EQ(ABXAcrobatBringToFront(), ABX_OK);
    EXPECT_EQ(ABXAcrobatMaximizeDoc(1), ABX_OK);
    EXPECT_EQ(ABXAcrobatMaximize(1), ABX_OK);

    pocketjson::Value state = viewer();
    EXPECT_TRUE(state["shown"].toBool());
    EXPECT_TRUE(state["maximized"].toBool());
    // Index 1, because Mixed.PdF was opened first and still has window 0.
    pocketjson::Value const& doc = state["windows"][1];
    EXPECT_EQ(doc["name"].toString(), "Patches.pdf");
    EXPECT_EQ(doc["page"].toInt(), 0);
    EXPECT_TRUE(doc["zoomFit"].toBool());
    EXPECT_TRUE(doc["front"].toBool());
    EXPECT_TRUE(doc["maximized"].toBool());
    // This is the right edge 10 + 30, not the width 30. The later oversized frame went to the
    // application and left the document's frame alone.
    EXPECT_EQ(doc["frame"][2].toInt(), 40);

    ASSERT_EQ(ABXAcrobatCloseDoc(), ABX_OK);
    // The window left is Mixed.PdF, which the controller no longer knows about.
    EXPECT_EQ(ABXAcrobatGetDocsCount(), 1);
    EXPECT_EQ(ABXAcrobatGotoPage(1), ABX_E_FAIL);  // nothing recorded now
    // Closing with nothing recorded counts as done, unlike the page call above, which needs a
    // document.
    EXPECT_EQ(ABXAcrobatCloseDoc(), ABX_OK);

    desk_clear_log();
    ASSERT_EQ(ABXAcrobatExit(), ABX_OK);
    log = callLog();
    // The three calls are matched as one string, so their order 4, 2, 1 is checked along with
    // their answers.
    EXPECT_TRUE(contains(log, "AcroExch.App#4() = i:-1\nAcroExch.App#2() = i:-1\nAcroExch.App#1() = i:-1\n")) << log;
    EXPECT_FALSE(viewer()["running"].toBool());
    EXPECT_NE(abx::processState().acrobat, nullptr);  // the controller stays
}

TEST_F(AbxTest, CropRectanglesInPoints) {
    // Inputs are scaled by 72 points to the inch. The third value adds the width and the fourth
    // subtracts the height, as y grows upwards on a PDF page: the first row gives 18, 72, (0.25 +
    // 0.25) * 72 = 36 and (1.0 - 0.25) * 72 = 54.
    struct Case {
        double x, y, w, h;
        char const* rect;
    } const cases[] = {
        {0.25, 1.0, 0.25, 0.25, "rect(18,72,36,54)"},
        {0.1, 0.1, 0.1, 0.1, "rect(7,7,14,0)"},  // 7.2 and 14.4 truncate
        {-0.1, 0.0, 0.0, 0.5, "rect(-7,0,-7,-36)"},  // toward zero
        {1e300, 0.0, 0.0, 0.0, "rect(0,0,0,0)"},     // out of range: no undefined conversion
    };
    launchAndOpen();
    for (auto const& c : cases) {
        // Without this, a rectangle logged by an earlier case could satisfy the check for a later
        // one.
        desk_clear_log();
        EXPECT_EQ(ABXAcrobatCropPage(c.x, c.y, c.w, c.h), ABX_OK);
        std::string const log = callLog();
        EXPECT_TRUE(contains(log, std::string("AcroExch.PDPage#17(") + c.rect + ") = i:-1\n")) << c.x << "\n" << log;
        // The page to crop is asked from the current view, not chosen by number.
        EXPECT_TRUE(contains(log, "AcroExch.AVPageView#9() = obj:AcroExch.PDPage\n"));
    }
    // Page index 0 is still showing after the opening. Its crop is the one from the last case,
    // with a fourth value of 0, where the case before had left -36.
    EXPECT_EQ(viewer()["windows"][0]["crops"]["0"][3].toInt(), 0);
}

TEST_F(AbxTest, OpenRefusals) {
    ASSERT_EQ(ABXAcrobatLaunch(0), ABX_OK);
    std::string const notPdf = folder.file("notes.pdf", "plain text");
    // The first two files hold proper PDF text, so only their names can be the reason for refusal:
    // a longer extension and none at all. In the third, ".pdf" belongs to the folder, which must
    // not count as the file's extension.
    for (std::string const& path : {folder.file("a.pdfx", pdfText(1)), folder.file("noextension", pdfText(1)),
                                    (folder.path() / "b.pdf" / "x").string()}) {
        desk_clear_log();
        EXPECT_EQ(ABXAcrobatOpenDoc(path.c_str()), ABX_E_FAIL) << path;
        EXPECT_FALSE(contains(callLog(), "AcroExch.AVDoc")) << path;  // the viewer was not asked
    }
    EXPECT_EQ(ABXAcrobatOpenDoc(nullptr), ABX_E_INVALIDARG);
    ASSERT_EQ(ABXAcrobatOpenDoc(pdf.c_str()), ABX_OK);
    // The viewer refuses a file: the earlier record stays.
    EXPECT_EQ(ABXAcrobatOpenDoc(notPdf.c_str()), ABX_E_FAIL);
    // The next call of this member answers 0 without an error code. Such a plain no must fail the
    // opening just as a real error does.
    desk_inject("AcroExch.AVDoc#1", 0, 0, 1);
    EXPECT_EQ(ABXAcrobatOpenDoc(pdf.c_str()), ABX_E_FAIL);
    // Works only because the record still names Patches.pdf, whose window from the successful
    // opening is still there.
    EXPECT_EQ(ABXAcrobatGotoPage(2), ABX_OK);
    EXPECT_EQ(abx::processState().acrobat->documentName(), "Patches.pdf");
}

TEST_F(AbxTest, TheRecordFollowsItsController) {
    launchAndOpen();
    // The user closes the window: the mark stays, the look-up finds nothing.
    desk_user_close("Patches.pdf");
    for (int32_t r : {ABXAcrobatGotoPage(1), ABXAcrobatZoomFitPage(), ABXAcrobatBringToFront(), ABXAcrobatMaximizeDoc(0),
                      ABXAcrobatSetFrameDoc(0, 0, 1, 1), ABXAcrobatCropPage(0, 0, 1, 1)})
        EXPECT_EQ(r, ABX_E_FAIL);
    // A recorded document whose window is gone counts as closed. The mark is still set afterwards,
    // so documentOpen() does not prove that a window exists.
    EXPECT_EQ(ABXAcrobatCloseDoc(), ABX_OK);
    EXPECT_TRUE(abx::processState().acrobat->documentOpen());

    ASSERT_EQ(ABXAcrobatOpenDoc(pdf.c_str()), ABX_OK);
    // A second launch drops the first controller and its record.
    ASSERT_EQ(ABXAcrobatLaunch(0), ABX_OK);
    desk_clear_log();
    EXPECT_EQ(ABXAcrobatCloseDoc(), ABX_OK);
    // The new controller has no document, so the close asks for neither the window count nor any
    // window.
    EXPECT_EQ(callLog(), "create AcroExch.App = 0x00000000\nrelease AcroExch.App\n");
    // Dropping the record does not close anything: the file opened again above still has its
    // window.
    EXPECT_EQ(viewer()["windows"].size(), 1u);
    EXPECT_EQ(ABXAcrobatLaunchWithVersion(0x0B000001), ABX_OK);
}

TEST_F(AbxTest, ViewerThatCannotBeReached) {
    // Launch: the creation fails, quit tries once more, the controller goes.
    desk_inject("AcroExch.App", DESK_E_CLASSNOTREG, 0, 2);
    EXPECT_EQ(ABXAcrobatLaunch(0), ABX_E_FAIL);
    EXPECT_EQ(callLog(), "create AcroExch.App = 0x80040154\ncreate AcroExch.App = 0x80040154\n");
    EXPECT_EQ(abx::processState().acrobat, nullptr);
    // Without a controller the count is ABX_E_FAIL. With a controller whose viewer cannot be
    // reached it is 0, as the table below shows, so callers can tell the two apart.
    EXPECT_EQ(ABXAcrobatGetDocsCount(), ABX_E_FAIL);

    launchAndOpen();
    // The exports do not all report an unreachable viewer in the same way: the count drops to 0
    // and close still answers ABX_OK, while the others fail. The lambdas capture nothing, so they
    // convert to plain function pointers.
    struct Case {
        char const* name;
        int32_t (*call)();
        int32_t expected;
    } const cases[] = {
        {"exit", [] { return ABXAcrobatExit(); }, ABX_E_FAIL},
        {"open", [] { return ABXAcrobatOpenDoc("/x.pdf"); }, ABX_E_FAIL},
        {"count", [] { return ABXAcrobatGetDocsCount(); }, 0},
        {"maximize", [] { return ABXAcrobatMaximize(1); }, ABX_E_FAIL},
        {"frame", [] { return ABXAcrobatSetFrame(0, 0, 1, 1); }, ABX_E_FAIL},
        {"close", [] { return ABXAcrobatCloseDoc(); }, ABX_OK},
        {"page", [] { return ABXAcrobatGotoPage(1); }, ABX_E_FAIL},
    };
    for (auto const& c : cases) {
        // Only one creation is made to fail, so the injection is set again for each case.
        desk_inject("AcroExch.App", DESK_E_CLASSNOTREG, 0, 1);
        EXPECT_EQ(c.call(), c.expected) << c.name;
    }
    // A viewer that answers anything but -1 fails the step.
    desk_inject("AcroExch.App#22", 0, 1, 1);
    EXPECT_EQ(ABXAcrobatSetFrame(0, 0, 1, 1), ABX_E_FAIL);
    desk_inject("AcroExch.AVPageView#2", 0, 0, 1);
    EXPECT_EQ(ABXAcrobatZoomFitPage(), ABX_E_FAIL);
    // A rectangle that cannot be made: the empty object goes on to the viewer.
    desk_inject("AcroExch.Rect", DESK_E_CLASSNOTREG, 0, 1);
    desk_clear_log();
    EXPECT_EQ(ABXAcrobatSetFrameDoc(0, 0, 1, 1), ABX_E_FAIL);
    // The viewer is still called, with a null object, and its error is what becomes ABX_E_FAIL.
    EXPECT_TRUE(contains(callLog(), "AcroExch.AVDoc#17(obj:null) = err:0x80020005\n")) << callLog();
}

TEST(AbxInstalled, ViewerEntriesOfTheSixtyFourBitView) {
    // An entry counts when its DisplayName has "Adobe Acrobat" in exactly this letter case, is not
    // the Reader, and has a numeric VersionMajor: 7 is enough, 6 is not, and the text "15" does
    // not count. Entries that cannot be opened or do not fit are passed over, so a good third
    // entry is still found. The 32-bit view has no say.
    struct Case {
        char const* entries64;
        char const* entries32;
        int32_t expected;
    } const cases[] = {
        {R"([{"key": "A", "values": {"DisplayName": "Adobe Acrobat DC", "VersionMajor": 15}}])", "[]", 1},
        {R"([{"key": "A", "values": {"DisplayName": "Adobe Acrobat 7.0 Professional", "VersionMajor": 7}}])", "[]", 1},
        {R"([{"key": "A", "values": {"DisplayName": "Adobe Acrobat 6.0", "VersionMajor": 6}}])", "[]", 0},
        {R"([{"key": "A", "values": {"DisplayName": "Adobe Acrobat Reader DC", "VersionMajor": 15}}])", "[]", 0},
        {R"([{"key": "A", "values": {"DisplayName": "adobe acrobat", "VersionMajor": 15}}])", "[]", 0},
        {R"([{"key": "A", "values": {"DisplayName": "Adobe Acrobat", "VersionMajor": "15"}}])", "[]", 0},
        {R"([{"key": "A", "values": {"DisplayName": "Adobe Acrobat", "DisplayVersion": "15.0"}}])", "[]", 0},
        {"[]", R"([{"key": "A", "values": {"DisplayName": "Adobe Acrobat", "VersionMajor": 15}}])", 0},
        {R"([{"key": "A", "openable": false, "values": {"DisplayName": "Adobe Acrobat", "VersionMajor": 11}},
             {"key": "B", "values": {"DisplayName": "Adobe Acrobat Reader", "VersionMajor": 11}},
             {"key": "C", "values": {"DisplayName": "Adobe Acrobat XI Pro", "VersionMajor": 11}}])", "[]", 1},
        {R"([{"key": "A", "openable": false, "values": {"DisplayName": "Adobe Acrobat", "VersionMajor": 11}}])", "[]", 0},
    };
    for (auto const& c : cases) {
        loadWorld(std::string(R"({"uninstall": {"64": )") + c.entries64 + R"(, "32": )" + c.entries32 + "}}");
        EXPECT_EQ(ABXAcrobatIsInstalled(), c.expected) << c.entries64 << c.entries32;
    }
    // There is no fixture here to clean up, so the last case's registry entries would otherwise
    // stay for the next test.
    desk_reset();
}

TEST(AbxVersionCodes, ViewerProductVersions) {
    // The major version goes into the top byte and the lowest bit is set: 11 gives 0x0B000001. A
    // year counts by its last two digits, so 2015 and 15 both give 0x0F000001. Later parts do not
    // matter, and a major version outside the known ones, such as 12 or 6, is refused.
    struct Case {
        char const* text;
        bool known;
        std::int32_t code;
    } const cases[] = {
        {"11.0.23", true, 0x0B000001}, {"7.1", true, 0x07000001},  {"2015.006.30394", true, 0x0F000001},
        {"15", true, 0x0F000001},      {"12.0", false, 0},         {"6.0", false, 0},
        {"", false, 0},                {"DC", false, 0},           {"-9", false, 0},
    };
    for (auto const& c : cases) {
        std::int32_t code = 0;
        EXPECT_EQ(abx::acrobatVersionCode(c.text, code), c.known) << c.text;
        // For an unknown version only the refusal is checked, not what is left in code.
        if (c.known) {
            EXPECT_EQ(code, c.code) << c.text;
        }
    }
}

TEST(AbxRunning, ViewerProcessesByExeLinkThenName) {
    TempFolder folder;
    // The processes below are copies of the sleep program, so the version comes from this table,
    // looked up by file name.
    loadWorld(R"({"productVersions": {"Acrobat.exe": "11.0.23"}})");
    // A marker value: finding it unchanged shows that the export did not write a version.
    std::int32_t version = 0x1234;
    EXPECT_EQ(ABXAcrobatIsExisting(&version), 0);
    EXPECT_EQ(version, 0x1234);
    {
        // Letter case differs only: not the viewer.
        fs::copy_file("/bin/sleep", folder.path() / "acrobat.EXE");
        Child other((folder.path() / "acrobat.EXE").string());
        ASSERT_TRUE(other.started());
        // This spelling has to fail both the exe link check and the process name check.
        EXPECT_EQ(ABXAcrobatIsExisting(&version), 0);
    }
    {
        fs::copy_file("/bin/sleep", folder.path() / "Acrobat.exe");
        Child viewerProcess((folder.path() / "Acrobat.exe").string());
        ASSERT_TRUE(viewerProcess.started());
        // The version pointer may be null; the answer is the same.
        EXPECT_EQ(ABXAcrobatIsExisting(nullptr), 1);
        EXPECT_EQ(ABXAcrobatIsExisting(&version), 1);
        EXPECT_EQ(version, 0x0B000001);
    }
    {
        // Matched by its process name only (the exe link names another
        // file): running, with no version.
        fs::create_directory(folder.path() / "link");
        // Linux names a process after the path it was started by, but its exe link points to the
        // file behind a symlink. This child is therefore called ACROBAT.exe while its link names
        // the real sleep file.
        fs::create_symlink(fs::canonical("/bin/sleep"), folder.path() / "link" / "ACROBAT.exe");
        Child named((folder.path() / "link" / "ACROBAT.exe").string());
        ASSERT_TRUE(named.started());
        // The block before stored 0x0B000001 here, so the marker is set again. The check also
        // needs that block's child to be gone, or its version would be written.
        version = 0x1234;
        EXPECT_EQ(ABXAcrobatIsExisting(&version), 1);
        EXPECT_EQ(version, 0x1234);
    }
    desk_reset();
}

TEST(AbxStandIn, TheWorldFileCarriesTheDesktop) {
    TempFolder folder;
    std::string const world = folder.file("world.json", R"({"monitors": [], "desktopApps": {"uninstall": {"64": [
        {"key": "{1}", "values": {"DisplayName": "Adobe Acrobat XI", "VersionMajor": 11}}]}}})");
    char error[256] = {};
    // The device world takes the member and leaves it to the stand-in.
    ASSERT_EQ(tws_load_file(world.c_str(), error, sizeof error), 0) << error;
    ::setenv("TINTWISE_DEVICE_WORLD", world.c_str(), 1);
    // The reset picks up the world named by the environment variable, so it has to come after
    // setenv; the same goes for the reset after unsetenv below.
    desk_reset();
    EXPECT_EQ(ABXAcrobatIsInstalled(), 1);
    ::unsetenv("TINTWISE_DEVICE_WORLD");
    desk_reset();
    EXPECT_EQ(ABXAcrobatIsInstalled(), 0);
    // Loading the file also replaced the device world, which desk_reset() is not relied on to
    // restore.
    tws_load_default();
}

TEST(AbxStandIn, WorldMembersAreChecked) {
    char error[256] = {};
    // An unknown member is an error, so a misspelt name in a test's world cannot pass as an empty
    // setting.
    EXPECT_NE(desk_load_text(R"({"uninstal": {}})", error, sizeof error), 0);
    EXPECT_STREQ(error, "desktopApps: unknown member \"uninstal\"");
    EXPECT_NE(desk_load_text(R"({"uninstall": {"64": [{"values": {}}]}})", error, sizeof error), 0);
    // The message gives the full path with the list index, and a missing key is reported like one
    // of the wrong type.
    EXPECT_STREQ(error, "desktopApps.uninstall.64[0].key: must be a text");
    desk_reset();
}

}  // namespace
