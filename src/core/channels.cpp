#include "core/channels.h"

#include <cmath>
#include <cstdio>

#include "core/errors.h"
#include "core/world.h"
#include "display/screens.h"
#include "files/settings.h"
#include "nav/nmea.h"
#include "platform/clock.h"
#include "platform/net_endpoints.h"
#include "reception/framing.h"
#include "reception/station_tables.h"
#include "text/text.h"
#include "transmit/pause.h"
#include "transmit/schedule.h"
#include "transmit/tnc.h"

Channels chan;
VELT_RESET_HOOK(chan = Channels{};);

namespace {
constexpr const char* kLineSettings = ",N,8,1,CS0,DS0,CD0";

float Since(float t) { return std::fabs(DaySeconds() - t); }

// "COM1:" -> "COM1:" ; "com2" -> "COM2:"; anything else as given.
std::string PortName(const std::string& port) {
  std::string p = UCase(Trim(port));
  if (p.size() == 4 && p.compare(0, 3, "COM") == 0) p += ":";
  return p;
}

bool DeviceConfigured() {
  return On(cfg.GpsOnDevice) || On(cfg.WxStation) || cfg.DfUnit != 0 || On(cfg.Mouse) ||
         On(cfg.NmeaOutDev) || On(cfg.Pos600);
}

// Opens one channel; a failure is shown on the message row (and written to stderr, where a
// headless run can be read) and leaves the channel closed. Start-up shows it again once its own
// rows are drawn. (An open channel whose device vanishes later closes and re-opens itself every
// 5 s.)
// An endpoint that failed to open (error 57) is tried again later; a name that is no port (64)
// is not.
std::shared_ptr<SerialPort> OpenOne(const std::string& settings, int length, bool& retry) {
  retry = false;
  try {
    return std::shared_ptr<SerialPort>(OpenSerial(settings, length));
  } catch (const VeltError& e) {
    std::fprintf(stderr, "velt: %s\n", e.what());
    if (!chan.OpenFailure.empty()) chan.OpenFailure += "; ";
    chan.OpenFailure += e.what();
    ShowNote(e.what(), 12);
    retry = e.number == 57;
    return nullptr;
  }
}

// A later attempt: quiet while the endpoint stays away.
std::shared_ptr<SerialPort> TryAgain(const std::string& settings, int length) {
  try {
    return std::shared_ptr<SerialPort>(OpenSerial(settings, length));
  } catch (const VeltError&) {
    return nullptr;
  }
}
}  // namespace

int McrOf(const std::string& port) {
  std::string p = PortName(port);
  if (p == "COM2:") return 0x2FC;
  if (p == "COM3:") return 0x3EC;
  if (p == "COM4:") return 0x2EC;
  return 0x3FC;
}

void OpenTncChannel() {
  std::string port = PortName(cfg.TncPort);
  chan.TncWanted = !port.empty() && port != "NONE";
  if (!chan.TncWanted) return;
  chan.Mcr = McrOf(port);
  chan.TncSettings = port + (cfg.TncBaud.empty() ? "9600" : cfg.TncBaud) + kLineSettings;
  chan.Tnc = OpenOne(chan.TncSettings, kTncBufferLength, chan.TncRetry);
  chan.TncTriedAt = DaySeconds();
  chan.TncOpens = chan.Tnc ? chan.Tnc->Opens() : 0;
}

void OpenDeviceChannel() {
  std::string port = PortName(cfg.DevicePort);
  chan.DeviceWanted = DeviceConfigured() && !port.empty() && port != "NONE";
  if (!chan.DeviceWanted) return;
  std::string baud = On(cfg.Pos600) ? "600" : cfg.DeviceBaud;
  chan.DeviceSettings = port + baud + kLineSettings;
  chan.Device = OpenOne(chan.DeviceSettings, kDeviceBufferLength, chan.DeviceRetry);
  chan.DeviceTriedAt = DaySeconds();
}

void RetryChannels() {
  if (std::string note = TakeEndpointNote(); !note.empty()) ShowNote(note, 14);
  if (std::string note = TakeEndpointNote(); !note.empty()) ShowNote(note, 14);
  if (!chan.Tnc && chan.TncRetry && Since(chan.TncTriedAt) >= 5) {
    chan.TncTriedAt = DaySeconds();
    chan.Tnc = TryAgain(chan.TncSettings, kTncBufferLength);
    if (chan.Tnc) {
      chan.TncRetry = false;
      chan.TncOpens = chan.Tnc->Opens();
      TncInit();
      FlushTnc();
      ShowNote(chan.TncSettings.substr(0, 5) + " " + chan.Tnc->Endpoint() + " - opened", 10);
    }
  } else if (chan.Tnc && chan.Tnc->Opens() != chan.TncOpens) {
    // The device vanished and is back: it has forgotten its set-up.
    chan.TncOpens = chan.Tnc->Opens();
    TncInit();
    FlushTnc();
  }
  if (!chan.Device && chan.DeviceRetry && Since(chan.DeviceTriedAt) >= 5) {
    chan.DeviceTriedAt = DaySeconds();
    chan.Device = TryAgain(chan.DeviceSettings, kDeviceBufferLength);
    if (chan.Device) {
      chan.DeviceRetry = false;
      ShowNote(chan.DeviceSettings.substr(0, 5) + " " + chan.Device->Endpoint() + " - opened", 10);
    }
  }
}

