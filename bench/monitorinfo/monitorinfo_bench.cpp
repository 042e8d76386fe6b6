// The full monitor information document of the tests (ten colour modes,
// three calibration results with 256- and 1024-entry LUTs, about 110 kB),
// per iteration:
//   BM_MonitorInfoRead: tw::MonitorInfo::fromXMLString into a fresh object
//     (tinyxml2's parse plus every object's reading and number conversion).
//   BM_MonitorInfoWrite: toXMLString of the object read once (building the
//     tree and printing it).
//   BM_MonitorInfoReadWrite: both, as the agent handles a server document.
//   BM_RawParse, BM_RawPrint, BM_RawParsePrint: tinyxml2 alone parsing the
//     same text and printing the parsed tree, the floor under the above.
#include <benchmark/benchmark.h>
#include <tinyxml2.h>

#include <string>

#include "../share/bench_file.h"
#include "monitorinfo/monitor_info.h"

namespace {

std::string const& documentText() {
    static std::string const text = readBenchFile(TW_BENCH_DOCUMENT);
    return text;
}

void BM_MonitorInfoRead(benchmark::State& state) {
    std::string const& text = documentText();
    for (auto _ : state) {
        tw::MonitorInfo info;
        if (!info.fromXMLString(text)) state.SkipWithError("not read");
        benchmark::DoNotOptimize(info);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_MonitorInfoRead);

void BM_MonitorInfoWrite(benchmark::State& state) {
    tw::MonitorInfo info;
    if (!info.fromXMLString(documentText())) state.SkipWithError("not read");
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string out = info.toXMLString(false);
        bytes = out.size();
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_MonitorInfoWrite);

void BM_MonitorInfoReadWrite(benchmark::State& state) {
    std::string const& text = documentText();
    for (auto _ : state) {
        tw::MonitorInfo info;
        info.fromXMLString(text);
        std::string out = info.toXMLString(false);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_MonitorInfoReadWrite);

void BM_RawParse(benchmark::State& state) {
    std::string const& text = documentText();
    for (auto _ : state) {
        tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
        if (doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) state.SkipWithError("not parsed");
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_RawParse);

void BM_RawPrint(benchmark::State& state) {
    std::string const& text = documentText();
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    doc.Parse(text.data(), text.size());
    for (auto _ : state) {
        tinyxml2::XMLPrinter printer(nullptr, false);
        doc.Print(&printer);
        std::string out(printer.CStr(), static_cast<std::size_t>(printer.CStrSize() - 1));
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_RawPrint);

void BM_RawParsePrint(benchmark::State& state) {
    std::string const& text = documentText();
    for (auto _ : state) {
        tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
        doc.Parse(text.data(), text.size());
        tinyxml2::XMLPrinter printer(nullptr, false);
        doc.Print(&printer);
        std::string out(printer.CStr(), static_cast<std::size_t>(printer.CStrSize() - 1));
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_RawParsePrint);

}  // namespace

BENCHMARK_MAIN();
