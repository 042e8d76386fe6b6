// The correlation kept inside a monitor's built-in sensor and the correlation
// database, through the exports, over the simulated sensor and database.
#include <string>

#include "honey_test_support.h"

namespace honey_test {
namespace {

// The members stand in the order in which serialize() writes them, so the tests can compare this
// text directly with a serialized answer.
std::string const kReference = R"({"deviceID":7,"serial":"R1"})";
// An owner of the built-in sensor's database entries (the default world's).
std::string owner(char const* date, uint16_t panelRevision = 1, char const* referenceSerial = "R1") {
  std::string o = R"({"deviceID":300,"serial":"F1203001","referenceSensor":{"deviceID":7,"serial":")" +
                  std::string(referenceSerial) + R"("},"monitor":{"product":"TW2740X","serial":"71203001","panelRevision":)" +
                  std::to_string(panelRevision) + "}";
  // A null date leaves the member out altogether, which makes an undated entry. The text passed in
  // is a JSON object already and is inserted without quotes.
  if (date) o += std::string(R"(,"date":)") + date;
  return o + "}";
}
char const kMarch[] = R"({"year":2026,"month":3,"day":4,"hour":5,"minute":6})";
// One minute after kMarch, the smallest difference a stored date can show.
char const kMarchLater[] = R"({"year":2026,"month":3,"day":4,"hour":5,"minute":7})";

// Swing-sensor correlation data that differs from the empty sensor's.
std::string dataWithBrightness(double brightness) {
  // std::to_string gives six decimals, so 120 is written as 120.000000, which reads back as the
  // same number.
  return R"({"calibrationData":{"criterion":{"brightness":)" + std::to_string(brightness) + "}}}";
}

// Opens the built-in sensor before each test and keeps its id as the ready-made parameters p,
// which the helpers and tests pass with each call.
class BuiltinCorrelation : public HoneyTest {
 protected:
  void SetUp() override {
    // The base has to be set up first, since shell is used on the next line.
    HoneyTest::SetUp();
    p = idParams(shell.openBuiltIn());
  }
  // Set 3 is the one in use in the simulated sensor; 0 and 1 are its factory sets.
  int32_t selectedSet() const { return tws_builtin_selected_set(kSerial, kProduct); }
  Answer data(std::string const& query = "") const { return shell.call("SensorCorrelationData", "GET", p, query); }
  void putData(std::string const& json) const {
    // A failed ASSERT leaves only this helper, not the test that called it, so the test runs on
    // and may report further failures that follow from this one.
    ASSERT_EQ(shell.call("SensorCorrelationData", "PUT", p, "", json).status, 200) << json;
  }
  void describe(char const* date) const {
    std::string const d = std::string(R"({"date":)") + date + R"(,"referenceSensor":)" + kReference + "}";
    ASSERT_EQ(shell.call("SensorCorrelationDescription", "PUT", p, "", d).status, 200);
  }

  std::string p;
};

TEST_F(BuiltinCorrelation, DescriptionWrittenReadAndCleared) {
  // A sensor without a description answers null, with status and error as for a success.
  EXPECT_EQ(shell.call("SensorCorrelationDescription", "GET", p).text, R"({"error":null,"value":null})");
  describe(kMarch);
  Answer const a = shell.call("SensorCorrelationDescription", "GET", p);
  ASSERT_EQ(a.status, 200) << a.text;
  EXPECT_EQ(a.value()["referenceSensor"].serialize(pocketjson::SerializeOption()), kReference);
  EXPECT_EQ(a.value()["date"]["year"].toInt(0), 2026);
  EXPECT_EQ(a.value()["date"]["minute"].toInt(0), 6);
  // Stored dates end at the minute, so no second member may turn up in the answer.
  EXPECT_FALSE(a.value()["date"].hasKey("second"));
  ASSERT_EQ(shell.call("SensorCorrelationDescription", "DELETE", p).status, 200);
  EXPECT_TRUE(shell.call("SensorCorrelationDescription", "GET", p).value().isNull());
  EXPECT_EQ(selectedSet(), 3) << "the description lives in the data set in use";
}

