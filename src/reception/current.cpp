#include "reception/current.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/world.h"
#include "text/text.h"
#include "transmit/timetags.h"

Translation translation;
VELT_RESET_HOOK(translation = Translation{};);

namespace {

// Byte at 1-based position p of s, 0 past either end.
char Ch(std::string_view s, int p) {
  return p >= 1 && static_cast<size_t>(p) <= s.size() ? s[static_cast<size_t>(p - 1)] : '\0';
}

bool Digit(char c) {
  return c >= '0' && c <= '9';
}
bool Base91(char c) {
  return c >= '!' && c <= '{';
}

// A position as the classic record holds it: "DDMM.mmN", table, "DDDMM.mmW", code, then the
// data extension ("ccc/sss", "RNGrrrr", or empty) and text for the comment's front.
struct Pos {
  std::string lat, lon;
  char table = '/', code = '.';
  std::string ext, note;
};

// Degrees as "DDMM.mm" + hemisphere (degDigits 2) or "DDDMM.mm" + hemisphere (3), rounded to the
// hundredth of a minute.
std::string DegText(double deg, int degDigits, char pos, char neg) {
  const char h = deg < 0 ? neg : pos;
  long t = std::lround(std::fabs(deg) * 6000.0);
  char buf[16];
  std::snprintf(buf, sizeof buf, degDigits == 2 ? "%02ld%02ld.%02ld%c" : "%03ld%02ld.%02ld%c",
                t / 6000, t / 100 % 60, t % 100, h);
  return buf;
}

// Base-91 value of n characters from position p.
long B91(std::string_view s, int p, int n) {
  long v = 0;
  for (int i = 0; i < n; ++i) v = v * 91 + (Ch(s, p + i) - 33);
  return v;
}

// The overlay of a compressed position's table character ("a"-"j" stand for "0"-"9").
char CompressedTable(char c) {
  if (c >= 'a' && c <= 'j') return static_cast<char>('0' + (c - 'a'));
  return c;
}

// The 13 characters of a compressed position at p: table, 4 latitude and 4 longitude characters,
// symbol code, course/speed (or range or altitude) and the compression type.
bool ReadCompressed(std::string_view s, int p, Pos& out) {
  if (static_cast<int>(s.size()) < p + 12) return false;
  const char table = CompressedTable(Ch(s, p));
  if (Digit(Ch(s, p)) || !SymTableChar(table)) return false;
  for (int i = 1; i <= 8; ++i)
    if (!Base91(Ch(s, p + i))) return false;
  const double lat = 90.0 - B91(s, p + 1, 4) / 380926.0;
  const double lon = -180.0 + B91(s, p + 5, 4) / 190463.0;
  if (lat < -90.0 || lat > 90.0 || lon < -180.0 || lon > 180.0) return false;
  const char code = Ch(s, p + 9), c = Ch(s, p + 10), sp = Ch(s, p + 11), type = Ch(s, p + 12);
  if (code < '!' || code > '~') return false;
  out.lat = DegText(lat, 2, 'N', 'S');
  out.lon = DegText(lon, 3, 'E', 'W');
  out.table = table;
  out.code = code;
  out.ext.clear();
  out.note.clear();
  if (c == ' ') return true;
  if (!Base91(c) || !Base91(sp) || !Base91(type)) return false;
  char buf[40];
  if (((type - 33) >> 3 & 3) == 2) {
    // An altitude from the fix sentence: 1.002 to the power of the two bytes, in feet.
    const double feet = std::pow(1.002, static_cast<double>(B91(s, p + 10, 2)));
    std::snprintf(buf, sizeof buf, "/A=%06ld", std::min(999999L, static_cast<long>(feet)));
    out.note = buf;
  } else if (c == '{') {
    const double miles = 2.0 * std::pow(1.08, sp - 33);
    std::snprintf(buf, sizeof buf, "RNG%04ld", std::min(9999L, std::lround(miles)));
    out.ext = buf;
  } else if (c <= 'z') {
    const long course = (c - 33) * 4L;
    const long knots = std::lround(std::pow(1.08, sp - 33) - 1.0);
    std::snprintf(buf, sizeof buf, "%03ld/%03ld", course % 1000, std::min(999L, knots));
    out.ext = buf;
  }
  return true;
}

// Total ten-thousandths of a minute of a "DDMM.mm" text (degDigits 2 or 3); -1 with blanks.
long TenThousandths(std::string_view t, int degDigits) {
  long deg = 0;
  for (int i = 0; i < degDigits; ++i) {
    if (!Digit(t[static_cast<size_t>(i)])) return -1;
    deg = deg * 10 + (t[static_cast<size_t>(i)] - '0');
  }
  const size_t m = static_cast<size_t>(degDigits);
  for (size_t i : {m, m + 1, m + 3, m + 4})
    if (!Digit(t[i])) return -1;
  const long minutes = (t[m] - '0') * 10 + (t[m + 1] - '0');
  const long hund = (t[m + 3] - '0') * 10 + (t[m + 4] - '0');
  return ((deg * 60 + minutes) * 100 + hund) * 100;
}

// "DDMM.mm" text of ten-thousandths of a minute, rounded to the hundredth, hemisphere kept.
std::string FromTenThousandths(long v, int degDigits, char hemi) {
  const long t = (v + 50) / 100;
  char buf[16];
  std::snprintf(buf, sizeof buf, degDigits == 2 ? "%02ld%02ld.%02ld%c" : "%03ld%02ld.%02ld%c",
                t / 6000, t / 100 % 60, t % 100, hemi);
  return buf;
}

// The "!DAO!" extra digits: applied to the position (rounded to the stored hundredths) and taken
// out of the comment. Returns true when one was found.
bool ApplyDao(std::string& lat, std::string& lon, std::string& comment) {
  for (size_t i = 0; i + 4 < comment.size(); ++i) {
    if (comment[i] != '!' || comment[i + 4] != '!') continue;
    const char d = comment[i + 1], a = comment[i + 2], o = comment[i + 3];
    long dLat = -1, dLon = -1;
    if (d >= 'A' && d <= 'Z' && (Digit(a) || a == ' ') && (Digit(o) || o == ' ')) {
      dLat = Digit(a) ? (a - '0') * 10 : 0;
      dLon = Digit(o) ? (o - '0') * 10 : 0;
    } else if (d >= 'a' && d <= 'z' && Base91(a) && Base91(o)) {
      dLat = std::lround((a - 33) * 100.0 / 91.0);
      dLon = std::lround((o - 33) * 100.0 / 91.0);
    } else {
      continue;
    }
    comment.erase(i, 5);
    if (lat.size() != 8 || lon.size() != 9) return true;
    const long la = TenThousandths(lat, 2), lo = TenThousandths(lon, 3);
    if (la < 0 || lo < 0) return true;  // an ambiguous position takes no extra digits
    std::string nl = FromTenThousandths(la + dLat, 2, lat[7]);
    std::string no = FromTenThousandths(lo + dLon, 3, lon[8]);
    // Never past a pole or the date line.
    if (TenThousandths(nl, 2) <= 90L * 600000 && TenThousandths(no, 3) <= 180L * 600000) {
      lat = nl;
      lon = no;
    }
    return true;
  }
  return false;
}

// The characters at p begin a compressed position: a table or overlay character and base-91
// characters as far as the text goes.
bool LooksCompressed(std::string_view s, int p) {
  // A digit overlay is written "a"-"j" here: a leading digit is an uncompressed latitude.
  if (Digit(Ch(s, p)) || !SymTableChar(CompressedTable(Ch(s, p))) || !Base91(Ch(s, p + 1)))
    return false;
  for (int i = 2; i <= 8 && p + i <= static_cast<int>(s.size()); ++i)
    if (!Base91(Ch(s, p + i))) return false;
  return true;
}

// The position at p (uncompressed "DDMM.mmN/DDDMM.mmW>" or compressed) and its comment, as the
// classic text. Returns 1 with changed false when the text came classic and is left as it was
// (also for a text that is no position at all: the classic reader judges it), -1 for a
// compressed position that is cut short or off the globe.
int ReadBody(std::string_view s, int p, std::string& body, bool& changed) {
  Pos pos;
  std::string comment;
  changed = false;
  if (Digit(Ch(s, p)) && Ch(s, p + 4) == '.' && static_cast<int>(s.size()) >= p + 18) {
    pos.lat.assign(s.substr(static_cast<size_t>(p - 1), 8));
    pos.table = Ch(s, p + 8);
    pos.lon.assign(s.substr(static_cast<size_t>(p + 8), 9));
    pos.code = Ch(s, p + 18);
    comment.assign(s.substr(std::min(s.size(), static_cast<size_t>(p + 18))));
    changed = ApplyDao(pos.lat, pos.lon, comment);
  } else if (LooksCompressed(s, p)) {
    if (!ReadCompressed(s, p, pos)) return -1;
    comment.assign(s.substr(std::min(s.size(), static_cast<size_t>(p + 12))));
    ApplyDao(pos.lat, pos.lon, comment);
    changed = true;
  }
  if (!changed) return 1;
  body = pos.lat;
  body += pos.table;
  body += pos.lon;
  body += pos.code;
  body += pos.ext;
  body += pos.note;
  body += comment;
  return 1;
}

// The stamp at p (DDHHMM + "z" "/", or HHMMSS + "h" turned into today's DDHHMM + "z").
std::string Stamp(std::string_view s, int p, bool& changed) {
  std::string st(s.substr(std::min(s.size(), static_cast<size_t>(p - 1)), 7));
  if (Ch(st, 7) == 'h') {
    st = Left(timetags.HeardTag, 2) + Left(st, 4) + "z";
    changed = true;
  }
  return st;
}

// Mic-E: the latitude, message bits and longitude offset in the destination, longitude, speed
// and course in the first bytes of the information field, then symbol code and table.
int MicE(std::string& line, int gt, int& k) {
  const std::string dest = Mid(line, gt + 2, 6);
  if (!MicEDest(Mid(line, gt + 2, 7))) return 0;
  std::string lat(8, ' ');
  int std1 = 0, cust1 = 0, bits = 0;
  for (int i = 0; i < 6; ++i) {
    const char c = dest[static_cast<size_t>(i)];
    char d = ' ';
    if (Digit(c))
      d = c;
    else if (c >= 'A' && c <= 'J')
      d = static_cast<char>('0' + (c - 'A'));
    else if (c >= 'P' && c <= 'Y')
      d = static_cast<char>('0' + (c - 'P'));
    lat[static_cast<size_t>(i < 4 ? i : i + 1)] = d;
    if (i < 3) {
      const bool custom = c >= 'A' && c <= 'K', stdBit = c >= 'P' && c <= 'Z';
      bits = bits * 2 + (custom || stdBit ? 1 : 0);
      std1 += stdBit;
      cust1 += custom;
    }
  }
  lat[4] = '.';
  lat[7] = dest[3] >= 'P' ? 'N' : 'S';
  const bool offset = dest[4] >= 'P', west = dest[5] >= 'P';
  if (static_cast<int>(line.size()) < k + 9) return -1;
  auto b = [&](int p) { return static_cast<unsigned char>(Ch(line, p)) - 28; };
  int deg = b(k + 2) + (offset ? 100 : 0);
  if (deg >= 180 && deg <= 189)
    deg -= 80;
  else if (deg >= 190 && deg <= 199)
    deg -= 190;
  int minutes = b(k + 3);
  if (minutes >= 60) minutes -= 60;
  const int hund = b(k + 4), sp = b(k + 5), dc = b(k + 6), se = b(k + 7);
  if (deg < 0 || deg > 179 || minutes < 0 || minutes > 59 || hund < 0 || hund > 99 || sp < 0 ||
      dc < 0 || se < 0)
    return -1;
  int speed = sp * 10 + dc / 10, course = dc % 10 * 100 + se;
  if (speed >= 800) speed -= 800;
  if (course >= 400) course -= 400;
  if (course > 360 || speed > 999) return -1;
  const char code = Ch(line, k + 8), table = Ch(line, k + 9);
  if (!SymTableChar(table) || code < '!' || code > '~') return -1;
  if (lat[0] == ' ' || lat[1] == ' ' || (lat[0] - '0') * 10 + (lat[1] - '0') > 89) return -1;
  char lonBuf[16];
  std::snprintf(lonBuf, sizeof lonBuf, "%03d%02d.%02d%c", deg, minutes, hund, west ? 'W' : 'E');
  std::string lon = lonBuf;
  // An ambiguous latitude blurs the longitude by the same digits, from the right.
  static const int kLatAt[] = {6, 5, 3, 2}, kLonAt[] = {7, 6, 4, 3};
  for (int i = 0; i < 4 && lat[static_cast<size_t>(kLatAt[i])] == ' '; ++i)
    lon[static_cast<size_t>(kLonAt[i])] = ' ';
  std::string comment = Mid(line, k + 10);
  // Radio makers mark the text: a leading ">" "]" "`" "'" and their trailing suffixes.
  char lead = Ch(comment, 1);
  if (lead == '>' || lead == ']' || lead == '`' || lead == '\'')
    comment.erase(0, 1);
  else
    lead = 0;
  std::string note;
  if (comment.size() >= 4 && comment[3] == '}' && Base91(comment[0]) && Base91(comment[1]) &&
      Base91(comment[2])) {
    const long metres = B91(comment, 1, 3) - 10000;
    char buf[16];
    std::snprintf(buf, sizeof buf, "/A=%06ld",
                  std::clamp(std::lround(metres * 3.28084), 0L, 999999L));
    note = buf;
    comment.erase(0, 4);
  }
  const size_t m = comment.size();
  if ((lead == '>' && m && (comment[m - 1] == '=' || comment[m - 1] == '^')) ||
      (lead == ']' && m && comment[m - 1] == '='))
    comment.pop_back();
  else if ((lead == '`' && m >= 2 && comment[m - 2] == '_') ||
           (lead == '\'' && m >= 2 && comment[m - 2] == '|'))
    comment.resize(m - 2);
  // The message the bits carry (off duty, the usual one, goes unsaid).
  static const char* const kStd[] = {"Emergency", "Priority",   "Special",  "Committed",
                                     "Returning", "In Service", "En Route", ""};
  std::string said;
  if (std1 && cust1)
    said = "Unknown";
  else if (cust1)
    said = "Custom-" + std::to_string(7 - bits);
  else
    said = kStd[bits];
  if (!said.empty()) comment = said + (comment.empty() ? "" : " ") + comment;
  ApplyDao(lat, lon, comment);
  char cs[8];
  std::snprintf(cs, sizeof cs, "%03d/%03d", course, speed);
  std::string out = Left(line, k) + "!" + lat + table + lon + code + cs + note + comment;
  line.swap(out);
  return 1;
}

// "=" or "!" position: the "=" (messaging station) reads as "!"; a compressed or "!DAO!"
// position is rewritten.
int Plain(std::string& line, int k) {
  std::string body;
  bool changed = false;
  if (ReadBody(line, k + 2, body, changed) < 0) return -1;
  // Only a position: "=" before other text is left to the classic reader.
  const bool eq = Ch(line, k + 1) == '=' && (changed || Ch(line, k + 6) == '.');
  if (!changed && !eq) return 0;
  if (changed) line = Left(line, k + 1) + body;
  line[static_cast<size_t>(k)] = '!';
  return 1;
}

// "@" or "/" with its time stamp.
int Stamped(std::string& line, int k) {
  bool changed = false;
  std::string stamp = Stamp(line, k + 2, changed);
  const char kind = Ch(stamp, 7);
  if (kind != 'z' && kind != '/') return 0;
  std::string body;
  bool bodyChanged = false;
  if (ReadBody(line, k + 9, body, bodyChanged) < 0) return -1;
  if (!changed && !bodyChanged) return 0;
  if (!bodyChanged) body = Mid(line, k + 9);
  line = Left(line, k + 1) + stamp + body;
  return 1;
}

// ";" object: name (9), "*" alive or "_" killed, time stamp, position: the classic object text
// without the ";".
int Object(std::string& line, int k) {
  const char flag = Ch(line, k + 11);
  if (static_cast<int>(line.size()) < k + 19 || (flag != '*' && flag != '_')) return 0;
  bool changed = false;
  std::string stamp = Stamp(line, k + 12, changed);
  std::string body;
  bool bodyChanged = false;
  if (ReadBody(line, k + 19, body, bodyChanged) < 0) return -1;
  if (!bodyChanged) body = Mid(line, k + 19);
  line = Left(line, k) + Mid(line, k + 2, 10) + stamp + body;
  return 1;
}

// ")" item: name of 3 to 9 characters ended by "!" alive or "_" killed, then a position without
// a time stamp: an object stamped with the reception time.
int Item(std::string& line, int k) {
  int end = 0;
  for (int p = k + 5; p <= k + 11 && p <= static_cast<int>(line.size()); ++p) {
    if (Ch(line, p) == '!' || Ch(line, p) == '_') {
      end = p;
      break;
    }
  }
  if (end == 0) return 0;
  std::string body;
  bool bodyChanged = false;
  if (ReadBody(line, end + 1, body, bodyChanged) < 0) return -1;
  if (!bodyChanged) body = Mid(line, end + 1);
  const std::string name = Pad(Mid(line, k + 2, end - k - 2), 9);
  line = Left(line, k) + name + (Ch(line, end) == '!' ? '*' : '_') + Mid(timetags.TimeTag, 2, 6) +
         "z" + body;
  return 1;
}

}  // namespace

