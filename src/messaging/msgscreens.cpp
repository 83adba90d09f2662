#include "messaging/msgscreens.h"

#include "core/world.h"
#include "display/screens.h"
#include "files/settings.h"
#include "messaging/mail.h"
#include "messaging/messages.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "text/text.h"

MsgScreenState msgscr;
VELT_RESET_HOOK(msgscr = MsgScreenState{};);

namespace {

constexpr int kMailRows = 23;

bool Cga() {
  return disp.VideoType == "CGA";
}

// A line as the screens show it: without its line number.
std::string Shown(const std::string& line) {
  int n = static_cast<int>(line.size());
  if (n >= 2 && line[static_cast<size_t>(n - 2)] == '{') return Left(line, n - 2);
  return line;
}

void Row(int row, const std::string& text) {
  PrintAt(row, 1, text, TextFg(), TextBg());
}

// The title box of the text screens: an outer and an inner frame around rows 1 and 2. The inner
// one is 5 pixels in on 14-pixel rows and as much less on shorter rows, so that its lower edge
// stays on the last pixel line of row 2 and never runs through the row's text.
void TitleBox(int outer, int inner) {
  int y = static_cast<int>(2.3 * disp.h);
  int in = (5 * disp.h + 7) / 14;
  Box(0, 0, 639, y, outer);
  Box(in, in, 639 - in, y - in, inner);
}

}  // namespace

void TextFrame(int row, int col, int len, int colour) {
  int h = disp.h;
  Box((col - 1) * 8 - 2, (row - 1) * h, (col - 1 + len) * 8 + 1, row * h, colour);
}

void MsgScreen() {
  auto& m = msgs;
  const int bottom = disp.N, h = disp.h;
  if (disp.ScreenMode != "MSGS" && !Cga()) {
    ListPage();
    disp.ScreenMode = "MSGS";
    TitleBox(13, 5);
    PrintAt(2, 4, " ALL MESSAGES TO/FROM YOU ", TextFg(), TextBg());
    Row(4, " You may have a max of 10 outgoing  or 23 incoming lines until the screen fills.");
    Row(5, " Then msgs will be REJected.   Use E to erase your lines or  K to kill old msgs.");
    Row(6, " For minimum QRM,  please choose the minimum  UNPROTO  path for real time chats.");
  }
  const int outRow = bottom - 1 - m.InCount - m.OutCount;
  for (int j = 1; j <= m.OutCount; ++j) Row(outRow + j - 1, Pad(Shown(m.OutLine[j]), 80));
  msgscr.OutTop = (bottom - 2 - m.InCount - m.OutCount) * h;
  if (Cga() && disp.ScreenMode == "VIEW") {
    Box(0, YPos(2), 639, YPos(1) - 1, 13);
    return;
  }
  // Incoming lines are cut at 77 columns; the rest of the row is blanked so no older, longer
  // line shows through.
  const int inRow = bottom - 1 - m.InCount;
  for (int i = 1; i <= m.InCount; ++i)
    Row(inRow + i - 1, Pad(Left("Fm " + Shown(m.InLine[i]), 77), 80));
  Line(0, msgscr.OutTop, 639, msgscr.OutTop, 13);
  OutBox(13);
}

void OutBox(int colour) {
  Box(0, msgscr.OutTop, 639, msgscr.OutTop + disp.h * msgs.OutCount, colour);
  if (!On(cfg.BeepsOff)) Tone(1000, 3);
}

void BulletinPage() {
  auto& m = msgs;
  // Blank rows between senders fit when they did last time, and always on the tall screen.
  const bool seps = m.BltnSeps + m.BltnCount <= 22 || disp.N == 43;
  if (seps) m.BltnSeps = 0;
  // The new-bulletin alert goes from the page it was shown on (the map's, often), box and all.
  PrintAt(1, 18, Space(25), TextFg(), TextBg());
  TextFrame(1, 18, 25, TextBg());
  ListPage();
  disp.ScreenMode = "BLTNS";
  TitleBox(5, 2);
  PrintAt(2, 3, " BULLETINS OF GENERAL INTEREST  ", TextFg(), TextBg());
  PrintAt(2, 52, " alt-E to ERASE Bltns ", TextFg(), TextBg());
  // Printed as console lines: a page longer than the screen scrolls up as it is written.
  SetTextColour(TextFg(), TextBg());
  Locate(4, 1);
  std::string before;
  for (int i = 1; i <= m.BltnCount; ++i) {
    const std::string& line = m.Bulletin[i];
    if (seps && Left(line, 4) != Left(before, 4)) {
      PrintLine("");
      ++m.BltnSeps;
    }
    PrintLine(Left(line, 80));
    before = line;
  }
  m.NewBulletin = kFalse;
}

void EraseBulletins() {
  for (auto& b : msgs.Bulletin) b.clear();
  msgs.BltnCount = 0;
  BulletinPage();
}

void MailScreen() {
  ListPage();
  disp.ScreenMode = "MAIL";
  int i = mail.Idx;
  for (int row = 1; row <= kMailRows; ++row) {
    i = i >= kMailRows ? 1 : i + 1;
    Row(row, RTrim(mail.Lines[i]));
  }
  MailRefresh();
}

void MailRefresh() {
  ShowNote("          READING THE MAIL ...    (VELT processing continues)", 13);
}

void MailAdded(const std::string& entry) {
  ScrollRows(1, kMailRows);
  Row(kMailRows, Pad(entry, 80));
  MailRefresh();
}
