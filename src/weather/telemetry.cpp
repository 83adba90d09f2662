/*
 * Finds the latest channel definitions and uses them to show telemetry reports as scaled values.
 * TlmScreen calls TlmDefinitions once per draw, builds the headings from the result and passes it
 * to TlmRow for each matching AllList record. Headings and rows share kWidths, which keeps their
 * columns in line.
 */
#include "weather/telemetry.h"

#include <vector>

#include "core/errors.h"
#include "display/screens.h"
#include "messaging/mail.h"
#include "messaging/messages.h"
#include "platform/screen.h"
#include "reception/station_tables.h"
#include "text/text.h"

namespace {

constexpr int kTlmRows = 16;
constexpr int kWidths[10] = {9, 9, 7, 7, 7, 7, 7, 7, 5, 5};
const char* const kRule =
    "--- ---- -------- -------- ------ ------ ------ ------ ------ ------ ---- ----";

// Empty items are kept, so "a,,c" gives three and later names stay with their channels; an empty
// text gives one empty item.
std::vector<std::string> SplitCommas(const std::string& s) {
  std::vector<std::string> out;
  size_t at = 0;
  for (;;) {
    size_t c = s.find(',', at);
    out.push_back(s.substr(at, c == std::string::npos ? std::string::npos : c - at));
    if (c == std::string::npos) break;
    at = c + 1;
  }
  return out;
}

// A definition text without the message number a sender may have put after it ("{5").
std::string WithoutNumber(std::string s) {
  s = RTrim(s);
  const size_t brace = s.rfind('{');
  // The cut needs at most five characters after the last brace: "volts{12" becomes "volts", while
  // a brace further forward stays.
  if (brace != std::string::npos && s.size() - brace <= 6) s.erase(brace);
  return s;
}

void Take(TlmDefs& d, const std::string& kind, const std::string& text) {
  const std::string t = WithoutNumber(text);
  if (kind == "PARM") d.Parm = t;
  if (kind == "UNIT") d.Unit = t;
  if (kind == "EQNS") d.Eqns = t;
  if (kind == "BITS") d.Bits = t;
}

bool DefKind(const std::string& kind) {
  return kind == "PARM" || kind == "UNIT" || kind == "EQNS" || kind == "BITS";
}

}  // namespace

TlmDefs TlmDefinitions() {
  TlmDefs d;
  // The mail ring from its oldest line to its newest, then the user's own outgoing lines: the
  // later definition wins.
  for (int n = 1; n <= 23; ++n) {
    // Idx marks the newest line: with Idx at 5 the walk goes from 6 to 23, then from 1 to 5.
    const std::string& line = mail.Lines[static_cast<size_t>((mail.Idx + n - 1) % 23 + 1)];
    const std::string kind = Mid(line, 13, 4);
    if (DefKind(kind)) Take(d, kind, Mid(line, 18));
  }
  for (int j = 1; j <= msgs.OutCount && j <= kOutSlots; ++j) {
    const std::string& line = msgs.OutLine[static_cast<size_t>(j)];
    const std::string kind = Mid(line, 14, 4);
    if (DefKind(kind)) Take(d, kind, Mid(line, 19));
  }
  return d;
}

std::string TlmRow(const std::string& rec, const TlmDefs& d) {
  std::vector<std::string> units = SplitCommas(d.Unit);
  units.resize(10);
  std::vector<std::string> eq = SplitCommas(d.Eqns);
  // A missing coefficient counts as 0, and the fixed size keeps the indexes below in bounds.
  eq.resize(15, "0");
  const std::string active = Left(d.Bits, 5);
  std::string row = Mid(rec, 20, 3) + " " + Mid(rec, 13, 4);
  for (int ch = 1; ch <= 5; ++ch) {
    // The report carries four readings, at columns 24, 28, 32 and 36, with its bits from column
    // 40. Channel 5 scales the fourth reading again with its own coefficients. With 0,2,5 a
    // reading of 100 shows 205.
    const double x = Val(Mid(rec, 20 + 4 * (ch == 5 ? 4 : ch), 3));
    const size_t e = static_cast<size_t>(3 * (ch - 1));
    const double v = Val(eq[e]) * x * x + Val(eq[e + 1]) * x + Val(eq[e + 2]);
    row += " " + Pad(LTrim(Str(v)), kWidths[ch - 1] - 1);
  }
  row += " ";
  for (int bit = 1; bit <= 5; ++bit) {
    const char want = At(active, bit);
    // A bit is on when it equals its active state, so with an active state of 0 a received 0 is
    // on. A short Bits text leaves the remaining bits off.
    const bool on = want != '\0' && At(rec, 39 + bit) == want;
    row += Pad(on ? units[static_cast<size_t>(4 + bit)] : "...    ", kWidths[4 + bit]);
  }
  return row;
}

void TlmScreen(bool clearFirst) {
  errs.TraceText = "TlmScreen";
  if (clearFirst) ListPage();
  SetActivePage(0);
  disp.ScreenMode = "TLM";
  FillBox(0, 0, kScreenW - 1, static_cast<int>(2.3 * disp.h), 3);
  const TlmDefs d = TlmDefinitions();
  const std::string title = Mid(d.Bits, 7);
  PrintAt(2, 3, " APRS TELEMETRY FOR " + title + " ", TextFg(), TextBg());
  std::vector<std::string> names = SplitCommas(d.Parm), units = SplitCommas(d.Unit);
  names.resize(10);
  units.resize(10);
  std::string head = "SER TIME ", head2 = Space(9);
  for (int ch = 0; ch < 10; ++ch) {
    head += Pad(names[static_cast<size_t>(ch)], kWidths[ch]);
    head2 += Pad(ch < 5 ? units[static_cast<size_t>(ch)] : "BIT", kWidths[ch]);
  }
  PrintAt(4, 1, Pad(head, 80), TextFg(), TextBg());
  PrintAt(5, 1, Pad(head2, 80), TextFg(), TextBg());
  PrintAt(6, 1, Pad(kRule, 80), TextFg(), TextBg());
  int row = 7;
  for (int i = tables.AllCount; i >= 1 && row < 7 + kTlmRows; --i) {
    const std::string& rec = tables.AllList[static_cast<size_t>(i)];
    // TlmRow reads fixed columns, so a report is taken only when its serial number fills exactly
    // columns 20 to 22.
    if (Mid(rec, 18, 2) != "T#" || At(rec, 23) != ',') continue;
    PrintAt(row++, 1, Pad(TlmRow(rec, d), 80), TextFg(), TextBg());
  }
  // Unused rows are blanked because the page may not have been cleared and could still show an
  // earlier draw.
  for (; row < 7 + kTlmRows; ++row) PrintAt(row, 1, Space(80), TextFg(), TextBg());
  if (disp.N == 43) Box(0, 0, kScreenW - 1, static_cast<int>(22.5 * disp.h), 3);
}
