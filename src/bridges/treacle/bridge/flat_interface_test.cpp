// The flat interface as native callers use it: request functions, their
// answers collected by identifier, and the "databaseChanged" events they
// raise (only after a 200 answer); plus the Database and DatabaseEntity
// resources and the module entry, through the loaded library.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>

#include "bridge/event_recorder.h"
#include "bridge/test_library.h"
#include "db/test_support.h"

namespace {

using treacle_test::Answer;
using treacle_test::EventRecorder;
using treacle_test::Library;

using Fn1 = uint32_t (*)(char const*);
using Fn2 = uint32_t (*)(char const*, char const*);
using Fn3 = uint32_t (*)(char const*, char const*, char const*);
using Fn4 = uint32_t (*)(char const*, char const*, char const*, char const*);

// Runs each test in a fresh temporary folder against the one library instance of the process, with
// a recorder listening for events. State in the library outlives a test, which is why both SetUp
// and TearDown reset it.
class Flat : public testing::Test {
 protected:
  void SetUp() override {
    lib_.tearDown();
    // Must come before any file is opened by bare name, so that the stores land in the temporary
    // folder.
    ASSERT_EQ(call1("DatabaseSetDirectoryPath", dir_.path().c_str()).status, 200);
    // Setting the folder has just raised "pathChanged"; without this, tests that count events
    // would see it.
    events_.clear();
  }
  void TearDown() override { lib_.tearDown(); }

  // The call helpers look the export up by name, run it and collect its answer at once. Collecting
  // removes the answer, so a test that needs the identifier itself has to call the function
  // directly.
  Answer call1(char const* name, char const* a) { return lib_.collect(lib_.fn<Fn1>(name)(a)); }
  Answer call2(char const* name, char const* a, char const* b) { return lib_.collect(lib_.fn<Fn2>(name)(a, b)); }
  Answer call3(char const* name, char const* a, char const* b, char const* c) {
    return lib_.collect(lib_.fn<Fn3>(name)(a, b, c));
  }
  Answer call4(char const* name, char const* a, char const* b, char const* c, char const* d) {
    return lib_.collect(lib_.fn<Fn4>(name)(a, b, c, d));
  }
  // Gives the empty text when nothing was raised, so that a step can expect "" for no event.
  std::string lastEvent() const {
    auto const texts = events_.of("databaseChanged");
    return texts.empty() ? std::string() : texts.back();
  }

  // Members are destroyed in reverse order: the recorder stops listening first, then the folder
  // goes. TearDown has run before either.
  Library& lib_ = Library::instance();
  treacle_test::TempDir dir_;
  EventRecorder events_;
};

// The steps share one store and build on each other, so their order matters. The first two fail,
// on an empty name and on a database not yet open, and must raise nothing; the same delete works
// later, once the file is open.
TEST_F(Flat, ChangesRaiseTheirEventAfterSuccess) {
  struct Step {
    std::function<Answer()> run;
    int status;
    char const* event;  // "" when none may be raised
  };
  // An entity can be added to "m" although no step created that model, and updating e1, which no
  // step added, stores it. The reads, the dump and the restore succeed without an event. The model
  // named q"\m checks the escaping.
  Step const steps[] = {
      {[&] { return call1("DatabaseFileOpen", ""); }, 400, ""},
      {[&] { return call3("DatabaseEntityDelete", "db.0", "m", "x"); }, 404, ""},
      {[&] { return call1("DatabaseFileOpen", "db.0"); }, 200, R"({"file":"db.0","type":"fileOpened"})"},
      {[&] { return call1("DatabaseFileOpen", "db.0"); }, 200, R"({"file":"db.0","type":"fileOpened"})"},
      {[&] { return call2("DatabaseModelCreate", "db.0", "q\"\\m"); }, 200,
       R"({"file":"db.0","model":"q\"\\m","type":"modelCreated"})"},
      {[&] { return call3("DatabaseEntityAdd", "db.0", "m", R"({"id":"given","v":1})"); }, 200,
       R"({"file":"db.0","model":"m","type":"entityAdded"})"},
      {[&] { return call4("DatabaseEntityUpdate", "db.0", "m", "e1", R"({"v":2})"); }, 200,
       R"({"file":"db.0","id":"e1","model":"m","type":"entityUpdated"})"},
      {[&] { return call3("DatabaseEntityGet", "db.0", "m", "e1"); }, 200, ""},
      {[&] { return call3("DatabaseEntityDelete", "db.0", "m", "e1"); }, 200,
       R"({"file":"db.0","id":"e1","model":"m","type":"entityDeleted"})"},
      {[&] { return call2("DatabaseModelDelete", "db.0", "m"); }, 200,
       R"({"file":"db.0","model":"m","type":"modelDeleted"})"},
      {[&] { return call2("DatabaseFileDump", "db.0", (dir_ / "d").c_str()); }, 200, ""},
      {[&] { return call2("DatabaseFileRestore", "db.0", (dir_ / "d").c_str()); }, 200, ""},
      {[&] { return call1("DatabaseFileClose", "never-open"); }, 200, R"({"file":"never-open","type":"fileClosed"})"},
      {[&] { return call1("DatabaseFileDelete", "db.0"); }, 200, R"({"file":"db.0","type":"fileDeleted"})"},
      {[&] { return call1("DatabaseSetDirectoryPath", dir_.path().c_str()); }, 200, R"({"type":"pathChanged"})"},
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    // Leaves only the events of this step to be judged below.
    events_.clear();
    Answer const answer = steps[i].run();
    EXPECT_EQ(answer.status, steps[i].status) << i << " " << answer.text;
    EXPECT_EQ(lastEvent(), steps[i].event) << i;
    // lastEvent sees just the newest event, so a second one would go unnoticed without this count.
    EXPECT_LE(events_.of("databaseChanged").size(), 1u) << i;
  }
}

