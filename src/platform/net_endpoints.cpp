/*
 * Wraps a byte endpoint so that a KISS modem, an APRS-IS server or gpsd looks to the station like
 * a serial device that speaks text. OverEndpoint passes opening and closing through; after a
 * successful open it resets the retry delay and lets the derived class start its protocol in
 * Connected(). ReadSome turns incoming bytes into monitor lines or NMEA sentences. For the two TNC
 * kinds, written bytes run through a TextTncEmulator: its converse lines become frames or packets,
 * and its replies wait for the next ReadSome. Notes, the bad-frame count and the receive-only
 * count are shared at file level.
 */
#include "platform/net_endpoints.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/world.h"
#include "platform/ini.h"
#include "platform/kiss.h"
#include "platform/serial.h"
#include "platform/serial_endpoint.h"

#ifndef VELT_VERSION
#define VELT_VERSION "0.0"
#endif

namespace {

StationIdentity (*identitySource)() = nullptr;
int kissBad = 0;
int receiveOnlyEndpoints = 0;  // open APRS-IS endpoints not (yet) verified
std::vector<std::string> notes;

// receiveOnlyEndpoints stays out of the reset: a live endpoint takes its own share back in its
// destructor, so zeroing it here would let it go negative.
VELT_RESET_HOOK(kissBad = 0; notes.clear(););

// With no source set the call is empty and the position 0/0; Login() then falls back to the
// emulator's MYCALL.
StationIdentity Identity() {
  return identitySource ? identitySource() : StationIdentity{};
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}
std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// An unset callsign never goes out, whatever wrote the converse line.
bool UnsetCall(const std::string& call) {
  // The SSID is cut off and case ignored, so "n0call-9" is tested as "N0CALL"; without a dash the
  // whole call is the base.
  std::string base = Upper(call.substr(0, call.find('-')));
  return base.size() < 3 || base == "N0CALL" || base == "NOCALL";
}

// The wait before the next attempt to re-open a dropped link: 1 s, doubling to a minute.
struct Backoff {
  double delay = 1;
  // The first failure already doubles the delay, so the waits run 2, 4, 8, 16, 32 and then stay at
  // 60 s until a successful open resets them.
  void Failed() { delay = std::min(delay * 2, 60.0); }
  void Reset() { delay = 1; }
};

// An endpoint that speaks through another one (a TCP link, a device, a pty): opening, closing
// and the descriptor are the inner one's; a lost link is tried again with a growing delay, and
// Connected() runs at every (re-)open. No modem lines.
class OverEndpoint : public SerialEndpoint {
 public:
  OverEndpoint(std::unique_ptr<SerialEndpoint> inner, std::string text)
      : inner_(std::move(inner)), text_(std::move(text)) {}
  bool Open(std::string* why) override { return Started(inner_->Open(why)); }
  bool Reopen(std::string* why) override {
    bool ok = inner_->Reopen(why);
    // An attempt still pending is not a failure yet, so polling it again does not lengthen the
    // delay.
    if (!ok && !inner_->Pending()) backoff_.Failed();
    return Started(ok);
  }
  double ReopenDelay() const override { return backoff_.delay; }
  bool Pending() const override { return inner_->Pending(); }
  void Close() override { inner_->Close(); }
  bool IsOpen() const override { return inner_->IsOpen(); }
  int Fd() const override { return inner_->Fd(); }
  bool HasModemLines() const override { return false; }
  int ModemControl() override { return kDtr | kRts; }
  bool SetModemControl(int) override { return false; }
  // Constant line states stand in for the missing modem lines: DSR reads as on, and ModemControl()
  // as DTR and RTS raised.
  int ModemStatus() override { return kDsr; }
  std::string Describe() const override { return text_; }

 protected:
  virtual void Connected() = 0;
  // Reads what waits and calls `line` for every whole line (LF or CR LF ended) in it.
  template <typename F>
  bool ReadLines(size_t max, std::string* why, F line) {
    std::string raw;
    // Lines that came with the last bytes of a dying link are still handed out; the lost link is
    // reported only by the return value.
    bool alive = inner_->ReadSome(raw, max, why);
    partial_ += raw;
    size_t start = 0;
    for (size_t nl; (nl = partial_.find('\n', start)) != std::string::npos; start = nl + 1) {
      std::string one = partial_.substr(start, nl - start);
      if (!one.empty() && one.back() == '\r') one.pop_back();
      line(one);
    }
    // The unfinished tail waits for the next read: "ab\r\ncd" hands out "ab" and keeps "cd".
    partial_.erase(0, start);
    if (partial_.size() > 65536) partial_.clear();  // no line is this long
    return alive;
  }

