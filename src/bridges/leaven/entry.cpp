#include "entry.h"

#include <chrono>

#include "bridge/sleep.h"
#include "quality_manager.h"

namespace brioche {

void LeavenSetup() {}

void LeavenTearDown() {
  QualityManager& manager = QualityManager::Instance();
  manager.cancelAllItems();
  for (int waits = 0; !manager.empty() && waits < 30; ++waits) scaledSleep(std::chrono::milliseconds(500));
  // Items still held by a running PUT stay alive until that PUT returns.
  manager.releaseAllItems();
}

}  // namespace brioche