TEST_F(Flat, AnswerStaysStoredUntilTheCallerReadsIt) {
  // Called directly because call1 would collect the answer before the event is looked at.
  uint32_t const id = lib_.fn<Fn1>("DatabaseFileOpen")("db.0");
  EXPECT_EQ(lastEvent(), R"({"file":"db.0","type":"fileOpened"})");  // raised before the return
  Answer const first = lib_.collect(id);
  // The database is new, so its list of models is empty.
  EXPECT_EQ(first.text, R"({"error":null,"value":[]})");
  EXPECT_EQ(lib_.collect(id).status, 500);  // the read removed it
}

TEST_F(Flat, ModelsOfTheCommonDatabase) {
  // Setting the folder opens nothing; the file has to be opened before its models can be used.
  EXPECT_EQ(call2("DatabaseModelGetEntities", "db.0", "CandelaMap").errorText(),
            R"({"message":"Database is not opened yet.","name":"Error"})");
  EXPECT_EQ(call1("DatabaseFileGetModels", "db.0").status, 404);  // not there: not created
  ASSERT_EQ(call1("DatabaseFileOpen", "db.0").status, 200);
  ASSERT_EQ(call2("DatabaseModelCreate", "db.0", "CandelaMap").status, 200);
  EXPECT_EQ(call2("DatabaseModelGetEntities", "db.0", "CandelaMap").valueText(), "[]");
  // The data is the bare text word, which is no valid JSON; it is kept as a string and answered
  // with quotes.
  Answer const added = call3("DatabaseEntityAdd", "db.0", "CandelaMap", "word");
  EXPECT_EQ(added.valueText(), R"("word")");
  EXPECT_EQ(call2("DatabaseModelGetEntities", "db.0", "CandelaMap").valueText(), R"(["word"])");
  // A string has no "id" of its own, yet one is listed for it; only the count is checked, as the
  // test does not choose that id.
  EXPECT_EQ(call2("DatabaseModelGetIDs", "db.0", "CandelaMap").value().size(), 1u);
  EXPECT_EQ(call1("DatabaseFileGetModels", "db.0").valueText(), R"(["CandelaMap"])");
}

// Tearing the library down must drop the folder that was set and bring back the default one, of
// which only a part is compared.
TEST_F(Flat, DirectoryPathUntilTearDown) {
  Answer const path = lib_.collect(lib_.fn<uint32_t (*)()>("DatabaseGetDirectoryPath")());
  EXPECT_EQ(path.value().toString(), dir_.path());
  lib_.tearDown();
  Answer const reset = lib_.collect(lib_.fn<uint32_t (*)()>("DatabaseGetDirectoryPath")());
  EXPECT_NE(reset.value().toString(), dir_.path());
  EXPECT_NE(reset.value().toString().find("Mirelo/db"), std::string::npos);
}

