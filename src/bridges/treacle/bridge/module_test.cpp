// The data store through its resource exports, as the page uses it, on both
// backends: opening databases, creating and filling models, reading them by
// every form, querying, deleting, and the errors of each resource.
#include <gtest/gtest.h>

#include <string>

#include "bridge/test_library.h"
#include "db/test_support.h"

namespace {

using treacle_test::Answer;
using treacle_test::Library;

constexpr char kParams[] = R"({"file":"db.0","model":"m"})";
constexpr char kNotOpened[] = R"({"message":"Database is not opened yet.","name":"Error"})";
constexpr char kNoModel[] = R"({"message":"Model is not found.","name":"Error"})";
constexpr char kBadUri[] = R"({"message":"URI is invalid.","name":"BadRequestError"})";

class Resources : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override { lib_.tearDown(); }
  void TearDown() override { lib_.tearDown(); }

  bool sqlite() const { return GetParam(); }
  std::string openData(std::string const& name = "store") const {
    return R"({"path":")" + (dir_ / name) + "\"" + (sqlite() ? R"(,"type":"sqlite"})" : "}");
  }
  Answer file(char const* method, std::string const& params, std::string const& query = "",
              std::string const& data = "") {
    return lib_.call("DatabaseFile", method, params, query, data);
  }
  Answer model(char const* method, std::string const& query = "", std::string const& data = "",
               std::string const& params = kParams) {
    return lib_.call("DatabaseModel", method, params, query, data);
  }
  Answer queryIds(std::string const& data, std::string const& params = kParams) {
    return lib_.call("DatabaseQuery", "POST", params, "", data);
  }
  // db.0 open, model m holding k1, k2, k3.
  void fill() {
    ASSERT_EQ(file("PUT", R"({"file":"db.0"})", "", openData()).text, R"({"error":null,"value":[]})");
    ASSERT_EQ(model("PUT").status, 200);
    Answer const put = model("PUT", "", R"([{"id":"k1","kind":"target","name":"b","comment":"c","meta":{"owner":"o","k":1}},
                                            {"id":"k2","kind":"result","name":"a"},
                                            {"id":"k3","kind":"target","name":"c","count":true}])");
    ASSERT_EQ(put.status, 200) << put.text;
  }

  Library& lib_ = Library::instance();
  treacle_test::TempDir dir_;
};

INSTANTIATE_TEST_SUITE_P(Backends, Resources, testing::Values(false, true),
                         [](auto const& info) { return info.param ? "SQLite" : "LevelDB"; });

TEST_P(Resources, ReadsByEveryForm) {
  fill();
  char const* const k1 = R"({"comment":"c","id":"k1","kind":"target","meta":{"k":1,"owner":"o"},"name":"b"})";
  char const* const k2 = R"({"id":"k2","kind":"result","name":"a"})";
  char const* const k3 = R"({"count":true,"id":"k3","kind":"target","name":"c"})";
  struct Case {
    std::string query;
    std::string data;
    std::string value;
  } const cases[] = {
      {R"({"id":0,"kind":"x"})", "", R"(["k1","k2","k3"])"},
      {R"({"count":true})", "", "1"},
      {R"({"count":null})", "", "2"},
      {R"({"count":"","index":0})", "", "0"},  // "index" is one more condition here
      {R"({"kind":"target","count":"","range":"0:1"})", "", "1"},
      {R"({"index":1.4})", "", k2},
      {R"({"index":-1})", "", k1},
      {R"({"index":"0x1"})", "", k2},
      {R"({"index":"1 "})", "", k1},
      {R"({"index":true})", "", k2},
      {"", "", std::string("[") + k1 + "," + k2 + "," + k3 + "]"},
      {"{}", R"({"ids":["k3","k1"]})", std::string("[") + k3 + "," + k1 + "]"},
      {R"({"order":"descending"})", R"({"ids":["k3","k1"]})", std::string("[") + k1 + "," + k3 + "]"},
      {R"({"kind":"target","range":"1:1"})", "", std::string("[") + k3 + "]"},
      {R"({"meta[owner]":"o"})", "", std::string("[") + k1 + "]"},
      {"{}", R"({"ids":"k1","excludeKeys":["comment","meta.owner"]})",
       std::string(R"([{"id":"k1","kind":"target","meta":{"k":1},"name":"b"},)") + k2 + "," + k3 + "]"},
  };
  for (auto const& c : cases) {
    Answer const a = model("GET", c.query, c.data);
    EXPECT_EQ(a.status, 200) << c.query << " " << a.text;
    EXPECT_EQ(a.valueText(), c.value) << c.query << " " << c.data;
  }
  Answer const beyond = model("GET", R"({"index":2.5})");
  EXPECT_EQ(beyond.status, 404);
  EXPECT_EQ(beyond.errorText(), R"({"message":"Not found.","name":"Error"})");
  EXPECT_EQ(model("GET", R"({"index":0})").valueText(), k1) << "excluded members stay stored";

  struct QueryCase {
    char const* data;
    char const* ids;
  } const queries[] = {
      {"{}", R"(["k1","k2","k3"])"},
      {R"({"filter":{"type":"equal","key":"kind","value":"target"},"sort":{"key":"name","order":"descending"}})",
       R"(["k3","k1"])"},
      {R"({"filter":{"type":"contain","key":"*","value":"wne"}})", "[]"},
      {R"({"filter":{"type":"contain","key":"meta","value":"o"}})", R"(["k1"])"},
  };
  for (auto const& q : queries) EXPECT_EQ(queryIds(q.data).text, std::string(R"({"error":null,"value":)") + q.ids + "}") << q.data;
}

