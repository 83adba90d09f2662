// The serial channel: a receive buffer of the length given at open, filled by the idle routine
// from the endpoint; the reads the system uses come out of that buffer. Overflow drops the bytes
// that do not fit and reports error 69 once per overflow; a vanished endpoint reports 57, is
// closed, and is tried again every 5 s. Nothing here throws from the idle routine.
#include "platform/serial.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "core/world.h"
#include "platform/clock.h"
#include "platform/ini.h"
#include "platform/serial_endpoint.h"
#include "platform/velt_error.h"

namespace {

constexpr size_t kMaxPump = 65536;  // bytes taken from one endpoint in one idle pass

std::array<std::string, 4> portOverrides;  // --port, empty = not overridden

class Channel;
// Never destroyed: channels held by globals close after every function-local static is gone.
std::vector<Channel*>& OpenChannels() {
  static auto* channels = new std::vector<Channel*>;
  return *channels;
}

void PumpSerialPorts();

class Channel : public SerialPort {
 public:
  Channel(std::unique_ptr<SerialEndpoint> ep, int com, int bufferLength)
      : ep_(std::move(ep)), com_(com), capacity_(static_cast<size_t>(std::max(bufferLength, 1))) {
    AddIdleFd(ep_->Fd());
    OpenChannels().push_back(this);
    AddIdleHook(PumpSerialPorts);
  }
  ~Channel() override {
    auto& all = OpenChannels();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    RemoveIdleFd(ep_->Fd());
    ep_->Close();
  }

  int Waiting() override { return static_cast<int>(buffer_.size()); }

  std::string Read(int n) override {
    if (n <= 0) return {};
    size_t take = std::min(buffer_.size(), static_cast<size_t>(n));
    std::string out = buffer_.substr(0, take);
    buffer_.erase(0, take);
    if (take) overflowing_ = false;  // room again: a later overflow is a new one
    return out;
  }

  std::string ReadLine() override {
    size_t cr = buffer_.find('\r');
    std::string out;
    if (cr == std::string::npos) {
      out.swap(buffer_);
    } else {
      out = buffer_.substr(0, cr);
      buffer_.erase(0, cr + 1);  // the CR goes; a LF after it stays for the next read
    }
    overflowing_ = false;
    return out;
  }

  void Write(std::string_view bytes) override {
    if (bytes.empty()) return;
    // A device that has vanished takes nothing; its note was shown when it went.
    for (int attempt = 0; ep_->IsOpen(); ++attempt) {
      std::string why;
      bool gone = false;
      if (ep_->WriteAll(bytes, &why, &gone)) return;
      if (gone) {
        Vanished(why);
        return;
      }
      // Retried where it arose while the handler asks, then the bytes are abandoned.
      if (attempt >= 3 || ReportError(Error(57, why)) != ErrorAction::Retry) return;
    }
  }

  int ModemControl() override {
    if (!ep_->HasModemLines() || !ep_->IsOpen()) return kDtr | kRts;
    return ep_->ModemControl() & (kDtr | kRts);
  }
  bool SetModemControl(int bits) override {
    if (!ep_->HasModemLines() || !ep_->IsOpen()) return false;
    return ep_->SetModemControl(bits & (kDtr | kRts));
  }
  int ModemStatus() override {
    if (!ep_->HasModemLines() || !ep_->IsOpen()) return kDsr;
    return ep_->ModemStatus();
  }
  bool HasModemLines() override { return ep_->HasModemLines(); }
  std::string Endpoint() override { return ep_->Describe(); }
  int Opens() override { return opens_; }

  // The idle routine's work for this channel.
  void Pump() {
    if (!ep_->IsOpen()) {
      double now = CurrentClock().LocalEpoch();
      if (!ep_->Pending()) {
        const double since = std::fabs(now - closedAt_);
        if (since < ep_->ReopenDelay()) {
          WakeWithin(ep_->ReopenDelay() - since);
          return;
        }
        closedAt_ = now;
      } else {
        WakeWithin(0.05);  // a connection on its way: look again soon
      }
      std::string why;
      if (ep_->Reopen(&why)) {
        AddIdleFd(ep_->Fd());
        ++opens_;
      }
      return;
    }
    std::string incoming;
    std::string why;
    bool alive = ep_->ReadSome(incoming, kMaxPump, &why);
    if (!incoming.empty()) Store(incoming);
    if (!alive) Vanished(why);
  }

