// The agent's largest messages, per iteration, with the full monitor
// information document of the tests (ten colour modes, about 110 kB):
//   BM_BuildDetailedReport: a DetailMonitorInfo ClientReport request whose
//     monitor carries the document as its stored data, made into the POST
//     body (PC information, the document read and written again, the Param
//     encoding).
//   BM_ParseCommandSetB: the percent-decoded answer of a CommandSetB report
//     whose PostProcess record carries the document's monitor configuration,
//     read into a ClientReport answer with its sorted commands.
// Our limit: each stays under 50 ms per iteration on the build machine; an
// iteration that is slower on average marks the benchmark as failed.
#include <benchmark/benchmark.h>

#include <Poco/Logger.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "../share/bench_file.h"
#include "monitorinfo/monitor_info.h"
#include "netagent/api/envelope.h"
#include "netagent/api/messages.h"

namespace {

constexpr double kLimitMs = 50.0;

std::string const& documentText() {
  static std::string const text = readBenchFile(TW_BENCH_DOCUMENT);
  return text;
}

// Times the loop itself and fails the run when the mean is over the limit.
template <class Body>
void timed(benchmark::State& state, Body body) {
  Poco::Logger::root().setLevel(Poco::Message::PRIO_INFORMATION);
  size_t bytes = 0;
  auto const start = std::chrono::steady_clock::now();
  for (auto _ : state) bytes = body();
  double const ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
                    double(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["msPerIteration"] = ms;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  if (ms > kLimitMs) state.SkipWithError("over the limit of 50 ms per iteration");
}

void BM_BuildDetailedReport(benchmark::State& state) {
  timed(state, [] {
    tw::netagent::api::ClientReportRequest request(tw::netagent::api::kReportDetailMonitorInfo, "B0000001",
                                                   "TW2750V");
    request.monitor.currentUsageTime.set(1200);
    request.monitor.currentColorMode.set(3);
    request.monitor.inputPorts = {1, 2, 3};
    request.monitor.monitorStore.set(documentText());
    std::string body = request.toPostBody();
    benchmark::DoNotOptimize(body);
    return body.size();
  });
}
BENCHMARK(BM_BuildDetailedReport)->Unit(benchmark::kMillisecond);

std::string commandSetAnswer() {
  tw::MonitorInfo info;
  info.fromXMLString(documentText());
  tw::XMLDocument document;
  tw::XMLElement const root = document.addChildElement("Response");
  root.setAttribute("Type", "CommandSetB");
  root.addChildElement("Command", "ClientReport");
  root.addChildElement("Result", "0");
  root.addChildElement("Updated", "2024-03-05 10:00:00");
  tw::XMLElement const commands = root.addChildElement("Value").addChildElement("RemoteCommand");
  commands.addChildElement("MonitorSerial", "B0000001");
  commands.addChildElement("MonitorProduct", "TW2750V");
  for (char const* code : {"6", "2", "5"}) {
    tw::XMLElement const record = commands.addChildElement("Record");
    record.addChildElement("Command", code);
    record.addChildElement("RemoteIDCode", std::string("R") + code);
    info.monitorConfiguration.value.toXML(record);
  }
  return tw::netagent::api::EncodeParam(document.toString(true));
}

void BM_ParseCommandSetB(benchmark::State& state) {
  std::string const wire = commandSetAnswer();
  timed(state, [&] {
    tw::netagent::api::ClientReportResponse response;
    response.parse(tw::netagent::api::PercentDecode(wire));
    if (response.remoteCommand.commands.size() != 3) std::abort();
    benchmark::DoNotOptimize(response);
    return wire.size();
  });
}
BENCHMARK(BM_ParseCommandSetB)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