TEST_P(Resources, WritesAndRemovals) {
  fill();
  Answer const written = model("PUT", R"({"replaceAll":"TRUE"})", R"([{"id":"k1","v":1},{"v":2}])");
  ASSERT_EQ(written.status, 200);
  pocketjson::Value const entities = written.value();
  ASSERT_EQ(entities.size(), 2u);
  EXPECT_EQ(entities[0].serialize(0), R"({"id":"k1","v":1})");
  std::string const made = entities[1]["id"].toString();
  EXPECT_EQ(made.size(), 36u);
  EXPECT_EQ(model("GET", R"({"id":1})").valueText(), R"(["k1","k2","k3",")" + made + "\"]") << "TRUE replaces nothing";

  EXPECT_EQ(model("PUT", R"({"replaceAll":"true"})", R"([{"id":"k2","v":20},{"id":"k9"}])").status, 200);
  EXPECT_EQ(model("GET", R"({"id":1})").valueText(), R"(["k2","k9"])");

  Answer const posted = model("POST", R"({"idAttribute":"uid"})", R"({"v":5})");
  ASSERT_EQ(posted.status, 200);
  std::string const uid = posted.value()["uid"].toString();
  EXPECT_EQ(uid.size(), 36u);
  EXPECT_EQ(model("POST", "", R"({"id":"k2","v":21})").valueText(), R"({"id":"k2","v":21})");
  EXPECT_EQ(model("GET", R"({"id":1})").valueText(), R"(["k2","k9",")" + uid + "\"]");

  Answer const badIds = model("DELETE", "", R"({"ids":"k2"})");
  EXPECT_EQ(badIds.status, 400);
  EXPECT_EQ(badIds.errorText(), R"({"message":"ids is invalid.","name":"BadRequestError"})");
  EXPECT_EQ(model("GET", R"({"id":1})").valueText(), R"(["k2","k9",")" + uid + "\"]") << "nothing removed";
  // Data cut short, a bare word or a quoted text never reads as "remove the whole model".
  for (char const* data : {"{", R"({"ids")", R"({"ids":["k2")", "everything", R"("ids")", "5", "[]"}) {
    EXPECT_EQ(model("DELETE", "", data).status, 400) << data;
    EXPECT_EQ(model("GET", R"({"id":1})").valueText(), R"(["k2","k9",")" + uid + "\"]") << data;
  }

  EXPECT_EQ(model("DELETE", "", R"({"ids":["k9"]})").text, R"({"error":null,"value":null})");
  EXPECT_EQ(model("GET", R"({"id":1})").valueText(), R"(["k2",")" + uid + "\"]");

  EXPECT_EQ(model("DELETE").status, 200);
  EXPECT_EQ(model("GET", R"({"id":1})").errorText(), kNoModel);
  EXPECT_EQ(queryIds("{}").text, R"({"error":null,"value":[]})");

  // Still there after closing and opening again, and nothing of m is left.
  model("PUT", "", "", R"({"file":"db.0","model":"kept"})");
  model("POST", "", R"({"id":"x"})", R"({"file":"db.0","model":"kept"})");
  EXPECT_EQ(file("DELETE", R"({"file":"db.0"})").status, 200);
  EXPECT_EQ(model("GET").errorText(), kNotOpened);
  EXPECT_EQ(file("GET", R"({"file":"db.0"})", "", openData()).valueText(), R"(["kept"])");
  EXPECT_EQ(model("GET", "", "", R"({"file":"db.0","model":"kept"})").valueText(), R"([{"id":"x"}])");
}

TEST_P(Resources, EntitiesForAMissingModelAreRefused) {
  ASSERT_EQ(file("PUT", R"({"file":"db.0"})", "", openData()).status, 200);
  Answer const refused = model("PUT", "", R"([{"id":"a"}])");
  EXPECT_EQ(refused.status, 404);
  EXPECT_EQ(refused.errorText(), kNoModel);
  EXPECT_EQ(model("GET", R"({"id":1})").errorText(), kNoModel) << "no model was made";

  EXPECT_EQ(model("PUT", "", "[]").text, R"({"error":null,"value":null})");
  EXPECT_EQ(model("PUT", "", R"([{"id":"a"}])").valueText(), R"([{"id":"a"}])");
  EXPECT_EQ(model("GET", R"({"id":1})").valueText(), R"(["a"])");
}