// Goes through each result of the function: 2 without a folder, 1 when the store cannot be opened,
// 0 after printing.
TEST_F(Flat, OutputAllData) {
  auto output = lib_.fn<int32_t (*)(char const*)>("DatabaseOutputAllData");
  EXPECT_EQ(output((dir_ / "missing").c_str()), 2);
  EXPECT_EQ(output(dir_.path().c_str()), 1);  // a folder, but no store
  ASSERT_EQ(call1("DatabaseFileOpen", "db.0").status, 200);
  EXPECT_EQ(output((dir_ / "db.0").c_str()), 1);  // held open here
  ASSERT_EQ(call1("DatabaseFileClose", "db.0").status, 200);
  // The pairs go to standard output, so capturing starts right before the one call that prints.
  testing::internal::CaptureStdout();
  EXPECT_EQ(output((dir_ / "db.0").c_str()), 0);
  // No model was created in this store, so its model list is printed empty.
  EXPECT_NE(testing::internal::GetCapturedStdout().find("\"__models__\": []"), std::string::npos);
}

// Adds direct calls of the Database resource, whose settings the flat functions expose only in
// part.
class Settings : public Flat {
 protected:
  Answer database(char const* method, std::string const& query = "", std::string const& data = "") {
    return lib_.call("Database", method, "{}", query, data);
  }
  void TearDown() override {
    // Puts the changed settings back before the base class tears down, so that later tests in the
    // same process do not start with them.
    database("PUT", "", R"({"allowsOtherUserAccess":false,"autoBackup":{"enable":false,"disableBackupAtOpen":false,"outputDirectory":"","maxOutputCount":1}})");
    Flat::TearDown();
  }
};

// The cases run on the same settings, and a member that a PUT leaves out keeps its value. So
// "enable", set by the text "true" in the fifth case, is still true in the three after it.
TEST_F(Settings, ReadAndSetLeniently) {
  EXPECT_EQ(database("GET", R"({"path":null})").valueText(), pocketjson::Value(dir_.path()).serialize(0));
  // The conversions are lenient and never fail the request. "0x10" is read as 16 and 2.5 is
  // rounded to 3, while "5x" and -1 both give 0. The number 1 counts as true, but the text "TRUE"
  // as false. An "autoBackup" that is no object changes nothing, and neither does empty data.
  struct Case {
    std::string data;
    char const* expected;  // "allowsOtherUserAccess" then "autoBackup", as GET answers them
  } const cases[] = {
      {R"({"allowsOtherUserAccess":1})", R"(true {"disableBackupAtOpen":false,"enable":false,"maxOutputCount":1})"},
      {R"({"allowsOtherUserAccess":"TRUE"})", R"(false {"disableBackupAtOpen":false,"enable":false,"maxOutputCount":1})"},
      {R"({"autoBackup":true})", R"(false {"disableBackupAtOpen":false,"enable":false,"maxOutputCount":1})"},
      {"", R"(false {"disableBackupAtOpen":false,"enable":false,"maxOutputCount":1})"},
      {R"({"autoBackup":{"enable":"true","maxOutputCount":"0x10"}})",
       R"(false {"disableBackupAtOpen":false,"enable":true,"maxOutputCount":16})"},
      {R"({"autoBackup":{"maxOutputCount":2.5,"disableBackupAtOpen":1}})",
       R"(false {"disableBackupAtOpen":true,"enable":true,"maxOutputCount":3})"},
      {R"({"autoBackup":{"maxOutputCount":"5x"}})", R"(false {"disableBackupAtOpen":true,"enable":true,"maxOutputCount":0})"},
      {R"({"autoBackup":{"maxOutputCount":-1}})", R"(false {"disableBackupAtOpen":true,"enable":true,"maxOutputCount":0})"},
  };
  for (auto const& c : cases) {
    ASSERT_EQ(database("PUT", "", c.data).text, R"({"error":null,"value":null})") << c.data;
    pocketjson::Value settings = database("GET").value();
    EXPECT_EQ(settings.size(), 3u);
    // Checked apart from the table because it depends on the temporary folder: the backups go to
    // "backup" inside the directory path.
    EXPECT_EQ(settings["autoBackup"]["outputDirectory"].toString(), dir_ / "backup");
    pocketjson::Value backup = settings["autoBackup"];
    pocketjson::Value shown(pocketjson::Type::Object);
    // Copies just the members whose values the table can state in advance.
    for (char const* key : {"disableBackupAtOpen", "enable", "maxOutputCount"}) shown[key] = backup[key];
    EXPECT_EQ(settings["allowsOtherUserAccess"].serialize(0) + " " + shown.serialize(0), c.expected) << c.data;
  }
  // A number is read as its text, which names no folder here: the folder stays.
  std::string const folder = database("GET", R"({"path":1})").valueText();
  // The refused request must also leave the folder as it was, which the next read compares with
  // the text taken before.
  EXPECT_EQ(database("PUT", "", R"({"path":5})").errorText(),
            R"({"message":"path is invalid.","name":"BadRequestError"})");
  EXPECT_EQ(database("GET", R"({"path":1})").valueText(), folder);
  EXPECT_EQ(database("POST").errorText(), R"({"message":"POST method is not allowed.","name":"MethodError"})");
}

