/*
 * Plays tones under a virtual clock and checks that each is recorded with its start time, while
 * only those made with a sink installed reach it. ResetWorld empties the record.
 */
#include <gtest/gtest.h>

#include "core/world.h"
#include "platform/clock.h"
#include "platform/sound.h"

namespace {

std::vector<std::pair<float, float>> played;
void Sink(float hz, float ticks) { played.push_back({hz, ticks}); }

TEST(Sound, TonesAreRecordedWithTheirTimeAndPlayedThroughTheSink) {
  ResetWorld();
  VirtualClock clock;
  UseClock(&clock);
  played.clear();
  SetToneSink(Sink);
  Tone(800, 3);
  // Half a second separates the first two tones, which shows up as .0 and .5 in their times.
  clock.Advance(0.5);
  Tone(400, 3);
  Beep();
  SetToneSink(nullptr);
  Tone(1000, 1);  // recorded, played nowhere
  UseClock(nullptr);

  const auto& t = RecordedTones();
  ASSERT_EQ(t.size(), 4u);
  EXPECT_EQ(t[0].at, 1798761600.0);
  EXPECT_EQ(t[1].at, 1798761600.5);
  EXPECT_EQ(t[1].hz, 400);
  EXPECT_EQ(t[2].hz, kBeepHz);
  EXPECT_EQ(t[2].ticks, kBeepTicks);
  EXPECT_EQ(played, (std::vector<std::pair<float, float>>{{800, 3}, {400, 3}, {kBeepHz, kBeepTicks}}));
  ResetWorld();
  EXPECT_TRUE(RecordedTones().empty());
}

}  // namespace
