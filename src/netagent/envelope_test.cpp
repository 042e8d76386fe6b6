// The message frame: Param encoding, form body, HTTP head, "Updated" and the
// common answer header.
#include "netagent/api/envelope.h"

#include <gtest/gtest.h>

#include <Poco/Net/HTTPRequest.h>

#include <sstream>

#include "netagent/api/messages.h"
#include "netagent/clock.h"
#include "netagent/testing/log_catcher.h"
#include "twtest/twtest.h"

namespace tw::netagent::api {
namespace {

// A fixed clock and zone for one test.
class FixedTime {
public:
  FixedTime(char const* zone, Poco::DateTime utc) : env_("TZ", zone) {
    ::tzset();
    SetAgentClockForTesting(utc.timestamp());
  }
  ~FixedTime() {
    SetAgentClockForTesting(std::nullopt);
  }

private:
  twtest::ScopedEnv env_;
};

class Plain : public RequestBase {
public:
  explicit Plain(std::string xml) : RequestBase("Plain"), xml_(std::move(xml)) {}
  std::string toXML() const override { return xml_; }

private:
  std::string xml_;
};

TEST(Envelope, ParamEncoding) {
  EXPECT_EQ(EncodeParam("AZaz09-._~"), "AZaz09-._~");
  EXPECT_EQ(EncodeParam("=/?:@#"), "=/?:@#");
  EXPECT_EQ(EncodeParam("%<>{}|\\\"^`!*'()$,[]&;+"),
            "%25%3C%3E%7B%7D%7C%5C%22%5E%60%21%2A%27%28%29%24%2C%5B%5D%26%3B%2B");
  EXPECT_EQ(EncodeParam(" \n\t\x7f"), "%20%0A%09%7F");
  EXPECT_EQ(EncodeParam("\xc3\xa9"), "%C3%A9");
  EXPECT_EQ(EncodeParam("&amp;"), "%26amp%3B");
}

TEST(Envelope, PostBody) {
  EXPECT_EQ(Plain("").toPostBody(), "");
  EXPECT_EQ(Plain("<a b=\"c d\"/>\n").toPostBody(), "Command=Plain&Param=%3Ca%20b=%22c%20d%22/%3E%0A");
  std::string const body = RegisterPCRequest().toPostBody();
  EXPECT_EQ(body.rfind("Command=RegisterPC&Param=%3C?xml%20version=%221.0%22", 0), 0u) << body;
  std::string const param = body.substr(body.find("Param=") + 6);
  EXPECT_EQ(param.find_first_of(" \n<&"), std::string::npos);
}

TEST(Envelope, PercentDecoding) {
  EXPECT_EQ(PercentDecode("a%2Bb+c%3C"), "a+b+c<");
  EXPECT_THROW(PercentDecode("50%"), Poco::SyntaxException);
  EXPECT_THROW(PercentDecode("%G1"), Poco::SyntaxException);
}

TEST(Envelope, HttpRequestHead) {
  Plain const request("<x/>");
  std::string const body = request.toPostBody();
  struct Case {
    char const* address;
    char const* target;
  };
  for (auto const& c : std::vector<Case>{{"http://127.0.0.1:8080", "/"},
                                         {"https://srv.test/agent/api?site=7", "/agent/api?site=7"},
                                         {"http://srv.test/a%20b", "/a%20b"}}) {
    auto const http = request.createHttpRequest(Poco::URI(c.address), body);
    ASSERT_TRUE(http);
    EXPECT_EQ(http->getURI(), c.target) << c.address;
    std::ostringstream head;
    http->write(head);
    EXPECT_EQ(head.str(), std::string("POST ") + c.target +
                              " HTTP/1.1\r\n"
                              "Content-Type: application/x-www-form-urlencoded\r\n"
                              "Content-Length: " + std::to_string(body.size()) + "\r\n"
                              "Accept: text/html, application/xml; q=0.9, application/xhtml+xml, image/png, "
                              "image/webp, image/jpeg, image/gif, image/x-xbitmap, */*; q=0.1\r\n"
                              "Accept-Encoding: gzip, deflate\r\n"
                              "Connection: Keep-Alive\r\n\r\n");
  }
}

TEST(Envelope, UpdatedIsLocalTimeWithStandardOffset) {
  struct Case {
    char const* zone;
    Poco::DateTime utc;
    char const* local;
    char const* offset;
  };
  std::vector<Case> const cases = {
      {"JST-9", Poco::DateTime(2024, 3, 5, 14, 7, 9), "2024-03-05 23:07:09", "540"},
      {"EST5EDT,M3.2.0,M11.1.0", Poco::DateTime(2024, 1, 10, 3, 0, 0), "2024-01-09 22:00:00", "-300"},
      {"IST-5:30", Poco::DateTime(2024, 3, 5, 0, 0, 0), "2024-03-05 05:30:00", "330"},
      // Summer time: the wall clock moves, the offset stays standard.
      {"CET-1CEST,M3.5.0,M10.5.0/3", Poco::DateTime(2024, 7, 1, 12, 0, 0), "2024-07-01 14:00:00", "60"},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.zone);
    FixedTime const time(c.zone, c.utc);
    tw::XMLDocument document;
    tw::XMLElement const root = document.addChildElement("Report");
    root.addChildElement("First");
    tw::XMLElement const updated = AppendUpdated(root);
    std::string text, offset;
    updated.getText(text);
    updated.getAttribute("TimezoneOffset", offset);
    EXPECT_EQ(text, c.local);
    EXPECT_EQ(offset, c.offset);
  }
  ::tzset();
}

class Header : public ResponseBase {
public:
  bool readValue(tw::XMLElement const& value) override {
    valueSeen = bool(value);
    return true;
  }
  bool valueSeen = false;
};

TEST(Envelope, AnswerHeaderCases) {
  testing::LogCatcher log;
  struct Case {
    char const* name;
    std::string text;
    bool parsed;
    bool command;
    int32_t result;
  };
  std::vector<Case> const cases = {
      {"empty", "", true, false, int32_t(0x80000000u)},
      {"not XML", "Service unavailable", true, false, int32_t(0x80000000u)},
      {"no Updated", "<R><Command>X</Command><Result>0</Result></R>", false, true, 0},
      {"bad Updated", "<R><Command>X</Command><Result>0</Result><Updated>2024/01/01 10:00:00</Updated></R>", false,
       true, 0},
      {"no Result", "<R><Command>X</Command><Updated>2024-01-01 10:00:00</Updated></R>", false, true,
       int32_t(0x80000000u)},
      {"empty Result", "<R><Command>X</Command><Result/><Updated>2024-01-01 10:00:00</Updated></R>", false, true,
       int32_t(0x80000000u)},
      {"no Command", "<R><Result>0</Result><Updated>2024-01-01 10:00:00</Updated></R>", false, false,
       int32_t(0x80000000u)},
      {"unsigned result", "<Response Version=\"1\"><Command>X</Command><Result> 2147483653</Result>"
                          "<Updated>2024-01-01 10:00:00</Updated><Message></Message><Value/></Response>",
       true, true, int32_t(0x80000005u)},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.name);
    Header h;
    EXPECT_EQ(h.parse(c.text), c.parsed);
    EXPECT_EQ(h.command.present, c.command);
    EXPECT_EQ(h.result.value, c.result);
  }
  Header h;
  ASSERT_TRUE(h.parse(cases.back().text));
  EXPECT_TRUE(h.valueSeen);
  EXPECT_TRUE(h.message.present);
  EXPECT_EQ(log.count("<Response> Message"), 0u);
  EXPECT_EQ(h.version.value, 1u);

