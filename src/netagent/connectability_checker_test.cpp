// Each connection status from the server's behaviour; abort and reuse.
#include "netagent/connectability_checker.h"

#include <gtest/gtest.h>

#include <Poco/Net/DNS.h>
#include <Poco/Net/NetException.h>

#include <thread>

#include "netagent/detail_config.h"
#include "netagent/testing/fake_server.h"
#include "netagent/testing/log_catcher.h"
#include "netagent/testing/loopback_proxy.h"
#include "twtest/twtest.h"

namespace tw::netagent {
namespace {

using testing::Answer;
using testing::FakeServer;

// The configuration is one process-wide instance, so it is reset before and after each test. The
// receive timeout of 2 seconds keeps the timeout case short and sets the limit that the delays
// below are chosen against.
class Checker : public ::testing::Test {
 protected:
  void SetUp() override {
    DetailConfig::instance().reset();
    DetailConfig::instance().ReceiveTimeout.set(2);
  }
  void TearDown() override { DetailConfig::instance().reset(); }
  // Builds a new checker for each answer, because a second check() on the same checker gives
  // InvalidResponse. Old scripts are cleared first so that just the given answer applies.
  ConnectionStatus checkWith(Answer answer) {
    server.clearScripts();
    server.script("CheckConnectability", "", -1, std::move(answer));
    ConnectabilityChecker checker(server.url().c_str(), "", 0, "", "", "CODE-1");
    return checker.check();
  }
  testing::LogCatcher log;
  FakeServer server;
};

Answer connectability(std::string const& value) {
  return Answer::document("CheckConnectability", "<Connectability>" + value + "</Connectability>");
}

TEST_F(Checker, StatusFromTheServersAnswer) {
  Answer slow = connectability("1");
  // 3000 ms is beyond the fixture's receive timeout of 2 seconds, which makes this answer end as
  // Timeout.
  slow.delayMs = 3000;
  Answer dropped = connectability("1");
  dropped.drop = true;
  Answer packed = connectability("1");
  packed.gzip = true;
  struct Case {
    char const* name;
    Answer answer;
    ConnectionStatus status;
  };
  // The cases walk through the branches of check(). The 404 stops at the status, and the documents
  // without Updated or Command fail in parse(). Plain text and an empty body both pass parse() and
  // are told apart by the later tests.
  std::vector<Case> const cases = {
      {"accepted", connectability("1"), ConnectionStatus::Connectable},
      {"accepted, packed", packed, ConnectionStatus::Connectable},
      {"refused", connectability("0"), ConnectionStatus::NotConnectable},
      {"blank before 1", connectability(" 1"), ConnectionStatus::NotConnectable},
      {"no Connectability", Answer::document("CheckConnectability", ""), ConnectionStatus::NotConnectable},
      {"404", Answer::text("not here", 404), ConnectionStatus::InvalidResponse},
      {"no Updated", Answer::incompleteHeader("CheckConnectability"), ConnectionStatus::InvalidResponse},
      {"XML without Command", Answer::text("<html><body>hello</body></html>"), ConnectionStatus::InvalidResponse},
      {"plain text", Answer::text("It works!"), ConnectionStatus::NotImplemented},
      {"other command", Answer::document("RegisterPC", "<PCCode>x</PCCode>"), ConnectionStatus::NotImplemented},
      {"empty", Answer::text(""), ConnectionStatus::EmptyResponse},
      {"too slow", slow, ConnectionStatus::Timeout},
      {"dropped", dropped, ConnectionStatus::NetworkError},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.name);
    // Clearing here makes the counts of exactly one start and one end line hold per case, failures
    // included.
    log.clear();
    EXPECT_EQ(checkWith(c.answer), c.status);
    EXPECT_EQ(log.count("<ConnectabilityChecker> Start checking."), 1u);
    EXPECT_EQ(log.count("<ConnectabilityChecker> End checking."), 1u);
    EXPECT_TRUE(log.has("[Thread_ID: ", Poco::Message::PRIO_INFORMATION));
  }
  // The log now holds just the lines of the last case, whose dropped connection throws before the
  // command is looked at.
  EXPECT_EQ(log.count("Not found CheckConnectability function in server."), 0u);
  // A well-formed answer to another command is what triggers the error line.
  checkWith(Answer::document("RegisterPC", ""));
  EXPECT_TRUE(log.has("<ConnectabilityChecker> Not found CheckConnectability function in server.",
                      Poco::Message::PRIO_ERROR));
  // The last recorded request belongs to the check just made, so it must carry the code given by
  // checkWith().
  auto const sent = server.requests().back();
  EXPECT_EQ(sent.command, "CheckConnectability");
  EXPECT_EQ(sent.frameError, "");
  EXPECT_NE(sent.param.find("<ConnectionCode>CODE-1</ConnectionCode>"), std::string::npos);
}

TEST_F(Checker, UnknownHostAndRefusedConnection) {
  // What the resolver says here decides between the two statuses.
  ConnectionStatus expected = ConnectionStatus::NetworkError;
  // Resolvers differ in how they report an unknown name, so the test asks the same resolver first
  // and expects check() to agree with it.
  try {
    Poco::Net::DNS::hostByName("no-such-host.invalid");
  } catch (Poco::Net::HostNotFoundException const&) {
    expected = ConnectionStatus::HostNotFound;
  } catch (Poco::Exception const&) {
  }
  ConnectabilityChecker unknown("http://no-such-host.invalid/agent", "", 0, "", "", "C");
  EXPECT_EQ(unknown.check(), expected);
  // Relies on nothing listening on port 1 of the loopback address.
  ConnectabilityChecker refused("http://127.0.0.1:1/agent", "", 0, "", "", "C");
  EXPECT_EQ(refused.check(), ConnectionStatus::NetworkError);
  // The bracket of the IPv6 host is never closed. The address is parsed during construction, so
  // the exception comes from the constructor and not from check().
  EXPECT_THROW(ConnectabilityChecker("http://[::1/agent", "", 0, "", "", "C"), Poco::SyntaxException);
}

TEST_F(Checker, ThroughAProxyWithCredentials) {
  testing::LoopbackProxy proxy("user", "pw");
  ConnectabilityChecker checker(server.url().c_str(), "127.0.0.1", proxy.port(), "user", "pw", "C");
  EXPECT_EQ(checker.check(), ConnectionStatus::Connectable);
  // An assertion and not an expectation, because the next line indexes the first element.
  ASSERT_EQ(proxy.seen().size(), 1u);
  EXPECT_TRUE(proxy.seen()[0].admitted);
  // With an empty password the proxy answers 407, which is at least 400 and so takes the
  // InvalidResponse branch.
  ConnectabilityChecker without(server.url().c_str(), "127.0.0.1", proxy.port(), "user", "", "C");
  EXPECT_EQ(without.check(), ConnectionStatus::InvalidResponse) << "407 from the proxy";
}

TEST_F(Checker, AbortAndRepeatedChecks) {
  Answer slow = connectability("1");
  // 1500 ms stays under the receive timeout of 2 seconds, so an ended check is due to the abort
  // and not to a timeout.
  slow.delayMs = 1500;
  server.script("CheckConnectability", "", -1, slow);
  {
    auto checker = std::make_unique<ConnectabilityChecker>(server.url().c_str(), "", 0, "", "", "C");
    // Counted before the thread starts, so any higher count means that this checker's request has
    // arrived.
    size_t const sent = server.requestCount();
    std::thread host([&] {
      // Abort while the server holds the request.
      twtest::eventually([&] { return server.requestCount() > sent; });
      checker->abort();
    });
    EXPECT_EQ(checker->check(), ConnectionStatus::Aborted);
    host.join();
    // An aborted checker does not recover: its next check() gives InvalidResponse.
    EXPECT_EQ(checker->check(), ConnectionStatus::InvalidResponse);
    // Aborting with no check running is allowed and still writes its log line, hence the count of
    // 2.
    checker->abort();
    EXPECT_EQ(log.count("<ConnectabilityChecker> Abort."), 2u);
    checker.reset();  // deleted right after the abort, its worker still waiting on the server
  }
  server.clearScripts();
  ConnectabilityChecker once(server.url().c_str(), "", 0, "", "", "C");
  // A checker is good for one answer; the repeated call gives InvalidResponse although the server
  // would accept again.
  EXPECT_EQ(once.check(), ConnectionStatus::Connectable);
  EXPECT_EQ(once.check(), ConnectionStatus::InvalidResponse);

  // A second check while one runs: the session answers 102 at once.
  server.script("CheckConnectability", "", -1, slow);
  ConnectabilityChecker busy(server.url().c_str(), "", 0, "", "", "C");
  ConnectionStatus first{};
  size_t const before = server.requestCount();
  std::thread running([&] { first = busy.check(); });
  // Waiting until the server has the first request ensures that the next check() overlaps it.
  EXPECT_TRUE(twtest::eventually([&] { return server.requestCount() > before; }));
  // 102 is below 400 and is not 200, so neither InvalidResponse nor EmptyResponse applies, and the
  // missing command gives NotImplemented.
  EXPECT_EQ(busy.check(), ConnectionStatus::NotImplemented);
  // The other thread writes first, so it must be joined before the value is read.
  running.join();
  EXPECT_EQ(first, ConnectionStatus::Connectable);
}

}  // namespace
}  // namespace tw::netagent