// Follows a few entities through the resource itself, in order; the id lists checked in between
// depend on all writes and deletes before them.
TEST_F(Settings, EntityResource) {
  ASSERT_EQ(call1("DatabaseFileOpen", "db.0").status, 200);
  auto entity = [&](char const* method, std::string const& params, std::string const& data = "") {
    return lib_.call("DatabaseEntity", method, params, "", data);
  };
  // The id is a number here and the text "12" further down; both must reach the same entity.
  std::string const e12 = R"({"file":"db.0","model":"m","id":12})";
  // db.1 is not open, yet the complaint is about the URI: an empty id is refused before the
  // database is looked up. The next request has a valid id and gets as far as the missing
  // database.
  EXPECT_EQ(entity("GET", R"({"file":"db.1","model":"m","id":""})").errorText(),
            R"({"message":"URI is invalid.","name":"BadRequestError"})");
  EXPECT_EQ(entity("GET", R"({"file":"db.1","model":"m","id":"1"})").errorText(),
            R"({"message":"Database is not opened yet.","name":"Error"})");
  EXPECT_EQ(entity("GET", e12).errorText(), R"({"message":"Entity is not found.","name":"Error"})");
  // The id in the parameters decides where the entity is stored; the "id" in its data is kept as
  // plain content.
  EXPECT_EQ(entity("PUT", e12, R"({"id":"other","v":1})").valueText(), R"({"id":"other","v":1})");
  // An entity need not be an object: an array is accepted too.
  EXPECT_EQ(entity("PUT", R"({"file":"db.0","model":"m","id":"7"})", "[1]").status, 200);
  EXPECT_EQ(entity("PUT", R"({"file":"db.0","model":"m","id":"12"})", R"({"v":2})").status, 200);
  // Shows that the second write replaced the first entity completely, including its "id" member.
  EXPECT_EQ(entity("GET", e12).valueText(), R"({"v":2})");
  // "12" is listed once although it was written twice, and "other" is not listed at all.
  EXPECT_EQ(call2("DatabaseModelGetIDs", "db.0", "m").valueText(), R"(["12","7"])");
  EXPECT_EQ(entity("PUT", R"({"file":"db.0","model":"m","id":"n"})", "").status, 200);
  EXPECT_EQ(entity("GET", R"({"file":"db.0","model":"m","id":"n"})").status, 404);  // stored as null
  EXPECT_EQ(entity("DELETE", e12).text, R"({"error":null,"value":null})");
  // Deleting from a model that does not exist counts as success.
  EXPECT_EQ(entity("DELETE", R"({"file":"db.0","model":"none","id":"x"})").status, 200);
  // "n" is still listed although reading it answers 404, since an entity stored as null keeps its
  // id.
  EXPECT_EQ(call2("DatabaseModelGetIDs", "db.0", "m").valueText(), R"(["7","n"])");
  EXPECT_EQ(entity("POST", e12).errorText(), R"({"message":"POST method is not allowed.","name":"MethodError"})");
  EXPECT_TRUE(events_.of("databaseChanged").size() == 1u);  // only the open above: resources raise none
}

}  // namespace
