#include "core/mainloop.h"

#include <cmath>
#include <cstdio>

#include "core/channels.h"
#include "core/dispatch.h"
#include "core/errors.h"
#include "core/world.h"
#include "df/df.h"
#include "display/geometry.h"
#include "display/lists.h"
#include "display/screens.h"
#include "display/view_screen.h"
#include "files/backup.h"
#include "files/help.h"
#include "files/settings.h"
#include "messaging/messages.h"
#include "nav/nmea.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/frontend.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "reception/dx.h"
#include "reception/station_tables.h"
#include "text/text.h"
#include "transmit/pause.h"
#include "transmit/schedule.h"
#include "transmit/timetags.h"
#include "transmit/tnc.h"
#include "weather/wx.h"

LoopState loop;
VELT_RESET_HOOK(loop = LoopState{};);

namespace {
// Every timer compares the absolute difference of two day-clock times with its threshold, so a
// clock that wraps at midnight makes it fire rather than stall for a day.
float Since(float t) {
  return std::fabs(DaySeconds() - t);
}

void SoundAlarm() {
  if (!On(tables.Alarm)) {
    loop.AlarmShown = false;
    return;
  }
  if (!On(cfg.BeepsOff)) {
    for (int i = 0; i < 8; ++i) {
      Tone(2000, 1);
      Wait(0.1f);
    }
  }
  if (!loop.AlarmShown && tables.AlarmIdx >= 0) {
    loop.AlarmShown = true;
    GoToStation(tables.AlarmIdx);
  }
}

// Main-loop step 3: a pending own report older than 2.3 s goes to the station tables.
void PendingReport() {
  if (tables.PendIdx < 0 || nav.PendTime == 0 || Since(nav.PendTime) <= 2.3f) return;
  HandOnPending();
  PosRow(tables.PIdx);
  loop.Busy = true;
}

// Main-loop step 9: the weather station or the DF unit on the device port, or the DF unit that
// shares the TNC port (DSR low triggers it). The reading goes into a copy of the own record, which
// ApplyPosit then compares with the record as it stood, so the movement filter sees what changed
// and the old symbol is erased where it was.
void DevicePoll() {
  bool off = On(cfg.OffGps);
  if ((On(cfg.WxStation) || cfg.DfUnit != 0) && DeviceWaiting() > 1 &&
      Since(nav.DevicePoll) > cfg.RefreshPeriod && !off) {
    float elapsed = Since(nav.DevicePoll);
    nav.DevicePoll = DaySeconds();
    std::string rec = tables.PList[0];
    if (On(cfg.WxStation))
      GetWxStn(rec);
    else
      GetDfUnit(rec, elapsed, 2);
    tables.PIdx = 0;
    ApplyPosit(rec);
    loop.Busy = true;
  } else if (On(cfg.Dfsp) && chan.Tnc && !(ReadMsr() & kDsr)) {
    // The unit signals a new bearing by dropping DSR; it is read through the TNC port.
    Pause(4);
    std::string rec = tables.PList[0];
    GetDfUnit(rec, Since(nav.DevicePoll), 1);
    tables.PIdx = 0;
    ApplyPosit(rec);
    loop.Busy = true;
  }
}
}  // namespace

void ProgressLine() {
  if (!loop.Progress) return;
  if (loop.LastProgress == 0) loop.LastProgress = DaySeconds();  // the first a minute after start
  if (Since(loop.LastProgress) < 60) return;
  loop.LastProgress = DaySeconds();
  int waiting = 0;
  for (int j = 1; j <= msgs.OutCount && j <= kOutSlots; ++j)
    if (!IsAcked(msgs.OutLine[j])) ++waiting;
  std::fprintf(stderr, "velt: %s  packets heard %.0f  stations %d  messages waiting %d\n",
               TimeText().c_str(), chan.PacketCount, tables.PCount, waiting);
  std::fflush(stderr);
}

void Housekeep() {
  loop.NextHousekeep = DaySeconds() + Rnd();
  ProgressLine();
  TimeTick();
  Randomize(static_cast<uint32_t>(CurrentClock().LocalEpoch() * 1000));
  // Nothing heard for 9 s: the GPS fix may be taken again; the DX display catches up.
  if (Since(chan.LastPacketTime) > 9) {
    nav.FixTaken = 0;
    if (On(cfg.DxMode)) {
      DxRefresh();
      dx.Pending = 0;
    }
  }
  NetCycle();
  int hour = int(Val(Mid(TimeText(), 1, 2)));
  if (HourChanged(hour)) HourTick();
  SoundAlarm();
  ScrnSaver();
  XmtDue();
  XmtPanel();
  SpaceArm();
  sched.BandFactor = On(cfg.HfBand) ? 2 : 1;
  if (On(tables.AllFull)) {
    tables.AllFull = 0;
    BeaconLog();
  }
  if (Since(loop.LastLoad) >= 15) {
    loop.LastLoad = DaySeconds();
    ChanLoad(sched.LoadLast, sched.LoadCount);
  }
  // The fade option comes back on by itself 9999 s after it was switched off.
  if (!On(cfg.Fade) && Since(cfg.FadeTime) > 9999) cfg.Fade = kTrue;
  if (On(cfg.MeteorScatter)) MeteorBurst();
}

void KeyboardStep() {
  // Closing the window (or a signal) is the same as Q.
  if (keys.PendingKey.empty() && QuitRequested()) keys.PendingKey = "Q";
  if (Dispatch()) loop.Busy = true;
}

