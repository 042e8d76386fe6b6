// Package files read through libbutter's exports before installing: the
// manifest's record and single members in their content forms.
#include <sys/stat.h>

#include <functional>

#include <twtest/fifo.h>
#include <twtest/zip_bytes.h>

#include "butter_test_support.h"

namespace {

using buttertest::Answer;
using buttertest::expect_plg_error;

class PluginFileResources : public buttertest::ButterTest {
 protected:
  void SetUp() override {
    ButterTest::SetUp();
    plgtest::PackageDraft draft{"delta", "2.1"};
    draft.updateUrl = "http://127.0.0.1:1/d.json";
    draft.files = {
        {"bom.json", "\xEF\xBB\xBF{\"a\":[1,2]}"},
        {"empty.bin", ""},
        {"nul.bin", std::string("ab\0cd", 5)},
        {"plain.txt", "not json"},
    };
    manifest = plgtest::manifestText(draft);
    package = dir / "delta.zip";
    ASSERT_TRUE(plgtest::writePackage(package, draft));
  }
  Answer file(std::string const& member, std::string const& type = "") {
    std::string query = R"({"path":)" + buttertest::quoted(package) + R"(,"filePath":)" + buttertest::quoted(member);
    if (!type.empty()) query += ",\"type\":" + type;
    return get("PluginFileFile", "", query + "}");
  }
  std::string package;
  std::string manifest;
};

TEST_F(PluginFileResources, PackageRecordComesFromItsManifest) {
  Answer const a = get("PluginFile", "", R"({"path":)" + buttertest::quoted(package) + "}");
  EXPECT_EQ(a.value().serialize(0),
            R"({"name":"delta","options":null,"updateUrl":"http://127.0.0.1:1/d.json","version":"2.1.0.0"})");
  ASSERT_EQ(post("PluginInstall", R"({"path":)" + buttertest::quoted(package) + "}").status, 200);
  Answer const installed = get("PluginInfo", R"({"name":"delta"})");
  EXPECT_EQ(installed.value()["version"], a.value()["version"]);

  plgtest::writeFile(dir / "text.zip", "plain text");
  expect_plg_error(get("PluginFile", "", R"({"path":)" + buttertest::quoted(dir / "text.zip") + "}"), "File invalid.",
                   "Load plugin information.");
  expect_plg_error(get("PluginFile", "", R"({"path":)" + buttertest::quoted(dir / "none.zip") + "}"), "File not found.",
                   "Load plugin information.");
  Answer const none = get("PluginFile", "", "{}");
  EXPECT_EQ(none.status, 400);
  EXPECT_EQ(none.errorMessage(), "path is empty.");
  EXPECT_EQ(post("PluginFile").status, 405);
}

TEST_F(PluginFileResources, MemberContentInEachForm) {
  struct Case {
    std::string member;
    std::string type;    // JSON text of "type", or empty for none
    std::string answer;  // the whole answer value
  } const cases[] = {
      {"manifest.json", "", R"({"fileSize":)" + std::to_string(manifest.size()) + "}"},
      {"manifest.json", R"("json")", R"({"data":)" + pocketjson::parse(manifest, 0).serialize(0) + R"(,"fileSize":)" +
                                         std::to_string(manifest.size()) + "}"},
      {"bom.json", R"("json")", R"({"data":{"a":[1,2]},"fileSize":14})"},
      {"bom.json", R"("text")", R"({"data":"{\"a\":[1,2]}","fileSize":14})"},
      {"bom.json", R"("base64")", R"({"data":"77u/eyJhIjpbMSwyXX0=","fileSize":14})"},
      {"bom.json", R"("")", R"({"data":{"a":[1,2]},"fileSize":14})"},
      {"empty.bin", R"("base64")", R"({"data":"","fileSize":0})"},
      {"empty.bin", R"("text")", R"({"data":"","fileSize":0})"},
      {"empty.bin", R"("xml")", R"({"data":"","fileSize":0})"},
      {"nul.bin", R"("text")", R"({"data":"ab","fileSize":5})"},
      {"nul.bin", R"("base64")", R"({"data":"YWIAY2Q=","fileSize":5})"},
      {"plain.txt", R"("JSON")", R"({"data":"not json","fileSize":8})"},
      {"plain.txt", "null", R"({"data":"not json","fileSize":8})"},
  };
  for (auto const& c : cases) {
    Answer const a = file(c.member, c.type);
    EXPECT_EQ(a.status, 200) << c.member << " " << c.type << ": " << a.text;
    EXPECT_EQ(a.value().serialize(0), c.answer) << c.member << " " << c.type;
  }
}

TEST_F(PluginFileResources, MemberFailures) {
  for (char const* member : {"empty.bin", "plain.txt"}) {
    Answer const a = file(member, R"("json")");
    EXPECT_EQ(a.status, 500) << member;
    EXPECT_EQ(a.text, R"({"error":{"message":"Failed to parse json string.","name":"InternalError"},"value":null})");
  }
  expect_plg_error(file("missing.txt"), "File not found.", "Get PluginFile Content size.");
  struct Case {
    std::string query;
    char const* message;
  } const refused[] = {
      {"{}", "path is empty."},
      {R"({"filePath":"a"})", "path is empty."},
      {R"({"path":)" + buttertest::quoted(package) + "}", "filePath is empty."},
  };
  for (auto const& c : refused) {
    Answer const a = get("PluginFileFile", "", c.query);
    EXPECT_EQ(a.status, 400) << c.query;
    EXPECT_EQ(a.errorMessage(), c.message) << c.query;
  }
}

// Damage in a member's data answers as a failed read, never as its content;
// a size the data cannot give is refused before a buffer of it is made.
TEST_F(PluginFileResources, ADamagedMemberIsNoContent) {
  plgtest::Member library{"lib.so", std::string(3000, 'L') + std::string(3000, 'M')};
  library.deflatedBytes = 3000;
  std::string const cut = dir / "cut.zip";
  ASSERT_TRUE(plgtest::writeZip(cut, {{"manifest.json", manifest}, library}));
  std::string bytes = plgtest::readFile(package);
  size_t const central = twtest::central_header(bytes, "manifest.json");
  ASSERT_NE(central, std::string::npos);
  twtest::set_little_endian(bytes, central + 24, twtest::little_endian(bytes, central + 24, 4) | 1u << 30, 4);
  std::string const oversized = dir / "oversized.zip";
  plgtest::writeFile(oversized, bytes);
  struct Case {
    std::string package, member, error, reason;
  } const cases[] = {
      {cut, "lib.so", "Failed.", "Get PluginFile Content data."},
      {oversized, "manifest.json", "File invalid.", "Get PluginFile Content size."},
  };
  for (Case const& c : cases) {
    std::string const query = R"({"path":)" + buttertest::quoted(c.package) + R"(,"filePath":")" + c.member +
                              R"(","type":"base64"})";
    expect_plg_error(get("PluginFileFile", "", query), c.error, c.reason);
  }
}

