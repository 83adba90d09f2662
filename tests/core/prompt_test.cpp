/*
 * Checks the single-key and typed-line prompts against a scripted keyboard on a virtual clock, so
 * time-outs of many seconds cost no real time. Each test loads a list of keys with due times,
 * calls a prompt, then checks the answer, the screen text and sometimes the virtual time used. The
 * fixture installs the clock and key source globally and removes them afterwards. Due times and
 * elapsed time both count from one shared start, which is reset before a further prompt in the
 * same test.
 */
#include "core/prompt.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/dispatch.h"
#include "core/world.h"
#include "display/screens.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "text/text.h"

namespace {

// Hands out keys at given virtual times and lets a test look at the screen while it waits.
struct TimedKeys : KeySource {
  VirtualClock* clock = nullptr;
  double start = 0;
  std::vector<std::pair<double, std::string>> keys;  // seconds after start, key
  size_t next = 0;
  std::function<void()> onFirstRead;
  std::string Next() override {
    // Runs before a key is handed out, so the hook sees the prompt as drawn even when the first
    // key is due at 0 s. Clearing it keeps later reads from overwriting what was captured.
    if (onFirstRead) {
      onFirstRead();
      onFirstRead = nullptr;
    }
    // Keys come strictly in list order: one not yet due holds back those behind it.
    if (next < keys.size() && clock->LocalEpoch() - start >= keys[next].first)
      return keys[next++].second;
    return {};
  }
};

class PromptTest : public ::testing::Test {
 protected:
  VirtualClock clock;
  TimedKeys src;
  void SetUp() override {
    ResetWorld();
    UseClock(&clock);
    DetectDisplay();
    src.clock = &clock;
    src.start = clock.LocalEpoch();
    UseKeySource(&src);
  }
  void TearDown() override {
    // The clock and key source are members of this fixture, so the global pointers to them must go
    // before it is destroyed.
    UseKeySource(nullptr);
    UseClock(nullptr);
  }
  double Elapsed() { return clock.LocalEpoch() - src.start; }
  // Replaces the list only; a test that prompts again must also set next back to 0 and renew
  // start.
  void Keys(std::vector<std::pair<double, std::string>> k) { src.keys = std::move(k); }
};

TEST_F(PromptTest, OneKeyShowsTheMenuInAYellowBoxAndBlanksIt) {
  std::string shown;
  int boxColour = -1;
  src.onFirstRead = [&] {
    shown = TextRow(screen.active, 25);
    boxColour = Point(0, YPos(1));
  };
  Keys({{0, "j"}});
  EXPECT_EQ(OneKey("SHOW JUST: Calls, Objects"), "J");
  EXPECT_EQ(shown, Pad(" SHOW JUST: Calls, Objects ? _", 80));
  EXPECT_EQ(boxColour, 14);
  EXPECT_EQ(TextRow(screen.active, 25), Space(80));
  EXPECT_EQ(keys.LastKey, "J");
}

TEST_F(PromptTest, GetKeyAnswers) {
  struct Case {
    const char* name;
    std::vector<std::pair<double, std::string>> keys;
    std::string answer;
    double minWait, maxWait;  // virtual seconds
  };
  const Case cases[] = {
      {"left alone: empty after 20 s", {}, "", 20, 20.1},
      {"Enter is an empty answer", {{3, "\r"}}, "", 3, 3.1},
      {"a letter comes back upper-cased", {{19.9, "q"}}, "Q", 19.9, 20},
      {"a key after the time-out is not taken", {{20.5, "q"}}, "", 20, 20.1},
      {"extended keys are upper-cased too", {{0, ExtKey(104)}}, ExtKey(72), 0, 0.01},
      {"digits as they are", {{1, "5"}}, "5", 1, 1.1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    src.start = clock.LocalEpoch();
    src.next = 0;
    Keys(c.keys);
    // A non-empty start value shows that an empty answer was really written by GetKey.
    std::string answer = "junk";
    GetKey(answer);
    EXPECT_EQ(answer, c.answer);
    // The small margin absorbs rounding in the floating-point clock.
    EXPECT_GE(Elapsed(), c.minWait - 1e-6);
    EXPECT_LE(Elapsed(), c.maxWait);
  }
}

TEST_F(PromptTest, TypedLineWithEditing) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    std::string line;
  };
  const Case cases[] = {
      {"backspace edits", {"N", "0", "C", "A", "L", "X", "\b", "L", "\r"}, "N0CALL"},
      {"backspace on an empty line does nothing", {"\b", "\b", "a", "\r"}, "a"},
      {"Esc starts over; extended keys ignored", {"x", "y", "\x1b", ExtKey(72), "W", "\r"}, "W"},
      {"Enter alone", {"\r"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    src.start = clock.LocalEpoch();
    src.next = 0;
    src.keys.clear();
    // Everything is due at once, so only the order matters: N0CALX, backspace, L gives N0CALL.
    for (const auto& k : c.keys) src.keys.push_back({0, k});
    EXPECT_EQ(InputLine("Speed in WPM? "), c.line);
    EXPECT_EQ(TextRow(screen.active, 23), Space(80));  // prompt row erased afterwards
  }
  // The last case was Enter alone, so the W typed before it must not linger here.
  EXPECT_EQ(prompts.LastTyped, "");
}

TEST_F(PromptTest, TypedLineShowsPromptAndAnswerOnThePromptRow) {
  std::string shown;
  src.start = clock.LocalEpoch();
  Keys({{0, "W"}, {0, "I"}, {0, "X"}, {0, "\b"}, {1, "\r"}});
  // The screen as it stands once the answer has been typed and edited.
  struct Peek : KeySource {
    TimedKeys* inner;
    std::string* shown;
    std::string Next() override {
      std::string k = inner->Next();
      // Enter has been taken from the script but not yet returned, so the row still holds the
      // edited answer; afterwards the prompt erases it.
      if (k == "\r") *shown = TextRow(screen.active, 23);
      return k;
    }
  } peek;
  peek.inner = &src;
  peek.shown = &shown;
  UseKeySource(&peek);
  EXPECT_EQ(InputLine("Enter a new path, or NONE? "), "WI");
  EXPECT_EQ(shown, Pad(" Enter a new path, or NONE? WI", 80));

  // A prompt without a trailing blank gets one before the answer.
  src.start = clock.LocalEpoch();
  // The first prompt used all four keys; with next left at 4, this four-key list would yield none.
  src.next = 0;
  Keys({{0, "U"}, {0, "S"}, {0, "A"}, {1, "\r"}});
  EXPECT_EQ(InputLine("Enter another extension"), "USA");
  EXPECT_EQ(shown, Pad(" Enter another extension USA", 80));
}

TEST_F(PromptTest, TypedLineLongerThanTheRowKeepsItsEndInView) {
  // 4 + 90 = 94 characters, more than an 80-column row holds even without the prompt, yet the
  // answer must come back whole.
  std::string typed = "VIA " + StringOf(90, 'W');
  src.keys.clear();
  for (char ch : typed) src.keys.push_back({0, std::string(1, ch)});
  src.keys.push_back({0, "\r"});
  EXPECT_EQ(InputLine("Path? "), typed);
}

}  // namespace
