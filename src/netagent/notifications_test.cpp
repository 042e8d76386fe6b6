// Notifications reach every registered host observer, in order, until it is
// removed; removal destroys it.
#include "netagent/notifications.h"

#include <gtest/gtest.h>

#include "netagent/testing/recording_observer.h"

namespace tw::netagent {
namespace {

using testing::RecordingObserver;

// Posts one notification of each of the twelve subscribed classes, in the order in which the first
// test expects the calls. PostNotification takes over each new object, so nothing is deleted here.
void postAll() {
  PostNotification(new MonitorInfoXMLChangeNotification("S", "P"));
  PostNotification(new AssetInfoChangeNotification("S", "P", "<AssetInfo/>"));
  PostNotification(new WillPreProcessExecuteNotification("S", "P"));
  // The smallest 32-bit integer shows that the result arrives with its sign and full width.
  PostNotification(new PreProcessExecuteNotification("S", "P", -2147483648));
  PostNotification(new WillPostProcessExecuteNotification("S", "P"));
  PostNotification(new PostProcessExecuteNotification("S", "P", 0, "<MonitorInfo/>"));
  PostNotification(new CancelExecuteNotification("S", "P", ""));
  PostNotification(new MonitorColorModeChangeNotification("S", "P", 3));
  PostNotification(new ApplicationChangeProfileNotification("S", "P", "/tmp/x.icc", 0));
  PostNotification(new ProfileMatchingNotification("S", "P", false));
  // The three flags differ in the middle, so the recorded 101 would show some mix-ups of their
  // order.
  PostNotification(new SignalMatchingNotification("S", "P", true, false, true));
  PostNotification(new InitialProcessNotification);
}

TEST(Observers, EveryClassReachesItsOperation) {
  auto calls = std::make_shared<std::vector<std::string>>();
  ObserverList list;
  list.add(new RecordingObserver(calls));
  postAll();
  // Comparing the whole vector checks order and number as well: a class delivered twice or to the
  // wrong operation fails here.
  EXPECT_EQ(*calls, (std::vector<std::string>{
                        "MonitorInfoXMLChange S P", "AssetInfoChange S P <AssetInfo/>", "WillPreProcessExecute S P",
                        "PreProcessExecute S P -2147483648", "WillPostProcessExecute S P",
                        "PostProcessExecute S P 0 <MonitorInfo/>", "CancelExecute S P", "MonitorColorModeChange S P 3",
                        "ApplicationChangeProfile S P /tmp/x.icc 0", "ProfileMatching S P 0",
                        "SignalMatching S P 101", "InitialProcess  "}));
}

TEST(Observers, AddRemoveAndOwnership) {
  auto first = std::make_shared<std::vector<std::string>>();
  auto second = std::make_shared<std::vector<std::string>>();
  bool firstGone = false, secondGone = false;
  {
    ObserverList list;
    auto* a = new RecordingObserver(first, &firstGone);
    list.add(a);
    list.add(new RecordingObserver(second, &secondGone));
    PostNotification(new InitialProcessNotification);
    EXPECT_EQ(first->size(), 1u);
    EXPECT_EQ(second->size(), 1u);

    // Lives on the stack, so the list must neither own nor delete it; remove only compares its
    // address with the registered ones.
    RecordingObserver stranger(first);
    list.remove(&stranger);  // never registered: nothing changes
    EXPECT_EQ(list.size(), 2u);

    list.remove(a);
    // The observer is destroyed before remove returns, so a is dangling from here on.
    EXPECT_TRUE(firstGone);
    PostNotification(new InitialProcessNotification);
    EXPECT_EQ(first->size(), 1u);
    EXPECT_EQ(second->size(), 2u);
    EXPECT_FALSE(secondGone);
  }
  // The end of the block destroyed the list, and with it the observer that was still registered.
  EXPECT_TRUE(secondGone);
  PostNotification(new InitialProcessNotification);  // nobody left
  EXPECT_EQ(second->size(), 2u);
}

// Fails in one operation and records the others as usual.
class Throwing : public RecordingObserver {
public:
  using RecordingObserver::RecordingObserver;
  void onInitialProcess() override { throw std::runtime_error("host trouble"); }
};

TEST(Observers, AnObserverFailureReachesThePoster) {
  auto calls = std::make_shared<std::vector<std::string>>();
  ObserverList list;
  list.add(new Throwing(calls));
  // Delivery happens inside the posting call, which is why the observer's exception can be caught
  // here.
  EXPECT_ANY_THROW(PostNotification(new InitialProcessNotification));
  // A failure does not end the subscription: this post is still recorded, and it is the only entry
  // because the throwing operation records nothing.
  PostNotification(new ProfileMatchingNotification("S", "P", true));
  EXPECT_EQ(calls->size(), 1u);
}

}  // namespace
}  // namespace tw::netagent
