// The client session against the fake server: plain and TLS, proxies,
// time-outs, answers of every kind and both forms of abort.
#include "netagent/client_session.h"

#include <gtest/gtest.h>

#include <Poco/Net/NetException.h>
#include <Poco/Net/ServerSocket.h>
#include <Poco/Net/StreamSocket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <list>
#include <random>
#include <thread>

#include <sys/socket.h>
#include <unistd.h>

#include "netagent/agent_records.h"
#include "netagent/api/messages.h"
#include "netagent/detail_config.h"
#include "netagent/testing/fake_server.h"
#include "netagent/testing/log_catcher.h"
#include "netagent/testing/loopback_proxy.h"
#include "netagent/testing/test_ca.h"
#include "twtest/twtest.h"

namespace tw::netagent {
namespace {

using testing::Answer;
using testing::FakeServer;

// A registration answer that comes after the delay.
Answer late(int ms) {
  // The delay is what the time-out and abort tests rely on: it keeps an exchange waiting for its
  // answer long enough to be interrupted.
  Answer answer = Answer::document("RegisterPC", "<PCCode>late</PCCode>");
  answer.delayMs = ms;
  return answer;
}

// Fixture for both forms of the session. The configuration objects are shared by the whole
// process, so they are reset before and after each test; a test then sets just the values it
// depends on. The fake server, where one is used, belongs to the test itself.
class Session : public ::testing::Test {
 protected:
  void SetUp() override {
    DetailConfig::instance().reset();
    ProxyConfig::instance().reset();
    ConnectionConfig::instance().reset();
    // A recognisable value, so that a test can search the log for it and prove that it was not
    // written there.
    ConnectionConfig::instance().ConnectionCode.set("ABCD-1234-EFGH");
    // The exit flag is global too, and while it is set sendRequest returns an empty string without
    // sending. TearDown leaves it alone, so a test that stopped halfway is made good here.
    SetExitRequested(false);
  }
  void TearDown() override {
    DetailConfig::instance().reset();
    ProxyConfig::instance().reset();
    ConnectionConfig::instance().reset();
  }
  // The synchronous form. It reads time-outs, proxy and verification from the configuration
  // objects at each call, so a change made between two calls applies to the second.
  std::string send(std::string const& url) { return ClientSession::sendRequest(Poco::URI(url), request); }

