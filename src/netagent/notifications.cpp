/*
 * Delivers notifications posted to Poco's process-wide default center to the host's observers.
 * Each observer added to an ObserverList is wrapped in a MonitorObserver adapter, which is
 * subscribed once for each notification class; its handle methods unpack the notification into C
 * strings and plain values and call the host's operation. The list's mutex covers both the vector
 * and the changes to the subscriptions, so the two stay in step. Delivery does not take that mutex
 * and runs on the thread that posts.
 */
#include "netagent/notifications.h"

#include <Poco/Exception.h>
#include <Poco/NObserver.h>
#include <Poco/NotificationCenter.h>

#include <algorithm>

namespace tw::netagent {

namespace {

// Turns a null handle into an exception before a field is read. The reference points into the
// object n holds, so it is good only while some handle keeps the notification alive.
template <class N>
N const& checked(Poco::AutoPtr<N> const& n) {
  if (!n) throw Poco::NullPointerException("notification");
  return *n;
}

template <class N>
using Handler = void (MonitorObserver::*)(Poco::AutoPtr<N> const&);

// The NObserver built here is only a pattern: the center keeps a clone when adding, and when
// removing looks for one with the same object and method. Adding and removing must therefore be
// given the same adapter object and the same handler.
template <class N>
void subscribeOne(MonitorObserver& adapter, Handler<N> handler, bool add) {
  Poco::NObserver<MonitorObserver, N> const observer(adapter, handler);
  auto& center = Poco::NotificationCenter::defaultCenter();
  if (add)
    center.addObserver(observer);
  else
    center.removeObserver(observer);
}

}  // namespace

// Takes over the caller's reference: a Poco notification starts with a count of one and the Ptr
// does not raise it, so the object goes away with its last handle. The caller must not release it
// or use it afterwards. An exception from an observer comes out of this call.
void PostNotification(Poco::Notification* notification) {
  Poco::NotificationCenter::defaultCenter().postNotification(Poco::Notification::Ptr(notification));
}

ApplicationObserver::~ApplicationObserver() = default;

// Expands to two arguments, serial and product, and needs a parameter named n. The pointers lead
// into the notification's own strings, so an observer has to copy whatever it keeps after its
// operation returns.
#define TW_MONITOR_TEXTS(n) checked(n).serial.value.c_str(), n->product.value.c_str()

// The handlers with texts share this pattern: without an observer_ the macro is not evaluated, so
// the notification is dropped unchecked.
void MonitorObserver::handleMonitorInfoXMLChange(Poco::AutoPtr<MonitorInfoXMLChangeNotification> const& n) {
  if (observer_) observer_->onMonitorInfoXMLChange(TW_MONITOR_TEXTS(n));
}
void MonitorObserver::handleAssetInfoChange(Poco::AutoPtr<AssetInfoChangeNotification> const& n) {
  if (observer_) observer_->onAssetInfoChange(TW_MONITOR_TEXTS(n), n->assetInfo.value.c_str());
}
void MonitorObserver::handleWillPreProcessExecute(Poco::AutoPtr<WillPreProcessExecuteNotification> const& n) {
  if (observer_) observer_->onWillPreProcessExecute(TW_MONITOR_TEXTS(n));
}
void MonitorObserver::handlePreProcessExecute(Poco::AutoPtr<PreProcessExecuteNotification> const& n) {
  if (observer_) observer_->onPreProcessExecute(TW_MONITOR_TEXTS(n), n->result.value);
}
void MonitorObserver::handleWillPostProcessExecute(Poco::AutoPtr<WillPostProcessExecuteNotification> const& n) {
  if (observer_) observer_->onWillPostProcessExecute(TW_MONITOR_TEXTS(n));
}
void MonitorObserver::handlePostProcessExecute(Poco::AutoPtr<PostProcessExecuteNotification> const& n) {
  if (observer_) observer_->onPostProcessExecute(TW_MONITOR_TEXTS(n), n->result.value, n->monitorInfo.value.c_str());
}
void MonitorObserver::handleCancelExecute(Poco::AutoPtr<CancelExecuteNotification> const& n) {
  if (observer_) observer_->onCancelExecute(TW_MONITOR_TEXTS(n), n->monitorInfo.value.c_str());
}
void MonitorObserver::handleMonitorColorModeChange(Poco::AutoPtr<MonitorColorModeChangeNotification> const& n) {
  if (observer_) observer_->onMonitorColorModeChange(TW_MONITOR_TEXTS(n), n->colorMode.value);
}
void MonitorObserver::handleApplicationChangeProfile(Poco::AutoPtr<ApplicationChangeProfileNotification> const& n) {
  if (observer_)
    observer_->onApplicationChangeProfile(TW_MONITOR_TEXTS(n), n->profilePath.value.c_str(), n->result.value);
}
void MonitorObserver::handleProfileMatching(Poco::AutoPtr<ProfileMatchingNotification> const& n) {
  if (observer_) observer_->onProfileMatching(TW_MONITOR_TEXTS(n), n->matches.value);
}
void MonitorObserver::handleSignalMatching(Poco::AutoPtr<SignalMatchingNotification> const& n) {
  if (observer_)
    observer_->onSignalMatching(TW_MONITOR_TEXTS(n), n->rangeMatches.value, n->colorDepthMatches.value,
                                n->eotfMatches.value);
}
// No field is passed on, so the null check stands alone and runs even without an observer_.
void MonitorObserver::handleInitialProcess(Poco::AutoPtr<InitialProcessNotification> const& n) {
  checked(n);
  if (observer_) observer_->onInitialProcess();
}

#undef TW_MONITOR_TEXTS

// One list of pairs serves both directions, so whatever add subscribes, remove and clear take
// back. A new notification class needs a row here, or its notifications reach no host observer.
void ObserverList::subscribe(MonitorObserver& a, bool add) {
  subscribeOne<MonitorInfoXMLChangeNotification>(a, &MonitorObserver::handleMonitorInfoXMLChange, add);
  subscribeOne<AssetInfoChangeNotification>(a, &MonitorObserver::handleAssetInfoChange, add);
  subscribeOne<WillPreProcessExecuteNotification>(a, &MonitorObserver::handleWillPreProcessExecute, add);
  subscribeOne<PreProcessExecuteNotification>(a, &MonitorObserver::handlePreProcessExecute, add);
  subscribeOne<WillPostProcessExecuteNotification>(a, &MonitorObserver::handleWillPostProcessExecute, add);
  subscribeOne<PostProcessExecuteNotification>(a, &MonitorObserver::handlePostProcessExecute, add);
  subscribeOne<CancelExecuteNotification>(a, &MonitorObserver::handleCancelExecute, add);
  subscribeOne<MonitorColorModeChangeNotification>(a, &MonitorObserver::handleMonitorColorModeChange, add);
  subscribeOne<ApplicationChangeProfileNotification>(a, &MonitorObserver::handleApplicationChangeProfile, add);
  subscribeOne<ProfileMatchingNotification>(a, &MonitorObserver::handleProfileMatching, add);
  subscribeOne<SignalMatchingNotification>(a, &MonitorObserver::handleSignalMatching, add);
  subscribeOne<InitialProcessNotification>(a, &MonitorObserver::handleInitialProcess, add);
}

// The center holds plain pointers to the adapters, so they must be unsubscribed before the vector
// lets go of them.
ObserverList::~ObserverList() { clear(); }

// Takes ownership: the shared_ptr deletes the observer when its adapter goes, so the pointer must
// come from new and have no other owner. Null is ignored.
void ObserverList::add(ApplicationObserver* observer) {
  if (!observer) return;
  auto adapter = std::make_shared<MonitorObserver>(std::shared_ptr<ApplicationObserver>(observer));
  std::lock_guard lock(mutex_);
  // Stored before it is subscribed: if subscribing throws partway, the adapter is still owned by
  // the list and clear can take back the finished part.
  observers_.push_back(adapter);
  subscribe(*adapter, true);
}

// Finds the entry by the observer's address; a pointer that matches no entry changes nothing.
void ObserverList::remove(ApplicationObserver* observer) {
  // Declared outside the locked block so that the observer's destructor, which is host code, runs
  // after the mutex is released and may itself call the list.
  std::shared_ptr<MonitorObserver> removed;
  {
    std::lock_guard lock(mutex_);
    auto const it = std::find_if(observers_.begin(), observers_.end(),
                                 [&](auto const& a) { return a->observer() == observer; });
    if (it == observers_.end()) return;
    subscribe(**it, false);
    removed = *it;
    observers_.erase(it);
  }
  // Destroyed here with its last handle, after its subscriptions are gone.
}

void ObserverList::clear() {
  std::vector<std::shared_ptr<MonitorObserver>> all;
  {
    std::lock_guard lock(mutex_);
    for (auto const& a : observers_) subscribe(*a, false);
    // Moves the adapters out under the lock; they are destroyed at the end of the function, when
    // the mutex is free again.
    all.swap(observers_);
  }
}

size_t ObserverList::size() const {
  std::lock_guard lock(mutex_);
  return observers_.size();
}

}  // namespace tw::netagent
