// The library as on a desktop where neither application exists: the
// desktop-applications stand-in is not reachable (no automation objects, no
// uninstall entries) and the script host finds no editor. Every export
// answers as for a missing or unreachable application.
#include <gtest/gtest.h>
#include <dlfcn.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "abx/abx.h"

namespace {

TEST(AbxWithoutApplications, EveryExportAnswersAsForAMissingApplication) {
    std::string pattern = (std::filesystem::temp_directory_path() / "abx_bare_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    ::setenv("TMPDIR", pattern.c_str(), 1);
    ::unsetenv("TINTWISE_DESKAPPS_EDITOR");

    EXPECT_EQ(ABXAcrobatIsInstalled(), 0);
    EXPECT_EQ(dlopen("libdeskapps_x64.so", RTLD_NOW | RTLD_NOLOAD), nullptr);
    EXPECT_EQ(ABXAcrobatLaunch(0), ABX_E_FAIL);
    EXPECT_EQ(ABXAcrobatLaunchWithVersion(0x0B000001), ABX_E_FAIL);
    int32_t const viewer[] = {
        ABXAcrobatExit(),           ABXAcrobatOpenDoc("/tmp/a.pdf"), ABXAcrobatCloseDoc(),
        ABXAcrobatGetDocsCount(),   ABXAcrobatGotoNextPage(),        ABXAcrobatGotoPreviousPage(),
        ABXAcrobatGotoPage(1),      ABXAcrobatBringToFront(),        ABXAcrobatMaximize(1),
        ABXAcrobatMaximizeDoc(1),   ABXAcrobatZoomFitPage(),         ABXAcrobatSetFrame(0, 0, 1, 1),
        ABXAcrobatSetFrameDoc(0, 0, 1, 1), ABXAcrobatCropPage(0, 0, 1, 1),
    };
    for (int32_t r : viewer) EXPECT_EQ(r, ABX_E_FAIL);

    EXPECT_EQ(ABXPhotoshopIsInstalled(), 0);
    EXPECT_EQ(ABXPhotoshopLaunch(0), ABX_E_FAIL);
    EXPECT_EQ(ABXPhotoshopLaunchWithVersion(0x0D000000), ABX_E_FAIL);
    EXPECT_EQ(ABXPhotoshopExit(), ABX_E_FAIL);
    // With a controller the commands run and the editor is not there.
    EXPECT_EQ(ABXInitializeForThread(), 0);
    EXPECT_EQ(ABXPhotoshopGetDocsCount(), 0);
    EXPECT_EQ(ABXPhotoshopCreateDoc(100, 100, "patch", 3), ABX_E_FAIL);
    EXPECT_EQ(ABXPhotoshopFillColorWithRGB(1, 2, 3), ABX_E_FAIL);
    EXPECT_EQ(ABXPhotoshopExit(), ABX_E_FAIL);
    int32_t version = 0x55;
    EXPECT_EQ(ABXPhotoshopIsExisting(&version), 0);
    EXPECT_EQ(version, 0x55);
    EXPECT_EQ(ABXRelease(), ABX_OK);
    // The controller took its script file with it.
    EXPECT_TRUE(std::filesystem::is_empty(pattern));
    std::filesystem::remove_all(pattern);
    ::unsetenv("TMPDIR");
}

}  // namespace