  std::unique_ptr<SerialEndpoint> inner_;
  std::string text_;
  std::string partial_;

 private:
  bool Started(bool ok) {
    if (!ok) return false;
    backoff_.Reset();
    // Half a line from the old link must not be joined to the first bytes of the new one, so this
    // comes before Connected() starts the protocol.
    partial_.clear();
    Connected();
    return true;
  }
  Backoff backoff_;
};

// --- KISS ----------------------------------------------------------------------------------------
class KissEndpoint : public OverEndpoint {
 public:
  KissEndpoint(std::unique_ptr<SerialEndpoint> inner, std::string text, bool hardware)
      : OverEndpoint(std::move(inner), std::move(text)), hardware_(hardware) {
    IniFile ini = ReadStationIni();
    vhfPort_ = Port(IniValue(ini, "kiss", "port", "0"), 0);
    hfPort_ = Port(IniValue(ini, "kiss", "hf_port", "1"), 1);
    init_ = IniValue(ini, "kiss", "init");
  }
  bool ReadSome(std::string& out, size_t max, std::string* why) override {
    // Emulator replies go out ahead of new traffic. They are added without regard to `max`, which
    // bounds only the read from the inner endpoint.
    out += reply_;
    reply_.clear();
    std::string raw;
    bool alive = inner_->ReadSome(raw, max, why);
    std::vector<KissReader::Frame> frames;
    int badBefore = reader_.Bad();
    reader_.Feed(raw, frames);
    // The reader is replaced at every open and its own count restarts at 0, so only the increase
    // of this call is added to the running total.
    kissBad += reader_.Bad() - badBefore;
    for (const auto& f : frames) {
      std::string line;
      if (Ax25ToMonitor(f.ax25, &line)) {
        out += line + "\r\n";
      } else
        ++kissBad;
    }
    return alive;
  }
  bool WriteAll(std::string_view bytes, std::string* why, bool* gone) override {
    std::vector<TextTncEmulator::Line> lines;
    tnc_.Input(bytes, &reply_, lines);
    for (const auto& l : lines) {
      std::string frame;
      // The line is dropped but the write still succeeds, so an unset call or a bad address does
      // not look like a lost link to the caller.
      if (UnsetCall(tnc_.MyCall())) continue;
      if (!MonitorToAx25(tnc_.MyCall(), tnc_.Dest(), tnc_.Via(), l.text, &frame)) continue;
      if (!inner_->WriteAll(KissWrap(l.hf ? hfPort_ : vhfPort_, frame), why, gone)) return false;
    }
    return true;
  }
  std::string Describe() const override {
    std::string inner = inner_->Describe();
    // For a pseudo-terminal the inner endpoint's current description is shown instead of the text
    // given at construction.
    return inner.rfind("pty ", 0) == 0 ? "kiss:" + inner : text_;
  }

 private:
  static int Port(const std::string& v, int fallback) {
    // At most two digits get through, so std::stoi can neither throw nor overflow. "15" is taken;
    // "16", "-1" and "007" give the fallback.
    if (v.empty() || v.size() > 2 || v.find_first_not_of("0123456789") != std::string::npos)
      return fallback;
    int p = std::stoi(v);
    return p <= 15 ? p : fallback;
  }
  void Connected() override {
    // A frame cut off by the lost link is forgotten, and the emulator goes back to command mode on
    // the VHF port.
    reader_ = KissReader{};
    tnc_.Restart();
    // A hardware TNC is told to start KISS framing with its own text commands ("KISS ON |
    // RESTART" sends two lines).
    if (hardware_ && !init_.empty()) {
      std::string cmds, one;
      // The added "|" ends the last command as well, so "KISS ON | RESTART" becomes "KISS
      // ON\rRESTART\r" without a second flush after the loop.
      for (char c : init_ + "|") {
        if (c != '|') {
          one += c;
          continue;
        }
        while (!one.empty() && one.front() == ' ') one.erase(0, 1);
        while (!one.empty() && one.back() == ' ') one.pop_back();
        if (!one.empty()) cmds += one + "\r";
        one.clear();
      }
      bool gone = false;
      std::string w;
      inner_->WriteAll(cmds, &w, &gone);
    }
  }

