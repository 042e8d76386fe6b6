// ThreeDLUTFile through the module's export and its four request texts, on
// real files checked by the emulation library.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "lut_file.h"
#include "monitor/value_readers.h"
#include "pocketjson/parser.h"
#include "twsim/twsim.h"
#include "twtest/bridge_call.h"

namespace {

namespace fs = std::filesystem;

// Status 0 means that no answer came: get returns it when the export could not be called, so it
// can't be mistaken for one of the HTTP statuses the tests expect.
struct Answer {
    int status = 0;
    pocketjson::Value body;
    std::string name() const { return body["error"]["name"].toString(); }
    std::string message() const { return body["error"]["message"].toString(); }
};

// The module is loaded once for the suite, while each test gets its own temporary folder. Injected
// faults are cleared before and after each test, so an injection that was not used up can't change
// the next test's checks.
class LutFileTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { module_ = new twtest::BridgeLibrary(TW_BIN_DIR, "libtw7VerEvidLUTEmulation_x64.so"); }
    void SetUp() override {
        ASSERT_TRUE(module_->ok());
        // mkdtemp replaces the X's in place, so it needs a writable string, and the folder's name
        // is read from that same buffer.
        std::string pattern = (fs::temp_directory_path() / "lutfile_XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
        tws_clear_faults();
    }
    void TearDown() override {
        fs::remove_all(folder);
        tws_clear_faults();
    }
    // The stream is a temporary that closes at the end of its statement, so the text is written
    // out before the path is returned. Writing a name again replaces the earlier content, which
    // Base64OfTheBytes uses for x.cube.
    std::string file(std::string const& name, std::string const& text) {
        fs::path const p = folder / name;
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
    // Takes the query as raw text, so a test can also send an empty or unsuitable one; params stay
    // an empty object and data stays empty.
    Answer get(std::string const& query, char const* method = "GET") {
        auto raw = module_->call("ThreeDLUTFile", method, "{}", query, "");
        if (!raw) return {};
        return {raw->status, pocketjson::parse(raw->text, pocketjson::ParseOption())};
    }
    // Building the query through the serializer escapes whatever the path contains, which the
    // hand-written queries of BadRequests don't do.
    Answer getPath(std::string const& path) {
        pocketjson::Value query(pocketjson::Type::Object);
        query["filePath"] = path;
        return get(query.serialize(pocketjson::SerializeOption()));
    }
    static twtest::BridgeLibrary* module_;
    fs::path folder;
};

twtest::BridgeLibrary* LutFileTest::module_ = nullptr;

// A well-formed .cube text with size cubed rows, so cube(2) has a size line and 8 rows.
std::string cube(int size) {
    std::string text = "LUT_3D_SIZE " + std::to_string(size) + "\n";
    for (int i = 0; i < size * size * size; ++i) text += "0 0.5 1\n";
    return text;
}

TEST_F(LutFileTest, AnswersTypeAndBytes) {
    std::string rows3dl, rowsCub;
    // Eight rows fill a table of 2 x 2 x 2, the size that the .cub header below names.
    for (int i = 0; i < 8; ++i) rows3dl += "0 512 1023\n", rowsCub += "0 0.5 1\n";
    std::string const cubeText = cube(2);
    struct Case {
        char const* name;
        std::string text;
        char const* type;
    } const cases[] = {
        {"LUT.CUBE", cubeText, "CUBE"},
        {"look.3dl", "0 1023\n" + rows3dl, "3DL"},
        {"look.Cub", "# width 2 2 2\n# Cube\n" + rowsCub + "# end\n", "CUB"},
    };
    // The names LUT.CUBE and look.Cub also prove that case is ignored in the extension, and the
    // Base64 is compared with the whole text, header and end lines included.
    for (auto const& c : cases) {
        Answer const a = getPath(file(c.name, c.text));
        ASSERT_EQ(a.status, 200) << c.name << a.body.serialize(pocketjson::SerializeOption());
        EXPECT_EQ(a.body["value"]["verEvidLUTType"].toString(), c.type);
        EXPECT_EQ(a.body["value"]["verEvidLUTSrcFileData"].toString(), tw7::base64Encode({c.text.begin(), c.text.end()}));
    }
    // A trailing separator is dropped before the extension is taken.
    Answer const trailing = getPath(file("a.cube", cubeText) + "/");
    EXPECT_EQ(trailing.status, 200);
    EXPECT_EQ(trailing.body["value"]["verEvidLUTType"].toString(), "CUBE");
}

TEST_F(LutFileTest, Base64OfTheBytes) {
    std::string const path = file("x.cube", "abc");
    // "abc" is no LUT, so the check is made to answer 0, its success value, for the two requests
    // that follow. Three bytes encode without padding, as "YWJj"; two bytes need one "=", as
    // "YWI=".
    tws_inject("LIBMIMIC_FilmEmu_Check3DLUTFile_Cube", 0, 2);
    EXPECT_EQ(getPath(path).body["value"]["verEvidLUTSrcFileData"].toString(), "YWJj");
    EXPECT_EQ(getPath(file("x.cube", "ab")).body["value"]["verEvidLUTSrcFileData"].toString(), "YWI=");
    // An empty file that passes the check.
    tws_inject("LIBMIMIC_FilmEmu_Check3DLUTFile_Cube", 0, 1);
    // With the check forced to pass, the refusal comes from reading the file, so an empty file
    // ends in an error and not in an empty Base64 string.
    Answer const empty = getPath(file("x.cube", ""));
    EXPECT_EQ(empty.status, 500);
    EXPECT_EQ(empty.name(), "InternalError");
    EXPECT_EQ(empty.message(), "File size is invalid.");
}

// The message tells which stage refused. "dir/lut.cube" has an accepted extension and fails later
// as a path, whereas "/lut.cube" has only a leading separator, hence no last component, and
// already fails on its extension. In "dir.cube/x" the folder's extension doesn't count.
TEST_F(LutFileTest, BadRequests) {
    struct Case {
        std::string query;
        char const* message;
    } const cases[] = {
        {R"({"filePath": 5})", "filePath must be string."},
        {R"({})", "filePath must be string."},
        {"", "filePath must be string."},
        {R"({"filePath": ")" + (folder / "noextension").string() + "\"}", "File extension must be 3dl, cub or cube."},
        {R"({"filePath": ")" + (folder / "a.lut").string() + "\"}", "File extension must be 3dl, cub or cube."},
        // A bare name has no last component, so no extension, whatever it ends in.
        {R"({"filePath": "lut.cube"})", "File extension must be 3dl, cub or cube."},
        {R"({"filePath": "lut.txt"})", "File extension must be 3dl, cub or cube."},
        {R"({"filePath": "dir/lut.txt"})", "File extension must be 3dl, cub or cube."},
        // Relative, or cut by a NUL, with a good extension: read against the
        // working folder, or another file.
        {R"({"filePath": "dir/lut.cube"})", "filePath is invalid."},
        {R"({"filePath": "dir/lut.3dl"})", "filePath is invalid."},
        {R"({"filePath": "/a/lut.cube\u0000.txt"})", "filePath is invalid."},
        {R"({"filePath": "/lut.cube"})", "File extension must be 3dl, cub or cube."},
        {R"({"filePath": ")" + (folder / "dir.cube" / "").string() + "x\"}", "File extension must be 3dl, cub or cube."},
    };
    for (auto const& c : cases) {
        Answer const a = get(c.query);
        EXPECT_EQ(a.status, 400) << c.query;
        EXPECT_EQ(a.name(), "BadRequestError") << c.query;
        EXPECT_EQ(a.message(), c.message) << c.query;
    }
    // ThreeDLUTFile overrides Get alone, so the other methods end in 405 even with a path whose
    // extension is accepted.
    for (char const* method : {"PUT", "POST", "DELETE"}) {
        Answer const a = get(R"({"filePath": "/a/b.cube"})", method);
        EXPECT_EQ(a.status, 405) << method;
        EXPECT_EQ(a.message(), std::string(method) + " method is not allowed.");
    }
}

