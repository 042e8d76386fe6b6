// The monitor information document round trip on two monitors of one model
// with five calibration-data slots: stored by the sync plug-in, fetched,
// stored again unchanged without a slot write, fetched to the same text, and
// applied as it stands to its own monitor and to the second one.
#include <gtest/gtest.h>

#include "journey.h"
#include "sync_journey.h"
#include "twsim/twsim.h"

namespace {

using journey::Answer;
using namespace sync_journey;

TEST(Journey, SyncDocumentGoesRoundAndOnToTheSecondMonitor) {
  journey::Program& p = journey::program();
  ASSERT_EQ(p.startError(), "");
  ASSERT_TRUE(loadTwoMonitors(p));

  Answer const configured = apply(p, kFirst, pageDocument());
  ASSERT_EQ(configured.status, 200) << configured.text.substr(0, 400);
  tws_clear_faults();
  Answer const stored = document(p, kFirst, "PUT", journey::serialize(pageDocument()));
  ASSERT_EQ(stored.status, 200) << stored.text;
  EXPECT_EQ(tws_call_count("MmCtrlFSSetCalDataData"), kSlots);

  Answer const fetched = document(p, kFirst, "GET");
  ASSERT_EQ(fetched.status, 200) << fetched.text;
  ASSERT_TRUE(fetched.value().isObject()) << fetched.text;
  EXPECT_EQ(fetched.value()["templateName"].toString(), "Studio");

  // Stored again as it stands: accepted, and no slot is written.
  tws_clear_faults();
  Answer const again = document(p, kFirst, "PUT", journey::serialize(fetched.value()));
  ASSERT_EQ(again.status, 200) << again.text;
  EXPECT_EQ(tws_call_count("MmCtrlFSSetCalDataData"), 0u);
  Answer const refetched = document(p, kFirst, "GET");
  EXPECT_EQ(journey::serialize(refetched.value()), journey::serialize(fetched.value()));

  // Applied as it stands: to the monitor it came from, then to the second.
  Answer const own = apply(p, kFirst, fetched.value());
  ASSERT_EQ(own.status, 200) << own.text.substr(0, 400);
  std::vector<std::vector<double>> const before = modeSettings(kSecond);
  Answer const onSecond = apply(p, kSecond, fetched.value());
  ASSERT_EQ(onSecond.status, 200) << onSecond.text.substr(0, 400);
  EXPECT_EQ(onSecond.value()["modes"].size(), 4u) << onSecond.text.substr(0, 400);
  std::vector<std::vector<double>> const first = modeSettings(kFirst);
  EXPECT_EQ(modeSettings(kSecond), first);
  EXPECT_NE(before, first) << "the second monitor was set like the first";
}

}  // namespace
