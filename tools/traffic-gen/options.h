// Command-line helpers shared by traffic-gen and tnc-sim: "--opt value" and "--opt=value", and
// the map centre as "39.75,-104.99" (north and east positive) or "39.75N,104.99W".
#pragma once

#include <cctype>
#include <cstdlib>
#include <string>

namespace trafficgen {

class ArgList {
 public:
  ArgList(int argc, char** argv) : argc_(argc), argv_(argv) {}
  // The next option; a value given with "=" is kept for Value().
  bool Next(std::string& opt, std::string& val) {
    if (i_ >= argc_) return false;
    opt = argv_[i_++];
    val.clear();
    inlineValue_ = false;
    size_t eq = opt.find('=');
    if (opt.rfind("--", 0) == 0 && eq != std::string::npos) {
      val = opt.substr(eq + 1);
      opt = opt.substr(0, eq);
      inlineValue_ = true;
    }
    return true;
  }
  // The option's value: the "=" part or the next argument.
  bool Value(const std::string&, std::string& val) {
    if (inlineValue_) return true;
    if (i_ >= argc_) return false;
    val = argv_[i_++];
    return true;
  }

 private:
  int argc_;
  char** argv_;
  int i_ = 1;
  bool inlineValue_ = false;
};

// One coordinate: a signed number, optionally followed by a hemisphere letter.
inline bool ParseCoordinate(std::string s, char positive, char negative, double& out) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.erase(0, 1);
  if (s.empty()) return false;
  double sign = 1;
  char last = static_cast<char>(std::toupper(static_cast<unsigned char>(s.back())));
  if (last == positive || last == negative) {
    if (last == negative) sign = -1;
    s.pop_back();
  }
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  if (end == s.c_str() || *end != '\0') return false;
  out = v * sign;
  return true;
}

// "LAT,LON" -> degrees north and degrees WEST (the station's own sense of longitude).
inline bool ParseCentre(const std::string& text, double& lat, double& lonWest) {
  size_t comma = text.find(',');
  if (comma == std::string::npos) return false;
  double la, lo;
  if (!ParseCoordinate(text.substr(0, comma), 'N', 'S', la)) return false;
  if (!ParseCoordinate(text.substr(comma + 1), 'E', 'W', lo)) return false;
  if (la < -90 || la > 90 || lo < -180 || lo > 180) return false;
  lat = la;
  lonWest = -lo;
  return true;
}

}  // namespace trafficgen
