// TW6DB_Targets' reading of an old database of 300 targets, each with a
// current result, four history rows and one emulation.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "resources/tw6db_resources.h"
#include "resources/tw6db_sample.h"

namespace {

using namespace tw6db_sample;

constexpr char kLut[] =
    "<Settings><EmulationPolicy>2</EmulationPolicy><RenderingIntent>1</RenderingIntent><CMMID>7</CMMID></Settings>";

void bind(sqlite3_stmt* s, std::initializer_list<std::string> values) {
    int i = 1;
    for (auto const& v : values) sqlite3_bind_text(s, i++, v.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(s);
    sqlite3_reset(s);
}

std::string writeDatabase(int targets) {
    std::string const folder = std::filesystem::temp_directory_path() / ("tw6db_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::string const path = folder + "/data";
    std::filesystem::remove(path);
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db,
                 "CREATE TABLE calibrationTarget (id INTEGER PRIMARY KEY, monitorProduct TEXT, monitorSerial TEXT, "
                 "name TEXT, target TEXT, profilePolicy TEXT);"
                 "CREATE TABLE calibrationResult (id INTEGER PRIMARY KEY, targetID INTEGER, date TEXT, basicData "
                 "TEXT, measurementData TEXT, selfCalibration TEXT, selfCalibrationError TEXT, monitorParameter "
                 "TEXT, profileData TEXT);"
                 "CREATE TABLE calibrationHistory (targetID INTEGER, date TEXT, basicData TEXT, measurementData "
                 "TEXT, selfCalibration TEXT, selfCalibrationError TEXT);"
                 "CREATE TABLE profileEmulation (targetID INTEGER, name TEXT, lutData TEXT); BEGIN;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt *t, *r, *h, *e;
    sqlite3_prepare_v2(db, "INSERT INTO calibrationTarget VALUES (?1, 'TW3240H', '83240001', ?2, ?3, ?4)", -1, &t,
                       nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO calibrationResult (targetID, date, basicData, measurementData, selfCalibration) "
                       "VALUES (?1, '2020-05-06 07:08:09', ?2, ?3, 'false')",
                       -1, &r, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO calibrationHistory VALUES (?1, '2019-01-01', ?2, ?3, 'false', '')", -1, &h,
                       nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO profileEmulation VALUES (?1, 'film', ?2)", -1, &e, nullptr);
    for (int i = 1; i <= targets; ++i) {
        std::string const id = std::to_string(i);
        bind(t, {id, "target " + id, kTarget, kPolicy});
        bind(r, {id, kBasic, kTwoMeasurements});
        for (int k = 0; k < 4; ++k) bind(h, {id, kBasic, kTwoMeasurements});
        bind(e, {id, kLut});
    }
    for (auto* s : {t, r, h, e}) sqlite3_finalize(s);
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return path;
}

void BM_Tw6dbTargets(benchmark::State& state) {
    // Written once per process; the folder goes at exit.
    static std::string const path = writeDatabase(int(state.range(0)));
    static struct Cleanup {
        ~Cleanup() { std::filesystem::remove_all(std::filesystem::path(path).parent_path()); }
    } cleanup;
    size_t entries = 0;
    for (auto _ : state) {
        pocketjson::Value const answer = tw7::tw6db::readTargets(path);
        entries = answer.size();
        benchmark::DoNotOptimize(entries);
    }
    state.counters["entries"] = double(entries);
}
BENCHMARK(BM_Tw6dbTargets)->Arg(300)->Unit(benchmark::kMillisecond);

}  // namespace
