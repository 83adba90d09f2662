// tnc-sim: a TAPR-style TNC (or, with --kam, a dual-port KAM) on a pseudo-terminal, for the tests
// and the demo station. It keeps the command settings the station sends, answers in command mode
// with "cmd:" prompts, turns converse-mode lines into sent frames (logged, and heard back through
// a digipeater with --echo), and prints monitor lines from a traffic file or the generator.
//
//   tnc-sim [--tty PATH | --fd N] [--kam] [--log FILE] [--echo] [--traffic FILE [--loop]]
//           [--generate [--seed N] [--centre LAT,LON]] [--speed F] [--connect CALL@SECONDS]
//           [--link PATH] [--quit-after SECONDS]
//           [--station CALL [--reply ack|rej|none] [--delay S] [--lose N] [--retry S]
//            [--message SECONDS:TEXT]... [--bulletin SECONDS:N:TEXT]...]
//           [--dx-node CALL [--dx-every SECONDS]]
//
// Without --tty or --fd it opens a pseudo-terminal itself and prints "tnc-sim is /dev/pts/N".
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../traffic-gen/generator.h"
#include "../traffic-gen/options.h"

namespace {

volatile sig_atomic_t gStop = 0;
void OnSignal(int) {
  gStop = 1;
}

double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string TrimText(const std::string& s) {
  size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

struct Options {
  std::string tty;
  int fd = -1;
  bool kam = false;
  std::string log;
  bool echo = false;
  double echoDelay = 1.5;
  std::string traffic;
  bool loop = false;
  bool generate = false;
  uint64_t seed = 1;
  double lat = 39.75, lonWest = 104.99;
  double range = trafficgen::Generator::kViewRange;  // the view the invented stations fill
  double speed = 1;
  std::string connectCall;
  double connectAt = -1;
  std::string link;
  double quitAfter = -1;
  bool converse = false;
  // The remote station played on the air (empty call: none).
  std::string station;
  std::string reply = "ack";  // how it answers a message: "ack", "rej" or "none"
  double delay = 2;           // seconds before its answer is heard
  int lose = 0;               // copies of each message that never reach it
  double retry = 30;          // seconds between copies of its own unanswered messages
  std::vector<std::pair<double, std::string>> messages;   // (seconds, text) it sends
  std::vector<std::pair<double, std::string>> bulletins;  // (seconds, "N:text") it sends
  // A DX-cluster node heard on the air (empty call: none), one line every dxEvery seconds.
  std::string dxNode;
  double dxEvery = 3;
};

// ---------------------------------------------------------------------------------------------
// The log of what the station did to the TNC: one line per event, local time first.

class Log {
 public:
  void Open(const std::string& path) {
    if (path.empty()) return;
    f_ = std::fopen(path.c_str(), "a");
    if (!f_)
      std::fprintf(stderr, "tnc-sim: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
  }
  void Line(const std::string& text) {
    if (!f_) return;
    using namespace std::chrono;
    auto now = system_clock::now();
    time_t t = system_clock::to_time_t(now);
    int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    struct tm lt;
    localtime_r(&t, &lt);
    std::string shown;
    for (unsigned char c : text) {
      if (c < 32 || c >= 127) {
        char b[8];
        std::snprintf(b, sizeof b, "\\x%02X", c);
        shown += b;
      } else {
        shown += static_cast<char>(c);
      }
    }
    std::fprintf(f_, "%02d:%02d:%02d.%03d %s\n", lt.tm_hour, lt.tm_min, lt.tm_sec, ms,
                 shown.c_str());
    std::fflush(f_);
  }
  ~Log() {
    if (f_) std::fclose(f_);
  }

 private:
  FILE* f_ = nullptr;
};

Log gLog;

// ---------------------------------------------------------------------------------------------
// A remote station on the air: it answers the messages the station sends to its callsign, after
// a delay, with an ack, a rej or nothing (and can miss the first copies), and sends messages and
// bulletins of its own, repeating its messages until they are acknowledged.

class RemoteStation {
 public:
  explicit RemoteStation(const Options& o, double t0) : o_(o), call_(Upper(o.station)) {
    for (const auto& m : o.messages) own_.push_back({t0 + m.first, m.second, 0, false, 0});
    for (const auto& b : o.bulletins) {
      size_t colon = b.second.find(':');
      std::string n = colon == std::string::npos ? "1" : b.second.substr(0, colon);
      std::string text = colon == std::string::npos ? b.second : b.second.substr(colon + 1);
      bulletins_.push_back({t0 + b.first, Pad("BLN" + n, 9) + ":" + text});
    }
  }
  bool Active() const { return !call_.empty(); }

  // A frame the station sent (source, and the information field).
  void Sent(const std::string& source, const std::string& sentInfo, double now) {
    // Today's form ":ADDRESSEE:text{ID" is answered in that form.
    const bool current = sentInfo.size() > 11 && sentInfo[0] == ':' && sentInfo[10] == ':';
    const std::string info = current ? sentInfo.substr(1) : sentInfo;
    if (info.size() < 10 || info[9] != ':') return;
    if (Upper(TrimText(info.substr(0, 9))) != call_) return;
    std::string text = info.substr(10);
    std::string lower = text.substr(0, 3);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "ack" || lower == "rej") {
      // The answer to one of our own messages.
      std::string n = text.substr(3);
      for (Own& m : own_)
        if (!m.done && m.sends > 0 && std::to_string(m.number) == n) {
          m.done = true;
          gLog.Line("station " + call_ + " got " + lower + n + " from " + source);
        }
      return;
    }
    size_t brace = text.rfind('{');
    std::string n = brace == std::string::npos ? "" : text.substr(brace + 1);
    int copy = ++copies_[source + ":" + text];
    if (copy <= o_.lose) {
      gLog.Line("station " + call_ + " lost copy " + std::to_string(copy) + " of " + text);
      return;
    }
    if (o_.reply == "none") return;
    Queue(now + o_.delay, (current ? ":" : "") + Pad(source, 9) + ":" + o_.reply + n);
  }

  // Lines heard from the station that are due by now.
  std::vector<std::string> Due(double now, const std::string& mycall) {
    std::vector<std::string> out;
    while (!heard_.empty() && heard_.front().first <= now) {
      out.push_back(call_ + ">APRS:" + heard_.front().second);
      heard_.pop_front();
    }
    for (Own& m : own_) {
      if (m.done || m.at > now) continue;
      if (m.sends == 0) m.number = NextNumber();
      ++m.sends;
      out.push_back(call_ + ">APRS:" + Pad(mycall, 9) + ":" + m.text + "{" +
                    std::to_string(m.number));
      m.at = now + o_.retry;
    }
    for (auto it = bulletins_.begin(); it != bulletins_.end();) {
      if (it->first > now) {
        ++it;
        continue;
      }
      out.push_back(call_ + ">APRS:" + it->second);
      it = bulletins_.erase(it);
    }
    return out;
  }
  double NextTimed() const {
    double t = heard_.empty() ? 1e300 : heard_.front().first;
    for (const Own& m : own_)
      if (!m.done) t = std::min(t, m.at);
    for (const auto& b : bulletins_) t = std::min(t, b.first);
    return t;
  }

 private:
  struct Own {
    double at;  // when the next copy goes
    std::string text;
    int number;
    bool done;  // acknowledged (or rejected)
    int sends;
  };
  static std::string Pad(std::string s, size_t n) {
    s.resize(std::max(s.size(), n), ' ');
    return s;
  }
  int NextNumber() { return number_ = number_ % 9 + 1; }
  void Queue(double at, const std::string& info) {
    auto pos = heard_.begin();
    while (pos != heard_.end() && pos->first <= at) ++pos;
    heard_.insert(pos, {at, info});
  }

  const Options& o_;
  std::string call_;
  std::vector<Own> own_;
  std::vector<std::pair<double, std::string>> bulletins_;
  std::deque<std::pair<double, std::string>> heard_;  // answers waiting for their delay
  std::map<std::string, int> copies_;                 // copies heard of each message
  int number_ = 0;
};

// ---------------------------------------------------------------------------------------------
// A DX-cluster node as a monitoring TNC hears it: the lines it sends to its connected users
// ("NODE>USER:DX de ..."): spots, announcements, WWV and WX lines, talk, the user and location
// answers of a lookup, and its mail list. The columns are those of the usual cluster layout,
// counted from the first character of the information field.

class DxNode {
 public:
  DxNode(const Options& o, double t0) : call_(Upper(o.dxNode)), every_(o.dxEvery), at_(t0 + 1) {}
  bool Active() const { return !call_.empty(); }
  double NextTimed() const { return Active() ? at_ : 1e300; }

  // The line due by now, if any (mycall: the station's, for the talk lines to it).
  bool Due(double now, const std::string& mycall, std::string& line) {
    if (!Active() || now < at_) return false;
    at_ = now + every_;
    std::string user = kUsers[n_ % kUserCount];
    line = call_ + ">" + user + ":" + Info(mycall);
    ++n_;
    return true;
  }

 private:
  static constexpr int kUserCount = 4;
  static constexpr const char* kUsers[kUserCount] = {"K1USR", "W9USR", "N6USR", "VE3USR"};

  static std::string Pad(std::string s, size_t n) {
    s.resize(std::max(s.size(), n), ' ');
    return s;
  }
  static std::string Zulu() {
    time_t t = std::time(nullptr);
    struct tm u;
    gmtime_r(&t, &u);
    char b[8];
    std::snprintf(b, sizeof b, "%02d%02dZ", u.tm_hour, u.tm_min);
    return b;
  }
  // "DX de W3LPL:     14025.0  JA1ABC       CW 599                         1230Z": frequency
  // ending at 24, DX call from 27, comment from 40, time at 71.
  static std::string Spot(const std::string& spotter, const std::string& freq,
                          const std::string& call, const std::string& comment) {
    std::string s = Pad("DX de " + spotter + ":", 24 - std::min<size_t>(freq.size(), 17)) + freq;
    s = Pad(Pad(s, 26) + call, 39) + comment;
    return Pad(s, 70) + Zulu();
  }
  // A mail-list line: number at 1, size 9, to 19, from 29, date 35, time 42, subject 48.
  static std::string Mail(int n, int size, const std::string& to, const std::string& from,
                          const std::string& subject) {
    time_t t = std::time(nullptr);
    struct tm u;
    gmtime_r(&t, &u);
    char date[16];
    std::strftime(date, sizeof date, "%d-%b", &u);
    std::string s = Pad(Pad(std::to_string(n), 4), 8) + std::to_string(size);
    s = Pad(Pad(Pad(Pad(s, 18) + to, 28) + from, 34) + date, 41) + Zulu();
    return Pad(s, 47) + subject;
  }

  std::string Info(const std::string& mycall) {
    struct SpotLine {
      const char *spotter, *freq, *call, *comment;
    };
    static const SpotLine spots[] = {
        {"W3LPL", "14025.0", "JA1ABC", "CW 599"},    {"K1TTT", "21295.0", "VK2XYZ", "SSB up 5"},
        {"N6RO", "7005.0", "ZL1AA", "CW"},           {"VE3EJ", "50110.0", "G4ABC", "JO01 es"},
        {"W9XYZ", "14195.0", "PY2AA", "SSB"},        {"K1TTT", "28495.0", "ZS6ABC", "loud"},
        {"N4XX", "3505.0", "UA3ABC", "CW"},          {"W3LPL", "14260.0", "VP8ABC", "IOTA SA-002"},
        {"K5XX", "144200.0", "W5XYZ", "EM12 tropo"}, {"VE7CC", "10110.0", "KH6ABC", "FT8"},
        {"N6RO", "18080.0", "KL7AA", "CW"},          {"W1AW", "7025.0", "KA4ABC", "CW"},
        {"K1TTT", "24900.0", "VE7ABC", "SSB"},       {"N4XX", "14025.0", "KG4AB", "Guantanamo"},
        {"W9XYZ", "21025.0", "5B4AB", "CW"},         {"VE3EJ", "1825.0", "DL1ABC", "CW"},
    };
    constexpr int kSpots = sizeof spots / sizeof spots[0];
    const int k = n_ % 24;
    if (k < 16) {
      const SpotLine& p = spots[(k + n_ / 24 * 5) % kSpots];
      return Spot(p.spotter, p.freq, p.call, p.comment);
    }
    switch (k) {
      case 16:
        return "To ALL de W1AW: Field day starts at 1800Z";
      case 17:
        return "WWV de W0AAA <18>:   SFI=150, A=5, K=1, No Storms -> No Storms";
      case 18:
        return Pad(mycall, 6) + " de K1TTT: are you on 20m?\a";
      case 19:
        return "User         : W1XYZ Bob, Hartford";
      case 20:
        return "Location     : 41 43 N 072 43 W";
      case 21:
        return Mail(12 + n_ / 24, 345, "ALL", "W1AW", "Contest rules");
      case 22:
        return "WX de K1TTT: snow tonight, 30 cm";
      default:
        return Mail(13 + n_ / 24, 120, "DX", "K1TTT", "3Y0J QSL route");
    }
  }

  std::string call_;
  double every_;
  double at_;
  int n_ = 0;
};

// ---------------------------------------------------------------------------------------------
// The TNC's settings and modes.

enum class Type { Bool, Number, Text, Beacon, Unproto, Converse, Connect, Disconnect, Display };

struct Command {
  const char* name;  // as the TNC displays it
  int minLen;        // shortest abbreviation accepted
  Type type;
};

// Command words of a TAPR-style TNC (with the KAM's and AEA's extra words the station sends), in
// the order abbreviations are tried.
const Command kCommands[] = {
    {"AUTOLF", 2, Type::Bool},       {"AX25L2V2", 2, Type::Bool},
    {"ALFD", 4, Type::Bool},         {"BEACON", 1, Type::Beacon},
    {"BTEXT", 2, Type::Text},        {"BKONDEL", 2, Type::Bool},
    {"CONVERSE", 4, Type::Converse}, {"CONNECT", 1, Type::Connect},
    {"CMDTIME", 2, Type::Number},    {"DISCONNE", 1, Type::Disconnect},
    {"DAYTIME", 2, Type::Text},      {"DIGIPEAT", 3, Type::Bool},
    {"DISPLAY", 4, Type::Display},   {"DWAIT", 2, Type::Number},
    {"ECHO", 1, Type::Bool},         {"FLOW", 1, Type::Bool},
    {"FULLDUP", 2, Type::Bool},      {"FRACK", 2, Type::Number},
    {"HEADERLN", 3, Type::Bool},     {"HBAUD", 2, Type::Number},
    {"HID", 2, Type::Bool},          {"LFADD", 2, Type::Bool},
    {"MONITOR", 1, Type::Bool},      {"MALL", 2, Type::Bool},
    {"MAXFRAME", 3, Type::Number},   {"MCOM", 4, Type::Bool},
    {"MCON", 2, Type::Bool},         {"MRPT", 2, Type::Bool},
    {"MSTAMP", 2, Type::Bool},       {"MYCALL", 2, Type::Text},
    {"MYALIAS", 3, Type::Text},      {"PACLEN", 1, Type::Number},
    {"RETRY", 2, Type::Number},      {"SCREENLN", 2, Type::Number},
    {"TXDELAY", 1, Type::Number},    {"UNPROTO", 1, Type::Unproto},
    {"VHF", 3, Type::Bool},          {"XFLOW", 1, Type::Bool},
};

const Command* FindCommand(const std::string& word) {
  if (word == "K") return FindCommand("CONVERSE");
  if (word == "HEADERLINE") return FindCommand("HEADERLN");
  for (const Command& c : kCommands)
    if (word == c.name) return &c;
  for (const Command& c : kCommands)
    if (static_cast<int>(word.size()) >= c.minLen && std::string(c.name).rfind(word, 0) == 0)
      return &c;
  return nullptr;
}

class Tnc {
 public:
  Tnc(int fd, const Options& o, RemoteStation* station) : fd_(fd), o_(o), station_(station) {
    // Power-up values of a TAPR-style TNC.
    Set("AUTOLF", "ON");
    Set("ECHO", "ON");
    Set("MONITOR", "ON");
    Set("MRPT", "ON");
    Set("MCON", "ON");
    Set("MCOM", "OFF");
    Set("HEADERLN", "OFF");
    Set("MSTAMP", "OFF");
    Set("BKONDEL", "ON");
    Set("FLOW", "ON");
    Set("MYCALL", "NOCALL");
    Set("MYALIAS", "");
    Set("BTEXT", "");
    Set("MAXFRAME", "4");
    Set("TXDELAY", "30");
    Set("PACLEN", "128");
    dest_ = "CQ";
    converse_ = o.converse;
  }

  // Bytes from the station.
  void Input(const std::string& bytes) {
    for (char ch : bytes) InputChar(ch);
  }

  // A monitor line heard on the air.
  void Heard(const std::string& line) {
    if (!On("MONITOR")) return;
    if (connected_ && !On("MCON")) return;
    size_t colon = line.find(':');
    std::string header = colon == std::string::npos ? line : line.substr(0, colon);
    std::string info = colon == std::string::npos ? "" : line.substr(colon + 1);
    if (colon != std::string::npos && !On("MRPT")) {
      size_t comma = header.find(',');
      if (comma != std::string::npos) header = header.substr(0, comma);
    }
    if (colon == std::string::npos) {
      Out(line + Eol());
    } else if (On("HEADERLN")) {
      Out(header + ":" + Eol() + info + Eol());
    } else {
      Out(header + ":" + info + Eol());
    }
  }

  // Timed work: the digipeated copies of sent frames, and the TNC's own beacon.
  void Tick(double now) {
    if (station_ && station_->Active())
      for (const std::string& line : station_->Due(now, values_["MYCALL"])) {
        gLog.Line("station " + line);
        Heard(line);
      }
    while (!echoes_.empty() && echoes_.front().first <= now) {
      Heard(echoes_.front().second);
      echoes_.pop_front();
    }
    if (beaconEvery_ > 0 && now >= beaconAt_) {
      Transmit(values_["BTEXT"], "beacon");
      if (beaconMode_ == "EVERY")
        beaconAt_ = now + BeaconSeconds();
      else
        beaconEvery_ = 0;
    }
  }
  double NextTimed() const {
    double t = echoes_.empty() ? 1e300 : echoes_.front().first;
    if (station_ && station_->Active()) t = std::min(t, station_->NextTimed());
    return beaconEvery_ > 0 ? std::min(t, beaconAt_) : t;
  }

  void Connect(const std::string& call) {
    connected_ = true;
    remote_ = Upper(call);
    gLog.Line("connect " + remote_);
    Out("*** CONNECTED to " + remote_ + Eol());
    converse_ = true;
  }

  void Flush() {
    while (!out_.empty()) {
      ssize_t n = write(fd_, out_.data(), out_.size());
      if (n > 0) {
        out_.erase(0, static_cast<size_t>(n));
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else {
        break;  // the other side is not reading: keep the rest for later
      }
    }
    // A station that stopped reading must not make us grow without bound.
    if (out_.size() > 256 * 1024) out_.erase(0, out_.size() - 64 * 1024);
  }
  bool Pending() const { return !out_.empty(); }
  std::string MyCall() const {
    auto it = values_.find("MYCALL");
    return it == values_.end() ? "" : it->second;
  }

 private:
  bool On(const std::string& name) const {
    auto it = values_.find(name);
    return it != values_.end() && it->second == "ON";
  }
  void Set(const std::string& name, const std::string& v) { values_[name] = v; }
  std::string Eol() const { return On("AUTOLF") ? "\r\n" : "\r"; }
  void Out(const std::string& s) { out_ += s; }
  void Prompt() { Out("cmd:"); }

  void InputChar(char ch) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (portSwitch_) {
      // KAM: "|a" selects the VHF port, "~a" the HF port (the letter names the stream).
      portSwitch_ = false;
      port_ = switchTo_;
      gLog.Line(std::string("port ") + port_ + " (" + (port_ == std::string("VHF") ? "|" : "~") +
                static_cast<char>(c) + ")");
      return;
    }
    if (o_.kam && (c == '|' || c == '~')) {
      portSwitch_ = true;
      switchTo_ = c == '|' ? "VHF" : "HF";
      return;
    }
    if (c == 3) {  // Ctrl-C: command mode
      gLog.Line("^C");
      line_.clear();
      converse_ = false;
      Out(Eol() + "cmd:");
      return;
    }
    if (c == 8 || c == 127) {
      if (!line_.empty()) line_.pop_back();
      if (On("ECHO")) Out(On("BKONDEL") ? "\b \b" : "\\");
      return;
    }
    if (c == '\n') return;  // a line feed after CR is not part of the next line
    if (c == '\r') {
      if (On("ECHO")) Out("\r\n");
      std::string line = line_;
      line_.clear();
      if (converse_)
        SendLine(line);
      else
        CommandLine(line);
      return;
    }
    line_ += static_cast<char>(c);
    if (On("ECHO")) Out(std::string(1, static_cast<char>(c)));
  }

  void SendLine(const std::string& text) {
    if (connected_) {
      gLog.Line("data " + remote_ + ": " + text);
      return;
    }
    if (text.empty()) return;
    Transmit(text, "sent");
  }

  // The beacon interval: tens of seconds on a TAPR-style TNC, minutes on a KAM.
  double BeaconSeconds() const { return beaconEvery_ * (o_.kam ? 60.0 : 10.0); }

  // One UI frame to the UNPROTO destination and path: logged, and heard back with --echo.
  void Transmit(const std::string& text, const char* what) {
    std::string path;
    for (const std::string& d : via_) path += "," + d;
    std::string frame = values_["MYCALL"] + ">" + dest_ + path + ":" + text;
    gLog.Line(std::string(what) + (o_.kam ? "[" + port_ + "] " : std::string(" ")) + frame);
    if (station_ && station_->Active()) station_->Sent(values_["MYCALL"], text, Now());
    if (o_.echo && !via_.empty()) {
      // The first digipeater repeats it and we hear that copy.
      std::string heard = values_["MYCALL"] + ">" + dest_;
      for (size_t i = 0; i < via_.size(); ++i) heard += "," + via_[i] + (i == 0 ? "*" : "");
      echoes_.emplace_back(Now() + o_.echoDelay, heard + ":" + text);
    }
  }

  std::string UnprotoText() const {
    std::string s = dest_;
    if (!via_.empty()) {
      s += " VIA ";
      for (size_t i = 0; i < via_.size(); ++i) s += (i ? "," : "") + via_[i];
    }
    return s;
  }

  // "APRS VIA RELAY,WIDE" (also "V" for VIA, blanks around the commas)
  bool ParseUnproto(const std::string& arg) {
    std::string a = Upper(TrimText(arg));
    if (a.empty()) return false;
    size_t sp = a.find(' ');
    std::string dest = a.substr(0, sp);
    std::vector<std::string> via;
    if (sp != std::string::npos) {
      std::string rest = TrimText(a.substr(sp + 1));
      size_t sp2 = rest.find(' ');
      std::string word = rest.substr(0, sp2);
      if (word != "VIA" && word != "V") return false;
      rest = sp2 == std::string::npos ? "" : rest.substr(sp2 + 1);
      std::string cur;
      for (char c : rest + ",") {
        if (c == ',' || c == ' ') {
          if (!cur.empty()) via.push_back(cur);
          cur.clear();
        } else {
          cur += c;
        }
      }
      if (via.empty() || via.size() > 8) return false;
    }
    dest_ = dest;
    via_ = via;
    return true;
  }

  static bool BoolValue(const std::string& v, std::string& out) {
    std::string u = Upper(v);
    if (u == "ON" || u == "YES" || u == "Y") return out = "ON", true;
    if (u == "OFF" || u == "NO" || u == "N") return out = "OFF", true;
    return false;
  }

  void Reply(const std::string& s) {
    if (!s.empty() && s[0] == '?') gLog.Line("rejected " + s);
    Out(s + Eol());
  }

  void CommandLine(const std::string& raw) {
    std::string line = TrimText(raw);
    if (line.empty()) {
      Prompt();
      return;
    }
    gLog.Line("cmd " + line);
    size_t sp = line.find(' ');
    std::string word = Upper(line.substr(0, sp));
    std::string arg = sp == std::string::npos ? "" : TrimText(line.substr(sp + 1));
    const Command* c = FindCommand(word);
    if (!c) {
      Reply("?EH");
      Prompt();
      return;
    }
    std::string name = c->name;
    switch (c->type) {
      case Type::Converse:
        converse_ = true;
        return;  // no prompt in converse mode
      case Type::Connect:
        if (arg.empty()) {
          Reply(connected_ ? "Link state is: CONNECTED to " + remote_
                           : "Link state is: DISCONNECTED");
        } else {
          Connect(TrimText(arg.substr(0, arg.find(' '))));
          return;
        }
        break;
      case Type::Disconnect:
        if (connected_) {
          connected_ = false;
          gLog.Line("disconnect " + remote_);
          Reply("*** DISCONNECTED");
        }
        break;
      case Type::Display:
        for (const auto& [k, v] : values_) Reply(k + " " + v);
        Reply("UNPROTO " + UnprotoText());
        break;
      case Type::Unproto:
        if (arg.empty())
          Reply("UNPROTO " + UnprotoText());
        else {
          std::string was = UnprotoText();
          if (ParseUnproto(arg))
            Reply("UNPROTO was " + was);
          else
            Reply("?bad parameter");
        }
        break;
      case Type::Beacon: {
        // "B E 120": every 120 minutes/10 units; "B A n": once after n; "B E 0": off.
        if (arg.empty()) {
          Reply("BEACON " + beaconMode_ + " " + std::to_string(beaconEvery_));
          break;
        }
        std::string m = Upper(arg.substr(0, arg.find(' ')));
        std::string n = TrimText(arg.substr(m.size()));
        bool every = std::string("EVERY").rfind(m, 0) == 0,
             after = std::string("AFTER").rfind(m, 0) == 0;
        char* end = nullptr;
        long v = std::strtol(n.c_str(), &end, 10);
        if ((!every && !after) || n.empty() || *end != '\0' || v < 0 || v > 255) {
          Reply("?bad parameter");
          break;
        }
        Reply("BEACON was " + beaconMode_ + " " + std::to_string(beaconEvery_));
        beaconMode_ = every ? "EVERY" : "AFTER";
        beaconEvery_ = static_cast<int>(v);
        beaconAt_ = Now() + BeaconSeconds();
        break;
      }
      case Type::Bool: {
        if (arg.empty()) {
          Reply(name + " " + (values_.count(name) ? values_[name] : "OFF"));
          break;
        }
        std::string v;
        // A KAM takes per-port values "HF/VHF"; the port in use decides.
        std::string a = arg;
        if (o_.kam && a.find('/') != std::string::npos)
          a = port_ == "HF" ? a.substr(0, a.find('/')) : a.substr(a.find('/') + 1);
        if (!BoolValue(a, v)) {
          Reply("?bad parameter");
          break;
        }
        Reply(name + " was " + (values_.count(name) ? values_[name] : "OFF"));
        values_[name] = v;
        break;
      }
      case Type::Number: {
        if (arg.empty()) {
          Reply(name + " " + values_[name]);
          break;
        }
        char* end = nullptr;
        std::strtol(arg.c_str(), &end, 10);
        bool perPort = o_.kam && arg.find('/') != std::string::npos;
        if (!perPort && (end == arg.c_str() || *end != '\0')) {
          Reply("?bad parameter");
          break;
        }
        Reply(name + " was " + values_[name]);
        values_[name] = arg;
        break;
      }
      case Type::Text:
        if (arg.empty() && name != "BTEXT") {
          Reply(name + " " + values_[name]);
          break;
        }
        Reply(name + " was " + values_[name]);
        values_[name] = (name == "BTEXT") ? arg : Upper(arg);
        break;
    }
    if (!converse_) Prompt();
  }

  int fd_;
  const Options& o_;
  RemoteStation* station_;
  std::map<std::string, std::string> values_;
  std::string dest_;
  std::vector<std::string> via_;
  std::string beaconMode_ = "EVERY";
  int beaconEvery_ = 0;
  double beaconAt_ = 0;  // when the TNC's own beacon goes next
  bool converse_ = false;
  bool connected_ = false;
  std::string remote_;
  std::string line_;
  std::string out_;
  bool portSwitch_ = false;
  std::string switchTo_;
  std::string port_ = "VHF";
  std::deque<std::pair<double, std::string>> echoes_;
};

// ---------------------------------------------------------------------------------------------
// Where the monitor lines come from: a traffic file ("SECONDS line") or the generator.

struct Source {
  virtual ~Source() = default;
  virtual bool Next(trafficgen::Event& e) = 0;  // false: nothing more
};

struct FileSource : Source {
  std::vector<trafficgen::Event> events;
  size_t i = 0;
  bool loop = false;
  double offset = 0;
  bool Load(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f) return false;
    char buf[4096];
    double last = 0;
    while (std::fgets(buf, sizeof buf, f)) {
      std::string s = buf;
      while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
      if (s.empty() || s[0] == '#') continue;
      char* end = nullptr;
      double t = std::strtod(s.c_str(), &end);
      if (end != s.c_str() && *end == ' ') {
        last = t;
        events.push_back({t, std::string(end + 1)});
      } else {
        last += 2;  // a line without its time comes two seconds after the one before
        events.push_back({last, s});
      }
    }
    std::fclose(f);
    return true;
  }
  bool Next(trafficgen::Event& e) override {
    if (events.empty()) return false;
    if (i >= events.size()) {
      if (!loop) return false;
      offset += events.back().at + 2;
      i = 0;
    }
    e = events[i++];
    e.at += offset;
    return true;
  }
};

struct GeneratorSource : Source {
  trafficgen::Generator gen;
  GeneratorSource(uint64_t seed, double lat, double lon, double range)
      : gen(seed, lat, lon, static_cast<double>(std::time(nullptr)), range) {}
  bool Next(trafficgen::Event& e) override {
    e = gen.Next();
    return true;
  }
};

void Usage(FILE* to) {
  std::fprintf(
      to,
      "usage: tnc-sim [--tty PATH | --fd N] [--kam] [--log FILE] [--echo]\n"
      "               [--traffic FILE [--loop]] [--generate [--seed N] [--centre LAT,LON]\n"
      "               [--range R]] [--speed F] [--connect CALL@SECONDS] [--link PATH]\n"
      "               [--quit-after SECONDS] [--converse]\n"
      "               [--station CALL [--reply ack|rej|none] [--delay S] [--lose N]\n"
      "                [--retry S] [--message SECONDS:TEXT]... [--bulletin SECONDS:N:TEXT]...]\n"
      "               [--dx-node CALL [--dx-every SECONDS]]\n"
      "  --tty PATH   use this terminal (e.g. the pseudo-terminal the station opened)\n"
      "  --fd N       use an inherited descriptor\n"
      "               neither: open a pseudo-terminal and print \"tnc-sim is /dev/pts/N\"\n"
      "  --kam        behave as a KAM: \"|a\" and \"~a\" switch between VHF and HF\n"
      "  --log FILE   log (appended) commands, port switches and sent frames with their time\n"
      "  --echo       hear sent frames back through the first digipeater of the path\n"
      "  --echo-delay S  seconds before that copy is heard (default 1.5)\n"
      "  --traffic    play \"SECONDS monitor-line\" lines with their timing (--loop repeats)\n"
      "  --generate   play invented traffic around --centre (default 39.75N,104.99W)\n"
      "  --range R    spread it over a map view of range R (miles across 200 pixels; default 64)\n"
      "  --speed F    play traffic F times faster\n"
      "  --connect    announce \"*** CONNECTED to CALL\" after SECONDS\n"
      "  --link PATH  also make PATH a symbolic link to the pseudo-terminal\n"
      "  --converse   start in converse mode instead of at the cmd: prompt\n"
      "  --station    play a station with this callsign that answers messages sent to it\n"
      "  --reply      its answer: ack (default), rej or none\n"
      "  --delay S    seconds before the answer is heard (default 2)\n"
      "  --lose N     the first N copies of each message never reach it (default 0)\n"
      "  --retry S    seconds between copies of its own unanswered messages (default 30)\n"
      "  --message    SECONDS:TEXT  a message from it to MYCALL, sent until acknowledged\n"
      "  --bulletin   SECONDS:N:TEXT  a bulletin BLNn from it\n"
      "  --dx-node    play a DX-cluster node with this callsign: spots, announcements, WWV,\n"
      "               talk, user locations and mail-list lines, as monitor lines\n"
      "  --dx-every S seconds between its lines (default 3)\n");
}

bool SetRaw(int fd) {
  struct termios t;
  if (tcgetattr(fd, &t) != 0) return false;
  cfmakeraw(&t);
  return tcsetattr(fd, TCSANOW, &t) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  trafficgen::ArgList args(argc, argv);
  std::string opt, val;
  auto bad = [&](const char* what) {
    std::fprintf(stderr, "tnc-sim: %s \"%s\"\n", what, opt.c_str());
    Usage(stderr);
    return 2;
  };
  while (args.Next(opt, val)) {
    if (opt == "--help") {
      Usage(stdout);
      return 0;
    } else if (opt == "--kam") {
      o.kam = true;
    } else if (opt == "--echo") {
      o.echo = true;
    } else if (opt == "--loop") {
      o.loop = true;
    } else if (opt == "--generate") {
      o.generate = true;
    } else if (opt == "--converse") {
      o.converse = true;
    } else if (!args.Value(opt, val)) {
      return bad("unknown option or missing value");
    } else if (opt == "--tty") {
      o.tty = val;
    } else if (opt == "--fd") {
      o.fd = std::atoi(val.c_str());
    } else if (opt == "--log") {
      o.log = val;
    } else if (opt == "--echo-delay") {
      o.echoDelay = std::atof(val.c_str());
    } else if (opt == "--traffic") {
      o.traffic = val;
    } else if (opt == "--seed") {
      o.seed = std::strtoull(val.c_str(), nullptr, 10);
    } else if (opt == "--centre" || opt == "--center") {
      if (!trafficgen::ParseCentre(val, o.lat, o.lonWest)) return bad("bad centre for");
    } else if (opt == "--range") {
      o.range = std::atof(val.c_str());
      if (!(o.range > 0)) return bad("bad range for");
    } else if (opt == "--speed") {
      o.speed = std::atof(val.c_str());
      if (o.speed <= 0) return bad("bad speed for");
    } else if (opt == "--connect") {
      size_t at = val.find('@');
      o.connectCall = val.substr(0, at);
      o.connectAt = at == std::string::npos ? 5 : std::atof(val.c_str() + at + 1);
      if (o.connectCall.empty()) return bad("no callsign for");
    } else if (opt == "--link") {
      o.link = val;
    } else if (opt == "--quit-after") {
      o.quitAfter = std::atof(val.c_str());
    } else if (opt == "--station") {
      o.station = val;
      if (o.station.empty() || o.station.size() > 9) return bad("bad callsign for");
    } else if (opt == "--reply") {
      o.reply = val;
      if (val != "ack" && val != "rej" && val != "none") return bad("ack, rej or none for");
    } else if (opt == "--delay") {
      o.delay = std::atof(val.c_str());
    } else if (opt == "--lose") {
      o.lose = std::atoi(val.c_str());
    } else if (opt == "--retry") {
      o.retry = std::atof(val.c_str());
      if (o.retry <= 0) return bad("bad retry time for");
    } else if (opt == "--dx-node") {
      o.dxNode = val;
      if (o.dxNode.empty() || o.dxNode.size() > 9) return bad("bad callsign for");
    } else if (opt == "--dx-every") {
      o.dxEvery = std::atof(val.c_str());
      if (!(o.dxEvery > 0)) return bad("bad interval for");
    } else if (opt == "--message" || opt == "--bulletin") {
      size_t colon = val.find(':');
      if (colon == std::string::npos) return bad("SECONDS:TEXT for");
      auto& list = opt == "--message" ? o.messages : o.bulletins;
      list.emplace_back(std::atof(val.substr(0, colon).c_str()), val.substr(colon + 1));
    } else {
      return bad("unknown option");
    }
  }

  if (o.station.empty() && (!o.messages.empty() || !o.bulletins.empty())) {
    std::fprintf(stderr, "tnc-sim: --message and --bulletin need --station\n");
    return 2;
  }

  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGHUP, &sa, nullptr);
  signal(SIGPIPE, SIG_IGN);