void OpenChannels() {
  OpenTncChannel();
  OpenDeviceChannel();
  if (chan.Tnc) TncInit();
}

int TncWaiting() { return chan.Tnc ? chan.Tnc->Waiting() : 0; }
int DeviceWaiting() { return chan.Device ? chan.Device->Waiting() : 0; }

void TncWrite(const std::string& bytes) {
  if (chan.Tnc) chan.Tnc->Write(bytes);
}
std::string DeviceRead(int n) { return chan.Device ? chan.Device->Read(n) : std::string(); }
std::string DeviceReadLine() { return chan.Device ? chan.Device->ReadLine() : std::string(); }
void DeviceWrite(const std::string& bytes) {
  if (chan.Device) chan.Device->Write(bytes);
}

std::string TncRead(float timeout) {
  float start = DaySeconds();
  std::string line;
  for (;;) {
    float elapsed = Since(start);
    if (elapsed >= timeout) {
      // Time-out: whatever is held, possibly without its end; the rest comes as the next line.
      line = chan.TncBuffer;
      chan.TncBuffer.clear();
      break;
    }
    size_t p = chan.TncBuffer.find('\r');
    if (p != std::string::npos) {
      line = chan.TncBuffer.substr(0, p);
      chan.TncBuffer.erase(0, p + 1);
      break;
    }
    int n = TncWaiting();
    if (n > 0) {
      chan.TncBuffer += chan.Tnc->Read(n);
    } else {
      double left = double(timeout) - elapsed;
      Idle(left < 0.05 ? left + 0.001 : 0.05);
    }
  }
  // Leading control characters go (the LF after the previous CR, NULs), except STX, which marks
  // ARNAV data.
  size_t i = 0;
  while (i < line.size() && static_cast<unsigned char>(line[i]) < 32 && line[i] != 2) ++i;
  line.erase(0, i);
  chan.TncLineText = line;
  return line;
}

void ViewStore(const std::string& line) {
  chan.View[chan.ViewNext] = line;
  chan.ViewNext = (chan.ViewNext + 1) % kViewSlots;
}

std::array<std::string, kViewSlots> ViewLines() {
  std::array<std::string, kViewSlots> out;
  for (int i = 0; i < kViewSlots; ++i) out[i] = chan.View[(chan.ViewNext + i) % kViewSlots];
  return out;
}

void PollTnc() {
  while (TncWaiting() >= 1) {
    tables.ReportReady = 0;
    framing.BcnFlag = 0;
    nav.VtgDone = 0;
    tables.Tag = "Hrd:";
    std::string line = TncRead(1);
    chan.LastPacketTime = DaySeconds();
    for (;;) {
      ViewStore(line);
      nav.Displaced = -1;
      chan.PacketCount += 1;
      sched.LoadCount += 1;  // the channel-load meter counts every line taken
      std::string newRec, second;
      DoRcvPkt(line, newRec, second);
      int station = tables.PIdx;
      HandOnReports();
      if (station >= 0 && On(tables.ReportReady)) {
        tables.PIdx = station;
        ApplyPosit(newRec);
      }
      // A burst may have named several waypoints: each comes as a line of its own.
      if (second.empty() && !nav.Waypoints.empty()) {
        second = nav.Waypoints.front();
        nav.Waypoints.pop_front();
      }
      if (second.empty()) break;
      line = second;
    }
  }
}

void FlushTnc() {
  Pause(0.02f);
  int n = TncWaiting();
  while (n > 0) {
    chan.Tnc->Read(n);
    n = TncWaiting();
  }
}

int ReadMcr() { return chan.Tnc ? chan.Tnc->ModemControl() : (kDtr | kRts); }
bool WriteMcr(int bits) { return chan.Tnc && chan.Tnc->SetModemControl(bits); }
int ReadMsr() { return chan.Tnc ? chan.Tnc->ModemStatus() : kDsr; }

void HspSwitch() {
  if (!chan.Tnc) return;
  int mcr = ReadMcr();
  if ((mcr & kDtr) && Since(nav.LastFix) > cfg.RefreshPeriod) {
    ShowStatus(" Toggling for NMEA...", 10);
    if (!WriteMcr(mcr & ~kDtr)) {
      // No modem lines on this endpoint (pty, TCP): the port cannot be switched to the GPS.
      ShowStatus(" HSP can't switch", 12);
      nav.LastFix = DaySeconds();
      return;
    }
    chan.HspSwitchTime = DaySeconds();
  } else if (!(mcr & kDtr) && Since(chan.HspSwitchTime) > 2.2f) {
    ShowStatus(" HSP PORT TIME OUT...", 10);
    WriteMcr(mcr | kDtr | kRts);
    nav.LastFix = DaySeconds();
  }
}

void RestorePortTable() {}