// A FIFO at the package path answers at once, as a file that is no package
// does, with nobody at its other end.
TEST_F(PluginFileResources, AFifoAnswersAsAFileThatIsNoPackage) {
  std::string const fifo = dir / "fifo.zip";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string const text = dir / "text.zip";
  plgtest::writeFile(text, "plain text");
  auto path = [](std::string const& p) { return R"({"path":)" + buttertest::quoted(p); };
  struct Case {
    char const* reason;
    std::function<Answer(std::string const&)> call;
  } const cases[] = {
      {"Load plugin information.", [&](std::string const& p) { return get("PluginFile", "", path(p) + "}"); }},
      {"Get PluginFile Content size.",
       [&](std::string const& p) { return get("PluginFileFile", "", path(p) + R"(,"filePath":"manifest.json"})"); }},
      {"Install plugin.", [&](std::string const& p) { return post("PluginInstall", path(p) + "}"); }},
  };
  for (auto const& c : cases) {
    Answer fromFifo;
    EXPECT_TRUE(twtest::ends_without_fifo_partner(fifo, [&] { fromFifo = c.call(fifo); })) << c.reason;
    expect_plg_error(fromFifo, "File invalid.", c.reason);
    EXPECT_EQ(fromFifo.text, c.call(text).text) << c.reason;
  }
}

}  // namespace
