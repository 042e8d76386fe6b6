// A seeded, bounded mutation run over recorded answers and agent files: the
// answer readers, the percent decoder and the file readers must neither
// crash nor leak on any of them (the sanitizers watch).
#include <gtest/gtest.h>

#include <random>

#include "netagent/agent_records.h"
#include "netagent/api/commands.h"
#include "netagent/api/envelope.h"
#include "netagent/api/messages.h"
#include "netagent/testing/log_catcher.h"
#include "twtest/twtest.h"

namespace tw::netagent::api {
namespace {

// Seeds for the answer readers: a full report answer with three records, two short answers and one
// still percent-encoded. The Result of RegisterPC, 2147483653, lies above the largest signed
// 32-bit value, 2147483647, so the number parsing meets the upper half of the unsigned range.
std::vector<std::string> const kAnswers = {
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Response Version=\"1\" Type=\"CommandSetB\">\n"
    "<Command>ClientReport</Command><Result>0</Result><Updated>2024-03-05 10:00:00</Updated>"
    "<Message>note</Message><Value><PCInfo><PollingInterval>300</PollingInterval></PCInfo>"
    "<RemoteCommand><MonitorSerial>S-1</MonitorSerial><MonitorProduct>TW2750V</MonitorProduct>"
    "<Record><Command>6</Command><RemoteIDCode>a</RemoteIDCode><ReflectTiming>1</ReflectTiming>"
    "<ForceExecutionDate>2024-02-20 10:00:00</ForceExecutionDate>"
    "<MonitorConfiguration Version=\"2\" MinorVersion=\"0\"><ColorModeSettings Version=\"2\" MinorVersion=\"0\">"
    "<ColorModeSetting><Type>Calibration</Type><Index>2</Index></ColorModeSetting></ColorModeSettings>"
    "<SelfCalibrationSchedule Version=\"1\" MinorVersion=\"0\"><Type Type=\"2\"><IntervalWeek>1</IntervalWeek>"
    "<Timing>Off</Timing></Type></SelfCalibrationSchedule></MonitorConfiguration></Record>"
    "<Record><Command>2</Command><AssetInfo Version=\"1\" MinorVersion=\"0\"><Asset1>D</Asset1></AssetInfo></Record>"
    "<Record><Command>4</Command></Record></RemoteCommand></Value></Response>\n",
    "<Response Version=\"1\"><Command>RegisterPC</Command><Result>2147483653</Result>"
    "<Updated>2024-03-05 10:00:00</Updated><Value><PCCode>PC-1</PCCode></Value></Response>",
    "<Response><Command>CheckConnectability</Command><Result>0</Result><Updated>2024-03-05 10:00:00</Updated>"
    "<Value><Connectability>1</Connectability></Value></Response>",
    "%3CResponse%3E%3CCommand%3EClientReport%3C/Command%3E%2B+%25",
};

// One seed for each file reader. The test below loads every mutated file with all three, so each
// reader also meets root elements that belong to another.
std::vector<std::string> const kFiles = {
    "<?xml version=\"1.0\"?><Connection Version=\"1\"><URL>https://s.test/a</URL><ConnectionCode>C</ConnectionCode>"
    "<GroupName>G</GroupName><GroupID>4</GroupID></Connection>",
    "<Config Version=\"1\"><PCCode>P</PCCode><ConnectionCode>C</ConnectionCode></Config>",
    "<Proxy Version=\"1\"><Host>h</Host><Port>8080</Port><Username>u</Username>"
    "<EncryptedPassword>q83nDtSUnPv52qAsWPzQh85uMuFKbGe05vLoUFgRs97aGuMKaM==</EncryptedPassword></Proxy>",
};

// Pieces that strain a parser: open markup, cut escapes, an entity declaration and its use, a byte
// that UTF-8 never contains, a number beyond 32 bits. The NUL is built with a count because a
// plain literal of it would convert to an empty string.
std::string const kPieces[] = {"<", ">", "</", "/>", "&amp;", "%", "%2", "\"", "<Record>", "<Command>", "\xff",
                               std::string(1, '\0'), "<!DOCTYPE x [<!ENTITY a \"aaaa\">]>", "&a;", "999999999999"};

// Applies one to six edits to its own copy, so the seeds stay intact. Every choice comes from the
// caller's generator: a fixed seed repeats the same texts, and with them a failing round.
std::string mutate(std::string text, std::mt19937& random) {
  int const steps = 1 + int(random() % 6);
  for (int i = 0; i < steps; ++i) {
    // The position may equal the size: for "abc" it lies in 0 to 3. insert, erase and resize
    // accept 3 as the end; the two edits that write a character check for it first.
    size_t const at = text.empty() ? 0 : random() % (text.size() + 1);
    switch (random() % 6) {
      case 0:
        if (!text.empty() && at < text.size()) text[at] = char(random());
        break;
      case 1: text.insert(at, kPieces[random() % std::size(kPieces)]); break;
      case 2: text.erase(at, random() % 16); break;
      case 3: text.resize(at); break;
      // The check for empty text avoids a remainder by zero. substr returns a separate string, so
      // inserting it into its own source is well defined.
      case 4: {
        size_t const from = text.empty() ? 0 : random() % text.size();
        text.insert(at, text.substr(from, random() % 64));
        break;
      }
      default:
        if (at < text.size()) text[at] ^= char(1u << (random() % 8));
    }
  }
  return text;
}

TEST(AnswerFuzz, ReadersSurviveMutatedAnswers) {
  testing::LogCatcher quiet;
  std::mt19937 random(20240305);
  for (int round = 0; round < 20000; ++round) {
    std::string const text = mutate(kAnswers[size_t(round) % kAnswers.size()], random);
    ClientReportResponse report;
    // The outcome is not checked, since refusing a damaged text is as good as reading it. Whatever
    // entries are left afterwards go through MakeCommand.
    report.parse(text);
    for (auto const& command : report.remoteCommand.commands) {
      // What the command set builds from an entry must hold up too.
      auto made = MakeCommand(false, &report, command.get());
      EXPECT_NE(made, nullptr);
    }
    RegisterPCResponse registered;
    registered.parse(text);
    CheckConnectabilityResponse check;
    check.parse(text);
    ReadCommandName(text);
    // A broken escape may be refused with this exception; one of another kind leaves the test body
    // and fails it.
    try {
      PercentDecode(text);
    } catch (Poco::SyntaxException const&) {
    }
    MaskConnectionCodes(text);
    ReplaceElement(text, "AssetInfo", "<AssetInfo/>");
  }
}

TEST(AnswerFuzz, FileReadersSurviveMutatedFiles) {
  testing::LogCatcher quiet;
  twtest::TempDir dir;
  std::string const path = dir / "file.xml";
  std::mt19937 random(7);
  for (int round = 0; round < 2000; ++round) {
    twtest::write_file(path, mutate(kFiles[size_t(round) % kFiles.size()], random));
    ConnectionConfig connection;
    connection.load(path);
    ProxyConfig proxy;
    proxy.load(path);
    PCConfig::instance().load(path);  // may delete the file; the next round writes it again
    std::string out;
    // Mutated apart from the file, so the decryption meets damaged input in every round, whatever
    // became of the Proxy element.
    DecryptProxyPassword(mutate("q83nDtSUnPv52qAsWPzQh85uMuFKbGe05vLoUFgRs97aGuMKaM==", random), out);
  }
  // The instance is shared by the whole process and would carry the last round's values into later
  // tests.
  PCConfig::instance().reset();
}

}  // namespace
}  // namespace tw::netagent::api
