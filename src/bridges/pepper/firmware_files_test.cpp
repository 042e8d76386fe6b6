// Firmware package files through the shell's four texts, over small packages
// of the firmware stand-in's format written into a temporary folder; and the
// resources in this process for the answers to a missing libfwflash function.
#include "firmware_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <twtest/twtest.h>

#include "firmware_test.h"
#include "picture_test.h"

namespace {

using namespace pepper_test;
namespace sfs = std::filesystem;

constexpr char kPackage[] = "package\nproduct TW2740X\nversion 1 2 3 4 5\ndata 4\nabcd";
constexpr char kVersion[] = R"({"controller":2,"fpga":5,"frontEnd":3,"osd":4,"system":1})";

std::string idParams(std::string const& id) {
  pocketjson::Value params(pocketjson::Type::Object);
  params["id"] = id;
  return params.serialize(0);
}

class FirmwareFilesTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    package = folder.write("package.mfw", kPackage);
    filesBefore = liveFiles();
    stringsBefore = liveStrings();
  }
  // Every test closes what it opened, and no library text is left behind.
  void TearDown() override {
    EXPECT_EQ(liveFiles(), filesBefore);
    EXPECT_EQ(liveStrings(), stringsBefore);
  }

  Answer post(char const* resource, std::string const& path) const {
    return shell.call(resource, "POST", "", "", pathData(path).c_str());
  }
  Answer get(char const* resource, std::string const& id, char const* query = "") const {
    return shell.call(resource, "GET", idParams(id).c_str(), query);
  }
  Answer del(char const* resource, std::string const& id) const {
    return shell.call(resource, "DELETE", idParams(id).c_str());
  }
  static pocketjson::Value value(Answer const& a) { return parse(a.text)["value"]; }
  // Opens the package, checks the answer's identifier and answers it.
  std::string open(char const* resource, std::string const& path) const {
    Answer const a = post(resource, path);
    EXPECT_EQ(a.status, 200) << a.text;
    std::string const id = value(a)["id"].toString("");
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}")))
        << a.text;
    return id;
  }

  PackageFolder folder;
  std::string package;
  int32_t filesBefore = 0;
  int32_t stringsBefore = 0;
};

TEST_F(FirmwareFilesTest, OpenDescribeAndCloseAcrossBothResources) {
  std::string const first = json((std::string(R"({"monitorProduct":"TW2740X","version":)") + kVersion + "}").c_str());
  std::string const second =
      json((std::string(R"({"dataBytes":4,"monitorProduct":"TW2740X","version":)") + kVersion + "}").c_str());

  Answer const posted = post("FileSystemMfwFile", package);
  pocketjson::Value description = value(posted);
  std::string const a = description["id"].toString("");
  description.erase("id");
  EXPECT_EQ(description.serialize(0), first);
  EXPECT_EQ(liveFiles(), filesBefore + 1);

  // The same file again is a second package under a second identifier.
  std::string const b = open("FileSystemMfwFile2", package);
  pocketjson::Value again = value(post("FileSystemMfwFile2", package));
  std::string const c = again["id"].toString("");
  again.erase("id");
  EXPECT_EQ(again.serialize(0), second);
  EXPECT_NE(a, b);
  EXPECT_NE(b, c);
  EXPECT_EQ(liveFiles(), filesBefore + 3);

  // Either resource describes a package that the other opened.
  for (std::string const& id : {a, b}) {
    EXPECT_EQ(value(get("FileSystemMfwFile", id)).serialize(0), first);
    EXPECT_EQ(value(get("FileSystemMfwFile2", id)).serialize(0), second);
  }

  // Closing one leaves the others usable; closing twice is no error.
  EXPECT_EQ(del("FileSystemMfwFile", a).text, kNullAnswer);
  EXPECT_EQ(liveFiles(), filesBefore + 2);
  EXPECT_EQ(get("FileSystemMfwFile", a).text, error("InternalError", "Mfw file is not found."));
  EXPECT_EQ(get("FileSystemMfwFile2", a).status, 500);
  EXPECT_EQ(del("FileSystemMfwFile2", a).text, kNullAnswer);
  EXPECT_EQ(value(get("FileSystemMfwFile", b)).serialize(0), first);
  EXPECT_EQ(del("FileSystemMfwFile2", b).text, kNullAnswer);
  EXPECT_EQ(del("FileSystemMfwFile", c).text, kNullAnswer);
}

