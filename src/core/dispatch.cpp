#include "core/dispatch.h"

#include <cmath>
#include <iterator>

#include "core/errors.h"
#include "core/mainloop.h"
#include "core/prompt.h"
#include "core/world.h"
#include "df/df.h"
#include "display/geometry.h"
#include "display/lists.h"
#include "display/mapdraw.h"
#include "display/mapfiles.h"
#include "display/screens.h"
#include "display/symbols.h"
#include "display/view_screen.h"
#include "files/backup.h"
#include "files/config.h"
#include "files/help.h"
#include "files/settings.h"
#include "messaging/messages.h"
#include "messaging/msgscreens.h"
#include "nav/arnav.h"
#include "nav/nmea.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "reception/other_data.h"
#include "reception/station_tables.h"
#include "text/text.h"
#include "transmit/own_packets.h"
#include "transmit/paths.h"
#include "transmit/schedule.h"
#include "transmit/tnc.h"
#include "weather/telemetry.h"
#include "weather/wx.h"

KeyState keys;
VELT_RESET_HOOK(keys = KeyState{};);

namespace {

CommandRecorder recorder = nullptr;

// Runs one command, or only reports it while a test records.
template <class Fn>
void Do(const std::string& name, Fn&& fn) {
  if (recorder)
    recorder(name);
  else
    fn();
}

// A command name with its arguments, as the recorder sees it: "Zoom .5", "MoveCursor -20,0".
std::string Named(const char* name, double a) {
  std::string s = name;
  s += ' ';
  s += LTrim(Str(a));
  return s;
}
std::string Named(const char* name, int a, int b) {
  std::string s = Named(name, a);
  s += ',';
  s += LTrim(Str(b));
  return s;
}

bool OnMap() { return disp.ScreenMode == "MAP"; }
// The list screens that page with PgUp and PgDn and move the hooking circle.
bool OnList() { return ListShown(); }
int Hooked() { return tables.HookIdx; }

// --- one-character keys ---------------------------------------------------------------------

void EnterKey() {
  if (OnMap())
    Do("PickOnMap", PickOnMap);
  else if (Left(disp.ScreenMode, 6) == "POSITS")
    Do("HookCmds", [] { HookCmds(RowEntry()); });
  else if (Left(disp.ScreenMode, 2) == "LS")
    Do("LHookCmds", [] { LHookCmds(RowEntry()); });
  // The hooked station goes out as NMEA sentences to a street-map program.
  if (Hooked() >= 0) Do(Named("NmeaOut", Hooked()), [] { NmeaOut(tables.HookIdx); });
}

void ControlsKey() {
  if (recorder) return recorder("ControlsMenu");
  std::string last = ControlsMenu();
  if (last == "F" || last == "R") DrawStations();
  if (last == "P") ListScreen('P');
}

void DKey() {
  if (Hooked() > 0) {
    Do(Named("DeleteHooked", Hooked()), [] {
      float ok = 0;
      DelP(tables.HookIdx, ok);
      if (On(ok)) PickMap();
    });
  } else {
    Do("DigiList", [] { ListScreen('D'); });
  }
}

// G: the tracked station, else the own one, gets the cursor and the hook; from another screen the
// map is recentred on it and redrawn at a range of at most 32.
void GoKey() {
  int i = tables.TrackIdx >= 0 ? tables.TrackIdx : 0;
  Do(Named("GoToStation", i), [i] {
    const bool redraw = !OnMap();
    tables.HookIdx = i;
    if (redraw && cfg.MapRange > 32) cfg.MapRange = 32;
    GoToStation(i, redraw);
    HookShow(i);
  });
}

void KillKey() {
  if (Hooked() > 0)
    Do(Named("KillObject", Hooked()), [] { KillObject(tables.HookIdx); });
  else
    Do("KillLine", KillLine);
}

// Next weather station: the first record after the one found last whose symbol is a weather one.
void NextWx() {
  for (int i = keys.WxNext; i <= tables.PCount; ++i) {
    std::string sym = Mid(tables.PList[i], 44, 1);
    if (sym == "_" || sym == "W") {
      keys.WxNext = i + 1;
      WxShow(i);
      tables.HookIdx = i;
      HookShow(i);
      return;
    }
  }
  PrintAt(1, 17, Space(34), TextFg(), TextBg());
  keys.WxNext = 0;
}

void UnprotoKey() {
  Do("UnprotoHelp", [] {
    TextView("UNPROTO.sys", "SYSTEM");
    PathCmd();
  });
}

void SpaceKey() {
  Do("ShowMap", [] {
    // Every station again: no display filter, and the PHG and DF signal plots off.
    syms.ShowAll = kTrue;
    syms.Filter.clear();
    DfPlotsOff();
    PlotsOff();
    BordersOff();
    if (disp.MapPageValid && disp.CurPage == 0 && disp.TwoPages) {
      UsePage(1);
      disp.ScreenMode = "MAP";
    } else {
      PickMap();
    }
  });
}

void InputsMenu();
void OperationsMenu();

struct CharKey {
  char key;
  const char* name;  // nullptr: the routine names what it runs
  void (*run)();
};

// The one-character commands. Digits 1, 3, 5, 7 and 9 recall their saved view before this table
// is consulted (see DispatchKey).
const CharKey kCharKeys[] = {
    {'\r', nullptr, EnterKey},
    {'A', "AllBeacons", [] { ListScreen('A'); }},
    {'B', "BulletinPage", BulletinPage},
    {'C', nullptr, ControlsKey},
    {'D', nullptr, DKey},
    {'E', "EraseLine", EraseLine},
    {'F', "FileCmds", FileCmds},
    {'G', nullptr, GoKey},
    {'H', "HeardLog", [] { ListScreen('H'); }},
    {'?', "HelpMenu", HelpMenu},
    {'I', nullptr, InputsMenu},
    {'J', "ShowJustMenu", ShowJustMenu},
    {'K', nullptr, KillKey},
    {'L', "LatestList", [] { ListScreen('L'); }},
    {'>', "LatestList", [] { ListScreen('L'); }},
    {'M', "MAPcmds", MAPcmds},
    {'N', "NextWx", NextWx},
    {'O', nullptr, OperationsMenu},
    {'P', "Positions", [] { ListScreen('P'); }},
    {'Q', "Quit", QuitCommand},
    {'R', "MsgScreen", MsgScreen},
    {'S', "MsgEntry", MsgEntry},
    {'T', "MailScreen", MailScreen},
    {'U', nullptr, UnprotoKey},
    {'V', "ViewScreen", [] { ViewScreen(true); }},
    {'W', "WxCmds", WxCmds},
    {'X', "XmtCmd", XmtCmd},
    {'Y', "Perspective",
     [] {
       view.Perspective = On(view.Perspective) ? kFalse : kTrue;
       PickMap();
     }},
    {' ', nullptr, SpaceKey},
    {'#', "RedrawJust", RedrawJust},
    {'*', "RedrawJust", RedrawJust},
    {'+', "NextNote", [] { StepNote(1); }},
    {'-', "PrevNote", [] { StepNote(-1); }},
    {'4', "MoveCursor -20,0", [] { StepCursor(-20, 0); }},
    {'6', "MoveCursor 20,0", [] { StepCursor(20, 0); }},
    {'8', "MoveCursor 0,-20", [] { StepCursor(0, -20); }},
    {'2', "MoveCursor 0,20", [] { StepCursor(0, 20); }},
    {'\x0e', "NetConKey", NetConKey},  // Ctrl-N
    {'\t', "StatusLines", StatusLine},
    {'\x1b', "CursorToCentre", CursorToCentre},
};

// --- extended keys ----------------------------------------------------------------------------

// The zoom keys zoom the map; on a list screen PgUp and PgDn page it and the others redraw it.
struct ZoomKey {
  int code;
  float factor;  // range x factor on the map
  int page;      // page start + page on a list
};
const ZoomKey kZoomKeys[] = {
    {scan::PgUp, 2, -16},        {scan::PgDn, 0.5f, 16}, {scan::CtrlPgUp, 8, 0},
    {scan::ShiftF3, 0.125f, 0},  // Ctrl-PgDn arrives as Shift-F3 once upper-cased
    {scan::Home, 1, 0},
};

// Arrow keys: the map cursor moves 5 pixels; on a list Up and Down move the hooking circle.
struct ArrowKey {
  int code;
  int dx, dy;  // map cursor step, pixels
  int hook;    // hooking circle direction on a list
};
const ArrowKey kArrowKeys[] = {
    {scan::Up, 0, -5, -1},
    {scan::Down, 0, 5, 1},
    {scan::Left, -5, 0, 0},
    {scan::Right, 5, 0, 0},
};

void InsertKey() {
  if (Hooked() >= 0) Do(Named("MoveObject", Hooked()), [] { MoveObject(tables.HookIdx); });
}

void FadePointKey() {
  Do("FadePoint", [] {
    std::string rec;
    FadePoint(PlotCur(), rec);
    if (RTrim(rec).empty()) return;
    if (FindP(Left(rec, 10)) < 0) AddP(Left(rec, 10));
    ApplyPosit(rec);
  });
}

void QrtKey() {
  Do("QrtToggle", [] {
    cfg.Qrt = On(cfg.Qrt) ? kFalse : kTrue;
    ControlsLine();
  });
}

void SetupKey() {
  if (recorder) return recorder("SetupMenu");
  std::string r = SetupMenu();
  if (r == "SAVE") CfgSave();
  if (r == "DoPos") {
    ListScreen('P');
    ControlsLine();
  }
}

struct ExtKeyCmd {
  int code;
  const char* name;  // nullptr: the routine names what it runs
  void (*run)();
};
const ExtKeyCmd kExtKeys[] = {
    {scan::Insert, nullptr, InsertKey},
    {scan::End, "GoHome", GoHome},
    {scan::F1, "HelpMenu", HelpMenu},
    {61, "ScaleBorders .5", [] { ScaleBorders(0.5f); }},  // F3
    {62, "ScaleBorders 2", [] { ScaleBorders(2); }},      // F4
    {63, nullptr, FadePointKey},                      // F5
    {64, nullptr, QrtKey},                            // F6
    {65, "TextRows", ToggleRows},                     // F7
    {66, "ForgetFix", ForgetFix},                     // F8
    {67, "FitAll", FitAll},                           // F9 (FitAll redraws)
    {scan::AltA, "DXall", DXall},
    {scan::AltB, "BTextEntry", BTextEntry},
    {scan::AltE, "EraseBulletins",
     [] {
       if (disp.ScreenMode == "BLTNS") EraseBulletins();
     }},
    {scan::AltF, "DxFilter",
     [] {
       DxFilter();
       ListScreen('A');
     }},
    {scan::AltS, nullptr, SetupKey},
    {scan::AltT, "TlmScreen", [] { TlmScreen(true); }},
};

void ExtendedKey(int code) {
  for (const auto& z : kZoomKeys) {
    if (z.code != code) continue;
    if (OnList())
      Do(Named("ListPaging", z.page), [&] { ListPaging(z.page); });
    else
      Do(Named("Zoom", z.factor), [&] { Zoom(z.factor); });
    return;
  }
  for (const auto& a : kArrowKeys) {
    if (a.code != code) continue;
    if (OnList())
      Do(Named("HookCursor", a.hook), [&] { HookCursor(a.hook); });
    else
      Do(Named("MoveCursor", a.dx, a.dy), [&] { StepCursor(a.dx, a.dy); });
    return;
  }
  for (const auto& e : kExtKeys) {
    if (e.code != code) continue;
    if (e.name)
      Do(e.name, e.run);
    else
      e.run();
    return;
  }
}

// --- the two menus of this dispatcher ---------------------------------------------------------

struct MenuKey {
  char key;
  const char* name;  // nullptr: the routine names what it runs
  void (*run)();
};

void RunMenu(const char* name, std::string_view prompt, const MenuKey* items, size_t count) {
  if (recorder) recorder(name);
  std::string answer = OneKey(prompt);
  if (answer.size() != 1) return;
  for (size_t i = 0; i < count; ++i)
    if (items[i].key == answer[0]) {
      if (items[i].name)
        Do(items[i].name, items[i].run);
      else
        items[i].run();
      return;
    }
}

// A bearing, signal or power-height-gain report typed for the own station goes in as the own
// station's report, so the map shows its new line or circle at once.
void OwnReportEntry(void (*entry)(std::string&)) {
  std::string rec = tables.PList[0];
  entry(rec);
  tables.PIdx = 0;
  ApplyPosit(rec);
  if (OnMap()) PlotCur();
}
void DfOwnReport() { OwnReportEntry(DfEntry); }
void PhgOwnReport() {
  OwnReportEntry([](std::string& rec) { PhgEntry("PHG", rec); });
}

const MenuKey kInputs[] = {
    {'A', nullptr,
     [] {
       if (OnMap()) Do("AddObject", AddObject);
     }},
    {'D', "DfOwnReport", DfOwnReport},
    {'H', "HeadingEntry", HeadingEntry},
    {'M', "OwnPosEntry", OwnPosEntry},
    {'P', "PhgEntry", PhgOwnReport},
    {'S', "SaveOwnPos", [] { SaveOwnPos(false); }},
    {'U', "UplinkOwnPos", [] { SaveOwnPos(true); }},
};

void InputsMenu() {
  RunMenu("InputsMenu", "INPUTS:  AddOBJ, DF, Heading, My-pos, PwrHtGain, Save-my, Up-my", kInputs,
          std::size(kInputs));
}

const MenuKey kOperations[] = {
    {'C', "CommCmd", CommCmd},  // which port to talk to
    {'D', "PathMenu", PathMenu},
    {'F', "FindCall", FindCall},
    {'P', nullptr,
     [] {
       if (On(cfg.XmtOn)) Do("SendPing", SendPing);
     }},
    {'Q', "QueryCmd", QueryCmd},
    {'R', "Replay", [] { Replay(); }},
    {'U', "PathCmd", PathCmd},
};

void OperationsMenu() {
  RunMenu("OperationsMenu",
          "OPERATIONS:  COMM, Digipath, Find, Ping, Query, ReplayTrks, UnprotoVIA", kOperations,
          std::size(kOperations));
}

// After every key.
void AfterKey() {
  keys.LastKey.clear();
  keys.LastKeyTime = DaySeconds();
  disp.Saved = false;
  if (recorder) return;
  NetConCaution();
  if (!OnMap()) {
    tables.HookIdx = -1;
    syms.ShowAll = kTrue;
  }
  if (disp.ScreenMode == "VIEW") ViewScreen(false);
  BulletinAlert();
}

}  // namespace

