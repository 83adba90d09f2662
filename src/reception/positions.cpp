#include "reception/positions.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "core/errors.h"
#include "display/geometry.h"
#include "files/settings.h"
#include "nav/nmea.h"
#include "reception/current.h"
#include "reception/framing.h"
#include "reception/other_data.h"
#include "reception/station_tables.h"
#include "text/text.h"
#include "transmit/timetags.h"
#include "weather/wx.h"

namespace {

bool OneOf(char c, std::string_view set) {
  for (char x : set) {
    if (c == x) return true;
  }
  return false;
}

// The last n characters of s (all of it when shorter; none for n <= 0), as a view.
std::string_view Tail(std::string_view s, int n) {
  if (n <= 0) return {};
  if (static_cast<size_t>(n) >= s.size()) return s;
  return s.substr(s.size() - static_cast<size_t>(n));
}

// Whole number as exactly three digits, zero padded, the last three kept.
std::string Three(long v) {
  if (v < 0) v = -v;
  v %= 1000;
  char buf[3] = {static_cast<char>('0' + v / 100), static_cast<char>('0' + v / 10 % 10),
                 static_cast<char>('0' + v % 10)};
  return std::string(buf, 3);
}

// Grid-square position of a report that is not a position: the locator in the information field
// ("[" + 4 or 6 characters + "]") or, with the GdSq filter, in the destination.
void GridStep(const std::string& line, int k, int gt, const std::string& key, char c1,
              std::string& info, std::string& newRec) {
  int start = 0, size = 0;
  if (On(cfg.GdSq)) {
    start = gt;  // the destination follows the ">" at gt + 1
    size = 6;
  } else if (At(line, k + 8) == ']') {
    start = k;
    size = 6;
  } else if (At(line, k + 6) == ']') {
    start = k;
    size = 4;
  }
  if (size == 0 || !(c1 == '[' || c1 == '@' || On(cfg.GdSq))) return;
  std::string position, rest;
  int ambiguity = 0;
  parseGdSq(line, start, key, position, ambiguity, rest);
  if (position.empty()) return;
  newRec =
      Pad(key + timetags.HeardTag + Mid(line, start + 1, 8) + Mid(position, 2) + rest, kPListWidth);
  PosUpd(line, "", key, info, start, size + 3, 0);
}

}  // namespace

void PositionStep(std::string& line, int& k, int gt, const std::string& key, char c1,
                  std::string& info, std::string& newRec) {
  SetText(info,
          std::string_view(line).substr(std::min<size_t>(static_cast<size_t>(k), line.size())));
  framing.BcnFlag = kTrue;
  int t0 = k;
  // A "!" position anywhere in the line (also inside the comment of another report) wins.
  int bang = InstrChar(7, line, '!');
  bool bangForm = bang > 0 && At(line, bang + 5) == '.';
  if (bangForm) t0 = bang - 8;
  bool layout = OneOf(At(line, t0 + 8), "/z!") && SymTableChar(At(line, t0 + 17)) &&
                OneOf(At(line, t0 + 26), "WEwe");
  if (!layout) {
    // A "!" with its "." found stands for the report kind "!******/", which takes no grid square
    // from the information field.
    GridStep(line, k, gt, key, bangForm ? '!' : c1, info, newRec);
    return;
  }
  // Report kinds; "!" stands for the form without a time stamp ("!******/" in the record).
  if (!bangForm && !OneOf(c1, "@zZ*-/")) return;
  std::string prefix;
  int offset;
  if (bangForm) {
    k = bang - 1;
    offset = 21;
  } else {
    SetText(prefix, std::string_view(line).substr(static_cast<size_t>(k), 7));
    prefix += '/';
    offset = 28;
  }
  // The record: key, heard time, kind and the rest of the line, cut or blank-padded to 80
  // columns, written into a buffer of blanks.
  newRec.assign(static_cast<size_t>(kPListWidth), ' ');
  {
    char* d = newRec.data();
    size_t at = 0;
    auto put = [&](const char* p, size_t n) {
      n = std::min(n, static_cast<size_t>(kPListWidth) - at);
      std::memcpy(d + at, p, n);
      at += n;
    };
    put(key.data(), std::min<size_t>(key.size(), 10));
    put(timetags.HeardTag.data(), timetags.HeardTag.size());
    if (bangForm)
      put("!******/", 8);
    else
      put(&c1, 1);
    if (k + 1 < static_cast<int>(line.size()))
      put(line.data() + k + 1, line.size() - static_cast<size_t>(k + 1));
  }
  // A position off the globe ("!9999.99N/10459.00W-") would be drawn somewhere and read back
  // wrong, and one with "%" or "&" in it is not applied: neither changes a table.
  if (!PositionOnGlobe(newRec) || GarbledPosition(newRec)) {
    SetText(tables.Tag, "Pos?");
    framing.BcnFlag = 0;
    newRec.clear();
    return;
  }
  // Course and speed ("ddd/ddd" right after the symbol) are not part of the comment of a
  // time-stamped report; a report without a time stamp keeps them in its text (its "/" would be
  // at k + 31, seven columns past where they stand).
  if (bangForm) {
    if (At(line, k + 31) == '/') offset = 36;
  } else if (At(line, k + 31) == '/') {
    offset += 7;
  }
  // Weather reports are checked against the alarm limits: the symbol is looked for where the
  // report has it (t0 + 27), and the alarm check reads the report in the record's columns.
  float wx = 0;
  char sym = At(line, t0 + 27);
  if (sym == '_' || sym == 'W') {
    if (bangForm)
      WxAlarmChk(Space(16) + ":" + Mid(newRec, 18), wx);
    else
      WxAlarmChk(Space(16) + Mid(line, k), wx);
  }
  PosUpd(line, prefix, key, info, k, offset, wx);
}

