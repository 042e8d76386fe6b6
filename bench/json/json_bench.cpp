// Parse and serialize speed of pocketjson beside nlohmann::json and RapidJSON.
// All three read the same generated document: measurement records with patch
// lists (RGB, XYZ and Lab doubles), time stamps and monitor settings objects.
// Bytes processed are the document's compact size for every library, so the
// rates compare documents per second directly. The request set is what one
// resource call carries (settings, params, query, data: 100 bytes to 2 KB);
// its rates are calls per second, one text read or written per call. The
// thread-per-call set reads one request text on a thread that then ends, as
// the embedded HTTP server serves each connection on a thread of its own;
// with 1 or 8 such threads at once.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "pocketjson/pocketjson.h"

namespace {

// Small deterministic generator, so every run measures the same text.
struct Lcg {
  // The fixed seed makes a fresh Lcg repeat its sequence. Values depend on the order of draws, so
  // adding, removing or moving one draw changes what comes after it in the same text.
  uint64_t state = 0x9E3779B97F4A7C15ull;
  uint32_t next() {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    // Shifting by 33 keeps the upper 31 bits, so results run from 0 to 2147483647. The low bits of
    // a generator modulo a power of two repeat after short periods, which would show in the modulo
    // and parity draws below.
    return static_cast<uint32_t>(state >> 33);
  }
  // Divides by 2^31, one more than the largest next(), so the result can be 0 but stays below 1.
  double unit() { return next() / 2147483648.0; }
  // Both ends are included, and hi must not be below lo. For range(-64, 64) the divisor is 129,
  // the remainder 0 to 128, the result -64 to 64.
  int range(int lo, int hi) { return lo + static_cast<int>(next() % static_cast<uint32_t>(hi - lo + 1)); }
};

// Days stop at 28 so that the date exists in any month. The zero-padded fields make the text 24
// characters long whatever is drawn, so the buffer has room to spare.
std::string timestamp(Lcg& rng) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "2024-%02d-%02dT%02d:%02d:%02d.%03dZ", rng.range(1, 12),
                rng.range(1, 28), rng.range(0, 23), rng.range(0, 59), rng.range(0, 59),
                rng.range(0, 999));
  return buf;
}

// Builds the tree with pocketjson's own Value; the other libraries see just its serialized text.
// The references taken below (list, monitor, gains, list2) are last used before their parent gets
// another key, so nothing here relies on a reference surviving an insertion. Keep that order when
// adding fields.
pocketjson::Value makeDocument(int records, int patches) {
  using pocketjson::Value;
  Lcg rng;
  Value doc;
  doc["format"] = "measurementLog";
  doc["version"] = 7;
  Value& list = doc["records"];
  char const* modes[] = {"sRGB", "AdobeRGB", "DCI-P3", "BT.709", "Custom"};
  for (int r = 0; r < records; ++r) {
    Value rec;
    char id[40];
    // Five groups of 8, 4, 4, 4 and 12 hex digits with four dashes make 36 characters, 37 with the
    // terminator. The masks with 0xFFFF matter: %04x is a minimum width, and a larger number would
    // lengthen the id.
    std::snprintf(id, sizeof id, "%08x-%04x-%04x-%04x-%08x%04x", rng.next(), rng.next() & 0xFFFF,
                  rng.next() & 0xFFFF, rng.next() & 0xFFFF, rng.next(), rng.next() & 0xFFFF);
    rec["id"] = id;
    rec["startedAt"] = timestamp(rng);
    rec["finishedAt"] = timestamp(rng);
    rec["sensor"]["type"] = "i1Display3";
    rec["sensor"]["serial"] = std::to_string(rng.next());
    rec["sensor"]["integrationTime"] = rng.unit() * 2.0;
    Value& monitor = rec["monitor"];
    monitor["product"] = "CX2740";
    // The remainder keeps the serial to at most eight digits; small numbers give shorter text, as
    // no zeros are padded.
    monitor["serial"] = std::to_string(rng.next() % 100000000);
    monitor["brightness"] = rng.range(80, 350);
    monitor["contrast"] = rng.range(0, 100);
    monitor["gamma"] = 1.8 + rng.unit() * 0.8;
    // The bounds 0 and 4 are the first and last index of modes, so they have to follow if a name
    // is added or removed.
    monitor["colorMode"] = modes[rng.range(0, 4)];
    monitor["uniformity"] = (rng.next() & 1) != 0;
    monitor["ecoMode"] = (rng.next() & 1) != 0;
    Value& gains = monitor["gain"];
    gains["red"] = rng.range(0, 1023);
    gains["green"] = rng.range(0, 1023);
    gains["blue"] = rng.range(0, 1023);
    Value& list2 = rec["patches"];
    for (int p = 0; p < patches; ++p) {
      Value patch;
      patch["index"] = p;
      char name[16];
      // Sixteen bytes hold the P, any 32-bit int with its sign, and the terminator.
      std::snprintf(name, sizeof name, "P%d", p);
      patch["name"] = name;
      Value rgb;
      for (int k = 0; k < 3; ++k) rgb.push_back(rng.range(0, 255));
      patch["rgb"] = rgb;
      Value xyz, lab;
      for (int k = 0; k < 3; ++k) xyz.push_back(rng.unit() * 100.0);
      lab.push_back(rng.unit() * 100.0);
      // The second and third Lab numbers run from -128 up to but not including 128, so the parsers
      // also meet negative doubles; the first stays within 0 to 100.
      lab.push_back(rng.unit() * 256.0 - 128.0);
      lab.push_back(rng.unit() * 256.0 - 128.0);
      patch["XYZ"] = xyz;
      patch["Lab"] = lab;
      patch["deltaE"] = rng.unit() * 3.0;
      // False when the remainder is 0, about one patch in sixteen, so both literals occur in the
      // text.
      patch["valid"] = (rng.next() % 16) != 0;
      patch["measuredAt"] = timestamp(rng);
      list2.push_back(std::move(patch));
    }
    list.push_back(std::move(rec));
  }
  return doc;
}