TEST_F(BuiltinCorrelation, DataWrittenIsReadBack) {
  putData(dataWithBrightness(120));
  Answer const a = data();
  ASSERT_EQ(a.status, 200) << a.text;
  EXPECT_EQ(a.value()["calibrationData"]["criterion"]["brightness"].toDouble(0), 120);
  // The member appears only when the comparison was asked for with checksFactoryData.
  EXPECT_FALSE(a.value().hasKey("isFactory"));
}

// The factory set compared depends on the monitor's EVN priority; whichever it
// was, the set in use is selected again afterwards, so the sensor's other users
// do not read or write the factory set.
TEST_F(BuiltinCorrelation, FactoryComparisonSelectsTheSetInUseAgain) {
  // Set 0 stays empty and set 1 receives a copy of the set in use, so isFactory tells which of
  // them was compared. The first case keeps priority 2 but without support for it, to show that
  // the value is then ignored.
  struct Case {
    char const* name;
    int32_t evnSupported, evnPriority;
    bool isFactory;  // the set in use was copied to factory set 1 only
  } const cases[] = {
      {"no EVN priority: factory set 0", 0, 2, false},
      {"uniformity priority: factory set 0", 1, 1, false},
      {"brightness priority: factory set 1", 1, 2, true},
  };
  // The two writes differ from each other and from an empty set, so each state the sensor can be
  // in is told apart by the comparison.
  struct Resource {
    char const* name;
    char const* write;
    char const* write2;
  } const resources[] = {
      {"SensorCorrelationData", R"({"calibrationData":{"criterion":{"brightness":120}}})",
       R"({"calibrationData":{"criterion":{"brightness":130}}})"},
      {"SensorCorrelationMatrixData", R"({"matrix":[[2,0,0],[0,1,0],[0,0,1]]})",
       R"({"matrix":[[3,0,0],[0,1,0],[0,0,1]]})"},
  };
  for (Resource const& r : resources) {
    for (Case const& c : cases) {
      SCOPED_TRACE(std::string(r.name) + ", " + c.name);
      // Brings the factory sets back to empty; otherwise the copy made in the previous round would
      // still be in set 1.
      tws_correlation_reset();
      ASSERT_EQ(tws_set_evn_priority(kSerial, kProduct, c.evnSupported, c.evnPriority), 0);
      ASSERT_EQ(shell.call(r.name, "PUT", p, "", r.write).status, 200);
      // Copies from set 3 to set 1, source first.
      ASSERT_EQ(tws_builtin_copy_set(kSerial, kProduct, 3, 1), 0);
      Answer const a = shell.call(r.name, "GET", p, R"({"checksFactoryData":1})");
      ASSERT_EQ(a.status, 200) << a.text;
      // The default is the opposite of what is expected, so an answer that lacks isFactory fails
      // the test and does not pass by luck.
      EXPECT_EQ(a.value()["isFactory"].toBool(!c.isFactory), c.isFactory) << a.text;
      EXPECT_EQ(selectedSet(), 3);
      // A write after the comparison lands in the set in use, never the factory set.
      ASSERT_EQ(shell.call(r.name, "PUT", p, "", r.write2).status, 200);
      // Empties the set in use by copying the empty set 0 over it, which turns the expected
      // results round. Where set 0 is compared, empty now equals empty and gives true; where set 1
      // is compared, it still holds the first write and gives false. Had the second write landed
      // in set 0, the comparison there could not show an untouched set.
      ASSERT_EQ(tws_builtin_copy_set(kSerial, kProduct, 0, 3), 0);  // set in use back to empty
      EXPECT_EQ(shell.call(r.name, "GET", p, R"({"checksFactoryData":1})").value()["isFactory"].toBool(true),
                !c.isFactory)
          << "factory set untouched by the write";
    }
  }
}