void PosUpd(const std::string& line, const std::string& prefix, const std::string& key,
            std::string& info, int k, int offset, float wx) {
  auto& t = tables;
  framing.BcnFlag = 0;
  // PIdx usually is the station already (the packet reader looked it up): then it is the first
  // entry with this key and the search can be skipped.
  if (!(t.PIdx >= 0 && t.PIdx < kListSlots && SameKey(t.PList[t.PIdx], key)))
    FindP(key);
  t.ReportReady = kTrue;
  SetText(t.Tag, "Pos:");
  // c, the report without its position (kind, time stamp and comment), is prefix + rest; x is
  // the length of rest, so the last x characters of c are rest itself.
  // Trailing blanks (a rebuilt compressed report has them) are not compared: the stored record
  // has none.
  int from = std::max(0, k + offset - 1);
  std::string_view rest = std::string_view(line).substr(std::min<size_t>(from, line.size()));
  rest = rest.substr(0, static_cast<size_t>(RTrimLen(rest)));
  int x = static_cast<int>(rest.size());
  if (t.PIdx < 0) AddP(key);
  if (wx == 12) t.AlarmIdx = t.PIdx;
  if (t.PIdx == 0) WxShow(0);
  if (t.LIdx > 0 && t.LIdx < kListSlots) {
    std::string& lrec = t.LList[t.LIdx];
    std::string_view stored(lrec.data(), static_cast<size_t>(RTrimLen(lrec)));
    const size_t m = stored.size();
    if (m >= 3 && stored[m - 3] == 'N' && stored[m - 2] == 'E' && stored[m - 1] == 'W') {
      // The first text of a station: its report's time stamp and comment, not its position.
      info = prefix;
      info.append(rest);
      framing.BcnFlag = kTrue;
    }
    if (Tail(stored, x) == Tail(rest, x))
      SetMid(lrec, 11, std::string_view(timetags.HeardTag).substr(0, 6));
  }
}