std::string const& documentText() {
  // 160 records of 96 patches give 15360 patches. The static is built once, on the first call, and
  // the benchmarks make that call before their timed loop starts, so building the text is not
  // measured.
  static std::string const text = makeDocument(160, 96).serialize(0);
  return text;
}

// Texts of the size one resource call carries, smallest first.
std::vector<std::string> const& requestTexts() {
  // The position in this vector is the benchmark argument, so the order of the push_back calls
  // decides which size an argument means. The lambda runs once, and later calls return the same
  // strings.
  static std::vector<std::string> const texts = [] {
    using pocketjson::Value;
    Lcg rng;
    std::vector<std::string> out;
    Value settings;  // ~100 bytes
    settings["language"] = "en-US";
    settings["logLevel"] = 2;
    settings["dataDir"] = "/home/user/.local/share/tw7";
    settings["timeScale"] = 1.0;
    settings["theme"] = "dark";
    out.push_back(settings.serialize(0));

    Value params;  // ~400 bytes
    params["monitorId"] = "CX2740-24D91357";
    params["channel"] = 1;
    params["target"]["whitePoint"] = 6500;
    params["target"]["gamma"] = 2.2;
    params["target"]["brightness"] = 120.0;
    params["target"]["blackLevel"] = 0.35;
    params["target"]["gamut"] = "sRGB";
    params["options"]["adjustUniformity"] = true;
    params["options"]["saveToMonitor"] = false;
    params["options"]["sensorSerial"] = std::to_string(rng.next());
    // The first push_back works on a key that does not exist yet: operator[] creates it, and the
    // value becomes an array.
    for (int k = 0; k < 3; ++k) params["gains"].push_back(rng.range(0, 1023));
    for (int k = 0; k < 3; ++k) params["offsets"].push_back(rng.range(-64, 64));
    params["requestedAt"] = timestamp(rng);
    params["session"] = "3f2a9c4e-7b1d-4e55-9a0c-12ab34cd56ef";
    out.push_back(params.serialize(0));

    // ~750 bytes and ~2 KB: measured patches as a data text carries them.
    for (int patches : {6, 17}) {
      Value data;
      data["monitorId"] = "CX2740-24D91357";
      data["sensor"]["type"] = "i1Display3";
      data["sensor"]["integrationTime"] = rng.unit() * 2.0;
      Value& list = data["patches"];
      for (int p = 0; p < patches; ++p) {
        Value patch;
        patch["index"] = p;
        for (int k = 0; k < 3; ++k) patch["rgb"].push_back(rng.range(0, 255));
        for (int k = 0; k < 3; ++k) patch["XYZ"].push_back(rng.unit() * 100.0);
        patch["valid"] = (rng.next() % 16) != 0;
        list.push_back(std::move(patch));
      }
      out.push_back(data.serialize(0));
    }
    return out;
  }();
  return texts;
}

