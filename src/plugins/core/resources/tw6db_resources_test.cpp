// The previous generation's database import over a database the test writes
// (sqlite3, XML columns), and the statement helper under it.
#include "resources/tw6db_resources.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <filesystem>

#include "core_test.h"
#include "resources/tw6db_sample.h"
#include "twtest/twtest.h"

namespace {

using core_test::text;
namespace tw6db = tw7::tw6db;

using namespace tw6db_sample;

// Holds a single patch, where kTwoMeasurements holds two; the import test expects a result with it
// to come back as a "Correction".
constexpr char kOneMeasurement[] =
    R"(<MeasurementData Version="3" MinorVersion="0"><Measurements><RGB>9|9|9</RGB><XYZ>1|2|3</XYZ></Measurements></MeasurementData>)";

// A database written the previous generation's way.
class OldDatabase {
public:
    // Makes the parent folder first, because sqlite3_open creates a file but not the directories
    // above it. Only the columns named in these four tables exist for the import to read.
    explicit OldDatabase(std::string const& path) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        EXPECT_EQ(sqlite3_open(path.c_str(), &db_), SQLITE_OK);
        run("CREATE TABLE calibrationTarget (id INTEGER PRIMARY KEY, monitorProduct TEXT, monitorSerial TEXT, "
            "name TEXT, target TEXT, profilePolicy TEXT)");
        run("CREATE TABLE calibrationResult (id INTEGER PRIMARY KEY, targetID INTEGER, date TEXT, basicData TEXT, "
            "measurementData TEXT, selfCalibration TEXT, selfCalibrationError TEXT, monitorParameter TEXT, "
            "profileData TEXT)");
        run("CREATE TABLE calibrationHistory (targetID INTEGER, date TEXT, basicData TEXT, measurementData TEXT, "
            "selfCalibration TEXT, selfCalibrationError TEXT)");
        run("CREATE TABLE profileEmulation (targetID INTEGER, name TEXT, lutData TEXT)");
    }
    // The tests keep this object in an inner block, so the connection is closed before readTargets
    // reads the same file.
    ~OldDatabase() { sqlite3_close(db_); }