TEST_F(BuiltinCorrelation, DeviceErrorsAndSensorsOutsideAMonitor) {
  // Priority support has to be on, or the function that is made to fail below would not be called
  // at all.
  tws_set_evn_priority(kSerial, kProduct, 1, 2);
  tws_inject("MmCtrlGetEVNPriority", static_cast<int32_t>(0x80000000), 1);
  Answer a = data();
  EXPECT_EQ(a.status, 500) << a.text;
  EXPECT_EQ(a.detail()["reason"].toString(""), "Get EVN priority.");
  // The error arises after SensorCorrelationData::Get has taken the lock, so a depth of 0 shows
  // that leaving early releases it.
  EXPECT_EQ(tws_lock_depth(kSerial, kProduct), 0) << "the monitor is let go of on the error";

  // A colorimeter is not part of a monitor and so has no HID handle to offer.
  std::string const usb = idParams(shell.openColorimeter());
  // SensorCorrelationMatrix is not in this list, because without the available query its GET is
  // refused before the handle is asked for.
  for (char const* resource : {"SensorCorrelationDescription", "SensorCorrelationData", "SensorCorrelationDatabase",
                               "SensorCorrelationMatrixData", "SensorCorrelationMatrixDatabase"}) {
    a = shell.call(resource, "GET", usb);
    EXPECT_EQ(a.status, 500) << resource << " " << a.text;
    EXPECT_EQ(a.detail()["reason"].toString(""), "Get HID handle.") << resource;
  }
  // An unknown id is a 404, not the 500 above, because the lookup of the sensor comes before the
  // HID handle.
  a = shell.call("SensorCorrelationDatabase", "GET", R"({"id":"nobody"})", R"({"available":1})");
  EXPECT_EQ(a.status, 404) << a.text;
}

// --- The correlation-data database -------------------------------------------------

TEST_F(BuiltinCorrelation, DatabaseListsTheSensorsEntries) {
  // The value 0 still selects the list, as only the presence of the key is tested. An empty
  // database gives an empty array here, while the search without the key gives null.
  EXPECT_EQ(shell.call("SensorCorrelationDatabase", "GET", p, R"({"available":0})").text,
            R"({"error":null,"value":[]})");
  // The contents do not matter in this test: listing reads each entry's info and date but not its
  // record.
  uint8_t const record[8] = {};
  uint32_t dated = 0, undated = 0, other = 0;
  ASSERT_EQ(tws_correlation_add_data(owner(kMarch, 4).c_str(), record, sizeof record, &dated), 0);
  ASSERT_EQ(tws_correlation_add_data(owner(nullptr).c_str(), record, sizeof record, &undated), 0);
  // Belongs to a different device ID and serial, so it must not appear in the list of the built-in
  // sensor.
  ASSERT_EQ(tws_correlation_add_data(R"({"deviceID":20,"serial":"C0012345"})", record, sizeof record, &other), 0);
  Answer const a = shell.call("SensorCorrelationDatabase", "GET", p, R"({"available":1})");
  ASSERT_EQ(a.status, 200) << a.text;
  ASSERT_EQ(a.value().size(), 2u) << a.text;
  // The ul suffix keeps the index an unsigned number; a plain 0 is also a null pointer constant,
  // and a Value can be indexed by strings too.
  pocketjson::Value const& first = a.value()[0ul];
  EXPECT_EQ(first["id"].toUInt(0), dated);
  EXPECT_EQ(first["referenceSensor"].serialize(pocketjson::SerializeOption()), kReference);
  // The revision 4 comes from the entry itself. Members are serialized in name order, so
  // panelRevision leads although the code adds it last.
  EXPECT_EQ(first["monitor"].serialize(pocketjson::SerializeOption()),
            R"({"panelRevision":4,"product":"TW2740X","serial":"71203001"})");
  EXPECT_EQ(first["date"]["minute"].toInt(0), 6);
  EXPECT_EQ(a.value()[1ul]["id"].toUInt(0), undated);
  EXPECT_FALSE(a.value()[1ul].hasKey("date")) << a.text;
}