// Call this after the timed loop, when iterations() holds the final count. Ten iterations over a
// text of 5,000,000 bytes would report 50,000,000 bytes.
void reportBytes(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(documentText().size()));
  state.counters["docMB"] = static_cast<double>(documentText().size()) / 1e6;
}

// Counts one item per iteration, so items per second reads as calls per second, while the bytes
// use the size of the one text passed in. It also belongs after the loop.
void reportCalls(benchmark::State& state, std::string const& text) {
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
  state.counters["textBytes"] = static_cast<double>(text.size());
}

// There is no range check: argument 0 must be a valid index into requestTexts(), which 0 to 3 are.
std::string const& requestText(benchmark::State const& state) {
  return requestTexts()[static_cast<std::size_t>(state.range(0))];
}

// One loop per library and direction, run on the document or one request text.
void parsePocketjson(benchmark::State& state, std::string const& text) {
  for (auto _ : state) {
    // Value and error string are new in each iteration, so parsing starts from an empty value and
    // the timing includes freeing the tree. The other two parse loops do the same with their own
    // types, which keeps the comparison even.
    pocketjson::Value v;
    std::string error;
    bool ok = pocketjson::parse(v, text, 0, &error);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(v);
  }
}

void parseNlohmann(benchmark::State& state, std::string const& text) {
  for (auto _ : state) {
    // Invalid text would throw here, while the pocketjson and RapidJSON loops get a status back.
    nlohmann::json j = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(j);
  }
}

template <unsigned Flags>
void parseRapidJSON(benchmark::State& state, std::string const& text) {
  for (auto _ : state) {
    rapidjson::Document d;
    // Flags is a template argument because RapidJSON chooses its parsing code at compile time. The
    // default flags use a faster number conversion that may miss the nearest double in the last
    // bits; kParseFullPrecisionFlag rounds correctly at some cost, hence two registrations for the
    // document.
    d.Parse<Flags>(text.c_str(), text.size());
    benchmark::DoNotOptimize(d.HasParseError());
  }
}

void serializePocketjson(benchmark::State& state, std::string const& text,
                         pocketjson::SerializeOption option) {
  // Parsed once before the loop, so that writing alone is timed.
  pocketjson::Value v = pocketjson::parse(text, 0);
  for (auto _ : state) {
    // The output string is created and freed in each iteration, so its allocation is part of the
    // rate.
    std::string out = v.serialize(option);
    benchmark::DoNotOptimize(out.data());
  }
}

void serializeNlohmann(benchmark::State& state, std::string const& text) {
  nlohmann::json j = nlohmann::json::parse(text);
  for (auto _ : state) {
    std::string out = j.dump();
    benchmark::DoNotOptimize(out.data());
  }
}

void serializeRapidJSON(benchmark::State& state, std::string const& text) {
  rapidjson::Document d;
  // Full precision gives the writer the same doubles the other libraries hold. A value off in its
  // last bit could need more digits and make the output longer.
  d.Parse<rapidjson::kParseFullPrecisionFlag>(text.c_str(), text.size());
  for (auto _ : state) {
    // A new buffer per iteration pays for its growth as the strings of the other two loops do; one
    // kept across iterations would hold on to its capacity.
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    d.Accept(writer);
    benchmark::DoNotOptimize(buffer.GetString());
  }
}

void BM_Parse_pocketjson(benchmark::State& state) {
  parsePocketjson(state, documentText());
  reportBytes(state);
}

void BM_Parse_nlohmann(benchmark::State& state) {
  parseNlohmann(state, documentText());
  reportBytes(state);
}

template <unsigned Flags>
void BM_Parse_RapidJSON(benchmark::State& state) {
  parseRapidJSON<Flags>(state, documentText());
  reportBytes(state);
}

void BM_Serialize_pocketjson(benchmark::State& state) {
  serializePocketjson(state, documentText(), 0);
  reportBytes(state);
}

