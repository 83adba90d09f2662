#include "core/prompt.h"
#include "display/geometry.h"
#include "display/lists.h"
#include "display/screens.h"
#include "display/symbols.h"
#include "files/settings.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "reception/station_tables.h"
#include "text/text.h"

// The commands that act on a hooked station, from the positions list, the L-List screens and the
// map, and the hooked-station display under the map.

namespace {

// Shows the map: the page still drawn when there is one, else a full redraw.
void ShowMapPage() {
  if (disp.TwoPages && disp.MapPageValid) {
    UsePage(1);
    disp.ScreenMode = "MAP";
  } else {
    PickMap();
  }
}

}  // namespace

void GoToStation(int index, bool recentre) {
  auto& t = tables;
  if (index < 0 || index > t.PCount) return;
  float lat = 0, lon = 0;
  std::string table, code;
  GetPos(t.PList[index], lat, lon, table, code);
  if (NoPosition(t.PList[index]) || t.PList[index].size() < 43) {
    // No position yet (a template record): the cursor waits at the map centre, where the user
    // places the station, and the map stays where it is.
    CursorToCentre();
    return;
  }
  SetCursor(lat, lon);
  PlotCur();
  if (recentre) Recentre();
}

void HookShow(int index) {
  auto& t = tables;
  if (index < 0 || index > t.PCount) return;
  const std::string& rec = t.PList[index];
  float lat = 0, lon = 0;
  std::string table, code;
  GetPos(rec, lat, lon, table, code);
  // The cursor goes onto the station; its marker and the circle are drawn on the map only, never
  // over a list shown in its place.
  const bool onMap = disp.ScreenMode == "MAP";
  const bool placed = !NoPosition(rec) && rec.size() >= 43;
  if (!placed)
    SetCursor(cfg.MapLat, cfg.MapLon);
  else
    SetCursor(lat, lon);
  if (onMap) PlotCur();
  int colour = 10;
  std::string label = " Cursr@ ";
  if (index == t.HookIdx) {
    colour = 14;
    label = " Hooked ";
  } else if (Mid(rec, 44, 1) == "_" || Mid(rec, 44, 1) == "W") {
    colour = 9;
  }
  const int n = disp.N;
  PrintAt(n - 3, 1, label + Left(rec, 9) + Space(24), colour, TextBg());
  if (onMap) {
    if (t.HookCircX >= 0) {
      // The old circle comes off, and the map and stations it crossed are drawn again.
      Circle(t.HookCircX, t.HookCircY, 20, 0);
      RestoreArea(t.HookCircX - 21, t.HookCircY - 16, t.HookCircX + 21, t.HookCircY + 16);
    }
    // A station without a position is shown at the map centre, where the cursor went.
    t.HookCircX = placed ? static_cast<int>(LonToX(lon)) : kScreenW / 2;
    t.HookCircY = placed ? static_cast<int>(LatToY(lat)) : disp.y0;
    Circle(t.HookCircX, t.HookCircY, 20, colour);
  }
  PrintAt(n - 2, 1, Pad(" Pos:" + Mid(rec, 18, 63), 80), TextFg(), TextBg());
  if (FindL(Left(rec, 10)) >= 0) LHookInfo(t.LIdx);
  if (index == t.HookIdx && onMap) LabelFirst(index);
  if (index == t.HookIdx && disp.ScreenMode == "MAP") {
    // The whole row: the packet line it replaces is longer.
    PrintAt(
        n, 1,
        Pad(" HOOKED CMDS:  All-bcns,  Delete,  Kill,  Move cursr & INS,  ENTER to unhook ", 80),
        14, TextBg());
    Box(0, YPos(1), kScreenW - 1, disp.BottomEdge, 14);
  } else if (onMap && Left(TextRow(screen.active, n), 13) == " HOOKED CMDS:") {
    // Unhooked: the hooked commands are no longer there to use.
    PrintAt(n, 1, Space(80), TextFg(), TextBg());
    Box(0, YPos(1), kScreenW - 1, disp.BottomEdge, TextBg());
  }
}

