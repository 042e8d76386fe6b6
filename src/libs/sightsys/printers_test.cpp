#include <gtest/gtest.h>
#include <twtest/twtest.h>

#include "internal.h"

namespace {

TEST(Printers, EntriesOfDestinations) {
    std::vector<sightsys::PrinterRecord> const records = {
        {"Office", "", false, "HP LaserJet 400 Postscript"},
        {"Office", "duplex", true, "HP LaserJet 400 Postscript"},
        {"Label", "", false, ""},
    };
    SgSysSnapshot* s = sightsys::printerSnapshotFrom(records);
    ASSERT_NE(s, nullptr);
    struct Row { char const* name; char const* driver; int isDefault; };
    Row const rows[] = {{"Office", "HP LaserJet 400 Postscript", 0},
                        {"Office/duplex", "HP LaserJet 400 Postscript", 1},
                        {"Label", "", 0}};
    uint32_t i = 0;
    for (; auto* e = SgSysEnumPrinter(s, i); ++i) {
        ASSERT_LT(i, 3u);
        EXPECT_STREQ(SgSysGetPrinterName(e), rows[i].name);
        EXPECT_STREQ(SgSysGetPrinterDriverName(e), rows[i].driver);
        EXPECT_STREQ(SgSysGetPrinterDriverVersion(e), "");
        EXPECT_EQ(SgSysGetPrinterDefault(e), rows[i].isDefault);
    }
    EXPECT_EQ(i, 3u);
    SgSysReleaseSnapshot(s);
}

TEST(Printers, SnapshotExistsWithOrWithoutAPrintService) {
    twtest::TempDir home;
    twtest::ScopedEnv env("HOME", home.path().c_str());
    SgSysSnapshot* s = SgSysCreatePrinterSnapshot();
    ASSERT_NE(s, nullptr);
    int defaults = 0;
    for (uint32_t i = 0; auto* e = SgSysEnumPrinter(s, i); ++i) defaults += SgSysGetPrinterDefault(e);
    EXPECT_LE(defaults, 1);
    SgSysReleaseSnapshot(s);
}

}  // namespace