void BM_Serialize_pocketjson_pretty(benchmark::State& state) {
  // Prints more text than the compact run, yet reportBytes() counts the compact size, so the two
  // rates differ just as their times per document do.
  serializePocketjson(state, documentText(), 0x80);
  reportBytes(state);
}

void BM_Serialize_nlohmann(benchmark::State& state) {
  serializeNlohmann(state, documentText());
  reportBytes(state);
}

void BM_Serialize_RapidJSON(benchmark::State& state) {
  serializeRapidJSON(state, documentText());
  reportBytes(state);
}

void BM_RequestParse_pocketjson(benchmark::State& state) {
  // The first requestText() call builds the texts while the argument is evaluated, ahead of the
  // timed loop.
  parsePocketjson(state, requestText(state));
  reportCalls(state, requestText(state));
}

void BM_RequestParse_nlohmann(benchmark::State& state) {
  parseNlohmann(state, requestText(state));
  reportCalls(state, requestText(state));
}

void BM_RequestParse_RapidJSON(benchmark::State& state) {
  parseRapidJSON<rapidjson::kParseDefaultFlags>(state, requestText(state));
  reportCalls(state, requestText(state));
}

void BM_RequestSerialize_pocketjson(benchmark::State& state) {
  serializePocketjson(state, requestText(state), 0);
  reportCalls(state, requestText(state));
}

void BM_RequestSerialize_nlohmann(benchmark::State& state) {
  serializeNlohmann(state, requestText(state));
  reportCalls(state, requestText(state));
}

void BM_RequestSerialize_RapidJSON(benchmark::State& state) {
  serializeRapidJSON(state, requestText(state));
  reportCalls(state, requestText(state));
}

// Argument 0: the request text; argument 1: threads started at once.
void BM_RequestParseOnEndingThreads_pocketjson(benchmark::State& state) {
  std::string const& text = requestText(state);
  int const width = static_cast<int>(state.range(1));
  for (auto _ : state) {
    std::vector<std::thread> threads;
    for (int i = 0; i < width; ++i)
      threads.emplace_back([&text] {
        // The value is created, filled and destroyed on the thread itself, so memory that the
        // parser or allocator keeps per thread starts cold and is given up when the thread ends.
        pocketjson::Value v;
        bool ok = pocketjson::parse(v, text, 0, nullptr);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(v);
      });
    // Joining inside the loop makes one iteration cover starting, parsing and ending of the whole
    // group. It also keeps the captured reference to text valid for as long as a thread uses it.
    for (auto& t : threads) t.join();
  }
  // One item per thread: 1000 iterations with a width of 8 count as 8000 parsed texts.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * width);
}

}  // namespace

BENCHMARK(BM_Parse_pocketjson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Parse_nlohmann)->Unit(benchmark::kMillisecond);
// Name() replaces the template expression that would otherwise appear in the report and tells the
// two RapidJSON variants apart.
BENCHMARK(BM_Parse_RapidJSON<rapidjson::kParseDefaultFlags>)
    ->Name("BM_Parse_RapidJSON")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Parse_RapidJSON<rapidjson::kParseFullPrecisionFlag>)
    ->Name("BM_Parse_RapidJSON_fullPrecision")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Serialize_pocketjson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Serialize_pocketjson_pretty)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Serialize_nlohmann)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Serialize_RapidJSON)->Unit(benchmark::kMillisecond);

// Argument: index into requestTexts() (about 100 B, 400 B, 750 B, 2 KB).
BENCHMARK(BM_RequestParse_pocketjson)->DenseRange(0, 3);
BENCHMARK(BM_RequestParse_nlohmann)->DenseRange(0, 3);
BENCHMARK(BM_RequestParse_RapidJSON)->DenseRange(0, 3);
BENCHMARK(BM_RequestSerialize_pocketjson)->DenseRange(0, 3);
BENCHMARK(BM_RequestSerialize_nlohmann)->DenseRange(0, 3);
BENCHMARK(BM_RequestSerialize_RapidJSON)->DenseRange(0, 3);
// The product gives four runs: the texts of about 400 bytes and 2 KB, each with 1 and 8 threads.
// Real time is needed because the parsing happens on other threads, whose CPU time the benchmark's
// main thread does not show.
BENCHMARK(BM_RequestParseOnEndingThreads_pocketjson)->ArgsProduct({{1, 3}, {1, 8}})->UseRealTime();

BENCHMARK_MAIN();
