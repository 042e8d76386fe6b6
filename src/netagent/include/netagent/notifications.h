// What the agent tells its host: notifications posted to the process's
// default notification center, and the host's observer interface that the
// adapter forwards them to. Posting returns after every handler ran.
#pragma once

#include <Poco/AutoPtr.h>
#include <Poco/Notification.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "monitorinfo/xml.h"
#include "netagent/export.h"

namespace tw::netagent {

// The monitor fields every notification but the initial-process one has.
class MonitorNotification : public Poco::Notification {
public:
  // Serial comes before product, as in MonitorKey. Both are plain strings, so the compiler does
  // not catch swapped arguments. `this->` is needed because the parameters hide the fields of the
  // same names.
  MonitorNotification(std::string const& serial, std::string const& product) {
    this->serial.set(serial);
    this->product.set(product);
  }
  // A post hands the same reference-counted object to each handler in turn, and these fields are
  // public, so a handler that changed one would change what the handlers after it read.
  tw::Optional<std::string> serial;
  tw::Optional<std::string> product;
};

// Adds no data. The class itself is the message: Poco's notification center picks handlers by the
// notification's dynamic type, so a handler registered for MonitorNotification would receive this
// one too.
class MonitorInfoXMLChangeNotification : public MonitorNotification {
public:
  using MonitorNotification::MonitorNotification;
};

class AssetInfoChangeNotification : public MonitorNotification {
public:
  AssetInfoChangeNotification(std::string const& s, std::string const& p, std::string const& asset)
      : MonitorNotification(s, p) {
    assetInfo.set(asset);
  }
  tw::Optional<std::string> assetInfo;
};

// A type of its own, although its contents equal those of the other identity-only notifications;
// merging them would make their handlers indistinguishable to the center.
class WillPreProcessExecuteNotification : public MonitorNotification {
public:
  using MonitorNotification::MonitorNotification;
};

class PreProcessExecuteNotification : public MonitorNotification {
public:
  PreProcessExecuteNotification(std::string const& s, std::string const& p, int32_t r) : MonitorNotification(s, p) {
    result.set(r);
  }
  tw::Optional<int32_t> result;
};

class WillPostProcessExecuteNotification : public MonitorNotification {
public:
  using MonitorNotification::MonitorNotification;
};

class PostProcessExecuteNotification : public MonitorNotification {
public:
  // The result stands before the text here and in onPostProcessExecute alike.
  PostProcessExecuteNotification(std::string const& s, std::string const& p, int32_t r, std::string const& info)
      : MonitorNotification(s, p) {
    result.set(r);
    monitorInfo.set(info);
  }
  tw::Optional<int32_t> result;
  tw::Optional<std::string> monitorInfo;
};

class CancelExecuteNotification : public MonitorNotification {
public:
  CancelExecuteNotification(std::string const& s, std::string const& p, std::string const& info)
      : MonitorNotification(s, p) {
    monitorInfo.set(info);
  }
  tw::Optional<std::string> monitorInfo;
};

class MonitorColorModeChangeNotification : public MonitorNotification {
public:
  // `index` goes out unchanged as the `colorMode` argument's source; it identifies a mode by
  // number, not by name.
  MonitorColorModeChangeNotification(std::string const& s, std::string const& p, int32_t index)
      : MonitorNotification(s, p) {
    colorMode.set(index);
  }
  tw::Optional<int32_t> colorMode;
};

class ApplicationChangeProfileNotification : public MonitorNotification {
public:
  ApplicationChangeProfileNotification(std::string const& s, std::string const& p, std::string const& path, int32_t r)
      : MonitorNotification(s, p) {
    profilePath.set(path);
    result.set(r);
  }
  tw::Optional<std::string> profilePath;
  tw::Optional<int32_t> result;
};

class ProfileMatchingNotification : public MonitorNotification {
public:
  ProfileMatchingNotification(std::string const& s, std::string const& p, bool m) : MonitorNotification(s, p) {
    matches.set(m);
  }
  tw::Optional<bool> matches;
};

class SignalMatchingNotification : public MonitorNotification {
public:
  // Three adjacent flags of one type: range, depth, EOTF. Keep this order in step with
  // onSignalMatching, since a mix-up compiles without complaint.
  SignalMatchingNotification(std::string const& s, std::string const& p, bool range, bool depth, bool eotf)
      : MonitorNotification(s, p) {
    rangeMatches.set(range);
    colorDepthMatches.set(depth);
    eotfMatches.set(eotf);
  }
  tw::Optional<bool> rangeMatches;
  tw::Optional<bool> colorDepthMatches;
  tw::Optional<bool> eotfMatches;
};

// Derives from Poco::Notification directly because it concerns no particular monitor; a handler
// for MonitorNotification therefore does not see it.
class InitialProcessNotification : public Poco::Notification {};

// Posts to the default notification center; returns after delivery.
void PostNotification(Poco::Notification* notification);

// The host's observer; texts live only during the call.
class TW_NETAGENT_API ApplicationObserver {
public:
  // Has to be spelled out: declaring the copy constructor below suppresses the implicit default
  // constructor that a host's derived class needs.
  ApplicationObserver() = default;
  ApplicationObserver(ApplicationObserver const&) = default;
  ApplicationObserver& operator=(ApplicationObserver const&) = default;
  // Virtual because ObserverList takes ownership and destroys the host's object through this base
  // pointer. As the first virtual member that is neither pure nor inline, it also fixes the one
  // source file in which the class's virtual table is emitted.
  virtual ~ApplicationObserver();