void HookKey(int index, const std::string& key) {
  auto& t = tables;
  if (index < 0 || index > t.PCount) return;
  std::string& rec = t.PList[index];
  const std::string kind = Mid(rec, 18, 1);
  if (key == "C" || key == "M") {
    // Show the map, then hook the station (after the redraw, which would otherwise pick again at
    // the map centre), so that the cursor can move it.
    ShowMapPage();
    t.HookIdx = index;
    GoToStation(index, false);
  } else if (key == "H" || key == ExtKey(scan::AltG)) {
    GoToStation(index, true);
  } else if (key == "K") {
    if (kind == "+") {
      SetMid(rec, 18, "_");
      t.ObjPeriod[index] = 8;
      t.ObjNext[index] = DaySeconds();
    }
  } else if (key == "#") {
    t.Marked[index] = On(t.Marked[index]) ? 0 : -1;
  } else if (key == "U") {
    // The own station (entry 0) is never an object: its column 18 starts the posit sent on the air.
    if (index == 0) return;
    if (kind == "+") {
      SetMid(rec, 18, "*");
    } else {
      SetMid(rec, 18, "+");
      if (On(cfg.Uplinks)) {
        t.ObjPeriod[index] = 5;
        t.ObjNext[index] = DaySeconds();
      }
    }
  } else if (key == "T") {
    t.TrackIdx = t.TrackIdx == index ? -1 : index;
  } else if (key == "A") {
    t.AlarmIdx = t.AlarmIdx == index ? -1 : index;
    t.Alarm = 0;  // a moved or cleared alarm mark stops the sound
  } else if (key == "D") {
    if (index > 0) {
      float ok = 0;
      DelP(index, ok);
      ListScreen('P');
    }
  }
}

void HookCmds(int index) {
  auto& t = tables;
  if (index < 0 || index > t.PCount) return;
  HookShow(index);
  const std::string mode = disp.ScreenMode;
  std::string key;
  OneKey(key, "CMDS: Alarm, Change, Delete, HOME, Kill, Move, Track, UPlink, #Mark");
  HookKey(index, key);
  PrintAt(disp.N, 1, Space(80), TextFg(), TextBg());
  // The display wrote over the list's lower rows: the list comes back with the row's new mark.
  if (disp.ScreenMode == mode && key != "D") RedrawList();
}

void LHookKey(int lidx, const std::string& key) {
  auto& t = tables;
  if (lidx < 0 || lidx > t.LCount) return;
  t.LIdx = lidx;
  int p = FindP(Left(t.LList[lidx], 10));
  if (key == "D") {
    if (t.LIdx > 0) {
      DelL();
      if (disp.ScreenMode.rfind("LS", 0) == 0) ListScreen(disp.ScreenMode.back());
    }
  } else if (key == "H" || key == ExtKey(scan::AltG)) {
    if (p >= 0) GoToStation(p, true);
  } else if (key == "A") {
    StationBeacons(lidx);
  } else if (key == "C") {
    if (p < 0) {
      AddP(Left(t.LList[lidx], 10));
      const int added = t.PIdx;
      PickMap();
      t.HookIdx = added;
      GoToStation(added, false);
    }
  }
}

void LHookCmds(int lidx) {
  auto& t = tables;
  if (lidx < 0 || lidx > t.LCount) return;
  int p = FindP(Left(t.LList[lidx], 10));
  if (p >= 0) HookShow(p);
  const std::string mode = disp.ScreenMode;
  std::string key;
  OneKey(key, "L-LIST HOOKED COMMANDS:   All beacons,  Create posit,  Delete,  HOMEmap");
  LHookKey(lidx, key);
  if (disp.ScreenMode == mode && key != "D") RedrawList();
}

void StepNote(int dir) {
  auto& t = tables;
  const int n = t.PCount + 1;                      // entries 0..PCount
  if (t.NoteIdx > t.PCount) t.NoteIdx = t.PCount;  // the list shrank since the last step
  t.NoteIdx = ((t.NoteIdx + (dir < 0 ? -1 : 1)) % n + n) % n;
  HookShow(t.NoteIdx);
  float lat = 0, lon = 0;
  std::string table, code;
  GetPos(t.PList[t.NoteIdx], lat, lon, table, code);
  if (!OnScreen(lat, lon)) {
    PrintAt(disp.N, 1,
            " NOTE:  STATION IS OFF SCREEN.   HIT HOME KEY TO RE-CENTER and RE-DRAW MAP     ", 14,
            TextBg());
    Box(0, YPos(1), kScreenW - 1, disp.BottomEdge, 14);
  }
}