void LoopPass() {
  loop.Busy = false;
  errs.LastErr = 0;
  Guarded([] {
    if (Since(loop.NextHousekeep) > 4.5f) {
      Housekeep();
      loop.Busy = true;
    }
  });
  Guarded(PendingReport);
  Guarded(RetryChannels);
  Guarded([] {
    if (chan.Tnc && TncWaiting() > 9 && cfg.TncKind == "TNC") {
      PollTnc();
      loop.Busy = true;
    }
  });
  chan.TncLineText.clear();  // the shared one-line input text
  Guarded([] {
    if (On(cfg.Mouse) && DeviceWaiting() > 2) {
      float dx = 0, dy = 0;
      std::string key;
      RdMouse(*chan.Device, key, dx, dy);
      if (!key.empty()) keys.PendingKey = key;
      MouseMove(dx, dy);  // the map cursor, or the hooking circle on a list
      loop.Busy = true;
    }
  });
  // The window's own pointer is a mouse too, without any serial port.
  Guarded([] {
    if (PointerStep()) loop.Busy = true;
  });
  Guarded(KeyboardStep);
  Guarded([] {
    if (On(cfg.GpsOnDevice) && !On(cfg.OffGps)) {
      if (DeviceWaiting() > 40 && Since(nav.LastFix) > cfg.RefreshPeriod) {
        GetNmeaFix();
        Housekeep();
        loop.Busy = true;
      } else {
        SkimNmea();
      }
    } else if (On(cfg.Hsp) && !On(cfg.OffGps)) {
      HspSwitch();
    }
  });
  Guarded(DevicePoll);
  Guarded([] {
    if (On(cfg.Klynas) && Since(nav.LastFix) > cfg.RefreshPeriod) {
      StreetsOut();
      nav.LastFix = DaySeconds();
    }
  });
  if (loop.Busy) Guarded(KeyListRefresh);  // the on-screen key list stays on top
}

double LoopDeadline() {
  // Every timer is looked at twice a second at least, whatever else happens.
  double d = 0.5;
  auto after = [&d](float since, float period) { d = std::min(d, double(period) - since + 0.001); };
  after(Since(loop.NextHousekeep), 4.5f);
  if (tables.PendIdx >= 0 && nav.PendTime != 0) after(Since(nav.PendTime), 2.3f);
  if (!chan.Tnc && chan.TncRetry) after(Since(chan.TncTriedAt), 5);
  if (!chan.Device && chan.DeviceRetry) after(Since(chan.DeviceTriedAt), 5);
  // The readout box is redrawn once the keys have paused.
  if (On(view.ReadoutStale)) after(Since(keys.LastKeyTime), 0.15f);
  const bool gpsOn = !On(cfg.OffGps);
  if (gpsOn && On(cfg.GpsOnDevice) && DeviceWaiting() > 40)
    after(Since(nav.LastFix), cfg.RefreshPeriod);
  if (gpsOn && !On(cfg.GpsOnDevice) && On(cfg.Hsp) && chan.Tnc) {
    if (ReadMcr() & kDtr)
      after(Since(nav.LastFix), cfg.RefreshPeriod);
    else
      after(Since(chan.HspSwitchTime), 2.2f);
  }
  if ((On(cfg.WxStation) || cfg.DfUnit != 0) && DeviceWaiting() > 1 && gpsOn)
    after(Since(nav.DevicePoll), cfg.RefreshPeriod);
  if (On(cfg.Dfsp) && chan.Tnc) d = std::min(d, 0.1);  // its DSR line has no descriptor
  if (On(cfg.Klynas)) after(Since(nav.LastFix), cfg.RefreshPeriod);
  return std::max(d, 0.0);
}

void MainLoop() {
  for (;;) {
    LoopPass();
    // Nothing to do: let the platform move serial bytes and pump the window, then sleep until
    // input arrives or the next timer of the loop is due.
    if (!loop.Busy) Idle(LoopDeadline());
  }
}

namespace {
std::string WaitAnyKey() {
  for (;;) {
    std::string k = InKey();
    if (!k.empty()) return k;
    if (QuitRequested()) return "Q";
    Idle(0.02);
  }
}
}  // namespace

void QuitCommand() {
  int n = disp.N;
  // The exit snapshot shows the station as it was when quitting began, not the texts below.
  TakeExitSnapshot();
  // The TNC hand-back reads its lines from this file; a missing one is said and quitting goes on.
  Guarded(OpenRestoreTnc);
  static const char* const kExplain[] = {
      " All current data will be saved in BACKUP.BK for re-Load using the FILE-LOAD",
      " command.  To also save a Track History and Beacon log, you must give a name",
      " other than BACKUP or do a FILE-SAVE before you Quit, so that unique BK, LOG",
      " and HST files are saved.   Default filenames include  date/time as follows:",
      "",
      "       BKddhhmm.BK,      BLddhhmm.LOG     and     TKddhhmm.HST",
      " Hit RETURN to go back to program.  Hit Q to quit..",
  };
  int row = n - 12;
  for (const char* line : kExplain) PrintAt(row++, 1, Pad(line, 80), TextFg(), TextBg());
  std::string k = UCase(WaitAnyKey());
  if (k != "Q") {
    ClearQuitRequest();  // a window close answered with another key is a declined quit
    DropExitSnapshot();
    tnc.RestoreOpened = false;  // closes the file; the next Quit reads it again
    RestorePortTable();
    // On the prompt row, but in no yellow box: nothing waits for the user now.
    ErasePromptRow();
    PrintAt(n - 2, 2, "VELT HAS RESUMED PROCESSING... Enter next VELT command...", TextFg(),
            TextBg());
    return;
  }
  if (On(cfg.TncPresent)) TncRestore();
  RestorePortTable();
  Guarded([] { BkSave("BACKUP.BK"); });
  Guarded(CloseNmeaLog);
  throw ProgramExit{0};
}