  bool hardware_;
  int vhfPort_ = 0, hfPort_ = 1;
  std::string init_;
  KissReader reader_;
  TextTncEmulator tnc_;
  std::string reply_;
};

// --- APRS-IS -------------------------------------------------------------------------------------
class AprsIsEndpoint : public OverEndpoint {
 public:
  AprsIsEndpoint(std::unique_ptr<SerialEndpoint> inner, std::string text)
      : OverEndpoint(std::move(inner), std::move(text)) {
    // Counts this endpoint as receive-only from construction on; the destructor takes the count
    // back if it is still held.
    SetVerified(false);
  }
  ~AprsIsEndpoint() override {
    inner_->Close();
    if (counted_) --receiveOnlyEndpoints;
  }
  void Close() override {
    inner_->Close();
    SetVerified(false);  // a lost link must log in again
    loggedIn_ = false;
  }
  bool ReadSome(std::string& out, size_t max, std::string* why) override {
    out += reply_;
    reply_.clear();
    // Login waits for the first read after an open and must come before any line is parsed,
    // because ReadAprsIsLine compares the login answer with call_.
    if (!loggedIn_) Login();
    return ReadLines(max, why, [&](const std::string& line) {
      AprsIsLineResult r = ReadAprsIsLine(line, call_);
      if (!r.packet.empty()) out += r.packet + "\r\n";
      if (!r.note.empty()) notes.push_back(r.note);
      if (r.logresp) {
        // Passcode -1 keeps the endpoint receive-only whatever the server answers.
        SetVerified(r.verified && passcode_ != "-1");
        if (!verified_) notes.push_back(kReceiveOnlyNote);
      }
    });
  }
  bool WriteAll(std::string_view bytes, std::string* why, bool* gone) override {
    std::vector<TextTncEmulator::Line> lines;
    tnc_.Input(bytes, &reply_, lines);
    for (const auto& l : lines) {
      // Until the login is verified, converse lines are swallowed and the write reports success,
      // while commands and their replies still work.
      if (!verified_ || UnsetCall(tnc_.MyCall())) continue;
      std::string packet = tnc_.MyCall() + ">" + tnc_.Dest() + ",TCPIP*:" + l.text + "\r\n";
      if (!inner_->WriteAll(packet, why, gone)) return false;
    }
    return true;
  }

 private:
  void Connected() override {
    tnc_.Restart();
    loggedIn_ = false;
    SetVerified(false);
  }
  // Verified or not; unverified (or down) the station is receive-only while this endpoint is
  // its TNC.
  void SetVerified(bool v) {
    verified_ = v;
    bool count = !v;
    // The shared counter moves only when this endpoint's state changes, so repeated calls with the
    // same value, as in Close() followed by Connected(), count once.
    if (count != counted_) receiveOnlyEndpoints += count ? 1 : -1;
    counted_ = count;
  }
  void Login() {
    loggedIn_ = true;
    // The settings are read anew at each login, so a changed passcode or filter takes effect with
    // the next connection.
    IniFile ini = ReadStationIni();
    passcode_ = IniValue(ini, "aprsis", "passcode", "-1");
    std::string filter = IniValue(ini, "aprsis", "filter");
    StationIdentity id = Identity();
    call_ = Upper(id.call.empty() ? tnc_.MyCall() : id.call);
    if (filter.empty()) filter = AprsIsDefaultFilter(id.lat, id.lonEast);
    std::string why;
    bool gone = false;
    inner_->WriteAll(AprsIsLogin(call_, passcode_, filter) + "\r\n", &why, &gone);
    if (passcode_ == "-1") notes.push_back(kReceiveOnlyNote);
  }

  TextTncEmulator tnc_;
  std::string reply_, call_, passcode_;
  bool loggedIn_ = false, verified_ = false, counted_ = false;
};

// --- gpsd ----------------------------------------------------------------------------------------
class GpsdEndpoint : public OverEndpoint {
 public:
  GpsdEndpoint(std::unique_ptr<SerialEndpoint> inner, std::string text)
      : OverEndpoint(std::move(inner), std::move(text)) {}
  bool ReadSome(std::string& out, size_t max, std::string* why) override {
    // The sentences go to the GPS reader as a receiver sends them; gpsd's own JSON reports are
    // not for it.
    return ReadLines(max, why, [&](const std::string& line) {
      // The empty test must come first, as line[0] is read right after it.
      if (!line.empty() && (line[0] == '$' || line[0] == '!')) out += line + "\r\n";
    });
  }
  // Nothing the station types to a GPS is meant for gpsd.
  bool WriteAll(std::string_view, std::string*, bool*) override { return true; }

 private:
  void Connected() override {
    std::string why;
    bool gone = false;
    // Sent at every open, since a watch belongs to one gpsd connection and a new one starts
    // without it.
    inner_->WriteAll("?WATCH={\"enable\":true,\"nmea\":true}\n", &why, &gone);
  }
};

}  // namespace

StationIdentitySource SetStationIdentitySource(StationIdentitySource source) {
  StationIdentitySource was = identitySource;
  identitySource = source;
  return was;
}