TEST_F(FirmwareFilesTest, SupportsChecksTheQueriedVersion) {
  std::string const id = open("FileSystemMfwFile", package);  // holds 1.2.3.4.5
  struct Case {
    char const* query;
    char const* value;
  };
  Case const cases[] = {
      {R"({"supports":null})", "true"},  // all five fields 0
      {R"({"supports":false,"system":1,"controller":2,"frontEnd":3,"osd":4,"fpga":5})", "false"},
      {R"({"supports":1,"system":1,"controller":2,"frontEnd":3,"osd":4,"fpga":4})", "true"},
      {R"({"supports":1,"system":1,"controller":2,"frontEnd":3,"osd":4,"fpga":6})", "false"},
      {R"({"supports":1,"system":2})", "false"},
      {R"({"supports":1,"system":"0x10"})", "false"},  // 16
      {R"({"supports":1,"system":-1})", "true"},       // counts as 0
      {R"({"supports":1,"system":"one"})", "true"},
      {R"({"supports":1,"system":true,"controller":"2","frontEnd":3.4,"osd":4,"fpga":5})", "false"},
      {R"({"supports":1,"system":1,"controller":2,"frontEnd":2.6,"osd":4,"fpga":5})", "false"},
      {R"({"supports":1,"system":1,"controller":2,"frontEnd":2.4,"osd":4,"fpga":5})", "true"},
  };
  for (auto const& c : cases) {
    Answer const a = get("FileSystemMfwFile", id, c.query);
    EXPECT_EQ(a.status, 200) << c.query;
    EXPECT_EQ(value(a).serialize(0), c.value) << c.query;
  }
  // Without "supports" in an object query, the description; the second
  // resource has no check at all.
  for (char const* query : {R"({"system":9})", R"(["supports"])", R"("supports")", ""})
    EXPECT_TRUE(value(get("FileSystemMfwFile", id, query)).hasKey("monitorProduct")) << query;
  EXPECT_TRUE(value(get("FileSystemMfwFile2", id, R"({"supports":1})")).hasKey("dataBytes"));
  del("FileSystemMfwFile", id);
}

TEST_F(FirmwareFilesTest, WhatTheLibraryLeavesOutIsAnsweredPlainly) {
  struct Case {
    char const* content;
    char const* first;   // GET of FileSystemMfwFile
    char const* second;  // GET of FileSystemMfwFile2
  };
  Case const cases[] = {
      {"package",
       R"({"monitorProduct":"","version":{"controller":0,"fpga":0,"frontEnd":0,"osd":0,"system":0}})",
       R"({"dataBytes":0,"monitorProduct":null,"version":{"controller":0,"fpga":0,"frontEnd":0,"osd":0,"system":0}})"},
      {"package\nproduct A\"B\\C\nversion 4294967295 0 0 0 7\njson none\n",
       R"({"monitorProduct":"A\"B\\C","version":{"controller":0,"fpga":7,"frontEnd":0,"osd":0,"system":4294967295}})",
       "null"},
      {"package\nproduct TW2740X\njson broken\n",
       R"({"monitorProduct":"TW2740X","version":{"controller":0,"fpga":0,"frontEnd":0,"osd":0,"system":0}})", "null"},
  };
  for (auto const& c : cases) {
    std::string const path = folder.write("case.mfw", c.content);
    std::string const id = open("FileSystemMfwFile", path);
    EXPECT_EQ(value(get("FileSystemMfwFile", id)).serialize(0), json(c.first)) << c.content;
    EXPECT_EQ(value(get("FileSystemMfwFile2", id)).serialize(0), json(c.second)) << c.content;
    del("FileSystemMfwFile", id);

    // A POST of the second resource answers at least the identifier.
    Answer const a = post("FileSystemMfwFile2", path);
    pocketjson::Value const v = value(a);
    if (std::string(c.second) == "null") {
      EXPECT_EQ(v.object().size(), 1u) << a.text;
    }
    del("FileSystemMfwFile2", v["id"].toString(""));
  }
}

TEST_F(FirmwareFilesTest, PathsThatNameNoFileAreRefusedBeforeTheLibrary) {
  std::string const fifo = folder.path() + "/pipe.mfw";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string const nul = R"({"path":")" + package + R"(\u0000.txt"})";
  std::string const cases[] = {
      "",
      "not json",
      "{}",
      R"({"path":""})",
      R"({"path":null})",
      R"(["path"])",
      pathData(folder.path()),
      pathData(folder.path() + "/"),
      pathData(folder.path() + "/missing.mfw"),
      pathData(fifo),  // would block a reader
      nul,             // would open package.mfw
  };
  for (char const* resource : {"FileSystemMfwFile", "FileSystemMfwFile2"}) {
    for (auto const& data : cases) {
      Answer const a = shell.call(resource, "POST", "", "", data.c_str());
      EXPECT_EQ(a.status, 400) << resource << " " << data;
      EXPECT_EQ(a.text, error("BadRequestError", "Input path is not a file or not existed.")) << data;
    }
  }
}