void SetCommandRecorder(CommandRecorder r) { recorder = r; }

std::vector<std::string> HandledKeys() {
  std::vector<std::string> out;
  for (char c : {'1', '3', '5', '7', '9'}) out.emplace_back(1, c);
  for (const auto& k : kCharKeys) out.emplace_back(1, k.key);
  for (const auto& z : kZoomKeys) out.push_back(ExtKey(z.code));
  for (const auto& a : kArrowKeys) out.push_back(ExtKey(a.code));
  for (const auto& e : kExtKeys) out.push_back(ExtKey(e.code));
  return out;
}

void DispatchKey(std::string key) {
  if (key.empty()) return;
  // Letters are one command in either case; so are the extended codes 97-122, which become the
  // keys 32 below them (Alt-F1 acts as Up, Ctrl-PgDn as Shift-F3 ...).
  key = UCase(key);
  // The on-screen key list takes Up and Down; any other key closes it and goes on as usual.
  if (KeyListKey(key)) return;
  keys.LastKey = key;
  errs.LastCmd = key;
  if (key.size() == 1) {
    char c = key[0];
    if (c == '1' || c == '3' || c == '5' || c == '7' || c == '9')
      Do(Named("GoView", c - '0'), [c] { GoView(c - '0'); });
    for (const auto& k : kCharKeys) {
      if (k.key != c) continue;
      if (k.name)
        Do(k.name, k.run);
      else
        k.run();
      break;
    }
  } else if (key.size() == 2 && key[0] == '\0') {
    ExtendedKey(static_cast<unsigned char>(key[1]));
  }
  AfterKey();
}

bool Dispatch() {
  std::string key;
  if (keys.PendingKey.empty()) key = InKey();
  if (!keys.PendingKey.empty()) {
    key = keys.PendingKey;
    keys.PendingKey.clear();
  }
  // A held key only moves the cursor marker; the readout follows once the keys pause.
  if (std::fabs(DaySeconds() - keys.LastKeyTime) > 0.1f && On(view.ReadoutStale)) PlotCur();
  if (key.empty()) return false;
  DispatchKey(std::move(key));
  return true;
}