    // Binds the values by position: SQLite numbers parameters from 1, so values[0] goes to ?1. A
    // placeholder without a value would stay NULL.
    void insert(char const* sql, std::vector<std::string> const& values) {
        sqlite3_stmt* s = nullptr;
        // Returning here leaks nothing: when the prepare fails, SQLite leaves the statement
        // pointer null.
        ASSERT_EQ(sqlite3_prepare_v2(db_, sql, -1, &s, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
        for (size_t i = 0; i < values.size(); ++i) sqlite3_bind_text(s, int(i + 1), values[i].c_str(), -1, SQLITE_TRANSIENT);
        // EXPECT rather than ASSERT, so that the statement is still finalized after a failed step;
        // an unfinalized one would keep sqlite3_close from closing the connection.
        EXPECT_EQ(sqlite3_step(s), SQLITE_DONE) << sqlite3_errmsg(db_);
        sqlite3_finalize(s);
    }
    // The id arrives as text and the INTEGER PRIMARY KEY column converts it, so it must be a
    // number and unique. Monitor and policy are the same for each target.
    void target(std::string const& id, std::string const& name, std::string const& targetXml = kTarget) {
        insert("INSERT INTO calibrationTarget VALUES (?1, 'TW3240H', '83240001', ?2, ?3, ?4)",
               {id, name, targetXml, kPolicy});
    }
    // Names its columns because the row leaves out three: SQLite assigns the id, while
    // monitorParameter and profileData stay NULL.
    void result(std::string const& id, std::string const& measurements, std::string const& self = "false") {
        insert("INSERT INTO calibrationResult (targetID, date, basicData, measurementData, selfCalibration, "
               "selfCalibrationError) VALUES (?1, '2020-05-06 07:08:09', ?2, ?3, ?4, '')",
               {id, kBasic, measurements, self});
    }
    // Without a column list the six values must follow the order of the CREATE TABLE above. The
    // measurements are the pair, so a history row is no correction.
    void history(std::string const& id, std::string const& date, std::string const& self = "false",
                 std::string const& error = "") {
        insert("INSERT INTO calibrationHistory VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
               {id, date, kBasic, kTwoMeasurements, self, error});
    }
    void emulation(std::string const& id, std::string const& name, std::string const& lutData) {
        insert("INSERT INTO profileEmulation VALUES (?1, ?2, ?3)", {id, name, lutData});
    }
    // A function of its own because ASSERT_EQ returns from the function it stands in, which
    // GoogleTest does not allow in a constructor.
    void run(char const* sql) { ASSERT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }

private:
    sqlite3* db_ = nullptr;
};

// Builds the XML of an emulation row. In these tests policy 0 gives an entry without "emulation"
// and policy 2 a film emulation; extra is added as further children of Settings, such as a RedLUT.
std::string lutData(int policy, std::string const& extra = "") {
    return "<Settings><EmulationPolicy>" + std::to_string(policy) +
           "</EmulationPolicy><RenderingIntent>1</RenderingIntent><CMMID>7</CMMID><ProfileData>P</ProfileData>" +
           "<FilmEmulationDataType>1</FilmEmulationDataType><FilmEmulationData>F</FilmEmulationData>" + extra +
           "</Settings>";
}

class Tw6Import : public testing::Test {
protected:
    // Points the common application data folder at the temporary one; it must happen before
    // databasePath() is asked, or the tests would look in the real folder.
    void SetUp() override { env_.set("TINTWISE_COMMON_APPDATA_DIR", folder_.path()); }
    std::string path() const { return tw6db::databasePath(); }

    twtest::TempDir folder_;
    twtest::ScopedEnv env_;
};

TEST_F(Tw6Import, MissingFolderOrFileGivesNoEntriesAndCreatesNothing) {
    EXPECT_EQ(path(), folder_.path() + "/Mirelo/Tintwise 6/data");
    auto const answer = core_test::request<tw7::bridge::TW6DB_Targets>("GET", "{}");
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(text(answer.value), "[]");
    EXPECT_EQ(answer.uri, "/tw7/TW6DB/Targets");
    // The second case: the folder exists and only the file "data" is absent, so an open that
    // creates files would succeed here and leave one behind.
    std::filesystem::create_directories(folder_.path() + "/Mirelo/Tintwise 6");
    EXPECT_EQ(text(tw6db::readTargets(path())), "[]");
    EXPECT_FALSE(std::filesystem::exists(path())) << "the old database is never created";
    // The resource declares a handler for Get alone, so another method is answered with 405.
    EXPECT_EQ(core_test::request<tw7::bridge::TW6DB_Targets>("PUT", "{}").status, 405);
}

// Twelve targets go in and six entries come out. Targets 4 to 9 and 11 are dropped, which leaves
// 1, 2, 3, 10 and 12, and target 3 counts twice for its two emulations. The entries therefore
// stand in the order 1, 2, 3, 3, 10, 12.
TEST_F(Tw6Import, TargetsWithAndWithoutResultsHistoryAndEmulations) {
    {
        OldDatabase db(path());
        db.target("1", "with results");
        db.result("1", kTwoMeasurements);
        for (char const* date : {"2019-01-01 00:00:00", "2019-02-01 00:00:00", "2019-03-01 00:00:00"})
            db.history("1", date, "true", "E5");
        db.target("2", "bare");
        db.target("3", "emulated");
        db.result("3", kOneMeasurement, "true");
        db.emulation("3", "profile one", lutData(0));
        // The channel values are in millionths: 500000 is read back below as 0.5.
        db.emulation("3", "film one", lutData(2, "<RedLUT>0|500000|1000000</RedLUT>"));
        // Must not be attached to target 3; target 9 itself is dropped for its clipping text, so
        // this row appears nowhere.
        db.emulation("9", "another target's", lutData(2));
        db.target("4", "broken", "<Nothing");
        // A target without a black level or a grey balance is dropped, as a broken one is.
        auto replaced = [](std::string const& element, std::string const& by) {
            std::string text = kTarget;
            text.replace(text.find(element), element.size(), by);
            return text;
        };
        auto without = [&](std::string const& element) { return replaced(element, ""); };
        db.target("5", "no black level", without(R"(<BlackLevel Type="Min"/>)"));
        db.target("6", "no grey balance", without("<GrayBalance><Type>2</Type></GrayBalance>"));
        // So is one with an empty black level, grey balance or PQ clipping.
        std::string const gamma = R"(<Gamma><Red Type="LStar"/></Gamma>)";
        db.target("7", "empty black level", replaced(R"(<BlackLevel Type="Min"/>)", R"(<BlackLevel Type=""/>)"));
        db.target("8", "empty grey balance", replaced("<GrayBalance><Type>2</Type></GrayBalance>", "<GrayBalance/>"));
        // Here no number follows the prefix, so the target is dropped; in the next one "PQ_1000"
        // is read as a clipping of 1000.
        db.target("9", "PQ_", replaced(gamma, R"(<Gamma><Red Type="PQ"/><PQHLGClipping>PQ_</PQHLGClipping></Gamma>)"));
        db.target("10", "PQ_1000",
                  replaced(gamma, R"(<Gamma><Red Type="PQ"/><PQHLGClipping>PQ_1000</PQHLGClipping></Gamma>)"));
        // And one with an HLG gamma without its system gamma; with it, the target is kept.
        std::string const hlg = R"(<Gamma><Red Type="HLG"/><PQHLGClipping>HLG_On</PQHLGClipping>)";
        db.target("11", "HLG without system gamma", replaced(gamma, hlg + "</Gamma>"));
        // The system gamma is stored in hundredths: 120 comes back as 1.2.
        db.target("12", "HLG", replaced(gamma, hlg + "<HLGSystemGamma>120</HLGSystemGamma></Gamma>"));
    }
    pocketjson::Value const entries = tw6db::readTargets(path());
    // Stops the test on a wrong count, since the lines below index up to entries[5].
    ASSERT_EQ(entries.size(), 6u) << text(entries);
    EXPECT_EQ(text(entries[4]["target"]["targetSetting"]["gamma"]), R"({"pqClipping":1000,"type":"Standard","value":"PQ"})");
    EXPECT_EQ(text(entries[5]["target"]["targetSetting"]["gamma"]),
              R"({"hlgClipping":true,"hlgSystemGamma":1.2,"type":"Standard","value":"HLG"})");

    pocketjson::Value const& first = entries[0];
    EXPECT_EQ(first["product"].toString(), "TW3240H");
    EXPECT_EQ(first["serial"].toString(), "83240001");
    EXPECT_EQ(first["target"]["name"].toString(), "with results");
    EXPECT_EQ(first["target"]["targetSetting"]["modeType"].toString(), "Calibration");
    EXPECT_EQ(text(first["target"]["protection"]), "true");
    // Two history rows of three (the last is skipped), then the current one, each in two priorities.
    pocketjson::Value const& results = first["results"];
    // Three rows times two priorities make six: pairs at 0-1, 2-3 and 4-5, with "Uniformity" first
    // in each. That is why the dates are checked at 0, 2 and 4.
    ASSERT_EQ(results.size(), 6u);
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(results[i]["basicData"]["monitorInformation"]["evnPriority"].toString(),
                  i % 2 ? "Brightness" : "Uniformity");
    EXPECT_EQ(results[0]["basicData"]["executedDate"].toString(), "2019-01-01 00:00:00");
    EXPECT_EQ(results[2]["basicData"]["executedDate"].toString(), "2019-02-01 00:00:00");
    // The history rows were written with self-calibration "true" and error "E5"; the current row
    // has "false", so its executor must be of another type.
    EXPECT_EQ(text(results[0]["basicData"]["executor"]), R"({"errorCode":"E5","type":"Self"})");
    EXPECT_EQ(results[4]["basicData"]["executedDate"].toString(), "2020-05-06 07:08:09");
    EXPECT_NE(results[4]["basicData"]["executor"]["type"].toString(), "Self") << text(results[4]["basicData"]);
    EXPECT_FALSE(first.hasKey("emulation"));

    EXPECT_EQ(entries[1]["target"]["name"].toString(), "bare");
    EXPECT_EQ(text(entries[1]["results"]), "[]");

    // Two emulations: two entries, only the film one carries "emulation".
    pocketjson::Value const& profile = entries[2];
    pocketjson::Value const& film = entries[3];
    EXPECT_FALSE(profile.hasKey("emulation"));
    ASSERT_TRUE(film.hasKey("emulation"));
    EXPECT_EQ(text(film["emulation"]["params"]), R"({"verEvidLUTSrcFileData":"F","verEvidLUTType":"CUB"})");
    EXPECT_EQ(text(film["emulation"]["lutData"]["lut"]["red"]), "[0.0,0.5,1]");
    EXPECT_EQ(film["emulation"]["lutData"]["lut"]["green"].size(), 256u) << "a missing channel is the ramp";
    // Unlike a channel, an absent 3D table has no default and stays null.
    EXPECT_TRUE(film["emulation"]["lutData"]["lut3D"].isNull());
    // A single measurement is a correction; a current self-calibration has error "0".
    pocketjson::Value const& corrected = film["results"][0];
    EXPECT_EQ(corrected["type"].toString(), "Correction");
    // The stored 9|9|9 comes back as 1 in each channel, not as 9/255.
    EXPECT_EQ(text(corrected["measurementData"][0]["RGB"]), R"({"B":1,"G":1,"R":1})");
    EXPECT_EQ(corrected["basicData"]["executor"]["errorCode"].toString(), "0");
}

// A failing emulation row ends the reading of that target's emulations but not of the targets. In
// target 1 the failure comes first, so the valid film row after it is never used and one plain
// entry remains. In target 2 it comes last, so the film entry already read stands and nothing is
// added.
TEST_F(Tw6Import, AnEmulationErrorEndsTheList) {
    {
        OldDatabase db(path());
        db.target("1", "t");
        // Fails because it has no EmulationPolicy element.
        db.emulation("1", "no policy", "<Settings><RenderingIntent>1</RenderingIntent></Settings>");
        db.emulation("1", "film", lutData(2));
        db.target("2", "u");
        db.emulation("2", "film", lutData(2));
        db.emulation("2", "empty", "");
    }
    pocketjson::Value const entries = tw6db::readTargets(path());
    ASSERT_EQ(entries.size(), 2u) << text(entries);
    EXPECT_FALSE(entries[0].hasKey("emulation")) << "the first row failed: one entry without emulation";
    EXPECT_TRUE(entries[1].hasKey("emulation"));
}

TEST_F(Tw6Import, LutReaders) {
    std::string values;
    // 2187 values are 9 x 9 x 9 grid points with 3 channels each, from which the reader derives
    // the grid count of 9.
    for (int i = 0; i < 2187; ++i) values += std::string(i ? "|" : "") + std::to_string(i);
    tinyxml2::XMLDocument doc;
    std::string const text = "<S><Lut>" + values + "</Lut><Bad>1|x</Bad></S>";
    doc.Parse(text.c_str());
    pocketjson::Value const lut = tw6db::readLut3D("Lut", doc.FirstChildElement());
    EXPECT_EQ(lut["lut3DGridCount"].toInt(), 9);
    std::string const b64 = lut["lut3D"].toString();
    // Two bytes per value make 4374 bytes, and base64 turns each 3 bytes into 4 characters: 4374 /
    // 3 x 4 = 5832. As 4374 divides by 3, there is no "=" padding at the end.
    EXPECT_EQ(b64.size(), 5832u);
    EXPECT_NE(b64.back(), '=');
    EXPECT_TRUE(tw6db::readLut3D("Missing", doc.FirstChildElement()).isNull());
    // One value that is no number discards the whole channel, the valid 1 included, and gives the
    // default ramp of 256 entries.
    EXPECT_EQ(tw6db::readLutChannel("Bad", doc.FirstChildElement()).size(), 256u);
}

// One Table serves all the statements, so each call must replace what the call before left in it.
TEST(SqliteStatement, RunsAndReports) {
    sqlite3* connection = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &connection), SQLITE_OK);
    tw7::sqlite::Database database(connection);
    tw7::sqlite::Table table;
    tw7::sqlite::exec(connection, table, "CREATE TABLE t (a TEXT, b TEXT)");
    // A statement that returns no rows leaves the column names empty too, as the SELECT without a
    // match shows again below.
    EXPECT_TRUE(table.columns.empty());
    tw7::sqlite::exec(connection, table, "INSERT INTO t VALUES ('x', NULL)");
    tw7::sqlite::exec(connection, table, "SELECT * FROM t");
    EXPECT_EQ(table.columns, (std::vector<std::string>{"a", "b"}));
    // NULL is read as an empty string, so a Table cannot tell the two apart.
    EXPECT_EQ(table.rows, (std::vector<std::vector<std::string>>{{"x", ""}}));
    tw7::sqlite::exec(connection, table, "SELECT * FROM t WHERE a = 'none'");
    EXPECT_TRUE(table.columns.empty());
    EXPECT_TRUE(table.rows.empty());

    // A formatted statement longer than the first buffers.
    std::string const padding(5000, 'p');
    tw7::sqlite::execFormat(database, table, "SELECT '%s' AS long", padding.c_str());
    ASSERT_EQ(table.rows.size(), 1u);
    EXPECT_EQ(table.rows[0][0], padding);

    // Bound parameters are values, never SQL.
    tw7::sqlite::execBound(connection, table, "SELECT * FROM t WHERE a = ?1", {"x' OR '1'='1"});
    EXPECT_TRUE(table.rows.empty());

    try {
        tw7::sqlite::exec(connection, table, "SELEKT");
        // Reached only if the call above did not throw.
        ADD_FAILURE();
    } catch (std::logic_error const& e) {
        EXPECT_NE(std::string(e.what()).find("syntax error"), std::string::npos) << e.what();
    }
    database.closeDatabase();
    try {
        // Asks the object for its connection, because the local pointer is stale once the database
        // is closed. The call must throw this message instead of reaching SQLite.
        tw7::sqlite::exec(database.connection(), table, "SELECT 1");
        ADD_FAILURE();
    } catch (std::logic_error const& e) {
        EXPECT_STREQ(e.what(), "data base is not opened");
    }
}

}  // namespace
