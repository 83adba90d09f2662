#include "reception/current.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/world.h"
#include "reception/framing.h"
#include "reception/station_tables.h"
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
  char buf[48];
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
  char buf[48];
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
    // Most classic-looking reports carry no "!DAO!": nothing to copy.
    if (s.find('!', static_cast<size_t>(p + 18)) == std::string_view::npos) return 1;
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
  // Stamped with the reception time: a moving station's dead reckoning counts from it.
  std::string out =
      Left(line, k) + timetags.TimeTag + lat + table + lon + code + cs + note + comment;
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
  if (changed) {
    // A compressed position on the move is stamped with the reception time, so that dead
    // reckoning counts from it.
    const bool moving = !Digit(Ch(line, k + 2)) && body.size() >= 26 && body[22] == '/' &&
                        body.compare(23, 3, "000") != 0;
    line = Left(line, k) + (moving ? timetags.TimeTag : std::string("!")) + body;
    return 1;
  }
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

// ">" status with a Maidenhead locator and a symbol (">IO91SX/G text"): a position at the
// middle of the locator; any other status stays text.
int StatusLocator(std::string& line, int k) {
  auto up = [](char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c); };
  const char f1 = Ch(line, k + 2), f2 = Ch(line, k + 3), d1 = Ch(line, k + 4), d2 = Ch(line, k + 5);
  if (f1 < 'A' || f1 > 'R' || f2 < 'A' || f2 > 'R' || !Digit(d1) || !Digit(d2)) return 0;
  double lon = (f1 - 'A') * 20.0 - 180.0 + (d1 - '0') * 2.0;
  double lat = (f2 - 'A') * 10.0 - 90.0 + (d2 - '0') * 1.0;
  int at = k + 6;
  const char s1 = up(Ch(line, k + 6)), s2 = up(Ch(line, k + 7));
  if (s1 >= 'A' && s1 <= 'X' && s2 >= 'A' && s2 <= 'X' && SymTableChar(Ch(line, k + 8))) {
    lon += (s1 - 'A') * (5.0 / 60) + 2.5 / 60;
    lat += (s2 - 'A') * (2.5 / 60) + 1.25 / 60;
    at = k + 8;
  } else {
    lon += 1.0;
    lat += 0.5;
  }
  const char table = Ch(line, at), code = Ch(line, at + 1), after = Ch(line, at + 2);
  if (!SymTableChar(table) || code <= ' ' || code > '~' || (after != ' ' && after != '\0'))
    return 0;
  line = Left(line, k) + "!" + DegText(lat, 2, 'N', 'S') + table + DegText(lon, 3, 'E', 'W') +
         code + Mid(line, at + 3);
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

// --- weather

// The value of a weather field: n characters of digits (a leading "-" allowed), or empty when
// missing ("...", blanks).
std::string WxValue(std::string_view s, size_t at, size_t n) {
  if (at + n > s.size()) return {};
  std::string v(s.substr(at, n));
  for (size_t i = 0; i < n; ++i)
    if (!Digit(v[i]) && !(i == 0 && v[i] == '-')) return {};
  return v;
}