TEST_F(BuiltinCorrelation, DataPostedIsFoundAsTheEntryOfTheDataInUse) {
  // Set before anything is posted, since POST takes the revision from the monitor and stores it
  // with the entry.
  ASSERT_EQ(tws_set_panel_revision(kSerial, kProduct, 7), 0);
  putData(dataWithBrightness(120));
  // The complete data is read back and posted later, so the entry holds what the sensor reports
  // and not just the one member that was written.
  pocketjson::Value const inUse = data().value();
  EXPECT_TRUE(shell.call("SensorCorrelationDatabase", "GET", p).value().isNull()) << "an empty database";

  // Another entry first, so the search has to pass over a mismatch.
  std::string const otherData = R"({"referenceSensor":{"deviceID":8,"serial":"R2"},"date":)" +
                                std::string(kMarchLater) + R"(,"correlationData":)" + dataWithBrightness(90) + "}";
  ASSERT_EQ(shell.call("SensorCorrelationDatabase", "POST", p, "", otherData).status, 200);
  std::string const post = R"({"referenceSensor":)" + kReference + R"(,"date":)" + kMarch +
                           R"(,"correlationData":)" + inUse.serialize(pocketjson::SerializeOption()) + "}";
  Answer const added = shell.call("SensorCorrelationDatabase", "POST", p, "", post);
  ASSERT_EQ(added.status, 200) << added.text;
  uint32_t const id = added.value()["id"].toUInt(0);
  // Both posts so far carried a date, so both must have gone through the form with a date.
  EXPECT_EQ(calls("GDAddSwingProbeCorrelationDataWithDateEx"), 2u);

  Answer const found = shell.call("SensorCorrelationDatabase", "GET", p);
  ASSERT_EQ(found.status, 200) << found.text;
  // The entry with brightness 90 was added first and is passed over, so the id found must be that
  // of the second post.
  EXPECT_EQ(found.value()["id"].toUInt(0), id) << found.text;
  EXPECT_EQ(found.value()["referenceSensor"].serialize(pocketjson::SerializeOption()), kReference);
  EXPECT_EQ(found.value()["monitor"].serialize(pocketjson::SerializeOption()),
            R"({"panelRevision":7,"product":"TW2740X","serial":"71203001"})");
  EXPECT_EQ(found.value()["date"]["day"].toInt(0), 4);

  // The entry carries the monitor of the sensor, whatever the request says.
  pocketjson::Value const list = shell.call("SensorCorrelationDatabase", "GET", p, R"({"available":1})").value();
  ASSERT_EQ(list.size(), 2u);
  // The request named no monitor, so the 7 can only have come from the sensor's own monitor.
  EXPECT_EQ(list[1ul]["monitor"]["panelRevision"].toInt(0), 7);

  // "date": null takes the form without a date.
  Answer const undated = shell.call("SensorCorrelationDatabase", "POST", p, "",
                                    R"({"referenceSensor":{"deviceID":9},"date":null})");
  ASSERT_EQ(undated.status, 200) << undated.text;
  EXPECT_EQ(calls("GDAddSwingProbeCorrelationDataEx"), 1u);
  // The undated post is the third entry, at position 2, and the list shows it without a date
  // member.
  EXPECT_FALSE(shell.call("SensorCorrelationDatabase", "GET", p, R"({"available":1})").value()[2ul].hasKey("date"));

  // The data in use changes: no entry holds it any more.
  putData(dataWithBrightness(121));
  EXPECT_TRUE(shell.call("SensorCorrelationDatabase", "GET", p).value().isNull());
}

