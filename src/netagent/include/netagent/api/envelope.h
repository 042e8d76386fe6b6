// The frame of every message to the management server: one POST whose form
// body holds "Command" (the request's name) and "Param" (its XML document,
// URI-encoded); the answer is an XML document with a common header
// (Command, Result, Updated, Message) and a command-specific "Value".
#pragma once

#include <Poco/DateTime.h>
#include <Poco/Net/HTTPRequest.h>
#include <Poco/URI.h>

#include <cstdint>
#include <memory>
#include <string>

#include "monitorinfo/xml.h"

namespace tw::netagent::api {

inline constexpr char kAcceptHeader[] =
    "text/html, application/xml; q=0.9, application/xhtml+xml, image/png, image/webp, image/jpeg, image/gif, "
    "image/x-xbitmap, */*; q=0.1";
inline constexpr char kAcceptEncodingHeader[] = "gzip, deflate";

class RequestBase {
public:
  virtual ~RequestBase() = default;
  RequestBase(RequestBase const&) = delete;
  RequestBase& operator=(RequestBase const&) = delete;

  // An empty request when it cannot be built (logged).
  virtual std::shared_ptr<Poco::Net::HTTPRequest> createHttpRequest(Poco::URI const& server,
                                                                    std::string const& body) const;
  // The whole request document; empty when it cannot be built (logged).
  virtual std::string toXML() const = 0;
  // "Command=<name>&Param=<encoded XML>"; empty when the XML is.
  std::string toPostBody() const;

  tw::Optional<uint32_t> version;
  tw::Optional<std::string> command;

protected:
  explicit RequestBase(std::string const& name);
};

class ResponseBase {
public:
  virtual ~ResponseBase() = default;

  // A text that is not XML gives true with nothing read; a header without
  // Command, Result or a readable Updated gives false.
  bool parse(std::string const& answer);
  virtual bool readHeader(tw::XMLElement const& root);
  virtual bool readValue(tw::XMLElement const& value) = 0;

  tw::Optional<uint32_t> version;
  tw::Optional<std::string> command;
  tw::Optional<Poco::DateTime> updated;
  tw::Optional<int32_t> result{int32_t(0x80000000u), false};
  Poco::DateTime received;  // when the answer object was made (UTC)
  tw::Optional<std::string> message;

protected:
  ResponseBase();
};

// Appends "Updated" (local wall-clock time now, "TimezoneOffset" the zone's
// standard offset in minutes) as the root's last child.
tw::XMLElement AppendUpdated(tw::XMLElement const& root);
// The answer's root "Command" text; empty when it has none or is no XML.
std::string ReadCommandName(std::string const& answer);

// The "Param" encoding: letters, digits and "-._~" and the printable
// characters other than %<>{}|\"^`!*'()$,[]&;+ stay; every other byte
// becomes "%XX".
std::string EncodeParam(std::string const& text);
// "%XX" becomes the byte, "+" stays; a "%" without two hex digits throws
// Poco::SyntaxException.
std::string PercentDecode(std::string const& text);
// The text with the content of every ConnectionCode element masked, for
// the log.
std::string MaskConnectionCodes(std::string const& xml);

}  // namespace tw::netagent::api
