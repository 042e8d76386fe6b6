#include "netagent/api/envelope.h"

#include <Poco/DateTimeFormatter.h>
#include <Poco/Exception.h>
#include <Poco/Format.h>

#include <string_view>

#include "netagent/agent_records.h"
#include "netagent/clock.h"
#include "netagent/date_time.h"
#include "netagent/log.h"

namespace tw::netagent::api {

namespace {

bool copiedAsIs(unsigned char c) {
  if (c < 0x21 || c > 0x7E) return false;
  static constexpr char kEncoded[] = "%<>{}|\\\"^`!*'()$,[]&;+";
  for (char const* p = kEncoded; *p; ++p)
    if (c == static_cast<unsigned char>(*p)) return false;
  return true;
}

}  // namespace

std::string EncodeParam(std::string const& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  for (char ch : text) {
    auto const c = static_cast<unsigned char>(ch);
    if (copiedAsIs(c)) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

std::string PercentDecode(std::string const& text) {
  std::string out;
  Poco::URI::decode(text, out, false);
  return out;
}

std::string MaskConnectionCodes(std::string const& xml) {
  // Plain constants: the agent's thread may still mask a line while the
  // process ends and destroys its statics.
  constexpr std::string_view open = "<ConnectionCode>";
  constexpr std::string_view close = "</ConnectionCode>";
  std::string out = xml;
  for (size_t at = out.find(open); at != std::string::npos; at = out.find(open, at)) {
    size_t const begin = at + open.size();
    size_t const end = out.find(close, begin);
    if (end == std::string::npos) break;
    std::string const masked = MaskConnectionCode(out.substr(begin, end - begin));
    out.replace(begin, end - begin, masked);
    at = begin + masked.size() + close.size();
  }
  return out;
}

// ---------------------------------------------------------------- Request

RequestBase::RequestBase(std::string const& name) {
  version.set(1);
  command.set(name);
}

std::string RequestBase::toPostBody() const {
  std::string const xml = toXML();
  if (xml.empty()) return {};
  return Poco::format("%s=%s&%s=%s", std::string("Command"), command.value, std::string("Param"), EncodeParam(xml));
}

std::shared_ptr<Poco::Net::HTTPRequest> RequestBase::createHttpRequest(Poco::URI const& server,
                                                                       std::string const& body) const {
  try {
    std::string target = server.getPathAndQuery();
    if (target.empty()) target = "/";
    auto request = std::make_shared<Poco::Net::HTTPRequest>(Poco::Net::HTTPRequest::HTTP_POST, target,
                                                            Poco::Net::HTTPMessage::HTTP_1_1);
    request->setContentType("application/x-www-form-urlencoded");
    request->setContentLength(static_cast<std::streamsize>(body.size()));
    request->set("Accept", kAcceptHeader);
    request->set("Accept-Encoding", kAcceptEncodingHeader);
    request->setKeepAlive(true);
    return request;
  } catch (Poco::Exception const& e) {
    GetLogStream().error() << "<Request> " << e.displayText() << std::endl;
  }
  return {};
}

tw::XMLElement AppendUpdated(tw::XMLElement const& root) {
  Poco::DateTime const now(AgentNow());
  tw::XMLElement const updated = root.addChildElement("Updated", FormatAsLocal(now));
  updated.setAttribute("TimezoneOffset", tw::ToString(int32_t(StandardUtcOffsetMinutes())));
  return updated;
}

// ---------------------------------------------------------------- Response

ResponseBase::ResponseBase() : received(AgentNow()) { updated.value = Poco::DateTime(AgentNow()); }

bool ResponseBase::parse(std::string const& answer) {
  tw::XMLDocument document;
  if (!document.parse(answer)) return true;
  tw::XMLElement const root = document.rootElement();
  if (!root) return true;
  if (!readHeader(root)) return false;
  return readValue(root.firstChildElement("Value"));
}

bool ResponseBase::readHeader(tw::XMLElement const& root) {
  uint32_t v = 0;
  if (root.getAttribute("Version", v)) version.set(v);
  std::string text;
  if (!root.getChildText("Command", text)) return false;
  command.set(text);
  text.clear();
  if (!root.getChildText("Result", text) || text.empty()) return false;
  result.set(static_cast<int32_t>(tw::ToUInt(text)));
  text.clear();
  if (!root.getChildText("Updated", text)) return false;
  Poco::DateTime when;
  if (!ParseUtcDateTimeAsLocal(text, when)) return false;
  updated.set(when);
  text.clear();
  if (root.getChildText("Message", text)) {
    message.set(text);
    if (!text.empty()) GetLogStream().information() << "<Response> Message : " << text << std::endl;
  }
  return true;
}

std::string ReadCommandName(std::string const& answer) {
  tw::XMLDocument document;
  if (!document.parse(answer)) return {};
  tw::XMLElement const root = document.rootElement();
  std::string name;
  if (root) root.getChildText("Command", name);
  return name;
}

}  // namespace tw::netagent::api