TEST_F(BuiltinCorrelation, DatabaseSearchFailures) {
  uint8_t const record[8] = {};
  uint32_t id = 0;
  // One dated entry is enough for both cases, since the search reads the data and then the date of
  // an entry before it decides on a match.
  ASSERT_EQ(tws_correlation_add_data(owner(kMarch).c_str(), record, sizeof record, &id), 0);
  struct Case {
    char const* function;
    char const* reason;
  } const cases[] = {
      {"GDGetSwingProbeCorrelationDataEx", "Get correlation data."},
      {"GDGetCorrelationDataDate", "Get correlation data date."},
  };
  for (Case const& c : cases) {
    // Removes the fault of the previous case, so that the reason checked below belongs to the
    // current one.
    tws_clear_faults();
    tws_inject(c.function, static_cast<int32_t>(0x80000000), 1);
    Answer const a = shell.call("SensorCorrelationDatabase", "GET", p);
    EXPECT_EQ(a.status, 500) << c.function << " " << a.text;
    EXPECT_EQ(a.detail()["reason"].toString(""), c.reason);
  }
  // An entry without a date fails the search, though the list just leaves its date out.
  tws_clear_faults();
  tws_correlation_reset();
  ASSERT_EQ(tws_correlation_add_data(owner(nullptr).c_str(), record, sizeof record, &id), 0);
  // The stored entry has no date, so the real lookup fails here without any injected fault.
  EXPECT_EQ(shell.call("SensorCorrelationDatabase", "GET", p).detail()["reason"].toString(""),
            "Get correlation data date.");
  EXPECT_EQ(shell.call("SensorCorrelationDatabase", "GET", p, R"({"available":1})").status, 200);

  // The request below has no date, so the form without a date is the one that has to fail. The
  // absent correlationData does not stop the request before that call.
  tws_inject("GDAddSwingProbeCorrelationDataEx", static_cast<int32_t>(0x80000001), 1);
  Answer const a = shell.call("SensorCorrelationDatabase", "POST", p, "", R"({"referenceSensor":{"deviceID":7}})");
  EXPECT_EQ(a.status, 500) << a.text;
  EXPECT_EQ(a.detail()["reason"].toString(""), "Add correlation data to database.");
}

// A built-in sensor of the IFS kind keeps and posts records of its own form.
TEST_F(HoneyTest, IFSSensorPostsAndFindsItsOwnRecords) {
  // The world with an IFS sensor has to be loaded before the sensor is opened. The test therefore
  // uses HoneyTest directly, as BuiltinCorrelation would already have opened the default world's
  // sensor.
  char error[256] = {};
  ASSERT_EQ(tws_load_text(R"({"monitors":[{"product":"TW2740X","serial":"71203001",
      "builtinSensor":{"deviceID":304,"name":"Front Sensor","serial":"F1203001"}}]})",
                          error, sizeof error),
            0)
      << error;
  std::string const p = idParams(shell.openBuiltIn());
  ASSERT_EQ(shell.call("SensorCorrelationData", "PUT", p, "", R"({"reference":{"dimmerOut":5}})").status, 200);
  pocketjson::Value const inUse = shell.call("SensorCorrelationData", "GET", p).value();
  ASSERT_EQ(inUse["reference"]["dimmerOut"].toInt(0), 5) << inUse.serialize(pocketjson::SerializeOption());
  // calibrationData belongs to the record form of the other sensors, so its absence shows that the
  // IFS form was read.
  EXPECT_FALSE(inUse.hasKey("calibrationData"));

  std::string const post = R"({"referenceSensor":)" + kReference + R"(,"date":)" + kMarch +
                           R"(,"correlationData":)" + inUse.serialize(pocketjson::SerializeOption()) + "}";
  Answer const added = shell.call("SensorCorrelationDatabase", "POST", p, "", post);
  ASSERT_EQ(added.status, 200) << added.text;
  EXPECT_EQ(calls("GDAddIFSv3CorrelationData"), 1u);
  // The sum of both counters covers the dated and the undated form, neither of which may be used
  // for an IFS sensor.
  EXPECT_EQ(calls("GDAddSwingProbeCorrelationDataWithDateEx") + calls("GDAddSwingProbeCorrelationDataEx"), 0u);
  Answer const found = shell.call("SensorCorrelationDatabase", "GET", p);
  // The defaults differ on purpose, 0 against 1: if both answers lacked an id, the comparison
  // would fail instead of matching by chance.
  EXPECT_EQ(found.value()["id"].toUInt(0), added.value()["id"].toUInt(1)) << found.text;
}