  gLog.Open(o.log);

  // The terminal: given by path, inherited, or a pseudo-terminal of our own (we keep its other
  // side open as well, so a station that closes and reopens it never makes us read end-of-file).
  int fd = -1, keepSlave = -1;
  bool hangupEnds = false;  // the far end closing means the station is gone
  std::string shownPath;
  if (!o.tty.empty()) {
    fd = open(o.tty.c_str(), O_RDWR | O_NOCTTY);
    if (fd < 0) {
      std::fprintf(stderr, "tnc-sim: cannot open %s: %s\n", o.tty.c_str(), std::strerror(errno));
      return 1;
    }
    SetRaw(fd);
    hangupEnds = true;
    shownPath = o.tty;
  } else if (o.fd >= 0) {
    fd = o.fd;
    if (fcntl(fd, F_GETFD) < 0) {
      std::fprintf(stderr, "tnc-sim: descriptor %d is not open\n", fd);
      return 1;
    }
    SetRaw(fd);
    shownPath = "fd " + std::to_string(fd);
  } else {
    fd = posix_openpt(O_RDWR | O_NOCTTY);
    if (fd < 0 || grantpt(fd) != 0 || unlockpt(fd) != 0) {
      std::fprintf(stderr, "tnc-sim: cannot open a pseudo-terminal: %s\n", std::strerror(errno));
      return 1;
    }
    const char* name = ptsname(fd);
    if (!name) {
      std::fprintf(stderr, "tnc-sim: no pseudo-terminal name: %s\n", std::strerror(errno));
      return 1;
    }
    shownPath = name;
    keepSlave = open(name, O_RDWR | O_NOCTTY);
    if (keepSlave >= 0) SetRaw(keepSlave);
    std::printf("tnc-sim is %s\n", name);
    std::fflush(stdout);
  }
  if (!o.link.empty() && o.tty.empty() && o.fd < 0) {
    unlink(o.link.c_str());
    if (symlink(shownPath.c_str(), o.link.c_str()) != 0)
      std::fprintf(stderr, "tnc-sim: cannot link %s: %s\n", o.link.c_str(), std::strerror(errno));
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);