TEST_P(Resources, Errors) {
  struct Case {
    char const* resource;
    char const* method;
    std::string params;
    std::string query;
    int status;
    std::string error;
  } const cases[] = {
      {"DatabaseModel", "GET", R"({"file":"db.0"})", "", 400, kBadUri},
      {"DatabaseModel", "PUT", R"({"model":"m"})", "", 400, kBadUri},
      {"DatabaseModel", "DELETE", "[]", "", 400, kBadUri},
      {"DatabaseModel", "GET", R"({"file":"other","model":"m"})", "", 404, kNotOpened},
      {"DatabaseModel", "POST", R"({"file":"other","model":"m"})", "", 404, kNotOpened},
      {"DatabaseModel", "GET", R"({"file":"db.0","model":"none"})", "", 404, kNoModel},
      {"DatabaseModel", "GET", R"({"file":"db.0","model":"none"})", R"({"count":1})", 404, kNoModel},
      {"DatabaseModel", "GET", R"({"file":"db.0","model":"none"})", R"({"index":0})", 404, kNoModel},
      {"DatabaseQuery", "POST", R"({"file":"db.0","model":""})", "", 400, kBadUri},
      {"DatabaseQuery", "POST", R"({"file":"other","model":"m"})", "", 404, kNotOpened},
      {"DatabaseQuery", "GET", kParams, "", 405, R"({"message":"GET method is not allowed.","name":"MethodError"})"},
      {"DatabaseQuery", "DELETE", kParams, "", 405,
       R"({"message":"DELETE method is not allowed.","name":"MethodError"})"},
      {"DatabaseFile", "PUT", "{}", "", 400, R"({"message":"file is empty.","name":"BadRequestError"})"},
      {"DatabaseFile", "GET", R"({"file":"absent"})", "", 404, ""},
  };
  ASSERT_EQ(file("PUT", R"({"file":"db.0"})", "", openData()).status, 200);
  for (auto const& c : cases) {
    Answer const a = lib_.call(c.resource, c.method, c.params, c.query);
    EXPECT_EQ(a.status, c.status) << c.resource << " " << c.method << " " << c.params << " " << a.text;
    if (!c.error.empty()) {
      EXPECT_EQ(a.errorText(), c.error) << c.resource << " " << c.params;
    }
  }
  EXPECT_EQ(queryIds("{}", R"({"file":"db.0","model":"none"})").text, R"({"error":null,"value":[]})");
}

TEST_P(Resources, ExistenceTestAndSecondOpens) {
  ASSERT_EQ(file("PUT", R"({"file":"one"})", "", openData("shared")).status, 200);
  model("PUT", "", "", R"({"file":"one","model":"m"})");
  // A name already open answers its own models, whatever path it is given.
  EXPECT_EQ(file("PUT", R"({"file":"one"})", "", openData("elsewhere")).valueText(), R"(["m"])");
  EXPECT_EQ(file("GET", R"({"file":"one"})", R"({"exists":false})").valueText(), "true");
  EXPECT_EQ(file("GET", R"({"file":"absent"})", R"({"exists":null})", openData("absent")).valueText(), "false");
  EXPECT_FALSE(fs::exists(dir_ / "absent")) << "the existence test creates nothing";

  Answer const second = file("PUT", R"({"file":"two"})", "", openData("shared"));
  if (sqlite()) {
    EXPECT_EQ(second.valueText(), R"(["m"])") << "SQLite files may be opened twice";
    return;
  }
  EXPECT_EQ(second.status, 500);
  EXPECT_EQ(second.json()["error"]["name"].toString(), "DBLockError") << second.text;
  EXPECT_EQ(file("GET", R"({"file":"three"})", R"({"exists":1})", openData("shared")).valueText(), "false");
  EXPECT_EQ(model("GET", "", "", R"({"file":"two","model":"m"})").errorText(), kNotOpened);
}

TEST_P(Resources, TearDownClosesEverything) {
  ASSERT_EQ(file("PUT", R"({"file":"db.0"})", "", openData("a")).status, 200);
  ASSERT_EQ(file("PUT", R"({"file":"db.1"})", "", openData("b")).status, 200);
  lib_.tearDown();
  EXPECT_EQ(model("GET", "", "", R"({"file":"db.0","model":"m"})").errorText(), kNotOpened);
  EXPECT_EQ(model("GET", "", "", R"({"file":"db.1","model":"m"})").errorText(), kNotOpened);
  // Closed for real: a fresh open of the same folder or file succeeds.
  EXPECT_EQ(file("GET", R"({"file":"again"})", "", openData("a")).status, 200);
}

TEST(ResourceExports, OnlyTheEntryPointsAreExported) {
  void* const handle = Library::instance().handle();
  for (char const* name : {"Setup", "TearDown", "DatabaseFile", "DatabaseModel", "DatabaseQuery"})
    EXPECT_NE(dlsym(handle, name), nullptr) << name;
  EXPECT_EQ(dlsym(handle, "_ZN7brioche2db9DBManager7managerEv"), nullptr);
}

}  // namespace