void ObjConv(std::string& line, int gt, int& k, std::string& key) {
  if (!SymTableChar(At(line, k + 26))) return;
  // "<" + the last three characters of the sender's callsign + ">".
  std::string_view sender(key.data(), static_cast<size_t>(RTrimLen(key)));
  const std::string_view last3 = sender.substr(sender.size() > 3 ? sender.size() - 3 : 0);
  char tailText[5] = {'<'};
  std::memcpy(tailText + 1, last3.data(), last3.size());
  tailText[1 + last3.size()] = '>';
  const std::string_view tail(tailText, last3.size() + 2);
  // The object's name (9 characters and a blank) becomes the key.
  key.resize(10);
  std::memset(key.data(), ' ', 10);
  std::memcpy(key.data(), line.data() + k,
              std::min<size_t>(9, line.size() - static_cast<size_t>(k)));
  FindP(key);
  // key + the path from the ">" up to and including the ":" + the text from the "*" or "-", then
  // 80 blanks, built in a buffer kept from call to call.
  static std::string out;
  out.assign(key);
  size_t pathLen = k > gt ? static_cast<size_t>(k - gt) : 0;
  if (pathLen) out.append(line, static_cast<size_t>(gt), pathLen);
  if (static_cast<size_t>(k + 9) < line.size()) out.append(line, static_cast<size_t>(k + 9));
  out.append(80, ' ');
  line.swap(out);
  k = static_cast<int>(10 + pathLen);
  // The sender's callsign tail lands in columns 76-80 of the object's record.
  if (static_cast<int>(line.size()) > k + 64) SetMid(line, k + 59, tail);
  // The padding has done its work; without it the line's length is that of its text again.
  line.resize(static_cast<size_t>(RTrimLen(line)));
}

void Caprs(const std::string& dest, std::string& line, int k) {
  auto& t = tables;
  SetText(errs.TraceText, "inCaprs");
  int d[7] = {};
  for (int i = 1; i <= 6; ++i) {
    d[i] = static_cast<unsigned char>(At(dest, i)) - 48;
    if (d[i] > 8) d[i] -= 8;
    if (d[i] < 0) d[i] = 0;
  }
  int e[8] = {};
  for (int j = 2; j <= 7; ++j) {
    e[j] = static_cast<unsigned char>(At(line, k + j)) - 64;
    if (e[j] < 0) e[j] = 0;
  }
  SetText(errs.TraceText, "Starting C1");
  int d1 = d[1];
  double latSign = -1, lonSign = -1;
  int lonHundreds = 0;
  if (d1 & 16) {
    latSign = 1;
    d1 -= 16;
  }
  if (d1 & 8) {
    lonSign = 1;  // west
    d1 -= 8;
  }
  if (d1 & 4) {
    lonHundreds = 1;
    d1 -= 4;
  }
  int b = d1 % 4;
  int tens = d[2] + 32 * b;
  int latTens = tens / 10, lonTens = tens % 10;
  int latUnits = d[3] % 16, latMin = d[4] + 32 * (d[3] / 16);
  int lonUnits = d[5] % 16, lonMin = d[6] + 32 * (d[5] / 16);
  int fix = e[2] / 32;
  int latHund = e[3] + 64 * ((e[2] / 2) % 2);
  int lonHund = e[4] + 64 * (e[2] % 2);
  int courseHundreds = e[5] / 8, course64 = (e[5] / 4) % 2, speedTen = (e[5] / 2) % 2,
      speed64 = e[5] % 2;
  long course = e[6] + 100L * courseHundreds + 64L * course64;
  long speed = e[7] + 64L * speed64;
  if (speedTen) speed *= 10;
  double lat = latSign * (10.0 * latTens + latUnits + (latMin + latHund / 100.0) / 60);
  double lon =
      lonSign * (100.0 * lonHundreds + 10.0 * lonTens + lonUnits + (lonMin + lonHund / 100.0) / 60);

  SetText(errs.TraceText, "Starting to build packet");
  std::string latText, lonText;
  FmtPos(static_cast<float>(lat), static_cast<float>(lon), latText, lonText);
  std::string sym = ".";
  if (t.PIdx > 0 && t.PIdx < kListSlots) sym = StnSymbol(Left(t.PList[t.PIdx], 10));
  // The comment after the seven compressed characters, with room for the old-fix note.
  static std::string rest;
  SetText(rest,
          std::string_view(line).substr(std::min<size_t>(static_cast<size_t>(k) + 7, line.size())));
  rest.append(21, ' ');
  if (fix == 0) SetMid(rest, 11, " (old fix)");

  SetText(errs.TraceText, "Assembling...");
  // The header stays; the report is written after it in the line's own buffer.
  line.resize(std::min<size_t>(static_cast<size_t>(k), line.size()));
  line += timetags.TimeTag;
  line += latText;
  line += '/';
  line += lonText;
  line += sym;
  line += Three(course);
  line += '/';
  line += Three(speed);
  line += "/APRSc ";
  line += rest;
  // The room made for the old-fix note is not part of the report.
  line.resize(static_cast<size_t>(RTrimLen(line)));
  SetText(errs.TraceText, "Finished Caprs");
}
