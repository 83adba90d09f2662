#include "core/startup.h"

#include "core/channels.h"
#include "core/cmdline.h"
#include "core/demo.h"
#include "core/dispatch.h"
#include "core/errors.h"
#include "core/mainloop.h"
#include "core/world.h"
#include "display/geometry.h"
#include "display/lists.h"
#include "display/mapfiles.h"
#include "display/screens.h"
#include "display/symbols.h"
#include "files/backup.h"
#include "files/config.h"
#include "files/help.h"
#include "files/settings.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/frontend.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "reception/station_tables.h"
#include "text/text.h"
#include "transmit/schedule.h"
#include "transmit/timetags.h"
#include "transmit/own_packets.h"
#include "transmit/tnc.h"

#ifndef VELT_VERSION
#define VELT_VERSION "0.0"
#endif

StartState start;
VELT_RESET_HOOK(start = StartState{};);

std::string VersionText() { return std::string("VELT ") + VELT_VERSION; }

void DefaultStation() {
  cfg.Callsign = Pad("N0CALL", 9);
  cfg.TncPort = "COM1:";
  cfg.TncKind = "TNC";
  cfg.TncPresent = kTrue;
  cfg.AeaTnc = kFalse;
  cfg.KamTnc = kFalse;
  cfg.TncBaud = "9600";
  cfg.DevicePort = "NONE";
  cfg.GpsOnDevice = cfg.WxStation = cfg.Mouse = cfg.NmeaOutDev = cfg.Pos600 = kFalse;
  cfg.DfUnit = 0;
  cfg.Hsp = cfg.Spm = cfg.Dfsp = kFalse;
}

void StartView(float lat, float lonWest) {
  cfg.MapLat = lat;
  cfg.MapLon = lonWest;
  cfg.MapRange = 64;
  cfg.ViewLat[1] = cfg.ViewLat[3] = cfg.MapLat;
  cfg.ViewLon[1] = cfg.ViewLon[3] = cfg.MapLon;
  cfg.ViewRange[1] = 64;
  cfg.ViewRange[3] = 8;
}

void Startup() {
  // 1. Flags and sizes (the tables are fixed arrays): the TNC is taken as attached.
  cfg.TncPresent = kTrue;
  errs.TraceText = "";
  // 2. A clear screen on the 350-line scale.
  ClearPage();
  disp.ScreenMode = "OTHR";
  disp.N = 25;
  disp.VideoType = "VGA";
  disp.y0 = 175;
  disp.v = 1;
  // 3. What the display offers (its probes fall back by themselves).
  DetectDisplay();
  // 4. Projection constants and the cursor marker.
  InitGeometry();
  // 5. From now on every error goes to the handler.
  InstallErrorHandler();
  // 6. Defaults and the command line.
  CfgDefaults(start.LoadBackupAtStart);
  UseScriptKeys();  // a key script may answer the first-run dialog
  TimeTick();
  Guarded(HelpBox);
  SuspendBanner();
  Guarded(SymbolInit);
  // The station directory's working subdirectories (backups, track histories, logs).
  for (const char* sub : {"BAKS", "HSTS", "LOGS"})
    Guarded([sub] {
      if (!DirExists(sub)) MakeDir(sub);
    });
  // 7. The configuration; a missing file (error 53) means a first run.
  // The demo station brings its configuration in memory.
  errs.LastErr = 0;
  if (demo.On) {
    DemoConfig();
  } else {
    Guarded(CfgLoad);
    const int loadErr = errs.LastErr;
    Guarded(LoadDialect);
    errs.LastErr = loadErr;
    if (errs.LastErr == 53) {
      start.FirstRunDone = true;
      Guarded([] { FirstRun(VELT_VERSION); });
    }
  }
  tnc.LastPath = cfg.DigiPath;  // the path the TNC is given first
  // 8. Map defaults from the catalogue.
  Guarded(ReadList);
  // 9. "/B": reload BACKUP.BK (a missing one is reported and start-up goes on).
  bool backupLoaded = false;
  if (start.LoadBackupAtStart) {
    errs.LastErr = 0;
    Guarded([] { BkRead("BAKS\\BACKUP.BK"); });
    backupLoaded = errs.LastErr == 0;
  }
  // The own position counts as not set while record 0's latitude reads 0000.00 now (before a
  // GPS clears it for its first fix).
  const bool positionUnset = Mid(tables.PList[0], 26, 7) == "0000.00";
  // 10. With a GPS the own position waits for its fix and the positions list shows.
  if (GpsActive()) {
    if (tables.PList[0].size() < kPListWidth) tables.PList[0] = Pad(tables.PList[0], kPListWidth);
    SetMid(tables.PList[0], 26, "0000.00N/00000.00");
    Guarded([] { ListScreen('P'); });
  } else if (!backupLoaded) {
    Guarded(PickMap);
  }
  // 11. The channels and the TNC; the first beacon and posit 2 s from now.
  Guarded(OpenChannels);
  float now = DaySeconds();
  sched.BeaconNext = now + 2;
  sched.PositNext = now + 2;
  // The message row is kept for the no-callsign note when it is due; the map lines move up one.
  const bool noCall = TransmitBlocked();
  if (disp.VideoType != "EGA") {
    if (positionUnset) {
      int row = noCall ? disp.N - 3 : disp.N - 2;
      PrintAt(row, 1,
              "** MAP is defaulted to Lat/Long/Rng given on 1st 3 lines of MAPLIST.USA file **",
              TextFg(), TextBg());
      PrintAt(row + 1, 1,
              "** Non-US stations should use text editor to center this map on your country **",
              TextFg(), TextBg());
      int k = disp.N - row + 1;  // the named pixel row at the top of `row`
      Box(0, YPos(k) - 1, 639, YPos(k - 2) - 1, 12);
    } else {
      StatusLine();
    }
  }
  keys.LastKeyTime = DaySeconds();
  SetHome();  // the End key comes back to this view
  // A station never saved (the demo, a first run) comes back to its start view from DX mode.
  if (demo.On || start.FirstRunDone) {
    cfgfile.SaveLat = cfg.MapLat;
    cfgfile.SaveLon = cfg.MapLon;
    cfgfile.SaveRange = cfg.MapRange;
  }
  StartBanner();
  // A port that could not be opened said so on the message row, which the rows drawn since have
  // covered: it is said again where the user sees it.
  if (noCall) ShowNote(kNoCallNote, 12);
  if (!chan.OpenFailure.empty())
    ShowNote(chan.OpenFailure, 12);
  else if (!cfgfile.LoadReport.empty())
    ShowNote(" " + cfgfile.LoadReport, 12);
  // 12. Whatever the TNC said so far goes.
  Guarded(FlushTnc);
  // 13. The loop's file name.
  errs.FileName = "COMM";
}
