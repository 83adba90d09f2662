#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/key_script.h"
#include "platform/keyboard.h"
#include "platform/keymap.h"

namespace {

std::string Show(const std::string& k) {
  if (k.size() == 2 && k[0] == '\0')
    return "ext " + std::to_string(static_cast<unsigned char>(k[1]));
  std::string s;
  for (unsigned char c : k) s += "chr " + std::to_string(c) + " ";
  return s;
}

TEST(KeyMap, WindowKeysGiveThePcKeyTexts) {
  struct Case {
    SDL_Keycode key;
    int mod;
    std::string want;
  };
  const Case cases[] = {
      {SDLK_RETURN, 0, "\r"},
      {SDLK_KP_ENTER, 0, "\r"},
      {SDLK_ESCAPE, 0, "\x1b"},
      {SDLK_TAB, 0, "\t"},
      {SDLK_BACKSPACE, 0, "\b"},
      {SDLK_n, KMOD_LCTRL, "\x0e"},
      {SDLK_PAGEUP, 0, ExtKey(73)},
      {SDLK_PAGEDOWN, 0, ExtKey(81)},
      {SDLK_HOME, 0, ExtKey(71)},
      {SDLK_END, 0, ExtKey(79)},
      {SDLK_UP, 0, ExtKey(72)},
      {SDLK_DOWN, 0, ExtKey(80)},
      {SDLK_LEFT, 0, ExtKey(75)},
      {SDLK_RIGHT, 0, ExtKey(77)},
      {SDLK_INSERT, 0, ExtKey(82)},
      {SDLK_PAGEUP, KMOD_RCTRL, ExtKey(132)},
      {SDLK_PAGEDOWN, KMOD_LCTRL, ExtKey(118)},
      {SDLK_F1, 0, ExtKey(59)},
      {SDLK_F10, 0, ExtKey(68)},
      {SDLK_F3, KMOD_LSHIFT, ExtKey(86)},
      {SDLK_F1, KMOD_LALT, ExtKey(104)},
      {SDLK_F10, KMOD_LALT, ExtKey(113)},
      {SDLK_PRINTSCREEN, KMOD_LCTRL, ExtKey(114)},
      {SDLK_a, KMOD_LALT, ExtKey(30)},
      {SDLK_b, KMOD_LALT, ExtKey(48)},
      {SDLK_e, KMOD_LALT, ExtKey(18)},
      {SDLK_f, KMOD_LALT, ExtKey(33)},
      {SDLK_g, KMOD_LALT, ExtKey(34)},
      {SDLK_s, KMOD_LALT, ExtKey(31)},
      {SDLK_t, KMOD_LALT, ExtKey(20)},
      {SDLK_x, KMOD_LALT, ExtKey(45)},
      {SDLK_q, KMOD_LALT, ExtKey(16)},
      {SDLK_m, KMOD_LALT, ExtKey(50)},
      {SDLK_z, KMOD_LALT, ExtKey(44)},
      // The keypad: arrows with NumLock off; with it on the digits come as text input.
      {SDLK_KP_8, 0, ExtKey(72)},
      {SDLK_KP_3, 0, ExtKey(81)},
      {SDLK_KP_8, KMOD_NUM, ""},
      // Shifted arrows are the keypad digits (the fast cursor moves).
      {SDLK_UP, KMOD_LSHIFT, "8"},
      {SDLK_LEFT, KMOD_LSHIFT, "4"},
      {SDLK_KP_6, KMOD_LSHIFT, "6"},
      {SDLK_DOWN, KMOD_RSHIFT, "2"},
      {SDLK_KP_9, KMOD_LSHIFT, "9"},
      // The dedicated paging keys stay themselves with Shift.
      {SDLK_PAGEUP, KMOD_LSHIFT, ExtKey(73)},
      {SDLK_PAGEDOWN, KMOD_RSHIFT, ExtKey(81)},
      {SDLK_HOME, KMOD_LSHIFT, ExtKey(71)},
      {SDLK_END, KMOD_LSHIFT, ExtKey(79)},
      // Printable characters and Space arrive as text input.
      {SDLK_a, 0, ""},
      {SDLK_a, KMOD_LSHIFT, ""},
      {SDLK_SPACE, 0, ""},
      {SDLK_LSHIFT, KMOD_LSHIFT, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << SDL_GetKeyName(c.key) << " mod " << c.mod);
    EXPECT_EQ(Show(SdlKeyText(c.key, c.mod)), Show(c.want));
  }
  EXPECT_TRUE(SdlKeySwallowsText(KMOD_LALT));
  EXPECT_FALSE(SdlKeySwallowsText(KMOD_LSHIFT));
}

TEST(KeyMap, ScriptKeyNames) {
  struct Case {
    const char* name;
    std::string want;
  };
  const Case cases[] = {
      {"p", "p"},
      {"Q", "Q"},
      {"#", "#"},
      {"Enter", "\r"},
      {"esc", "\x1b"},
      {"Tab", "\t"},
      {"Space", " "},
      {"Backspace", "\b"},
      {"Up", ExtKey(72)},
      {"PgDn", ExtKey(81)},
      {"Insert", ExtKey(82)},
      {"F1", ExtKey(59)},
      {"F10", ExtKey(68)},
      {"Shift-F3", ExtKey(86)},
      {"Ctrl-PgUp", ExtKey(132)},
      {"Ctrl-PgDn", ExtKey(118)},
      {"Ctrl-N", "\x0e"},
      {"Ctrl-PrtSc", ExtKey(114)},
      {"Alt-A", ExtKey(30)},
      {"Alt-Z", ExtKey(44)},
      {"Alt-F1", ExtKey(104)},
      {"Alt-F10", ExtKey(113)},
      {"Bogus", ""},
      {"F13", ""},
      {"Shift-Q", ""},
      {"", ""},
      {"F33333333333", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Show(KeyByName(c.name)), Show(c.want));
  }
}

TEST(KeyScript, ParsesEachCommand) {
  struct Case {
    const char* line;
    bool command;  // false: blank, comment or bad
    ScriptLine::Kind kind;
    std::vector<std::string> keys;
    const char* name;  // snap
    double seconds;    // wait
    bool bad;
  };
  const Case cases[] = {
      {"wait 2.5", true, ScriptLine::Wait, {}, "", 2.5, false},
      {"  wait 0\r", true, ScriptLine::Wait, {}, "", 0, false},
      {"key Q", true, ScriptLine::Keys, {"Q"}, "", 0, false},
      {"key p", true, ScriptLine::Keys, {"p"}, "", 0, false},
      {"key Alt-X", true, ScriptLine::Keys, {ExtKey(45)}, "", 0, false},
      {"type N0 CALL", true, ScriptLine::Keys, {"N", "0", " ", "C", "A", "L", "L"}, "", 0, false},
      {"snap out/view1", true, ScriptLine::Snap, {}, "out/view1", 0, false},
      {"quit", true, ScriptLine::Quit, {}, "", 0, false},
      {"# key Q", false, ScriptLine::Wait, {}, "", 0, false},
      {"   ", false, ScriptLine::Wait, {}, "", 0, false},
      {"wait", false, ScriptLine::Wait, {}, "", 0, true},
      {"wait -1", false, ScriptLine::Wait, {}, "", 0, true},
      {"wait 2s", false, ScriptLine::Wait, {}, "", 0, true},
      {"key Foo", false, ScriptLine::Wait, {}, "", 0, true},
      {"snap", false, ScriptLine::Wait, {}, "", 0, true},
      {"press Q", false, ScriptLine::Wait, {}, "", 0, true},
      {"mouse 639 349", true, ScriptLine::Pointer, {}, "", 0, false},
      {"click left", true, ScriptLine::Pointer, {}, "", 0, false},
      {"mouse 640 10", false, ScriptLine::Wait, {}, "", 0, true},  // off the canvas
      {"mouse 10", false, ScriptLine::Wait, {}, "", 0, true},
      {"mouse 10 20 30", false, ScriptLine::Wait, {}, "", 0, true},
      {"mouse -1 5", false, ScriptLine::Wait, {}, "", 0, true},
      {"click middle", false, ScriptLine::Wait, {}, "", 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::string why;
    const auto got = ParseScriptLine(c.line, &why);
    ASSERT_EQ(got.has_value(), c.command);
    EXPECT_EQ(!why.empty(), c.bad);
    if (!got) continue;
    EXPECT_EQ(got->kind, c.kind);
    EXPECT_EQ(got->keys, c.keys);
    EXPECT_EQ(got->name, c.name);
    EXPECT_DOUBLE_EQ(got->seconds, c.seconds);
  }
}

// The script runs only as keys are read: keys one per read, snap at that moment, wait holds keys
// back for its time, and the end of the script quits.
TEST(KeyScript, HandsOutKeysAsTheProgramReads) {
  KeyScript s({"# start", "type ab", "snap one", "key Enter", "wait 2", "key Esc", "snap two"});
  double t = 100;
  s.now = [&] { return t; };
  std::vector<std::string> log;
  s.onSnap = [&](const std::string& n) { log.push_back("snap " + n); };
  s.onQuit = [&] { log.push_back("quit"); };
  UseKeySource(&s);
  EXPECT_EQ(InKey(), "a");
  EXPECT_TRUE(log.empty());  // nothing runs ahead of the reads
  EXPECT_EQ(InKey(), "b");
  EXPECT_EQ(InKey(), "\r");
  EXPECT_EQ(log, std::vector<std::string>{"snap one"});
  EXPECT_EQ(InKey(), "");  // waiting
  t = 101.9;
  Idle(0);  // forgets older deadlines
  EXPECT_EQ(InKey(), "");
  // The idle is told when the wait ends, so it sleeps no longer than that.
  EXPECT_NEAR(WakeDeadline(), 0.1, 0.01);
  t = 102.1;
  EXPECT_EQ(InKey(), "\x1b");
  EXPECT_EQ(InKey(), "");
  EXPECT_EQ(log, (std::vector<std::string>{"snap one", "snap two", "quit"}));
  EXPECT_TRUE(s.Ended());
  EXPECT_EQ(InKey(), "");
  EXPECT_EQ(log.size(), 3u);  // quits once
  UseKeySource(nullptr);

  KeyScript q({"key 1", "quit", "key 2"});
  int quits = 0;
  q.onQuit = [&] { ++quits; };
  EXPECT_EQ(q.Next(), "1");
  EXPECT_EQ(q.Next(), "");
  EXPECT_EQ(quits, 1);
  EXPECT_EQ(q.Next(), "");
}

// Pointer lines go to the pointer queue, and the script holds its next line until the next read,
// so a key after a click comes after the program took the click.
TEST(KeyScript, PointerLinesWaitForTheNextRead) {
  ClearPointer();
  KeyScript s({"mouse 100 200", "click right", "key X", "mouse 5 6", "mouse 7 8"});
  PointerEvent e;
  EXPECT_EQ(s.Next(), "");
  ASSERT_TRUE(NextPointer(e));
  EXPECT_EQ(e.kind, PointerEvent::Move);
  EXPECT_EQ(e.x, 100);
  EXPECT_EQ(e.y, 200);
  EXPECT_FALSE(PointerWaiting());
  EXPECT_EQ(s.Next(), "");
  ASSERT_TRUE(NextPointer(e));
  EXPECT_EQ(e.kind, PointerEvent::Right);
  EXPECT_EQ(s.Next(), "X");
  EXPECT_EQ(s.Next(), "");
  EXPECT_EQ(s.Next(), "");
  // Moves nobody took yet: only the latest place counts.
  ASSERT_TRUE(NextPointer(e));
  EXPECT_EQ(e.x, 7);
  EXPECT_FALSE(NextPointer(e));
}

TEST(KeyScript, StreamedFromADescriptor) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  KeyScript s(fds[0]);
  int quits = 0;
  s.onQuit = [&] { ++quits; };
  EXPECT_EQ(s.Next(), "");  // nothing has arrived: no key, no end
  ASSERT_EQ(write(fds[1], "key X\nty", 8), 8);
  EXPECT_EQ(s.Next(), "X");
  EXPECT_EQ(s.Next(), "");  // half a line waits for its end
  ASSERT_EQ(write(fds[1], "pe yz\nkey F2", 12), 12);
  EXPECT_EQ(s.Next(), "y");
  EXPECT_EQ(s.Next(), "z");
  close(fds[1]);
  EXPECT_EQ(s.Next(), ExtKey(60));  // the last line needs no line end
  EXPECT_EQ(quits, 0);
  EXPECT_EQ(s.Next(), "");
  EXPECT_EQ(quits, 1);
  close(fds[0]);
}

}  // namespace