TEST_F(FirmwareFilesTest, FilesThatAreNoPackageFailToLoad) {
  std::string const cases[] = {
      "",
      "firmware",
      "Package\n",
      "package\nproduct TW2740X\ndata 10\nabc",                // data cut short
      "package\ndata 2\nabcd",                                 // more data than declared
      "package\ndata 18446744073709551615\nab",                // huge declared size
      "package\ndata 99999999999999999999999\nab",             // past 64 bits
      "package\ndata -1\n",
      "package\nversion 1 2 3\n",
      "package\nversion 1 2 3 4 5 6\n",
      "package\nversion 1 2 3 4 4294967296\n",
      "package\nversion 1 2 3 4 x\n",
      "package\nproduct ABCDEFGHIJKLMNOPQ\n",                   // 17 characters
      "package\nproduct TW\tX\n",
      "package\nproduct A\nproduct B\n",
      "package\njson maybe\n",
      "package\ndevice 1 2\n",
      "package\ndevice 1 2 3 4\n",
      "package\ndevice 1 2 3\ndevice 1 4 5\n",              // one device twice
      [] {
        std::string many = "package\n";
        for (int i = 0; i < 65; ++i) many += "device " + std::to_string(i) + " 1 0\n";
        return many;
      }(),
      "package\nsomething else\n",
      "package\n" + std::string(5000, 'x'),                    // header never ends
      "package\nproduct TW2740X\n" + std::string(5000, '\n'),  // empty header lines
  };
  int index = 0;
  for (auto const& content : cases) {
    std::string const path = folder.write("bad" + std::to_string(index++) + ".mfw", content);
    for (char const* resource : {"FileSystemMfwFile", "FileSystemMfwFile2"}) {
      Answer const a = post(resource, path);
      EXPECT_EQ(a.status, 500) << resource << " " << content.substr(0, 64);
      EXPECT_EQ(a.text, error("InternalError", "Failed to load mfw file.")) << content.substr(0, 64);
    }
  }
  // A file that cannot be read (not testable where permissions are not enforced).
  std::string const locked = folder.write("locked.mfw", kPackage);
  ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
  if (::access(locked.c_str(), R_OK) != 0)
    EXPECT_EQ(post("FileSystemMfwFile", locked).text, error("InternalError", "Failed to load mfw file."));
  // A large data part is fine: only the header is read.
  std::string const big = folder.write("big.mfw", "package\ndata 1048576\n" + std::string(1 << 20, '\0'));
  del("FileSystemMfwFile", open("FileSystemMfwFile", big));
}

TEST_F(FirmwareFilesTest, IdentifiersAndMethods) {
  struct Case {
    char const* method;
    char const* params;
    int32_t status;
    std::string text;
  };
  std::string const badUri = error("BadRequestError", "URI is invalid.");
  std::string const notFound = error("InternalError", "Mfw file is not found.");
  Case const cases[] = {
      {"GET", "", 400, badUri},
      {"GET", "{}", 400, badUri},
      {"GET", R"({"id":""})", 400, badUri},
      {"GET", R"(["id"])", 400, badUri},
      {"DELETE", R"({"id":""})", 400, badUri},
      {"DELETE", "", 400, badUri},
      {"GET", R"({"id":5})", 500, notFound},
      {"GET", R"({"id":"00000000-0000-0000-0000-000000000000"})", 500, notFound},
      {"PATCH", R"({"id":"x"})", 500, notFound},  // counts as GET
      {"DELETE", R"({"id":5})", 200, kNullAnswer},
      {"PUT", "", 405, error("MethodError", "PUT method is not allowed.")},
      {"put", R"({"id":"x"})", 405, error("MethodError", "PUT method is not allowed.")},
  };
  for (char const* resource : {"FileSystemMfwFile", "FileSystemMfwFile2"}) {
    for (auto const& c : cases) {
      Answer const a = shell.call(resource, c.method, c.params);
      EXPECT_EQ(a.status, c.status) << resource << " " << c.method << " " << c.params;
      EXPECT_EQ(a.text, c.text) << resource << " " << c.method << " " << c.params;
    }
  }
  // A PUT changes nothing about an open package.
  std::string const id = open("FileSystemMfwFile", package);
  EXPECT_EQ(shell.call("FileSystemMfwFile", "PUT", idParams(id).c_str(), "", pathData(package).c_str()).status, 405);
  EXPECT_EQ(get("FileSystemMfwFile", id).status, 200);
  del("FileSystemMfwFile", id);
}

