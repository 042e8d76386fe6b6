// The 3D-LUT checks on real files: each code of the .cube check, valid and
// broken .3dl and .cub files, and injected answers.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "libmimic_filmlut.h"
#include "twsim/twsim.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a new folder of its own and clears injected answers first, so one test's files
// and faults do not reach the next.
class FilmLut : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "filmlut_XXXXXX").string();
        // mkdtemp replaces the six X characters in place, which is why the pattern is a writable
        // string.
        folder = ::mkdtemp(pattern.data());
        tws_clear_faults();
    }
    void TearDown() override { fs::remove_all(folder); }
    // Binary mode keeps "\r\n" as written. The temporary stream closes at the end of its
    // statement, so the text is in the file before the path is returned.
    std::string file(std::string const& name, std::string const& text) {
        fs::path const p = folder / name;
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
    fs::path folder;
};

// Each row is 12 characters with its newline, so the substr(12) calls below drop exactly one row
// and make room for a hand-written one.
std::string cubeRows(int size) {
    std::string rows;
    for (int i = 0; i < size * size * size; ++i) rows += "0.1 0.2 0.3\n";
    return rows;
}

// The expected codes are plain numbers, not the library's constants, so a renumbering of those
// constants would show up here.
TEST_F(FilmLut, CubeCodes) {
    struct Case {
        char const* what;
        std::string text;
        int32_t code;
    } const cases[] = {
        {"valid", "# comment\nTITLE \"look\"\nLUT_3D_SIZE 2\nDOMAIN_MIN 0 0 0\nDOMAIN_MAX 1 1 1\n" + cubeRows(2), 0},
        {"crlf and exponent", "LUT_3D_SIZE 2\r\n" + std::string("1e-1 0 0\r\n") + cubeRows(2).substr(12), 0},
        {"bad data", "LUT_3D_SIZE 2\n0.1 0.2\n" + cubeRows(2), 1},
        {"not a number", "LUT_3D_SIZE 2\n0.1 0.2 x\n", 1},
        {"one-dimensional", "LUT_1D_SIZE 2\n0 0 0\n1 1 1\n", 2},
        {"unknown keyword", "LUT_3D_INPUT_RANGE 0 1\nLUT_3D_SIZE 2\n" + cubeRows(2), 2},
        {"no size", cubeRows(2), 3},
        {"size 1", "LUT_3D_SIZE 1\n0 0 0\n", 4},
        {"size 257", "LUT_3D_SIZE 257\n", 4},
        {"size 2.5", "LUT_3D_SIZE 2.5\n", 4},
        {"too few rows", "LUT_3D_SIZE 3\n" + cubeRows(2), 5},
        {"size twice", "LUT_3D_SIZE 2\nLUT_3D_SIZE 2\n" + cubeRows(2), 6},
        {"domain of two", "LUT_3D_SIZE 2\nDOMAIN_MIN 0 0\n" + cubeRows(2), 7},
        {"empty domain", "LUT_3D_SIZE 2\nDOMAIN_MIN 0 1 0\nDOMAIN_MAX 1 1 1\n" + cubeRows(2), 8},
        {"keyword in data", "LUT_3D_SIZE 2\n0 0 0\nTITLE \"late\"\n" + cubeRows(2).substr(12), 9},
    };
    // Each case overwrites the same a.cube, and the case's label is printed on a mismatch.
    for (auto const& c : cases)
        EXPECT_EQ(LIBMIMIC_FilmEmu_Check3DLUTFile_Cube(file("a.cube", c.text).c_str()), c.code) << c.what;
    EXPECT_EQ(LIBMIMIC_FilmEmu_Check3DLUTFile_Cube((folder / "missing.cube").c_str()), 10);
    // The folder exists, but it is not a regular file, so it gets the same code as a missing one.
    EXPECT_EQ(LIBMIMIC_FilmEmu_Check3DLUTFile_Cube(folder.c_str()), 10);
    EXPECT_EQ(LIBMIMIC_FilmEmu_Check3DLUTFile_Cube(nullptr), -1);
}

// b.3DL also covers the lower-casing of the extension, and j.cube holds valid .cub text, so only
// its name can make it fail. A .3dl row is 11 characters long, hence substr(11) to lose one.
TEST_F(FilmLut, ThreeDlAndCub) {
    std::string rows3dl;
    for (int i = 0; i < 8; ++i) rows3dl += "0 512 1023\n";
    std::string rowsCub;
    for (int i = 0; i < 8; ++i) rowsCub += "0.5 0.25 1\n";
    struct Case {
        char const* name;
        std::string text;
        uint32_t valid;
    } const cases[] = {
        {"a.3dl", "# mesh\n0 1023\n" + rows3dl, 1},
        {"b.3DL", "3DMESH\nMesh 1 10\n0 1023\n" + rows3dl, 1},
        {"c.3dl", "0 1023\n" + rows3dl.substr(11), 0},                 // seven rows
        {"d.3dl", "1023 0\n" + rows3dl, 0},                            // not increasing
        {"e.3dl", "0 1023\n" + rows3dl + "0 0.5 0\n", 0},
        {"f.cub", "# Truelight Cube v2.0\n# iDims 3\n# oDims 3\n# width 2 2 2\n\n# Cube\n" + rowsCub + "# end\n", 1},
        {"g.cub", "# width 2 2 2\n# Cube\n" + rowsCub, 0},              // no end
        {"h.cub", "# width 2 3 2\n# Cube\n" + rowsCub + "# end\n", 0},
        {"i.cub", "# Cube\n" + rowsCub + "# end\n", 0},                 // no width
        {"j.cube", "# width 2 2 2\n# Cube\n" + rowsCub + "# end\n", 0}, // not this check's extension
    };
    for (auto const& c : cases) EXPECT_EQ(LIBMIMIC_FilmEmu_Check3DLUTFile(file(c.name, c.text).c_str()), c.valid) << c.name;
    EXPECT_EQ(LIBMIMIC_FilmEmu_Check3DLUTFile(nullptr), 0u);
}

TEST_F(FilmLut, InjectedAnswersAndTheCallBook) {
    std::string const path = file("x.cube", "nothing");
    // The last argument limits the injection to one call, so the second call below reads the file
    // again.
    tws_inject("LIBMIMIC_FilmEmu_Check3DLUTFile_Cube", 6, 1);
    EXPECT_EQ(LIBMIMIC_FilmEmu_Check3DLUTFile_Cube(path.c_str()), 6);
    EXPECT_EQ(LIBMIMIC_FilmEmu_Check3DLUTFile_Cube(path.c_str()), 2);  // its own verdict: a word it does not know
    // By itself this check answers 0 for a .cube name, so the 1 can come only from the injection.
    tws_inject("LIBMIMIC_FilmEmu_Check3DLUTFile", 1, 1);
    EXPECT_EQ(LIBMIMIC_FilmEmu_Check3DLUTFile(path.c_str()), 1u);
    // The injected call and the real one are both counted.
    EXPECT_EQ(tws_call_count("LIBMIMIC_FilmEmu_Check3DLUTFile_Cube"), 2u);
    char args[512] = {};
    tws_last_args("LIBMIMIC_FilmEmu_Check3DLUTFile", args, sizeof args);
    EXPECT_EQ(std::string(args), "[\"" + path + "\"]");
}

}  // namespace