  twtest::TempDir dir;
  testing::LogCatcher log;
  api::RegisterPCRequest request;
};

TEST_F(Session, PlainExchangeSendsTheFormAndDecodesTheAnswer) {
  FakeServer server;
  // Shows which decoding applies to an answer: %2B becomes a plus sign and a literal plus stays
  // one, where form decoding would turn it into a space. Hence a%2Bb+c must arrive as a+b+c.
  Answer answer = Answer::document("RegisterPC", "<PCCode>a%2Bb+c</PCCode>");
  server.script("RegisterPC", "", -1, answer);
  std::string const body = send(server.url("/agent/api?site=3"));
  EXPECT_NE(body.find("<PCCode>a+b+c</PCCode>"), std::string::npos) << body;
  auto const requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  auto const& r = requests[0];
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.target, "/agent/api?site=3");
  EXPECT_EQ(r.command, "RegisterPC");
  EXPECT_EQ(r.frameError, "");
  // The report carries the time it was made: a second body may fall in the
  // next second, so the two are compared without it.
  auto const timeless = [](std::string text) {
    // Cuts from the encoded opening tag up to the encoded closing tag, which stays in the text. If
    // either is absent the text is left whole, and the comparison then shows the difference.
    size_t const from = text.find("%3CUpdated"), to = text.find("%3C/Updated%3E");
    if (from != std::string::npos && to != std::string::npos && from < to) text.erase(from, to - from);
    return text;
  };
  EXPECT_NE(r.body.find("%3CUpdated"), std::string::npos) << r.body;
  EXPECT_EQ(timeless(r.body), timeless(request.toPostBody()));
  std::vector<std::string> names;
  for (auto const& h : r.headers) names.push_back(h.first);
  // The vectors are compared as a whole, so an added, lost or moved header fails the test, not
  // just a changed one.
  EXPECT_EQ(names, (std::vector<std::string>{"Content-Type", "Content-Length", "Accept", "Accept-Encoding",
                                             "Connection", "Host"}));
  EXPECT_EQ(r.header("Accept-Encoding"), "gzip, deflate");
  // sendRequest clears the flag through a scope object, on return as well as on an exception.
  EXPECT_FALSE(GetRunningClientSession());
  EXPECT_TRUE(log.has("<ClientSession> The server is not verified", Poco::Message::PRIO_WARNING));
  EXPECT_EQ(log.all().find("ABCD-1234-EFGH"), std::string::npos);
}

TEST_F(Session, PackedAnswersAreUnpackedAndBounded) {
  FakeServer server;
  // The two encodings take different unpackers: gzip has its own framing, while deflate is read as
  // a zlib stream. Both must lead to the same document.
  for (bool gzip : {true, false}) {
    Answer answer = Answer::document("RegisterPC", "<PCCode>packed</PCCode>");
    answer.gzip = gzip;
    answer.deflate = !gzip;
    server.script("RegisterPC", "", -1, answer);
    EXPECT_NE(send(server.url()).find("<PCCode>packed</PCCode>"), std::string::npos) << gzip;
  }
  // One byte above the limit once unpacked, but a run of spaces packs to very little. The check on
  // the received bytes therefore passes, and it is the second check, on the unpacked ones, that
  // must stop it.
  Answer bomb = Answer::text(std::string(kMaxAnswerBytes + 1, ' '));
  bomb.gzip = true;
  server.script("RegisterPC", "", -1, bomb);
  EXPECT_THROW(send(server.url()), Poco::Exception);
  EXPECT_TRUE(log.has("<ClientSession> The answer is too large.", Poco::Message::PRIO_ERROR));
}

TEST_F(Session, StatusOtherThan200StillGivesTheBody) {
  FakeServer server;
  // A status other than 200 is logged but is no failure: the body is still read and decoded, so
  // 50%25 arrives as 50%.
  server.script("RegisterPC", "", -1, Answer::text("busy 50%25", 500));
  EXPECT_EQ(send(server.url()), "busy 50%");
  EXPECT_TRUE(log.has("<ClientSession> HTTP response status is 500.", Poco::Message::PRIO_ERROR));
  // Here the status is fine and the body is not: the percent sign has no digits after it, so the
  // decoder throws. sendRequest logs the message before it throws on.
  server.script("RegisterPC", "", -1, Answer::text("100%"));
  EXPECT_THROW(send(server.url()), Poco::Exception);
  EXPECT_TRUE(log.has("<ClientSession> URI encoding", Poco::Message::PRIO_ERROR)) << log.all();
}

TEST_F(Session, ExitRequestSendsNothing) {
  FakeServer server;
  // The flag is tested before the body is even built, so the server must not see a request and the
  // caller gets an empty string instead of an exception.
  SetExitRequested(true);
  EXPECT_EQ(send(server.url()), "");
  SetExitRequested(false);
  EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(Session, TlsVerification) {
  auto const trusted = testing::MakeTestCertificates(dir.path(), "trusted");
  auto const other = testing::MakeTestCertificates(dir.path(), "other");
  FakeServer server(&trusted);
  auto& config = DetailConfig::instance();

  // Each exchange builds a new TLS context, so the CA file set here and its replacement below each
  // apply from the next call on.
  config.CertificateFile.set(trusted.caFile);
  EXPECT_NE(send(server.url()).find("<PCCode>PC-0001</PCCode>"), std::string::npos);
  // Has to be checked before verification is switched off further down, because the log catcher
  // keeps its lines for the whole test.
  EXPECT_FALSE(log.has("not verified", Poco::Message::PRIO_WARNING));

  config.CertificateFile.set(other.caFile);
  EXPECT_THROW(send(server.url()), Poco::Exception);

  // The wrong CA file stays configured: the exchange now succeeds because the certificate is no
  // longer checked, and the warning records that.
  config.HttpsVerification.set(false);
  EXPECT_NE(send(server.url()).find("PC-0001"), std::string::npos);
  EXPECT_TRUE(log.has("<ClientSession> The server is not verified: HttpsVerification is false.",
                      Poco::Message::PRIO_WARNING));
  // Two requests for three calls: the refused one ended in the TLS handshake, before a request
  // could be sent.
  EXPECT_EQ(server.requestCount(), 2u);
}

TEST_F(Session, ProxyWithAndWithoutCredentials) {
  FakeServer server;
  auto& proxy = ProxyConfig::instance();
  {
    // Lives in its own block, so this proxy is gone before the guarded one takes its place in the
    // configuration.
    testing::LoopbackProxy open;
    proxy.Host.set("127.0.0.1");
    proxy.Port.set(open.port());
    proxy.Username.set("agent");  // no password: no credentials
    EXPECT_NE(send(server.url()).find("PC-0001"), std::string::npos);
    ASSERT_EQ(open.seen().size(), 1u);
    EXPECT_EQ(open.seen()[0].authorization, "");
    // For plain http a proxy receives the full address in the request line, not just the path,
    // since it has to know where to forward the request.
    EXPECT_NE(open.seen()[0].requestLine.find("POST http://127.0.0.1:"), std::string::npos);
  }
  // The password contains a colon on purpose. Basic credentials join name and password with a
  // colon, so the split must happen at the first one and the rest must survive.
  testing::LoopbackProxy guarded("agent", "pa:ss");
  proxy.Port.set(guarded.port());
  proxy.Password.set("pa:ss");
  EXPECT_NE(send(server.url()).find("PC-0001"), std::string::npos);
  proxy.Password.set("wrong");
  // A refusal by the proxy is an ordinary HTTP answer to the session: nothing is thrown, the
  // status is logged and the empty body is returned.
  EXPECT_EQ(send(server.url()), "") << "the proxy refuses";
  EXPECT_TRUE(log.has("<ClientSession> HTTP response status is 407.", Poco::Message::PRIO_ERROR));
  auto const seen = guarded.seen();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_TRUE(seen[0].admitted);
  EXPECT_EQ(seen[0].authorization, "Basic YWdlbnQ6cGE6c3M=");
  EXPECT_FALSE(seen[1].admitted);
  // The calls through the open proxy and with the right password got through; the refused one
  // never reached the server.
  EXPECT_EQ(server.requestCount(), 2u);

  // Port 0: no proxy, even with a host.
  proxy.Port.set(0);
  // The wrong password is still set, so a call that went through the proxy would be refused. The
  // unchanged count of two below confirms that it was bypassed.
  EXPECT_NE(send(server.url()).find("PC-0001"), std::string::npos);
  EXPECT_EQ(guarded.seen().size(), 2u);
}

// With https the proxy sees a CONNECT to the server's host and port, and TLS then runs inside the
// tunnel. The server's certificate is checked against the configured CA file as without a proxy.
TEST_F(Session, HttpsThroughAProxyTunnel) {
  auto const certs = testing::MakeTestCertificates(dir.path(), "tunnel");
  FakeServer server(&certs);
  testing::LoopbackProxy tunnel("agent", "secret");
  auto& proxy = ProxyConfig::instance();
  proxy.Host.set("127.0.0.1");
  proxy.Port.set(tunnel.port());
  proxy.Username.set("agent");
  proxy.Password.set("secret");
  DetailConfig::instance().CertificateFile.set(certs.caFile);
  EXPECT_NE(send(server.url()).find("PC-0001"), std::string::npos);
  ASSERT_EQ(tunnel.seen().size(), 1u);
  EXPECT_EQ(tunnel.seen()[0].requestLine.rfind("CONNECT 127.0.0.1:", 0), 0u);
}

// A listener that never accepts, its queue filled, so connects time out.
class FullQueue {
public:
  // The backlog of 0 keeps the queue as short as the system allows, so a few connections are
  // enough to fill it.
  FullQueue() : socket_(Poco::Net::SocketAddress("127.0.0.1", 0), 0) {
    socket_.setBlocking(true);
    for (int i = 0; i < 4; ++i) {
      // The connects do not wait for completion, as those beyond the queue's room would block.
      // Socket copies share one descriptor, so the copy in fillers_ keeps the place occupied after
      // the local one goes out of scope.
      Poco::Net::StreamSocket s;
      try {
        s.connectNB(socket_.address());
      } catch (Poco::Exception const&) {
      }
      fillers_.push_back(s);
    }
    // Gives the system time to settle the pending connects, so that the queue is full before a
    // test tries its own.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(socket_.address().port()) + "/"; }

  // From `after` on, takes every queued connection and answers the first one
  // that sends a request with a RegisterPC answer.
  std::thread serveAfter(std::chrono::milliseconds after) {
    // The thread uses this object, so the caller must join it before the queue is destroyed.
    return std::thread([this, after] {
      std::this_thread::sleep_for(after);
      // Closing the fillers does not remove them from the queue. They are still accepted below,
      // but reading from them ends without data, and the empty head makes the loop go on to the
      // next connection.
      fillers_.clear();
      // A wait without a connection uses up a turn as well. Twelve turns leave room for the four
      // fillers and for an attempt that the client has already given up.
      for (int i = 0; i < 12; ++i) {
        if (!socket_.poll(Poco::Timespan(0, 500000), Poco::Net::Socket::SELECT_READ)) continue;
        Poco::Net::StreamSocket s = socket_.acceptConnection();
        // Keeps a connection that stays open but sends nothing from holding up the ones behind it;
        // the time-out arrives as an exception and is swallowed below.
        s.setReceiveTimeout(Poco::Timespan(0, 300000));
        std::string head;
        char buffer[4096];
        try {
          while (head.find("\r\n\r\n") == std::string::npos) {
            int const n = s.receiveBytes(buffer, sizeof buffer);
            if (n <= 0) break;
            head.append(buffer, size_t(n));
          }
        } catch (Poco::Exception const&) {
        }
        if (head.empty()) continue;
        std::string const body = testing::Answer::document("RegisterPC", "<PCCode>second</PCCode>").body;
        // The length lets the client know where the body ends, so it need not wait for the
        // connection to close.
        std::string const answer = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                                   "\r\nConnection: close\r\n\r\n" + body;
        s.sendBytes(answer.data(), int(answer.size()));
        return;
      }
    });
  }

private:
  Poco::Net::ServerSocket socket_;
  std::vector<Poco::Net::StreamSocket> fillers_;
};

TEST_F(Session, ConnectTimeoutIsRetriedOnce) {
  FullQueue queue;
  auto& config = DetailConfig::instance();
  // One second for each attempt: the first times out, is tried once more, and the second time-out
  // is passed on to the caller.
  config.ConnectTimeout.set(1);
  config.ConnectTimeoutRetry.set(1);
  try {
    send(queue.url());
    ADD_FAILURE() << "no time-out";
  } catch (Poco::Exception const& e) {
    // sendRequest throws a plain Poco::Exception with the original message, so the text is what
    // identifies the time-out. The session looks for the same beginning when it decides whether to
    // retry.
    EXPECT_EQ(e.message().rfind("connect timed out", 0), 0u) << e.message();
  }
  EXPECT_EQ(log.count("<ClientSession> Retry send request."), 1u);
}

TEST_F(Session, ConnectTimeoutThenSuccessOnTheRetry) {
  FullQueue queue;
  auto& config = DetailConfig::instance();
  config.ConnectTimeout.set(1);
  config.ConnectTimeoutRetry.set(5);
  // The first connect gives up after 1000 ms and the retry may take 5 s. Places in the queue
  // become free at 1300 ms, so it is the retry that gets through.
  std::thread server = queue.serveAfter(std::chrono::milliseconds(1300));
  std::string body;
  // The exception must be caught here: leaving the test with the server thread unjoined would
  // terminate the process.
  try {
    body = send(queue.url());
  } catch (Poco::Exception const& e) {
    ADD_FAILURE() << e.displayText();
  }
  server.join();
  EXPECT_NE(body.find("<PCCode>second</PCCode>"), std::string::npos);
  EXPECT_EQ(log.count("<ClientSession> Retry send request."), 1u);
}

TEST_F(Session, AbortCutsAConnectShort) {
  FullQueue queue;
  // Far longer than the pause between two aborts, so the abort and not the time-out should end the
  // connect.
  DetailConfig::instance().ConnectTimeout.set(10);
  std::atomic<bool> ended{false};
  // Repeats the abort because one that comes before the exchange is published finds nothing to
  // stop and is not remembered. A plain socket is registered before it connects, which is what
  // lets the abort reach a connect under way.
  std::thread host([&] {
    while (!ended) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      AbortClientSession();
    }
  });
  try {
    send(queue.url());
    ADD_FAILURE() << "connected to a full queue";
  } catch (Poco::TimeoutException const& e) {
    ADD_FAILURE() << "the abort did not reach the connect: " << e.displayText();
  } catch (Poco::Exception const&) {
  }
  ended = true;
  host.join();
}

TEST_F(Session, ReceiveTimeout) {
  FakeServer server;
  server.script("RegisterPC", "", -1, late(2500));
  DetailConfig::instance().ReceiveTimeout.set(1);
  EXPECT_THROW(send(server.url()), Poco::Exception);
  // The request was already sent when the wait ran out. Retrying is reserved for connect
  // time-outs, where the server cannot have received it yet.
  EXPECT_EQ(log.count("Retry send request."), 0u);
}

TEST_F(Session, AbortFromAnotherThread) {
  auto const certificates = testing::MakeTestCertificates(dir.path(), "trusted");
  DetailConfig::instance().CertificateFile.set(certificates.caFile);
  for (bool const tls : {false, true}) {
    SCOPED_TRACE(tls ? "https" : "http");
    FakeServer server(tls ? &certificates : nullptr);
    server.script("RegisterPC", "", -1, late(2500));
    auto const start = std::chrono::steady_clock::now();
    std::thread host([&] {
      // Waits until the server has the request, so the abort falls into the wait for the answer
      // and not into the connect.
      twtest::eventually([&] { return server.requestCount() == 1; });
      AbortClientSession();
    });
    EXPECT_THROW(send(server.url()), Poco::Exception);
    host.join();
    // The answer would take 2500 ms, so ending within 2000 ms shows that the abort cut the wait
    // short.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2000));
    EXPECT_TRUE(log.has("<ClientSession> Aborted client session.", Poco::Message::PRIO_INFORMATION));
    EXPECT_FALSE(GetRunningClientSession());
  }
}

// No proxy and no CA file; verification is on but has no effect for the plain http addresses used
// with it. The session holds the connection it is given for a single exchange.
std::shared_ptr<ClientSession> workerSession(std::string const& url) {
  return std::make_shared<ClientSession>(std::make_shared<ClientSessionConnection>(url, "", 0, "", "", true, ""));
}

TEST_F(Session, WorkerExchangeAnswersOnceThen400) {
  FakeServer server;
  auto const session = workerSession(server.url());
  auto const [status, body] = session->exchange(2000, 2000, 2000, 2000, request);
  EXPECT_EQ(status, 200);
  EXPECT_NE(body.find("PC-0001"), std::string::npos);
  // The answer made the session drop its connection, so a further exchange gets 400 at once
  // without starting a worker or sending anything.
  EXPECT_EQ(session->exchange(2000, 2000, 2000, 2000, request), (std::pair<int32_t, std::string>{400, ""}));
  EXPECT_TRUE(log.has("<ClientSession> Send request.", Poco::Message::PRIO_INFORMATION));
  EXPECT_TRUE(log.has("[Thread_ID: ", Poco::Message::PRIO_INFORMATION));
}

// The worker hands its exception to the waiting exchange, which rethrows the same object, so the
// caller can still tell a time-out by its type.
TEST_F(Session, WorkerFailuresKeepTheirKind) {
  FakeServer server;
  server.script("RegisterPC", "", -1, late(1500));
  // The arguments are the connect, send, receive and retry times in milliseconds: 300 ms for
  // receiving against an answer that takes 1500.
  EXPECT_THROW(workerSession(server.url())->exchange(2000, 2000, 300, 2000, request), Poco::TimeoutException);
  FullQueue queue;
  EXPECT_THROW(workerSession(queue.url())->exchange(200, 2000, 2000, 200, request), Poco::TimeoutException);
  // The line comes from the connect that timed out; the receive time-out before it must not add
  // one.
  EXPECT_EQ(log.count("Retry send request."), 1u);
}

TEST_F(Session, WorkerAbortAndDeletionRightAfter) {
  FakeServer server;
  server.script("RegisterPC", "", -1, late(1500));
  for (int round = 0; round < 2; ++round) {
    auto session = workerSession(server.url());
    // The count goes on from round to round, so each round waits for one request more than it
    // found at its start.
    size_t const sent = server.requestCount();
    std::thread other([&] {
      twtest::eventually([&] { return server.requestCount() > sent; });
      session->abort();
    });
    EXPECT_THROW(session->exchange(5000, 5000, 5000, 5000, request), ClientSessionAbortException);
    other.join();
    // An abort drops the connection just as an answer does, so the object cannot be used for a
    // second exchange.
    EXPECT_EQ(session->exchange(5000, 5000, 5000, 5000, request).first, 400);
    session.reset();  // the worker still runs; it must not reach the session
  }
  // A second exchange while one runs on the same object: 102 at once.
  auto session = workerSession(server.url());
  std::thread first([&] { session->exchange(5000, 5000, 5000, 5000, request); });
  // Two aborted rounds and this exchange make three requests. From then on the first exchange is
  // waiting for its late answer and holds the lock that the second one fails to get.
  twtest::eventually([&] { return server.requestCount() == 3; });
  EXPECT_EQ(session->exchange(5000, 5000, 5000, 5000, request).first, 102);
  first.join();
  std::this_thread::sleep_for(std::chrono::milliseconds(1600));  // let the aborted workers end
}

// Takes every connection and never answers: an exchange with it ends only
// by an abort (or its time-out).
class Silent {
public:
  Silent() : socket_(Poco::Net::SocketAddress("127.0.0.1", 0), 64), thread_([this] { serve(); }) {}
  ~Silent() {
    // The thread looks at the flag after each poll of at most 20 ms, so the join is short.
    stop_ = true;
    thread_.join();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(socket_.address().port()) + "/agent/api"; }

private:
  void serve() {
    while (!stop_)
      if (socket_.poll(Poco::Timespan(0, 20000), Poco::Net::Socket::SELECT_READ))
        held_.push_back(socket_.acceptConnection());
  }

  Poco::Net::ServerSocket socket_;
  std::atomic<bool> stop_{false};
  // Accepted connections are kept open: closing one would end the client's wait from the server's
  // side, and an abort would no longer be what ended it.
  std::vector<Poco::Net::StreamSocket> held_;
  // Declared last because members are initialised in this order: the thread starts at once and
  // uses the three above.
  std::thread thread_;
};

// A descriptor of the process that is none of the exchanges' business; it
// must keep working both ways.
struct HeldPair {
  HeldPair() { EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fd), 0); }
  ~HeldPair() {
    ::close(fd[0]);
    ::close(fd[1]);
  }
  // The destructor closes the descriptors by number, so a copy would close them twice, and by then
  // the number might belong to something else.
  HeldPair(HeldPair const&) = delete;
  HeldPair& operator=(HeldPair const&) = delete;
  // Sends one byte each way. Nothing here may block or raise SIGPIPE: on a pair that was shut down
  // from elsewhere the calls must simply fail, so that the test can count it.
  bool works() const {
    for (int from = 0; from < 2; ++from) {
      char c = 'x';
      if (::send(fd[from], &c, 1, MSG_NOSIGNAL | MSG_DONTWAIT) != 1) return false;
      if (::recv(fd[1 - from], &c, 1, MSG_DONTWAIT) != 1) return false;
    }
    return true;
  }
  int fd[2] = {-1, -1};
};