  // Hosts compile against the order of these virtual members. Inserting, removing or reordering
  // one shifts the table slots and breaks hosts that are already built. Since posting returns only
  // after the handlers ran, a slow implementation also holds up the thread that posted.
  virtual void onMonitorInfoXMLChange(char const* serial, char const* product) = 0;
  virtual void onAssetInfoChange(char const* serial, char const* product, char const* assetInfo) = 0;
  virtual void onWillPreProcessExecute(char const* serial, char const* product) = 0;
  virtual void onPreProcessExecute(char const* serial, char const* product, int result) = 0;
  virtual void onWillPostProcessExecute(char const* serial, char const* product) = 0;
  virtual void onPostProcessExecute(char const* serial, char const* product, int result, char const* monitorInfo) = 0;
  virtual void onCancelExecute(char const* serial, char const* product, char const* monitorInfo) = 0;
  virtual void onMonitorColorModeChange(char const* serial, char const* product, int colorMode) = 0;
  virtual void onApplicationChangeProfile(char const* serial, char const* product, char const* profilePath,
                                          int result) = 0;
  virtual void onProfileMatching(char const* serial, char const* product, bool matches) = 0;
  virtual void onSignalMatching(char const* serial, char const* product, bool rangeMatches, bool colorDepthMatches,
                                bool eotfMatches) = 0;
  // Takes no arguments, matching InitialProcessNotification, which has no serial or product to
  // pass on.
  virtual void onInitialProcess() = 0;
};

// Forwards each notification class to one operation of the host's observer.
class MonitorObserver {
public:
  // The adapter shares ownership of the observer, so the host's object stays alive at least as
  // long as the adapter that forwards to it.
  explicit MonitorObserver(std::shared_ptr<ApplicationObserver> observer) : observer_(std::move(observer)) {}
  virtual ~MonitorObserver() = default;

  // A borrowed pointer, valid only while the adapter or another owner keeps the observer alive;
  // callers must not delete it.
  ApplicationObserver* observer() const { return observer_.get(); }

  // The parameter has the form Poco::NObserver calls back with, a const reference to an AutoPtr of
  // the exact class. That pointer holds a reference to the notification during the call, which
  // keeps the texts passed to the observer alive just that long.
  void handleMonitorInfoXMLChange(Poco::AutoPtr<MonitorInfoXMLChangeNotification> const& n);
  void handleAssetInfoChange(Poco::AutoPtr<AssetInfoChangeNotification> const& n);
  void handleWillPreProcessExecute(Poco::AutoPtr<WillPreProcessExecuteNotification> const& n);
  void handlePreProcessExecute(Poco::AutoPtr<PreProcessExecuteNotification> const& n);
  void handleWillPostProcessExecute(Poco::AutoPtr<WillPostProcessExecuteNotification> const& n);
  void handlePostProcessExecute(Poco::AutoPtr<PostProcessExecuteNotification> const& n);
  void handleCancelExecute(Poco::AutoPtr<CancelExecuteNotification> const& n);
  void handleMonitorColorModeChange(Poco::AutoPtr<MonitorColorModeChangeNotification> const& n);
  void handleApplicationChangeProfile(Poco::AutoPtr<ApplicationChangeProfileNotification> const& n);
  void handleProfileMatching(Poco::AutoPtr<ProfileMatchingNotification> const& n);
  void handleSignalMatching(Poco::AutoPtr<SignalMatchingNotification> const& n);
  void handleInitialProcess(Poco::AutoPtr<InitialProcessNotification> const& n);

private:
  std::shared_ptr<ApplicationObserver> observer_;
};

// The host's observers in registration order, each subscribed to the
// twelve notification classes; the facade owns one.
class ObserverList {
public:
  // Needed because the deleted copy constructor below would otherwise leave the class without a
  // default constructor.
  ObserverList() = default;
  ~ObserverList();
  ObserverList(ObserverList const&) = delete;
  ObserverList& operator=(ObserverList const&) = delete;

  // Takes ownership.
  void add(ApplicationObserver* observer);
  // Unsubscribes and destroys it; one never added is ignored.
  void remove(ApplicationObserver* observer);
  void clear();
  size_t size() const;

private:
  // Static, as it works on the adapter alone and no list state. One function serves both
  // directions so that the same set of classes is added and removed; a class left out on removal
  // would leave the center calling an adapter that is gone. A new notification class needs an
  // entry here, a handler in MonitorObserver and an operation in ApplicationObserver.
  static void subscribe(MonitorObserver& adapter, bool add);
  // Mutable so that the const size() can lock it.
  mutable std::mutex mutex_;
  // Adapters are held by pointer, so their addresses stay the same when the vector grows or an
  // earlier entry is erased; subscriptions refer to an adapter by its address.
  std::vector<std::shared_ptr<MonitorObserver>> observers_;
};

}  // namespace tw::netagent