TEST_F(FirmwareFilesTest, AClosingDuringDescriptionsIsSeenWholeOrNotAtAll) {
  std::string const shared = open("FileSystemMfwFile", package);
  std::string const described = value(get("FileSystemMfwFile2", shared)).serialize(0);
  std::string const notFound = error("InternalError", "Mfw file is not found.");
  std::atomic<int> bad{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 40; ++i) {
        if (t == 0 && i == 20) del("FileSystemMfwFile", shared);
        Answer const a = get("FileSystemMfwFile2", shared);
        if (!(a.status == 200 && value(a).serialize(0) == described) && a.text != notFound) ++bad;
        // Each thread's own packages come and go meanwhile.
        std::string const own = value(post(t % 2 ? "FileSystemMfwFile" : "FileSystemMfwFile2", package))["id"].toString("");
        if (get("FileSystemMfwFile", own).status != 200 || del("FileSystemMfwFile2", own).status != 200) ++bad;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(bad.load(), 0);
  EXPECT_EQ(get("FileSystemMfwFile", shared).text, notFound);
}

template <class Resource>
BridgeResult run(char const* method, std::string const& params, std::string const& data, std::string* uri = nullptr) {
  Resource resource;
  std::string const settings = std::string(R"({"method":")") + method + "\"}";
  BridgeResult result = resource.execute(settings.c_str(), params.c_str(), "", data.c_str());
  if (uri) *uri = resource.uri;
  return result;
}

class FirmwareFilesLibraryTest : public testing::Test {
 protected:
  PackageFolder folder;
  std::string const package = folder.write("package.mfw", kPackage);
};

TEST_F(FirmwareFilesLibraryTest, MissingFunctionsFailTheRequestAndLeakNothing) {
  using brioche::bridge::FileSystemMfwFile;
  using brioche::bridge::FileSystemMfwFile2;
  char const kMissing[] = "libfwflash does not have a requested function.";
  {
    LibfwflashSwap swap("libfwflash_noopen");
    for (BridgeResult const& r : {run<FileSystemMfwFile>("POST", "", pathData(package)),
                                  run<FileSystemMfwFile2>("POST", "", pathData(package))}) {
      EXPECT_EQ(r.statusCode, BridgeStatusNotFound);
      EXPECT_EQ(r.error.name, "FunctionNotFoundError");
      EXPECT_EQ(r.error.message, kMissing);
    }
    // Neither reaches the library.
    EXPECT_EQ(run<FileSystemMfwFile>("GET", idParams("x"), "").error.message, "Mfw file is not found.");
    EXPECT_EQ(run<FileSystemMfwFile2>("DELETE", idParams("x"), "").statusCode, BridgeStatusOK);
  }
  {
    LibfwflashSwap swap("libfwflash_nodescribe");
    int32_t const files = liveFiles();
    int32_t const strings = liveStrings();
    std::size_t const registered = brioche::MfwFileManager::manager().size();
    for (BridgeResult const& r : {run<FileSystemMfwFile>("POST", "", pathData(package)),
                                  run<FileSystemMfwFile2>("POST", "", pathData(package))}) {
      EXPECT_EQ(r.statusCode, BridgeStatusNotFound);
      EXPECT_EQ(r.error.message, kMissing);
    }
    // The package opened for the failed answer was closed again, and the
    // library's text released.
    EXPECT_EQ(liveFiles(), files);
    EXPECT_EQ(liveStrings(), strings);
    EXPECT_EQ(brioche::MfwFileManager::manager().size(), registered);
  }
}

TEST_F(FirmwareFilesLibraryTest, TheLoggedUriNamesPathAndIdentifier) {
  using brioche::bridge::FileSystemMfwFile;
  using brioche::bridge::FileSystemMfwFile2;
  std::string const prefix = brioche::library_uri_prefix();
  std::string uri;
  BridgeResult const posted = run<FileSystemMfwFile2>("POST", R"({"id":"ignored"})", pathData(package), &uri);
  ASSERT_EQ(posted.statusCode, BridgeStatusOK);
  EXPECT_EQ(uri, prefix + "FileSystem/MfwFile2");
  std::string const id = posted.value["id"].toString("");

  run<FileSystemMfwFile>("GET", idParams(id), "", &uri);
  EXPECT_EQ(uri, prefix + "FileSystem/MfwFile/" + id);
  run<FileSystemMfwFile>("GET", "{}", "", &uri);
  EXPECT_EQ(uri, prefix + "FileSystem/MfwFile/");
  EXPECT_EQ(run<FileSystemMfwFile2>("DELETE", idParams(id), "", &uri).statusCode, BridgeStatusOK);
  EXPECT_EQ(uri, prefix + "FileSystem/MfwFile2/" + id);
  run<FileSystemMfwFile>("POST", "", pathData(package + ".missing"), &uri);
  EXPECT_EQ(uri, prefix + "FileSystem/MfwFile");
}

}  // namespace