// --- Correction matrices ------------------------------------------------------------

TEST_F(BuiltinCorrelation, MatricesOfferedForTheMonitorsPanelRevision) {
  // Any matrix would do here, as neither list returns the values.
  double const unit[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  uint32_t first = 0, second = 0, older = 0;
  // Stored for revision 1 while the monitor is set to 7 below, so both lists have to leave it out.
  ASSERT_EQ(tws_correlation_add_matrix(owner(nullptr, 1).c_str(), unit, &older), 0);
  ASSERT_EQ(tws_correlation_add_matrix(owner(nullptr, 7).c_str(), unit, &first), 0);
  ASSERT_EQ(tws_correlation_add_matrix(owner(kMarch, 7, "R2").c_str(), unit, &second), 0);
  // Set after the matrices were added, which works because the revision is read from the monitor
  // at each request.
  ASSERT_EQ(tws_set_panel_revision(kSerial, kProduct, 7), 0);
  EXPECT_EQ(shell.call("SensorCorrelationMatrix", "GET", p).message(), "requires 'available' query.");
  Answer const offered = shell.call("SensorCorrelationMatrix", "GET", p, R"({"available":1})");
  ASSERT_EQ(offered.status, 200) << offered.text;
  // Exact text, so it also fixes the order, which is that of adding, and shows that an entry
  // offered by the sensor carries neither monitor nor date.
  EXPECT_EQ(offered.value().serialize(pocketjson::SerializeOption()),
            R"([{"id":)" + std::to_string(first) + R"(,"referenceSensor":{"deviceID":7,"serial":"R1"}},{"id":)" +
                std::to_string(second) + R"(,"referenceSensor":{"deviceID":7,"serial":"R2"}}])");

  Answer const listed = shell.call("SensorCorrelationMatrixDatabase", "GET", p, R"({"available":1})");
  ASSERT_EQ(listed.status, 200) << listed.text;
  ASSERT_EQ(listed.value().size(), 2u) << listed.text;
  // There is no serial in the monitor part, because a matrix is listed by product and panel
  // revision and not for a single monitor.
  EXPECT_EQ(listed.value()[0ul]["monitor"].serialize(pocketjson::SerializeOption()),
            R"({"panelRevision":7,"product":"TW2740X"})");
  EXPECT_FALSE(listed.value()[0ul].hasKey("date"));
  EXPECT_EQ(listed.value()[1ul]["date"]["minute"].toInt(0), 6);
}

TEST_F(BuiltinCorrelation, MatrixDataWrittenIsReadBack) {
  // The last case sends the matrix itself as the body. It has no "matrix" member, so it is refused
  // with the same message as a body with a different member.
  struct Case {
    char const* data;
    int status;
    char const* answer;  // matrix read back, or the 400 message
  } const cases[] = {
      {R"({"matrix":[[1,2,3],[4,5,6],[7,8,9]]})", 200, "[[1,2,3],[4,5,6],[7,8,9]]"},
      {R"({"matrix":[[1,2,3],[4,5,6]]})", 400, "matrix data size is invalid."},
      {R"({"other":1})", 400, "matrix data type is not array."},
      {R"([[1,0,0],[0,1,0],[0,0,1]])", 400, "matrix data type is not array."},
  };
  for (Case const& c : cases) {
    Answer const put = shell.call("SensorCorrelationMatrixData", "PUT", p, "", c.data);
    EXPECT_EQ(put.status, c.status) << c.data << " " << put.text;
    if (c.status != 200) {
      EXPECT_EQ(put.message(), c.answer) << c.data;
      continue;
    }
    EXPECT_EQ(shell.call("SensorCorrelationMatrixData", "GET", p).value().serialize(pocketjson::SerializeOption()),
              std::string(R"({"matrix":)") + c.answer + "}");
  }
  // Checked after the refused writes as well: they too leave the set in use selected.
  EXPECT_EQ(selectedSet(), 3);
}

// The match is the newest matrix for the description's reference, and only
// when it carries the description's date: an older matrix of that date is not
// taken in its place.
TEST_F(BuiltinCorrelation, MatrixOfTheCurrentCorrelationIsTheNewest) {
  double const older[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  double const newer[9] = {2, 0, 0, 0, 1, 0, 0, 0, 1};
  // Without a description the search has no reference to look for and ends before the database is
  // asked.
  EXPECT_TRUE(shell.call("SensorCorrelationMatrixDatabase", "GET", p).value().isNull()) << "no description";
  describe(kMarch);
  EXPECT_TRUE(shell.call("SensorCorrelationMatrixDatabase", "GET", p).value().isNull()) << "no matrix";

  uint32_t first = 0, second = 0, foreign = 0;
  // The first two have the same reference and date, so only the order of adding tells them apart
  // and the second has to win. The third is newer still but belongs to reference R2 and must not
  // be chosen.
  ASSERT_EQ(tws_correlation_add_matrix(owner(kMarch).c_str(), older, &first), 0);
  ASSERT_EQ(tws_correlation_add_matrix(owner(kMarch).c_str(), newer, &second), 0);
  ASSERT_EQ(tws_correlation_add_matrix(owner(kMarch, 1, "R2").c_str(), older, &foreign), 0);
  Answer const a = shell.call("SensorCorrelationMatrixDatabase", "GET", p);
  ASSERT_EQ(a.status, 200) << a.text;
  EXPECT_EQ(a.value()["id"].toUInt(0), second) << a.text;
  EXPECT_EQ(a.value()["referenceSensor"].serialize(pocketjson::SerializeOption()), kReference);
  EXPECT_EQ(a.value()["monitor"].serialize(pocketjson::SerializeOption()), R"({"panelRevision":1,"product":"TW2740X"})");
  EXPECT_EQ(a.value()["date"]["minute"].toInt(0), 6);

  // Applied, the match is the newest matrix that the sensor reports through.
  ASSERT_EQ(tws_show_patch(kSerial, kProduct, 1, 1, 1), 0);
  double const plain = shell.call("SensorXYZ", "GET", p).value()["XYZ"]["X"].toDouble();
  ASSERT_EQ(shell.call("SensorCorrelationMatrix", "PUT", p, "", std::to_string(a.value()["id"].toUInt(0))).status, 200);
  // The newer matrix has 2 in its first place and zeros in the rest of that row, so X becomes 2 *
  // X. The older one is a unit matrix and would have left X unchanged.
  EXPECT_NEAR(shell.call("SensorXYZ", "GET", p).value()["XYZ"]["X"].toDouble(), 2 * plain, 1e-9);

  uint32_t latest = 0;
  // Becomes the newest matrix for R1, dated 05:07, while the description still says 05:06. Two
  // matrices of 05:06 are still stored, yet the answer below is null.
  ASSERT_EQ(tws_correlation_add_matrix(owner(kMarchLater).c_str(), older, &latest), 0);
  EXPECT_TRUE(shell.call("SensorCorrelationMatrixDatabase", "GET", p).value().isNull())
      << "the newest matrix is a minute off the description";
  // Moving the description to 05:07 makes its date agree with the newest matrix again.
  describe(kMarchLater);
  EXPECT_EQ(shell.call("SensorCorrelationMatrixDatabase", "GET", p).value()["id"].toUInt(0), latest);
  // The matrices were stored for revision 1, so the lookup for revision 2 finds none although
  // description and date still fit.
  ASSERT_EQ(tws_set_panel_revision(kSerial, kProduct, 2), 0);
  EXPECT_TRUE(shell.call("SensorCorrelationMatrixDatabase", "GET", p).value().isNull()) << "another panel revision";
}

TEST_F(BuiltinCorrelation, MatrixPostedToTheDatabase) {
  // The first case stores three rows as they are. In the second, rows 1 to 3 of eight, counted
  // from 0, are taken and transposed: 1 2 3, 4 5 6, 7 8 9 becomes 1 4 7, 2 5 8, 3 6 9.
  struct Case {
    char const* name;
    int32_t evnPriority;
    std::string matrix;
    char const* date;
    char const* stored;  // 9 values as the library keeps them
    int32_t brightnessPriority;
  } const cases[] = {
      {"3 rows, uniformity priority", 1, "[[1,2,3],[4,5,6],[7,8,9]]", kMarch, "1 2 3 4 5 6 7 8 9", 0},
      {"8 rows: rows 1 to 3 transposed", 2,
       "[[0,0,0],[1,2,3],[4,5,6],[7,8,9],[0,0,0],[0,0,0],[0,0,0],[0,0,0]]", "null", "1 4 7 2 5 8 3 6 9", 1},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    // Empties the database, so the matrix posted in this round is the one at position 0 further
    // down.
    tws_correlation_reset();
    ASSERT_EQ(tws_set_panel_revision(kSerial, kProduct, 5), 0);
    tws_set_evn_priority(kSerial, kProduct, 1, c.evnPriority);
    // The date goes in without quotes, so the text null becomes a JSON null and stands for an
    // undated matrix.
    std::string const post = R"({"correlationID":42,"referenceSensor":)" + kReference + R"(,"date":)" + c.date +
                             R"(,"correlationData":{"matrix":)" + c.matrix + "}}";
    Answer const a = shell.call("SensorCorrelationMatrixDatabase", "POST", p, "", post);
    ASSERT_EQ(a.status, 200) << a.text;
    char stored[512] = {};
    double m[9] = {};
    ASSERT_EQ(tws_correlation_matrix_at(0, stored, sizeof stored, m), 0);
    std::string values;
    // The values are whole numbers, so the cast to int loses nothing and keeps the text short.
    for (double v : m) values += (values.empty() ? "" : " ") + std::to_string(int(v));
    EXPECT_EQ(values, c.stored);
    pocketjson::Value o;
    pocketjson::parse(o, stored, pocketjson::ParseOption());
    // The default of -1 is neither of the expected values, so a missing member cannot pass for 0.
    EXPECT_EQ(o["brightnessPriority"].toInt(-1), c.brightnessPriority) << stored;
    EXPECT_EQ(o["correlationID"].toInt(0), 42) << stored;
    EXPECT_EQ(o["monitor"]["panelRevision"].toInt(0), 5) << stored;
    // The monitor's and the sensor's serial are checked separately, because the library call takes
    // both as plain strings and a swap would compile.
    EXPECT_EQ(o["monitor"]["serial"].toString(""), kSerial) << stored;
    EXPECT_EQ(o["serial"].toString(""), "F1203001") << stored;
    EXPECT_EQ(o["hasDate"].toBool(false), std::string(c.date) != "null") << stored;
  }

  // A bad matrix is found only after the EVN priority was read.
  tws_clear_faults();
  Answer a = shell.call("SensorCorrelationMatrixDatabase", "POST", p, "", R"({"correlationData":{"matrix":[[1]]}})");
  EXPECT_EQ(a.message(), "matrix data size is invalid.") << a.text;
  // A count of 1 relies on tws_clear_faults starting the call counters again, since the loop above
  // has already posted twice.
  EXPECT_EQ(calls("MmCtrlGetEVNPriority"), 1u);
  EXPECT_EQ(calls("GDAddCorrelationMatrix"), 0u);
  // The same bad matrix is sent once more, but now the priority fails first. The reason in the
  // answer confirms the order: priority, then matrix.
  tws_inject("MmCtrlGetEVNPriority", static_cast<int32_t>(0x8000000E), 1);
  a = shell.call("SensorCorrelationMatrixDatabase", "POST", p, "", R"({"correlationData":{"matrix":[[1]]}})");
  EXPECT_EQ(a.detail()["reason"].toString(""), "Get EVN priority.") << a.text;
}

}  // namespace
}  // namespace honey_test