  std::unique_ptr<Source> source;
  if (!o.traffic.empty()) {
    auto f = std::make_unique<FileSource>();
    if (!f->Load(o.traffic)) {
      std::fprintf(stderr, "tnc-sim: cannot read %s: %s\n", o.traffic.c_str(),
                   std::strerror(errno));
      return 1;
    }
    f->loop = o.loop;
    source = std::move(f);
  } else if (o.generate) {
    source = std::make_unique<GeneratorSource>(o.seed, o.lat, o.lonWest, o.range);
  }

  gLog.Line(std::string("start ") + (o.kam ? "KAM" : "TAPR") + " on " + shownPath);
  double t0 = Now();
  RemoteStation station(o, t0);
  DxNode node(o, t0);
  Tnc tnc(fd, o, &station);
  trafficgen::Event next;
  bool haveNext = source && source->Next(next);
  bool connectDone = o.connectAt < 0;

  while (!gStop) {
    double now = Now();
    if (o.quitAfter >= 0 && now - t0 >= o.quitAfter) break;
    while (haveNext && t0 + next.at / o.speed <= now) {
      tnc.Heard(next.line);
      haveNext = source->Next(next);
    }
    if (!connectDone && now - t0 >= o.connectAt) {
      tnc.Connect(o.connectCall);
      connectDone = true;
    }
    std::string nodeLine;
    if (node.Due(now, tnc.MyCall(), nodeLine)) tnc.Heard(nodeLine);
    tnc.Tick(now);
    tnc.Flush();

    double wake = 1e300;
    if (haveNext) wake = std::min(wake, t0 + next.at / o.speed);
    if (!connectDone) wake = std::min(wake, t0 + o.connectAt);
    wake = std::min(wake, tnc.NextTimed());
    wake = std::min(wake, node.NextTimed());
    if (o.quitAfter >= 0) wake = std::min(wake, t0 + o.quitAfter);
    int timeout = wake > 1e299 ? 1000 : static_cast<int>(std::max(0.0, (wake - now) * 1000) + 1);
    if (timeout > 1000) timeout = 1000;
    struct pollfd p {
      fd, static_cast<short>(POLLIN | (tnc.Pending() ? POLLOUT : 0)), 0
    };
    int r = poll(&p, 1, timeout);
    if (r < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (r == 0) continue;
    if (p.revents & POLLIN) {
      char buf[1024];
      ssize_t n = read(fd, buf, sizeof buf);
      if (n > 0) {
        tnc.Input(std::string(buf, static_cast<size_t>(n)));
      } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
        if (hangupEnds) break;
        usleep(100000);  // nobody on the other side yet
      }
    } else if (p.revents & (POLLHUP | POLLERR)) {
      if (hangupEnds) break;
      usleep(100000);
    }
  }
  // Told to stop: what the station wrote before that is still taken (it is ended right after
  // its last write when it quits, and the log must show the whole hand-back).
  for (int i = 0; i < 64; ++i) {
    char buf[1024];
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    tnc.Input(std::string(buf, static_cast<size_t>(n)));
  }
  tnc.Flush();
  gLog.Line("stop");
  if (!o.link.empty() && o.tty.empty() && o.fd < 0) unlink(o.link.c_str());
  if (keepSlave >= 0) close(keepSlave);
  return 0;
}