// The texts of the table go through the library's real check; injected codes come after it.
// "count" gives 1 row where size 3 needs 27, "domain" gives one value where three are needed, and
// "empty domain" raises the minimum to 1, the format's default maximum.
TEST_F(LutFileTest, CheckFailures) {
    struct Case {
        char const* what;
        std::string text;
        char const* name;
        char const* message;
    } const cases[] = {
        {"data", "LUT_3D_SIZE 2\n1 2\n", "UnsupportedCubeFormatError", "LUT data format is invalid."},
        {"keyword", "LUT_1D_SIZE 2\n", "UnsupportedKeywordCubeFormatError", "LUT format is unsupported."},
        {"no size", "0 0 0\n", "InvalidLUTSizeCubeFormatError", "LUT size is invalid."},
        {"size", "LUT_3D_SIZE 300\n", "InvalidLUTSizeCubeFormatError", "LUT size is invalid."},
        {"count", "LUT_3D_SIZE 3\n0 0 0\n", "InvalidLUTSizeCubeFormatError", "LUT size is invalid."},
        {"twice", "LUT_3D_SIZE 2\nLUT_3D_SIZE 2\n", "DuplicatedKeywordCubeFormatError", "LUT size key is duplicated."},
        {"domain", "LUT_3D_SIZE 2\nDOMAIN_MAX 1\n", "InvalidLUTDomainCubeFormatError", "LUT domain is invalid."},
        {"empty domain", "DOMAIN_MIN 1 1 1\n" + cube(2), "InvalidLUTDomainCubeFormatError", "LUT domain is invalid."},
        {"late keyword", "LUT_3D_SIZE 2\n0 0 0\nTITLE \"x\"\n", "UnsupportedCubeFormatError", "LUT data format is invalid."},
    };
    for (auto const& c : cases) {
        Answer const a = getPath(file("a.cube", c.text));
        EXPECT_EQ(a.status, 500) << c.what;
        EXPECT_EQ(a.name(), c.name) << c.what;
        EXPECT_EQ(a.message(), c.message) << c.what;
    }
    // Codes outside the table, and a file that cannot be read.
    for (std::int64_t code : {-1, 10, 11}) {
        // The file itself is a good cube, so only the injected code can cause the error. The three
        // codes lie outside the 0 to 9 that throwCubeCheckError has cases for.
        tws_inject("LIBMIMIC_FilmEmu_Check3DLUTFile_Cube", code, 1);
        Answer const a = getPath(file("a.cube", cube(2)));
        EXPECT_EQ(a.name(), "FileIOError") << code;
        EXPECT_EQ(a.message(), "Failed to read cube file as film lut data.") << code;
    }
    // A missing .cube is already refused by the check, so the message is the one for a failed
    // check and not the "Failed to open file." expected for gone.3dl below.
    Answer const missing = getPath((folder / "missing.cube").string());
    EXPECT_EQ(missing.message(), "Failed to read cube file as film lut data.");
    // The general check refuses: 500, and the file is never read.
    for (char const* name : {"broken.3dl", "broken.cub"}) {
        // The general check has a single failure value, so both types get one message, without the
        // finer error names of .cube.
        Answer const a = getPath(file(name, "not a lut"));
        EXPECT_EQ(a.status, 500) << name;
        EXPECT_EQ(a.name(), "InternalError") << name;
        EXPECT_EQ(a.message(), "Failed to read the file as film lut data.") << name;
    }
    // Passed by the check but gone before it is read.
    tws_inject("LIBMIMIC_FilmEmu_Check3DLUTFile", 1, 1);
    // gone.3dl was never written. The injected 1 lets it pass the general check, which leaves
    // readFileData to report the error.
    Answer const gone = getPath((folder / "gone.3dl").string());
    EXPECT_EQ(gone.name(), "FileIOError");
    EXPECT_EQ(gone.message(), "Failed to open file.");
}

}  // namespace