  FixedTime const time("JST-9", Poco::DateTime(2024, 3, 5, 0, 0, 0));
  Header m;
  ASSERT_TRUE(m.parse("<R><Command>X</Command><Result>0</Result><Updated>2024-03-05 23:30:00</Updated>"
                      "<Message>Maintenance at noon</Message></R>"));
  EXPECT_FALSE(m.valueSeen);
  EXPECT_EQ(m.updated.value.day(), 6);
  EXPECT_EQ(m.updated.value.hour(), 8);
  EXPECT_TRUE(log.has("<Response> Message : Maintenance at noon", Poco::Message::PRIO_INFORMATION));
  EXPECT_EQ(ReadCommandName("<Any><Command>ClientReport</Command></Any>"), "ClientReport");
  EXPECT_EQ(ReadCommandName("<Any/>"), "");
  EXPECT_EQ(ReadCommandName("Command"), "");
}

TEST(Envelope, ConnectionCodesAreMaskedForTheLog) {
  EXPECT_EQ(MaskConnectionCodes("<a><ConnectionCode>ABCD-1234-EFGH</ConnectionCode><ConnectionCode>short"
                                "</ConnectionCode><ConnectionCode></ConnectionCode></a>"),
            "<a><ConnectionCode>ABCD****</ConnectionCode><ConnectionCode>****</ConnectionCode>"
            "<ConnectionCode></ConnectionCode></a>");
}

}  // namespace
}  // namespace tw::netagent::api
