// Directory, DirectoryMove and DirectoryCopy through the exports.
#include <algorithm>

#include "cream_test_support.h"

namespace {

using creamtest::quoted;
using twtest::read_file;
using twtest::write_file;

class DirectoryResources : public creamtest::CreamTest {};

std::vector<std::string> sorted_names(pocketjson::Value const& items) {
  std::vector<std::string> names;
  for (auto const& item : items.array()) names.push_back(item.isString() ? item.toString() : item["name"].toString());
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(DirectoryResources, GetListsNamesOrDetails) {
  std::filesystem::create_directory(path("empty"));
  write_file(path("full/ten.bin"), "0123456789");
  write_file(path("full/.hidden"), "");
  std::filesystem::create_directory(path("full/sub"));
  std::string const full = quoted(path("full"));

  EXPECT_EQ(lib.get("Directory", R"({"path":)" + quoted(path("empty")) + "}").text,
            R"({"error":null,"value":{"items":[]}})");
  EXPECT_EQ(sorted_names(lib.get("Directory", R"({"path":)" + full + "}").value()["items"]),
            (std::vector<std::string>{".hidden", "sub", "ten.bin"}));

  auto const detail = lib.get("Directory", R"({"path":)" + full + R"(,"detail":false})");
  ASSERT_EQ(detail.status, 200);
  std::map<std::string, std::string> byName;
  for (auto const& item : detail.value()["items"].array()) byName[item["name"].toString()] = item.serialize(0);
  EXPECT_EQ(byName["ten.bin"], R"({"fileSize":10,"isDirectory":false,"isFile":true,"name":"ten.bin","path":)" +
                                   quoted(path("full/ten.bin")) + "}");
  EXPECT_EQ(byName["sub"], R"({"isDirectory":true,"isFile":false,"name":"sub","path":)" + quoted(path("full/sub")) +
                               "}");

  struct Case {
    std::string query;
    std::string text;
  };
  std::vector<Case> const cases = {
      {R"({"path":)" + full + R"(,"exists":null})", R"({"error":null,"value":true})"},
      {R"({"path":)" + quoted(path("full/ten.bin")) + R"(,"exists":1})", R"({"error":null,"value":false})"},
      {R"({"path":)" + quoted(path("full/ten.bin")) + "}",
       R"({"error":{"message":"Input path is not a directory or not existed.","name":"BadRequestError"},"value":null})"},
      {R"({"path":[]})", R"({"error":{"message":"'path' query is required.","name":"BadRequestError"},"value":null})"},
  };
  for (auto const& c : cases) EXPECT_EQ(lib.get("Directory", c.query).text, c.text) << c.query;
}

TEST_F(DirectoryResources, PutMakesParentsAndRefusesExistingFolders) {
  std::string const deep = path("a/b/c");
  EXPECT_EQ(lib.put("Directory", R"({"path":)" + quoted(deep) + "}").status, 200);
  EXPECT_TRUE(std::filesystem::is_directory(deep));

  auto const again = lib.put("Directory", R"({"path":)" + quoted(deep) + "}");
  EXPECT_EQ(again.status, 400);
  EXPECT_EQ(again.errorMessage(), "Input path is already existed.");

  write_file(path("file"), "x");
  auto const onFile = lib.put("Directory", R"({"path":)" + quoted(path("file")) + "}");
  EXPECT_EQ(onFile.status, 500);
  EXPECT_EQ(onFile.errorMessage(), "Failed to make directory.");
}

TEST_F(DirectoryResources, DeleteNeedsRecursiveOnlyForSubfolders) {
  write_file(path("flat/1"), "1");
  write_file(path("flat/2"), "2");
  EXPECT_EQ(lib.del("Directory", R"({"path":)" + quoted(path("flat")) + "}").status, 200);
  EXPECT_FALSE(std::filesystem::exists(path("flat")));

  write_file(path("tree/sub/leaf"), "x");
  auto const refused = lib.del("Directory", R"({"path":)" + quoted(path("tree")) + "}");
  EXPECT_EQ(refused.status, 500);
  EXPECT_EQ(refused.errorMessage(), "Failed to remove directory.");
  EXPECT_TRUE(std::filesystem::exists(path("tree/sub/leaf")));

  // A link inside is removed, never followed.
  write_file(path("outside/keep"), "k");
  std::filesystem::create_directory_symlink(path("outside"), path("tree/link"));
  EXPECT_EQ(lib.del("Directory", R"({"path":)" + quoted(path("tree")) + R"(,"recursive":"true"})").status, 200);
  EXPECT_FALSE(std::filesystem::exists(path("tree")));
  EXPECT_EQ(read_file(path("outside/keep")), "k");

  EXPECT_EQ(lib.del("Directory", R"({"path":)" + quoted(path("tree")) + "}").errorMessage(),
            "Input path is not a directory or not existed.");
}

TEST_F(DirectoryResources, MoveNeverReplaces) {
  write_file(path("src/f"), "f");
  std::filesystem::create_directory(path("taken"));
  auto const onto = lib.post("DirectoryMove", R"({"srcPath":)" + quoted(path("src")) + R"(,"dstPath":)" +
                                                  quoted(path("taken")) + "}");
  EXPECT_EQ(onto.status, 500);
  EXPECT_EQ(onto.errorMessage(), "Failed to move directory.");

  EXPECT_EQ(lib.post("DirectoryMove", R"({"srcPath":)" + quoted(path("src")) + R"(,"dstPath":)" +
                                          quoted(path("moved")) + "}")
                .status,
            200);
  EXPECT_EQ(read_file(path("moved/f")), "f");
  EXPECT_EQ(lib.post("DirectoryMove",
                     R"({"srcPath":)" + quoted(path("src")) + R"(,"dstPath":)" + quoted(path("x")) + "}")
                .errorMessage(),
            "Input source path is not a directory or not existed.");
}

TEST_F(DirectoryResources, CopyCopiesContentsAndMergesOnlyWhenAsked) {
  write_file(path("src/a"), "new a");
  write_file(path("src/sub/b"), "b");
  std::string const src = quoted(path("src"));

  auto const flat = lib.post("DirectoryCopy", R"({"srcPath":)" + src + R"(,"dstPath":)" + quoted(path("flat")) + "}");
  EXPECT_EQ(flat.status, 500);
  EXPECT_EQ(flat.errorMessage(), "Failed to copy directory.");

  EXPECT_EQ(lib.post("DirectoryCopy", R"({"srcPath":)" + src + R"(,"dstPath":)" + quoted(path("x/y")) +
                                          R"(,"recursive":true})")
                .status,
            200);
  EXPECT_EQ(read_file(path("x/y/a")), "new a");
  EXPECT_EQ(read_file(path("x/y/sub/b")), "b");

  write_file(path("dst/a"), "old a");
  write_file(path("dst/other"), "o");
  std::string const body = R"({"srcPath":)" + src + R"(,"dstPath":)" + quoted(path("dst")) + R"(,"recursive":true)";
  EXPECT_EQ(lib.post("DirectoryCopy", body + "}").status, 500);
  EXPECT_EQ(read_file(path("dst/a")), "old a") << "an existing file is not replaced silently";
  EXPECT_EQ(lib.post("DirectoryCopy", body + R"(,"overwrite":true})").status, 200);
  EXPECT_EQ(read_file(path("dst/a")), "new a");
  EXPECT_EQ(read_file(path("dst/sub/b")), "b");
  EXPECT_EQ(read_file(path("dst/other")), "o");
}

TEST_F(DirectoryResources, CopyIntoItselfEnds) {
  write_file(path("src/a"), "a");
  std::filesystem::create_directory_symlink(path("src"), path("src/loop"));
  auto const loop = lib.post("DirectoryCopy", R"({"srcPath":)" + quoted(path("src")) + R"(,"dstPath":)" +
                                                  quoted(path("out")) + R"(,"recursive":true})");
  EXPECT_EQ(loop.errorMessage(), "Failed to copy directory.");
  std::filesystem::remove(path("src/loop"));
  auto const inside = lib.post("DirectoryCopy", R"({"srcPath":)" + quoted(path("src")) + R"(,"dstPath":)" +
                                                    quoted(path("src/copy")) + R"(,"recursive":true})");
  EXPECT_EQ(inside.errorMessage(), "Failed to copy directory.");
  EXPECT_FALSE(std::filesystem::exists(path("src/copy/copy")));
}

}  // namespace