// Aborts at any moment (before, while and after connecting) end their own
// exchange, in both forms, and reach no other descriptor: the numbers each
// ended exchange frees are taken at once by pairs the test holds.
TEST_F(Session, AbortsEndTheirOwnExchangeAndTouchNothingElse) {
  Silent server;
  auto& config = DetailConfig::instance();
  // Ten seconds each, against pauses of at most 0.8 ms, so that time-outs stay out of the way of
  // the aborts.
  config.ConnectTimeout.set(10);
  config.SendTimeout.set(10);
  config.ReceiveTimeout.set(10);
  // The fixed seed repeats the sequence of pauses; how the threads interleave still differs from
  // run to run.
  std::mt19937 random(20261228);
  std::uniform_int_distribution<int> pauseUs(0, 800);
  // A list builds each pair in place, which a type without copy or move needs. New descriptors
  // take the lowest free numbers, so the pairs tend to land on those that an ended exchange has
  // just released.
  std::list<HeldPair> held;
  // Meanwhile descriptors come and go at every moment, as in a busy process.
  std::atomic<bool> over{false};
  std::atomic<int> broken{0};
  // Opens and closes pairs without rest, so freed numbers are soon in use again. A shutdown sent
  // to a stale number would then hit one of these pairs, which is counted here and checked after
  // the join.
  std::thread churn([&] {
    while (!over) {
      HeldPair pair;
      std::this_thread::yield();
      if (!pair.works()) ++broken;
    }
  });
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE(round);
    std::chrono::microseconds const pause(pauseUs(random));

    // The host's form, repeated until the exchange has ended, as an exit does.
    held.emplace_back();
    std::atomic<bool> ended{false};
    std::thread host([&] {
      std::this_thread::sleep_for(pause);
      while (!ended) {
        AbortClientSession();
        std::this_thread::yield();
      }
    });
    try {
      send(server.url());
      ADD_FAILURE() << "an answer from a server that never answers";
    } catch (Poco::TimeoutException const& e) {
      ADD_FAILURE() << "the abort was lost: " << e.displayText();
    } catch (Poco::Exception const&) {
    }
    ended = true;
    host.join();

    // The checker's form, once; before the exchange it leaves nothing to run.
    held.emplace_back();
    // The test keeps its own reference because the session drops its connection when it is
    // aborted, and done must still be readable afterwards.
    auto const connection = std::make_shared<ClientSessionConnection>(server.url(), "", 0, "", "", true, "");
    auto session = std::make_shared<ClientSession>(connection);
    std::thread checker([&] {
      std::this_thread::sleep_for(pause);
      session->abort();
    });
    // An abort that comes first takes the connection away, so exchange returns 400 and no worker
    // exists. Nobody would ever set done in that case, so waiting for it has to be skipped.
    bool ran = true;
    try {
      EXPECT_EQ(session->exchange(10000, 10000, 10000, 10000, request).first, 400);
      ran = false;
    } catch (ClientSessionAbortException const&) {
    }
    checker.join();
    if (ran) {
      // The single abort has to be enough, even if it came before the worker had a socket. This
      // wait must precede the reset below, because the destructor repeats the abort until the
      // worker ends and would hide a lost one.
      EXPECT_TRUE(twtest::eventually([&] { return connection->done.load(); })) << "the abort was lost";
    }
    session.reset();

    // Checks the pairs of all rounds so far, since a stray shutdown could just as well hit an
    // older one.
    EXPECT_TRUE(std::all_of(held.begin(), held.end(), [](HeldPair const& pair) { return pair.works(); }));
  }
  over = true;
  churn.join();
  EXPECT_EQ(broken, 0);
}

}  // namespace
}  // namespace tw::netagent

