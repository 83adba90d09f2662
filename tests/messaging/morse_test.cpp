/*
 * Checks Morse keying against the tone recorder and a virtual clock, so lengths and timing are
 * exact without waiting in real time. Each test sets the speed, keys a text and compares the
 * recorded tones, gaps included, as short strings.
 */
#include "messaging/morse.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/world.h"
#include "display/screens.h"
#include "files/settings.h"
#include "platform/clock.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "text/text.h"

namespace {

class MorseTest : public ::testing::Test {
 protected:
  VirtualClock clock;
  void SetUp() override {
    ResetWorld();
    UseClock(&clock);
    DetectDisplay();
    ClearRecordedTones();
  }
  // The clock is a member of the fixture, so it is unhooked before it is destroyed.
  void TearDown() override { UseClock(nullptr); }
  // The recorded tones as "hz/ticks" texts, silence as "-/ticks".
  std::vector<std::string> Keyed() {
    std::vector<std::string> out;
    for (const ToneRecord& t : RecordedTones()) {
      char b[32];
      // Any pitch other than 800 or 20000 Hz turns into "?", so a wrong tone fails the comparison.
      std::snprintf(b, sizeof b, "%s/%g", t.hz == 800 ? "800" : t.hz == 20000 ? "-" : "?", t.ticks);
      out.push_back(b);
    }
    return out;
  }
};

TEST_F(MorseTest, SpeedZeroKeysAtFiveWordsPerMinute) {
  cfg.CwSpeed = 0;
  const double start = clock.LocalEpoch();
  SendCW("dE:t");  // lower case keyed as upper case, ":" has no code and is skipped
  EXPECT_EQ(Keyed(),
            (std::vector<std::string>{// D -..
                                      "800/9", "-/3", "800/3", "-/3", "800/3", "-/3", "-/9",
                                      // E .
                                      "800/3", "-/3", "-/9",
                                      // T -
                                      "800/9", "-/3", "-/9"}));
  // Each tone is waited for: the tones follow each other in time.
  const auto& tones = RecordedTones();
  EXPECT_NEAR(tones[1].at - tones[0].at, 9 / kTicksPerSecond, 1e-4);
  // D takes 33 ticks, E 15 and T 21, each with its closing 9-tick gap: 69 in all.
  EXPECT_NEAR(clock.LocalEpoch() - start, 69 / kTicksPerSecond, 1e-4);
  EXPECT_EQ(Mid(TextRow(screen.active, 1), 60, 20), " Paused - Sending CW");
}

TEST_F(MorseTest, TheTableAndTheDotAtOtherSpeeds) {
  const struct {
    char c;
    const char* code;
  } cases[] = {{'A', ".-"},     {'Q', "--.-"},  {'Z', "--.."},   {'0', "-----"},
               {'9', "----."},  {'/', "-..-."}, {'?', "..--.."}, {'=', "-...-"},
               {',', "--..--"}, {' ', "   "},   {'#', ""},       {'{', ""}};
  for (const auto& c : cases) EXPECT_EQ(MorseCode(c.c), c.code) << c.c;

  cfg.CwSpeed = 20;
  // A dot is 15 / speed ticks: 3 at speed 5, 0.75 at 20. The three blanks of the space's code are
  // each a three-dot silence plus the usual one-dot gap, then the letter gap follows.
  SendCW(" ");
  EXPECT_EQ(Keyed(), (std::vector<std::string>{"-/2.25", "-/0.75", "-/2.25", "-/0.75", "-/2.25",
                                               "-/0.75", "-/2.25"}));
}

}  // namespace