 private:
  VeltError Error(int number, const std::string& why) const {
    std::string name = "COM" + std::to_string(com_) + ":";
    return VeltError(number, name + " " + ep_->Describe() + " - " + why, ep_->Describe());
  }

  void Store(const std::string& bytes) {
    size_t room = capacity_ > buffer_.size() ? capacity_ - buffer_.size() : 0;
    buffer_.append(bytes, 0, std::min(room, bytes.size()));
    if (bytes.size() > room && !overflowing_) {
      overflowing_ = true;
      ReportError(Error(69, "receive buffer overflow"));
    }
  }

  void Vanished(const std::string& why) {
    RemoveIdleFd(ep_->Fd());
    ep_->Close();
    closedAt_ = CurrentClock().LocalEpoch();
    ReportError(Error(57, why));
  }

  std::unique_ptr<SerialEndpoint> ep_;
  int com_;
  size_t capacity_;
  std::string buffer_;
  bool overflowing_ = false;
  double closedAt_ = 0;
  int opens_ = 1;
};

void PumpSerialPorts() {
  // A copy: a handler called from here may close a channel.
  std::vector<Channel*> channels = OpenChannels();
  for (Channel* c : channels) {
    auto& all = OpenChannels();
    if (std::find(all.begin(), all.end(), c) != all.end()) c->Pump();
  }
}

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string Trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

}  // namespace

VELT_RESET_HOOK(portOverrides = {};);

SerialSettings ParseSerialSettings(std::string_view text) {
  std::string t = Upper(Trimmed(text));
  if (t.size() < 5 || t.compare(0, 3, "COM") != 0 || t[3] < '1' || t[3] > '4' || t[4] != ':')
    throw VeltError(64, std::string(text) + " - bad port name", std::string(text));
  SerialSettings s;
  s.com = t[3] - '0';
  // The rest: baud, parity, data bits, stop bits and the CS/DS/CD time-outs, comma-separated.
  std::vector<std::string> items;
  std::string rest = t.substr(5), item;
  for (char c : rest) {
    if (c == ',') {
      items.push_back(Trimmed(item));
      item.clear();
    } else {
      item.push_back(c);
    }
  }
  items.push_back(Trimmed(item));
  auto bad = [&](const std::string& what) {
    std::string name = "COM" + std::to_string(s.com) + ":";
    return VeltError(57, name + " " + what + " in \"" + std::string(text) + "\"", name);
  };
  s.baud = items[0].empty() ? "300" : items[0];  // the classic default speed
  if (s.baud.find_first_not_of("0123456789") != std::string::npos) throw bad("bad baud rate");
  // The channels always ask for no parity, 8 data bits and 1 stop bit; anything else is refused
  // rather than silently opened 8N1.
  if (items.size() > 1 && !items[1].empty() && items[1] != "N") throw bad("unsupported parity");
  if (items.size() > 2 && !items[2].empty() && items[2] != "8") throw bad("unsupported data bits");
  if (items.size() > 3 && !items[3].empty() && items[3] != "1") throw bad("unsupported stop bits");
  return s;
}

void SetPortEndpoint(int comNumber, std::string endpoint) {
  if (comNumber >= 1 && comNumber <= 4) portOverrides[comNumber - 1] = Trimmed(endpoint);
}

std::string PortEndpoint(int comNumber) {
  if (comNumber < 1 || comNumber > 4) return {};
  if (!portOverrides[comNumber - 1].empty()) return portOverrides[comNumber - 1];
  std::string fromIni = IniValue(ReadStationIni(), "ports", "COM" + std::to_string(comNumber));
  if (!fromIni.empty()) return fromIni;
  return "/dev/ttyS" + std::to_string(comNumber - 1);
}

std::unique_ptr<SerialPort> OpenSerial(std::string_view settingsText, int bufferLength) {
  SerialSettings s = ParseSerialSettings(settingsText);
  std::unique_ptr<SerialEndpoint> ep = MakeFakeEndpoint(s.com);
  if (!ep) ep = MakePosixEndpoint(PortEndpoint(s.com), s.com, s.baud);
  std::string why;
  if (!ep->Open(&why)) {
    std::string name = "COM" + std::to_string(s.com) + ":";
    throw VeltError(57, name + " " + ep->Describe() + " - " + why, ep->Describe());
  }
  return std::make_unique<Channel>(std::move(ep), s.com, bufferLength);
}