bool SymTableChar(char c) {
  return c == '/' || c == '\\' || Digit(c) || (c >= 'A' && c <= 'Z');
}

bool MicEDest(std::string_view dest) {
  if (dest.size() < 6) return false;
  for (size_t i = 0; i < 6; ++i) {
    const char c = dest[i];
    const bool ok =
        Digit(c) || c == 'L' || (c >= 'P' && c <= 'Z') || (i < 3 && c >= 'A' && c <= 'K');
    if (!ok) return false;
  }
  return dest.size() == 6 || dest[6] == '-' || dest[6] == ',' || dest[6] == ':';
}

bool MicEInfo(std::string_view line, int k) {
  const char c = Ch(line, k + 1);
  return c == '`' || c == '\'';
}

int Translate(std::string& line, int gt, int& k) {
  int r = 0;
  translation.Msg = false;
  switch (Ch(line, k + 1)) {
    case ':':  // message, ack, rej or bulletin: ":ADDRESSEE:text{ID"
      if (Ch(line, k + 11) == ':') {
        line.erase(static_cast<size_t>(k), 1);
        translation.Msg = true;
        r = 1;
      }
      break;
    case '`':  // Mic-E, current or old GPS data
    case '\'':
      r = MicE(line, gt, k);
      break;
    case '!':  // position without a time stamp (not the symbol-table packet "!APRS1<")
    case '=':  // the same from a station that takes messages
      if (Mid(line, k + 1, 7) != "!APRS1<") r = Plain(line, k);
      break;
    case '@':  // time-stamped position (messaging station)
    case '/':
      r = Stamped(line, k);
      break;
    case ';':  // object
      r = Object(line, k);
      break;
    case ')':  // item
      r = Item(line, k);
      break;
    default:
      break;
  }
  if (r > 0) ++translation.Count;
  return r;
}
