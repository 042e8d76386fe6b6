// The monitor-control lock's takes of the agent's own work against the
// host's, on one thread.
#include "netagent/monitor_control_lock.h"

#include <gtest/gtest.h>

#include <thread>

namespace tw::netagent {
namespace {

// On the agent's thread the host's release gives back only the host's
// takes; a host's take that thread leaves behind (an observer's, say) stays
// releasable once the agent's take is gone and the thread has ended.
TEST(MonitorControlLock, TakesOfTheAgentsThreadAreKeptApartFromTheHosts) {
  MonitorControlLock lock;
  bool hostReleased = true, othersTook = true;
  std::thread agent([&] {
    ASSERT_TRUE(lock.lockUnless([] { return false; }));
    hostReleased = lock.release();
    std::thread([&] { othersTook = lock.tryLock(); }).join();
    EXPECT_TRUE(lock.tryLock());
    lock.releaseAgentTake();
  });
  agent.join();
  EXPECT_FALSE(hostReleased);
  EXPECT_FALSE(othersTook);

  EXPECT_FALSE(lock.tryLock());
  EXPECT_TRUE(lock.release());  // the ended thread's take
  EXPECT_TRUE(lock.tryLock());
  EXPECT_TRUE(lock.release());
  EXPECT_FALSE(lock.release());
}

}  // namespace
}  // namespace tw::netagent