namespace tw::netagent {
namespace {

// A command the fake server holds for a monitor goes with the answer to that
// monitor's next report, whatever its kind, and only once.
TEST_F(Session, AQueuedCommandGoesWithTheMonitorsNextReportOnce) {
  FakeServer server;
  server.queueCommand("S2", "<RemoteCommand><MonitorSerial>S2</MonitorSerial></RemoteCommand>");
  // The order of the steps matters: two reports that do not concern S2 come first and must leave
  // the command queued, the third collects it, and the last two show that it is not handed out
  // again.
  struct Step {
    int32_t type;
    char const* serial;
    bool carries;
  } const steps[] = {{api::kReportPCInfo, "", false},
                     {api::kReportDetailMonitorInfo, "S1", false},
                     {api::kReportSimpleMonitorInfo, "S2", true},
                     {api::kReportDetailMonitorInfo, "S2", false},
                     {api::kReportCommandSetB, "S2", false}};
  for (auto const& step : steps) {
    SCOPED_TRACE(std::to_string(step.type) + " " + step.serial);
    api::ClientReportRequest report(step.type, step.serial, "TW0000");
    std::string const answer = ClientSession::sendRequest(Poco::URI(server.url()), report);
    EXPECT_EQ(answer.find("<MonitorSerial>S2</MonitorSerial>") != std::string::npos, step.carries) << answer;
    // The answer is marked as a command set exactly when it carries the command, so both checks
    // expect the same value.
    EXPECT_EQ(answer.find("Type=\"CommandSetB\"") != std::string::npos, step.carries) << answer;
  }
}

}  // namespace
}  // namespace tw::netagent