std::string AprsIsDefaultFilter(double lat, double lonEast) {
  char buf[64];
  // One decimal each: 52.37 and 4.9 give "r/52.4/4.9/100".
  std::snprintf(buf, sizeof buf, "r/%.1f/%.1f/100", lat, lonEast);
  return buf;
}

std::string AprsIsLogin(const std::string& call, const std::string& passcode,
                        const std::string& filter) {
  std::string s = "user " + call + " pass " + passcode + " vers VELT " + VELT_VERSION;
  if (!filter.empty()) s += " filter " + filter;
  return s;
}

AprsIsLineResult ReadAprsIsLine(std::string_view line, const std::string& call) {
  AprsIsLineResult r;
  if (line.empty()) return r;
  if (line[0] == '#') {
    std::string text(line.substr(1));
    while (!text.empty() && text.front() == ' ') text.erase(0, 1);
    std::string low = Lower(text);
    if (low.rfind("logresp ", 0) == 0) {
      // "# logresp CALL verified, server T2XYZ" or "... unverified, ..."
      r.logresp = true;
      std::vector<std::string> words;
      std::string w;
      // The added space ends the last word. The text splits into "logresp", the call and the
      // verdict, with the comma dropped from "verified,".
      for (char c : text + " ") {
        if (c == ' ' || c == ',') {
          if (!w.empty()) words.push_back(w);
          w.clear();
        } else {
          w += c;
        }
      }
      // The verdict is compared as a whole word, because "unverified" contains "verified"; the
      // answer must also name our own call.
      r.verified =
          words.size() >= 3 && Upper(words[1]) == Upper(call) && Lower(words[2]) == "verified";
      r.note = " APRS-IS: " + text.substr(0, 60) + " ";
    } else if (low.find("error") != std::string::npos || low.find("invalid") != std::string::npos ||
               low.find("denied") != std::string::npos || low.find("full") != std::string::npos) {
      r.note = " APRS-IS: " + text.substr(0, 60) + " ";
    }
    return r;
  }
  std::string p(line);
  // The first colon ends the header, so a '>' found only after it belongs to the information text.
  size_t colon = p.find(':');
  size_t gt = p.find('>');
  if (colon == std::string::npos || gt == std::string::npos || gt > colon) {
    r.packet = p;  // not a packet header: the decoder sees what a TNC would have printed
    return r;
  }
  // ",qAR,GATE" and the like: the q-construct and the rest of the path.
  for (size_t q = p.find(",q"); q != std::string::npos && q < colon; q = p.find(",q", q + 1)) {
    if (q + 4 <= colon && (p[q + 4] == ',' || p[q + 4] == ':') && p[q + 2] >= 'A' &&
        p[q + 2] <= 'Z' && p[q + 3] >= 'A' && p[q + 3] <= 'Z') {
      // The colon stays: "A>B,C,qAR,GATE:hi" becomes "A>B,C:hi". The loop bound keeps a ",q" in
      // the information text from matching.
      p.erase(q, colon - q);
      break;
    }
  }
  r.packet = p;
  return r;
}

bool AprsIsReceiveOnly() {
  return receiveOnlyEndpoints > 0;
}

std::string TakeEndpointNote() {
  // Notes come out oldest first, one a call; an empty string means none is waiting.
  if (notes.empty()) return {};
  std::string n = notes.front();
  notes.erase(notes.begin());
  return n;
}

int KissBadFrames() {
  return kissBad;
}

bool IsEmulatedTnc(std::string_view endpoint) {
  // The prefix test ignores case, and "gpsd:" is not matched because that endpoint is no TNC.
  std::string e = Lower(endpoint);
  return e.rfind("kiss:", 0) == 0 || e.rfind("aprsis:", 0) == 0;
}

bool IsAprsIsEndpoint(std::string_view endpoint) {
  return Lower(endpoint).rfind("aprsis:", 0) == 0;
}

std::unique_ptr<SerialEndpoint> MakeKissEndpoint(std::unique_ptr<SerialEndpoint> inner,
                                                 std::string text, bool hardware) {
  return std::make_unique<KissEndpoint>(std::move(inner), std::move(text), hardware);
}
std::unique_ptr<SerialEndpoint> MakeAprsIsEndpoint(std::unique_ptr<SerialEndpoint> inner,
                                                   std::string text) {
  return std::make_unique<AprsIsEndpoint>(std::move(inner), std::move(text));
}
std::unique_ptr<SerialEndpoint> MakeGpsdEndpoint(std::unique_ptr<SerialEndpoint> inner,
                                                 std::string text) {
  return std::make_unique<GpsdEndpoint>(std::move(inner), std::move(text));
}
