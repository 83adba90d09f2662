// nmea-play's reading of a log: which sentences go out when. A line is a sentence ("$..."), a line
// of the station's NMEA log (the 10-character callsign key, then the sentence or a whole packet
// whose information field is the sentence), or "SECONDS sentence" with its time given outright.
// Without given times the receiver's own UTC times set the pace: sentences between two time
// changes go out together, one second of the log after the other.
#pragma once

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

namespace nmeaplay {

struct Event {
  double at = 0;         // seconds from the start of the replay
  std::string sentence;  // from its "$", without a line end
};

// The UTC time of day (seconds) a sentence carries, -1 when it has none: field 1 of GGA, RMC,
// ZDA, GNS, GBS and GST, field 5 of GLL; "hhmmss" with optional decimals.
inline double SentenceTime(const std::string& s) {
  if (s.size() < 7 || s[0] != '$') return -1;
  std::string type = s.substr(3, 3);
  int field = 0;
  if (type == "GGA" || type == "RMC" || type == "ZDA" || type == "GNS" || type == "GBS" ||
      type == "GST")
    field = 1;
  else if (type == "GLL")
    field = 5;
  else
    return -1;
  size_t p = 0;
  for (int i = 0; i < field; ++i) {
    p = s.find(',', p);
    if (p == std::string::npos) return -1;
    ++p;
  }
  if (p + 6 > s.size()) return -1;
  for (size_t i = p; i < p + 6; ++i)
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return -1;
  int hh = std::atoi(s.substr(p, 2).c_str()), mm = std::atoi(s.substr(p + 2, 2).c_str());
  double ss = std::atof(s.substr(p + 4).c_str());
  if (hh > 23 || mm > 59 || ss >= 61) return -1;
  return hh * 3600 + mm * 60 + ss;
}

// The sentence of one line and its given time (-1 when the line gives none); false for a line
// that holds no sentence (blank, "#" comment, anything else).
inline bool ParseLine(std::string line, std::string& sentence, double& given) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' '))
    line.pop_back();
  given = -1;
  size_t d = line.find('$');
  if (d == std::string::npos || line.empty() || line[0] == '#') return false;
  // "SECONDS sentence": a number, blanks, then the "$".
  size_t i = 0;
  while (i < d && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
  if (i < d && (std::isdigit(static_cast<unsigned char>(line[i])) || line[i] == '.')) {
    char* end = nullptr;
    double v = std::strtod(line.c_str() + i, &end);
    size_t after = static_cast<size_t>(end - line.c_str());
    bool onlyBlanks = after <= d;
    for (size_t j = after; j < d && onlyBlanks; ++j)
      onlyBlanks = std::isspace(static_cast<unsigned char>(line[j])) != 0;
    if (onlyBlanks && after > i && after < d) given = v;
  }
  sentence = line.substr(d);
  return true;
}

// The whole log as timed events. Gaps between seconds of the receiver's time are held to at most
// maxGap seconds (a log written over several sessions), a time that goes back past midnight
// counts forward.
inline std::vector<Event> Schedule(const std::vector<std::string>& lines, double maxGap = 10) {
  std::vector<Event> out;
  double at = 0, lastTime = -1;
  for (const std::string& l : lines) {
    std::string s;
    double given;
    if (!ParseLine(l, s, given)) continue;
    if (given >= 0) {
      at = given;
    } else {
      double t = SentenceTime(s);
      if (t >= 0) {
        if (lastTime >= 0 && t != lastTime) {
          double d = t - lastTime;
          if (d < 0) d += 86400;
          at += d < maxGap ? d : maxGap;
        }
        lastTime = t;
      }
    }
    out.push_back({at, s});
  }
  return out;
}

}  // namespace nmeaplay
