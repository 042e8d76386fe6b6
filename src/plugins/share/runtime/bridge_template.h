// Resource bases of the plug-in modules. LoggableBridgeTemplate writes one
// request line to the module's log after every request; MonitorBridgeTemplate
// also takes the monitor identity ("serial", "product" of params), extends
// the logged path with it and hands the request to per-monitor handlers.
// Both keep the bridge framework's dispatcher, parsing, method choice and
// answer format unchanged. One object per export call, on the caller's
// stack: exports may run on several threads at once, and only the logger
// and the bridge helper's store are shared (both guard themselves).
#pragma once

#include <string>
#include <utility>

#include "bridge/bridge_log.h"
#include "bridge/request_text.h"
#include "bridge/bridge_template.h"
#include "runtime/logger.h"

namespace tw7 {

// "/" and the plug-ins' virtual host: the start of every logged path.
inline constexpr char kPluginUriPrefix[] = "/tw7";

template <class Logger>
class LoggableBridgeTemplate : public BridgeTemplate {
public:
    // The whole resource path ("/tw7/GA4Params"), or the prefix alone for
    // handlers that append their own path when they start.
    explicit LoggableBridgeTemplate(std::string uri = kPluginUriPrefix) : uri(std::move(uri)) {}
    ~LoggableBridgeTemplate() override = default;

    void onEndBridge(BridgeData const& request, BridgeResult const& result) override {
        Logger::Instance().logResult(uri, brioche::logged_method(request.settings), result);
    }

    std::string uri;
};

template <class Logger>
class MonitorBridgeTemplate : public LoggableBridgeTemplate<Logger> {
public:
    explicit MonitorBridgeTemplate(std::string uri = kPluginUriPrefix, std::string resourceName = std::string())
        : LoggableBridgeTemplate<Logger>(std::move(uri)), resourceName(std::move(resourceName)) {}
    ~MonitorBridgeTemplate() override = default;

    BridgeResult Get(BridgeData const& data) override { return forMonitor(data, &MonitorBridgeTemplate::Get); }
    BridgeResult Put(BridgeData const& data) override { return forMonitor(data, &MonitorBridgeTemplate::Put); }
    BridgeResult Post(BridgeData const& data) override { return forMonitor(data, &MonitorBridgeTemplate::Post); }
    BridgeResult Delete(BridgeData const& data) override { return forMonitor(data, &MonitorBridgeTemplate::Delete); }

    // The per-monitor handlers; the defaults answer 405 "MethodError".
    virtual BridgeResult Get(char const*, char const*, BridgeData const&) {
        throw BridgeResultError(BridgeStatusMethodNotAllowed, "MethodError", "GET is not allowed.");
    }
    virtual BridgeResult Put(char const*, char const*, BridgeData const&) {
        throw BridgeResultError(BridgeStatusMethodNotAllowed, "MethodError", "PUT is not allowed.");
    }
    virtual BridgeResult Post(char const*, char const*, BridgeData const&) {
        throw BridgeResultError(BridgeStatusMethodNotAllowed, "MethodError", "POST is not allowed.");
    }
    virtual BridgeResult Delete(char const*, char const*, BridgeData const&) {
        throw BridgeResultError(BridgeStatusMethodNotAllowed, "MethodError", "DELETE is not allowed.");
    }

    // Fills serial and product from params and extends uri with
    // "/Monitors/<product>/<serial>" (and resourceName), even when one of
    // them is missing, so the request line shows what was asked; then
    // answers 400 when either is empty or holds a NUL.
    void readMonitorParams(std::string& serial, std::string& product, BridgeData const& data) {
        serial = data.params.isObject() ? data.params["serial"].toString(std::string()) : std::string();
        product = data.params.isObject() ? data.params["product"].toString(std::string()) : std::string();
        this->uri += "/Monitors/" + product + "/" + serial;
        if (!resourceName.empty()) this->uri += resourceName;
        if (serial.empty() || product.empty())
            throw BridgeResultError(BridgeStatusBadRequest, "BadRequestError",
                                    "URI must contain 'product' and 'serial' params.");
        // The identity reaches the monitor library as C strings: one with a
        // NUL would name another monitor.
        brioche::BridgeCheckCText(serial, "URI is invalid.");
        brioche::BridgeCheckCText(product, "URI is invalid.");
    }

    std::string resourceName;

private:
    using MonitorHandler = BridgeResult (MonitorBridgeTemplate::*)(char const*, char const*, BridgeData const&);

    // The identity first, then the per-monitor handler (a virtual call).
    BridgeResult forMonitor(BridgeData const& data, MonitorHandler handler) {
        std::string serial, product;
        readMonitorParams(serial, product, data);
        return (this->*handler)(serial.c_str(), product.c_str(), data);
    }
};

}  // namespace tw7

// A plug-in resource export: `name` builds the resource class on the stack
// (its constructor sets the logged path), runs the request with the four
// texts and returns the response identifier. Nothing else happens in it.
#define TW7_RESOURCE_EXPORT(name, cls)                                                   \
    BRIDGE_EXPORT_VISIBILITY uint32_t name(char const* settings, char const* params,    \
                                           char const* query, char const* data) {       \
        return bridge_call<cls>(settings, params, query, data);                         \
    }