// Today's weather after the wind "ddd/sss" ("gGGGtTTTrRRRpPPPPPPPhHHbBBBBB", fields in any
// order, missing ones as dots) as the record's layout: "/T" temperature, "/B" the pressure's last
// three digits of tenths of millibars, "/R" hour rain and "/P" 24-hour rain in hundredths; gust
// and humidity go into the comment. from: the text after the wind. Empty when it is no weather.
std::string WxFields(std::string_view s) {
  std::string t = "...", g, r, p, h, b;
  size_t i = 0;
  bool any = false;
  while (i < s.size()) {
    const char c = s[i];
    size_t n = 0;
    std::string* into = nullptr;
    std::string skip;
    switch (c) {
      case 'g':
        n = 3, into = &g;
        break;
      case 't':
        n = 3, into = &t;
        break;
      case 'r':
        n = 3, into = &r;
        break;
      case 'p':
        n = 3, into = &p;
        break;
      case 'P':
        n = 3, into = &skip;
        break;  // rain since midnight: the record keeps 24 hours
      case 'h':
        n = 2, into = &h;
        break;
      case 'b':
        n = 5, into = &b;
        break;
      case 'L':
      case 'l':
      case 's':
      case '#':
        n = 3, into = &skip;
        break;
      default:
        break;
    }
    if (!into || i + 1 + n > s.size()) break;
    const std::string v = WxValue(s, i + 1, n);
    const std::string_view raw = s.substr(i + 1, n);
    bool dots = true;
    for (char x : raw) dots = dots && (x == '.' || x == ' ');
    if (v.empty() && !dots) break;
    if (!v.empty()) *into = v;
    any = true;
    i += 1 + n;
  }
  if (!any) return {};
  std::string out = "/T" + t;
  if (!b.empty()) out += "/B" + b.substr(2);
  if (!r.empty()) out += "/R" + r;
  if (!p.empty()) out += "/P" + p;
  std::string note;
  if (!g.empty()) note += "Gust " + g;
  if (!h.empty()) note += std::string(note.empty() ? "" : " ") + "Hum " + (h == "00" ? "100" : h);
  out += ' ';
  out += note;
  if (i < s.size()) {
    if (!note.empty()) out += ' ';
    out += s.substr(i);
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// A weather station's position ("_" symbol code at `code`) followed by today's weather: the
// fields after its wind rewritten.
bool WxExtension(std::string& line, int code) {
  if (Ch(line, code) != '_' || Ch(line, code + 4) != '/') return false;
  const char after = Ch(line, code + 8);
  if (after == '/' || after == '\0') return false;  // classic "/T" fields, or wind only
  const std::string fields = WxFields(std::string_view(line).substr(static_cast<size_t>(code + 7)));
  if (fields.empty()) return false;
  line = Left(line, code + 7) + fields;
  return true;
}

// Positionless weather "_MMDDHHMMc...s...g...t...": the fields of a weather station whose
// position is known become a report at that position.
int PositionlessWx(std::string& line, int k) {
  const std::string_view s(line);
  if (static_cast<int>(line.size()) < k + 17 || Ch(line, k + 10) != 'c' || Ch(line, k + 14) != 's')
    return 0;
  const auto& t = tables;
  if (t.PIdx <= 0 || t.PIdx >= kListSlots || !SameKey(t.PList[t.PIdx], framing.Key) ||
      !PositionOnGlobe(t.PList[t.PIdx]))
    return 0;
  auto dots = [&](int p) {
    std::string v = Mid(line, p, 3);
    for (char& c : v)
      if (!Digit(c)) c = '0';
    return v;
  };
  const std::string wind = dots(k + 11) + "/" + dots(k + 15);
  const std::string fields = WxFields(s.substr(static_cast<size_t>(k + 17)));
  const std::string& rec = t.PList[t.PIdx];
  line = Left(line, k) + "!" + Mid(rec, 26, 8) + At(rec, 34) + Mid(rec, 35, 9) + "_" + wind +
         (fields.empty() ? "/T..." : fields);
  return 1;
}

// --- telemetry

// "T#sss,a1,a2,a3,a4,a5,bbbbbbbb" (values of any width, five of them) as the telemetry screen
// reads it: four three-digit values, the eight bits, then the fifth value.
int Telemetry(std::string& line, int k) {
  std::vector<std::string> f;
  std::string_view s = std::string_view(line).substr(static_cast<size_t>(k + 2));
  for (size_t at = 0;;) {
    const size_t c = s.find(',', at);
    f.emplace_back(s.substr(at, c == std::string_view::npos ? std::string_view::npos : c - at));
    if (c == std::string_view::npos) break;
    at = c + 1;
  }
  if (f.size() != 7 || f[0].size() > 3) return 0;
  auto three = [](const std::string& v, std::string& out) {
    const double x = Val(v);
    if (v.empty() || x < 0 || x > 999.5) return false;
    char buf[8];
    std::snprintf(buf, sizeof buf, "%03ld", std::lround(x));
    out = buf;
    return true;
  };
  std::string out = Left(line, k) + "T#" + Right("000" + f[0], 3);
  std::string v;
  for (int i = 1; i <= 4; ++i) {
    if (!three(f[static_cast<size_t>(i)], v)) return 0;
    out += "," + v;
  }
  std::string bits = f[6].substr(0, 8);
  for (char c : bits)
    if (c != '0' && c != '1') return 0;
  out += "," + bits;
  if (three(f[5], v)) out += "," + v;
  line.swap(out);
  return 1;
}

// --- third-party

}  // namespace

int ThirdParty(std::string& line, int k) {
  const std::string inner = Mid(line, k + 2);
  const size_t gt = inner.find('>'), colon = inner.find(':');
  if (gt == std::string::npos || colon == std::string::npos || gt > colon) return 0;
  if (colon + 1 < inner.size() && inner[colon + 1] == '}') return -1;  // nested
  const size_t destEnd = std::min(inner.find(','), colon);
  const std::string gate = RTrim(framing.Key);
  line = inner.substr(0, destEnd) + " via " + gate + inner.substr(colon);
  ++translation.Count;
  return 1;
}

namespace {

// --- text

// Unicode characters the screen font has, with their byte in it.
struct Glyph {
  uint32_t cp;
  const char* text;
};
constexpr Glyph kGlyphs[] = {
    {0xC7, "\x80"},
    {0xFC, "\x81"},
    {0xE9, "\x82"},
    {0xE2, "\x83"},
    {0xE4, "\x84"},
    {0xE0, "\x85"},
    {0xE5, "\x86"},
    {0xE7, "\x87"},
    {0xEA, "\x88"},
    {0xEB, "\x89"},
    {0xE8, "\x8A"},
    {0xEF, "\x8B"},
    {0xEE, "\x8C"},
    {0xEC, "\x8D"},
    {0xC4, "\x8E"},
    {0xC5, "\x8F"},
    {0xC9, "\x90"},
    {0xE6, "\x91"},
    {0xC6, "\x92"},
    {0xF4, "\x93"},
    {0xF6, "\x94"},
    {0xF2, "\x95"},
    {0xFB, "\x96"},
    {0xF9, "\x97"},
    {0xFF, "\x98"},
    {0xD6, "\x99"},
    {0xDC, "\x9A"},
    {0xF8, "\x9B"},
    {0xA3, "\x9C"},
    {0xD8, "\x9D"},
    {0xE1, "\xA0"},
    {0xED, "\xA1"},
    {0xF3, "\xA2"},
    {0xFA, "\xA3"},
    {0xF1, "\xA4"},
    {0xD1, "\xA5"},
    {0xAA, "\xA6"},
    {0xBA, "\xA7"},
    {0xBF, "\xA8"},
    {0xAC, "\xAA"},
    {0xBD, "\xAB"},
    {0xBC, "\xAC"},
    {0xA1, "\xAD"},
    {0xAB, "\xAE"},
    {0xA4, "\xAF"},
    {0xDF, "\xE1"},
    {0xB5, "\xE6"},
    {0xB1, "\xF1"},
    {0xF7, "\xF6"},
    {0xB0, "\xF8"},
    {0xB7, "\xFA"},
    {0xB2, "\xFD"},
    {0xA0, " "},
    // No glyph: the nearest ASCII.
    {0xC0, "A"},
    {0xC1, "A"},
    {0xC2, "A"},
    {0xC3, "A"},
    {0xC8, "E"},
    {0xCA, "E"},
    {0xCB, "E"},
    {0xCC, "I"},
    {0xCD, "I"},
    {0xCE, "I"},
    {0xCF, "I"},
    {0xD2, "O"},
    {0xD3, "O"},
    {0xD4, "O"},
    {0xD5, "O"},
    {0xD9, "U"},
    {0xDA, "U"},
    {0xDB, "U"},
    {0xDD, "Y"},
    {0xE3, "a"},
    {0xF5, "o"},
    {0xFD, "y"},
    {0xD7, "x"},
    {0xA9, "(c)"},
    {0xAE, "(R)"},
    {0x2013, "-"},
    {0x2014, "-"},
    {0x2018, "'"},
    {0x2019, "'"},
    {0x201C, "\""},
    {0x201D, "\""},
    {0x2026, "..."},
    {0x20AC, "EUR"},
    {0x2022, "\xFA"},
};

// Received UTF-8 from byte `from` on as the font's bytes: one character a glyph, ASCII where
// the font has none, "?" for any other character. Bytes that are no UTF-8 stay as they came.
bool Utf8ToFont(std::string& s, size_t from) {
  size_t i = from;
  while (i < s.size() && static_cast<unsigned char>(s[i]) < 0x80) ++i;
  if (i == s.size()) return false;
  std::string out(s, 0, i);
  bool changed = false;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    int len = c >= 0xF0 && c < 0xF5 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 1;
    if (c < 0x80 || len == 1 || i + static_cast<size_t>(len) > s.size()) {
      out += s[i++];
      continue;
    }
    uint32_t cp = c & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
    bool ok = true;
    for (int j = 1; j < len; ++j) {
      const unsigned char d = static_cast<unsigned char>(s[i + static_cast<size_t>(j)]);
      ok = ok && (d & 0xC0) == 0x80;
      cp = cp << 6 | (d & 0x3F);
    }
    // Overlong forms and surrogates are no characters.
    if (ok && ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
               (cp >= 0xD800 && cp <= 0xDFFF)))
      ok = false;
    if (!ok) {
      out += s[i++];
      continue;
    }
    const char* text = "?";
    for (const Glyph& g : kGlyphs)
      if (g.cp == cp) text = g.text;
    out += text;
    i += static_cast<size_t>(len);
    changed = true;
  }
  if (changed) s.swap(out);
  return changed;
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
  return dest.size() == 6 || dest[6] == '-' || dest[6] == ',' || dest[6] == ':' || dest[6] == ' ';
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
    case '>':  // status, perhaps with a locator and symbol
      r = StatusLocator(line, k);
      break;
    case '_':  // weather without a position
      r = PositionlessWx(line, k);
      break;
    case 'T':  // telemetry
      if (Ch(line, k + 2) == '#') r = Telemetry(line, k);
      break;
    default:
      break;
  }
  if (r < 0) return r;
  // Weather after a position: the symbol code stands at k + 20 ("!"), k + 27 (time-stamped) or
  // k + 36 (an object).
  const char kind = Ch(line, k + 1);
  const int code = kind == '!'                                          ? k + 20
                   : kind == '@' || kind == '/'                         ? k + 27
                   : Ch(line, k + 10) == '*' || Ch(line, k + 10) == '_' ? k + 36
                                                                        : 0;
  if (code && WxExtension(line, code)) r = 1;
  if (Utf8ToFont(line, static_cast<size_t>(k))) r = 1;
  if (r > 0) ++translation.Count;
  return r;
}
