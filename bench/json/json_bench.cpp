// Parse and serialize speed of pocketjson beside nlohmann::json and RapidJSON.
// All three read the same generated document: measurement records with patch
// lists (RGB, XYZ and Lab doubles), time stamps and monitor settings objects.
// Bytes processed are the document's compact size for every library, so the
// rates compare documents per second directly.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "pocketjson/pocketjson.h"

namespace {

// Small deterministic generator, so every run measures the same text.
struct Lcg {
  uint64_t state = 0x9E3779B97F4A7C15ull;
  uint32_t next() {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<uint32_t>(state >> 33);
  }
  double unit() { return next() / 2147483648.0; }
  int range(int lo, int hi) { return lo + static_cast<int>(next() % static_cast<uint32_t>(hi - lo + 1)); }
};

std::string timestamp(Lcg& rng) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "2024-%02d-%02dT%02d:%02d:%02d.%03dZ", rng.range(1, 12),
                rng.range(1, 28), rng.range(0, 23), rng.range(0, 59), rng.range(0, 59),
                rng.range(0, 999));
  return buf;
}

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
    monitor["serial"] = std::to_string(rng.next() % 100000000);
    monitor["brightness"] = rng.range(80, 350);
    monitor["contrast"] = rng.range(0, 100);
    monitor["gamma"] = 1.8 + rng.unit() * 0.8;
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
      std::snprintf(name, sizeof name, "P%d", p);
      patch["name"] = name;
      Value rgb;
      for (int k = 0; k < 3; ++k) rgb.push_back(rng.range(0, 255));
      patch["rgb"] = rgb;
      Value xyz, lab;
      for (int k = 0; k < 3; ++k) xyz.push_back(rng.unit() * 100.0);
      lab.push_back(rng.unit() * 100.0);
      lab.push_back(rng.unit() * 256.0 - 128.0);
      lab.push_back(rng.unit() * 256.0 - 128.0);
      patch["XYZ"] = xyz;
      patch["Lab"] = lab;
      patch["deltaE"] = rng.unit() * 3.0;
      patch["valid"] = (rng.next() % 16) != 0;
      patch["measuredAt"] = timestamp(rng);
      list2.push_back(std::move(patch));
    }
    list.push_back(std::move(rec));
  }
  return doc;
}

std::string const& documentText() {
  static std::string const text = makeDocument(160, 96).serialize(0);
  return text;
}

void reportBytes(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(documentText().size()));
  state.counters["docMB"] = static_cast<double>(documentText().size()) / 1e6;
}

void BM_Parse_pocketjson(benchmark::State& state) {
  std::string const& text = documentText();
  for (auto _ : state) {
    pocketjson::Value v;
    std::string error;
    bool ok = pocketjson::parse(v, text, 0, &error);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(v);
  }
  reportBytes(state);
}

void BM_Parse_nlohmann(benchmark::State& state) {
  std::string const& text = documentText();
  for (auto _ : state) {
    nlohmann::json j = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(j);
  }
  reportBytes(state);
}

template <unsigned Flags>
void BM_Parse_RapidJSON(benchmark::State& state) {
  std::string const& text = documentText();
  for (auto _ : state) {
    rapidjson::Document d;
    d.Parse<Flags>(text.c_str(), text.size());
    benchmark::DoNotOptimize(d.HasParseError());
  }
  reportBytes(state);
}

void BM_Serialize_pocketjson(benchmark::State& state) {
  pocketjson::Value v = pocketjson::parse(documentText(), 0);
  for (auto _ : state) {
    std::string out = v.serialize(0);
    benchmark::DoNotOptimize(out.data());
  }
  reportBytes(state);
}

void BM_Serialize_pocketjson_pretty(benchmark::State& state) {
  pocketjson::Value v = pocketjson::parse(documentText(), 0);
  for (auto _ : state) {
    std::string out = v.serialize(0x80);
    benchmark::DoNotOptimize(out.data());
  }
  reportBytes(state);
}

void BM_Serialize_nlohmann(benchmark::State& state) {
  nlohmann::json j = nlohmann::json::parse(documentText());
  for (auto _ : state) {
    std::string out = j.dump();
    benchmark::DoNotOptimize(out.data());
  }
  reportBytes(state);
}

void BM_Serialize_RapidJSON(benchmark::State& state) {
  rapidjson::Document d;
  d.Parse<rapidjson::kParseFullPrecisionFlag>(documentText().c_str(), documentText().size());
  for (auto _ : state) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    d.Accept(writer);
    benchmark::DoNotOptimize(buffer.GetString());
  }
  reportBytes(state);
}

}  // namespace

BENCHMARK(BM_Parse_pocketjson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Parse_nlohmann)->Unit(benchmark::kMillisecond);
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

BENCHMARK_MAIN();
