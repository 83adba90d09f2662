#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/dispatch.h"
#include "core/world.h"
#include "display/geometry.h"
#include "display/mapfiles.h"
#include "display/screens.h"
#include "files/settings.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/serial.h"
#include "reception/station_tables.h"
#include "text/text.h"

namespace {

class GeometryTest : public ::testing::Test {
 protected:
  VirtualClock clock;
  void SetUp() override {
    ResetWorld();
    UseClock(&clock);
    clock.SetDaySeconds(12 * 3600);
    InitGeometry();
    cfg.MapLat = 39.75f, cfg.MapLon = 104.99f, cfg.MapRange = 64;
    SetCursor(cfg.MapLat, cfg.MapLon);
    ViewFactors();
  }
  void TearDown() override { UseClock(nullptr); }
};

TEST_F(GeometryTest, ProjectionAndTilt) {
  EXPECT_FLOAT_EQ(LonToX(cfg.MapLon), 320);
  EXPECT_FLOAT_EQ(LatToY(cfg.MapLat), 175);
  // West is left and north is up; one degree of latitude is 10000 / R pixels.
  EXPECT_LT(LonToX(cfg.MapLon + 0.1f), 320);
  EXPECT_NEAR(LatToY(cfg.MapLat + 1), 175 - 10000 / 64.0, 1e-3);
  // The tilted view keeps the bottom line, squeezes the top line to 262.5 with x halved about 320.
  float x = 100, y = 350;
  TiltXY(x, y);
  EXPECT_NEAR(x, 100, 1e-3);
  EXPECT_NEAR(y, 350, 1e-3);
  x = 0, y = 0;
  TiltXY(x, y);
  EXPECT_NEAR(y, 262.5, 1e-3);
  EXPECT_NEAR(x, 160, 1e-3);
}

TEST_F(GeometryTest, RangeLimitSequence) {
  struct Step {
    int zoomCode;      // extended key code
    float mapScale;    // scale of the resident map
    float rangeAfter;  // after the redraw
  };
  cfg.MapRange = 8192;
  const Step steps[] = {
      {73, 0, 8192},          // PgUp at the top stays there
      {132, 0, 8192},         // and so does Ctrl-PgUp
  };
  for (const auto& s : steps) {
    maps.Slots[0].Scale = s.mapScale;
    ASSERT_TRUE(ZoomKey(s.zoomCode));
    EXPECT_FLOAT_EQ(cfg.MapRange, s.rangeAfter);
  }
  cfg.MapRange = 0.125f;
  const Step down[] = {
      {81, 100, 0.125f},     // a coarse map holds the range at 1/8
      {81, 2400, 0.0625f},   // a detailed one lets it go further
      {81, 2400, 0.03125f},  // down to 1/32
      {81, 2400, 0.03125f},  // but no lower
      {86, 2400, 0.03125f},  // Ctrl-PgDn (upper-cased "v") likewise
      {73, 2400, 0.0625f},
  };
  for (const auto& s : down) {
    SCOPED_TRACE(s.rangeAfter);
    maps.Slots[0].Scale = s.mapScale;
    ASSERT_TRUE(ZoomKey(s.zoomCode));
    EXPECT_FLOAT_EQ(cfg.MapRange, s.rangeAfter);
  }
  EXPECT_FALSE(ZoomKey(72));
  // A catalogue range goes down to a power of two; the borders size follows a large range.
  EXPECT_FLOAT_EQ(RoundRange(100), 64);
  EXPECT_FLOAT_EQ(RoundRange(64), 64);
  maps.BorderSize = 256;
  cfg.MapRange = 4096;
  RangeLimits(0);
  EXPECT_FLOAT_EQ(maps.BorderSize, 2048);
}

TEST_F(GeometryTest, ZoomRecentresOnTheCursor) {
  SetCursor(40, 105.5f);
  ZoomKey(81);
  EXPECT_FLOAT_EQ(cfg.MapLat, 40);
  EXPECT_FLOAT_EQ(cfg.MapLon, 105.5f);
  EXPECT_FLOAT_EQ(cfg.MapRange, 32);
  EXPECT_EQ(disp.ScreenMode, "MAP");
  // The scale bar names the range under the map.
  EXPECT_NE(TextRow(screen.active, disp.N).find("|<-- 32 Statute Mi -->"), std::string::npos);
}

TEST_F(GeometryTest, MapChoiceAndSavedViews) {
  // Two catalogue maps enclose the view: the later one wins, the earlier becomes the alternate;
  // a map too small for the range is passed over.
  const struct {
    float lat, lon, range;
  } entries[] = {{39, 100, 2000}, {40, 105, 300}, {39.75f, 104.99f, 60}};
  for (int i = 0; i < 3; ++i) {
    maps.Lat[i + 1] = entries[i].lat, maps.Lon[i + 1] = entries[i].lon;
    maps.Range[i + 1] = entries[i].range;
  }
  maps.Count = 3;
  PickMap();
  EXPECT_EQ(maps.Chosen, 2);
  EXPECT_EQ(maps.Alternate, 1);
  // Save into slot 5, move away, come back; an empty slot changes nothing; End goes home.
  SetHome();
  KeyQueue keysIn;
  UseKeySource(&keysIn);
  keysIn.Push("5");
  SaveView();
  UseKeySource(nullptr);
  EXPECT_FLOAT_EQ(cfg.ViewRange[5], 64);
  cfg.MapLat = 10, cfg.MapLon = 20, cfg.MapRange = 512;
  GoView(7);
  EXPECT_FLOAT_EQ(cfg.MapLat, 10);
  GoView(5);
  EXPECT_FLOAT_EQ(cfg.MapLat, 39.75f);
  EXPECT_FLOAT_EQ(cfg.MapRange, 64);
  cfg.MapLat = 10, cfg.MapRange = 512;
  GoHome();
  EXPECT_FLOAT_EQ(cfg.MapLat, 39.75f);
  EXPECT_FLOAT_EQ(cfg.MapRange, 64);
}

TEST_F(GeometryTest, BearingAndRange) {
  struct Case {
    float lat, lon;  // cursor
    int brg;         // degrees, floor
    float nm;        // nautical miles
  };
  const Case cases[] = {
      {38.75f, 104.99f, 180, 60},    // due south on the same meridian
      {40.75f, 104.99f, 0, 60},      // due north
      {39.75f, 104.99f, 0, 0},       // the centre itself
      {39.75f, 103.99f, 89, 46.1f},  // east (the great circle starts a little north of east)
      {39.75f, 105.99f, 270, 46.1f}, // west
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.brg);
    SetCursor(c.lat, c.lon);
    float brg, dist;
    BrgRng(brg, dist);
    EXPECT_EQ(int(std::floor(brg)), c.brg);
    EXPECT_NEAR(dist, c.nm, 0.2);
  }
  SetCursor(cfg.MapLat, cfg.MapLon);
  float brg, dist;
  BrgRng(brg, dist);
  EXPECT_EQ(Left(TextRow(screen.active, 4), 12), " B/R 000 0mi");
  SetCursor(38.75f, 104.99f);
  BrgRng(brg, dist);
  EXPECT_EQ(Left(TextRow(screen.active, 4), 13), " B/R 180 69mi");
}

TEST_F(GeometryTest, ReadoutShowsEveryRangeWhole) {
  // One readout after another on the same rows: fractions below 1, five digits in a box one
  // column wider, and nothing left of a longer text before.
  struct Case {
    float range, metric;
    const char* row1;  // columns 1-17
    int boxRight;      // x of the box's right edge
  };
  const Case cases[] = {
      {8192, kTrue, " Rng15360 Kmetrs ", 131},      {64, kFalse, " Rng  64 Nmiles  ", 123},
      {0.03125f, kFalse, " Rng1/32 Nmiles  ", 123}, {0.0625f, kFalse, " Rng1/16 Nmiles  ", 123},
      {0.125f, kFalse, " Rng 1/8 Nmiles  ", 123},   {0.125f, kTrue, " Rng 1/4 Kmetrs  ", 123},
      {8192, kFalse, " Rng8192 Nmiles  ", 123},     {4, kTrue, " Rng   8 Kmetrs  ", 123},
  };
  ClearPage();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row1);
    cfg.MapRange = c.range, cfg.Metric = c.metric;
    Readout();
    EXPECT_EQ(Left(TextRow(screen.active, 1), 17), c.row1);
    EXPECT_EQ(Point(c.boxRight, disp.h), 12);
    EXPECT_NE(Point(131, disp.h), c.boxRight == 131 ? 0 : 12) << "the wider box's edge";
  }
  // The bearing and range row: a short distance after a long one.
  cfg.Metric = kFalse;
  SetCursor(20, 60);
  float brg, dist;
  BrgRng(brg, dist);
  SetCursor(cfg.MapLat, cfg.MapLon);
  BrgRng(brg, dist);
  EXPECT_EQ(Left(TextRow(screen.active, 4), 16), " B/R 000 0mi    ");
}

TEST_F(GeometryTest, FitAllKeepsHemispheres) {
  // Sydney and Melbourne: south and east, so both coordinates are negative.
  auto put = [](int i, const char* pos) {
    tables.PList[i] = Pad(std::string("STN") + char('0' + i), 10) + "221200 @221200z" + pos;
    tables.PList[i] = Pad(tables.PList[i], kPListWidth);
  };
  tables.PList[0] = "";
  put(1, "3352.20S/15112.60E-");
  put(2, "3748.60S/14457.60E-");
  tables.PCount = 2;
  FitAll();
  EXPECT_NEAR(cfg.MapLat, -(33.87f + 37.81f) / 2, 0.01);
  EXPECT_NEAR(cfg.MapLon, -(151.21f + 144.96f) / 2, 0.01);
  EXPECT_FLOAT_EQ(cfg.MapRange, 128);
  EXPECT_TRUE(OnScreen(-33.87f, -151.21f));
  EXPECT_FALSE(OnScreen(33.87f, 151.21f));
}

// A serial line holding the bytes a test gives it.
struct BytePort : SerialPort {
  std::string in;
  int Waiting() override { return int(in.size()); }
  std::string Read(int n) override {
    std::string s = in.substr(0, size_t(n));
    in.erase(0, s.size());
    return s;
  }
  std::string ReadLine() override { return Read(int(in.size())); }
  void Write(std::string_view) override {}
  int ModemControl() override { return kDtr | kRts; }
  bool SetModemControl(int) override { return false; }
  int ModemStatus() override { return kDsr; }
  bool HasModemLines() override { return false; }
  std::string Endpoint() override { return "bytes"; }
};

TEST_F(GeometryTest, MouseBytes) {
  struct Case {
    std::string bytes;
    std::string key;
    float dx, dy;
  };
  const Case cases[] = {
      {"\xE0\x85\x83", "\r", 0, 0},        // left button: a key, no motion
      {"\xC3\x90\x85", "", -48, 5},        // motion only, high bits of x from the first byte
      {"\x41\xC3\x90\x85", "", -48, 5},    // a lone byte below C0 is skipped
      {"\xC8\x80\x90", "", 0, 16 - 128},   // the high y bit makes a move upward
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes.size());
    view.MousePending = 0;
    BytePort port;
    port.in = c.bytes;
    std::string key;
    float dx = 1, dy = 1;
    RdMouse(port, key, dx, dy);
    EXPECT_EQ(key, c.key);
    EXPECT_EQ(dx, c.dx);
    EXPECT_EQ(dy, c.dy);
  }
  // After a button the next read drains the port and gives nothing.
  BytePort port;
  port.in = "\xE0\x80\x80";
  std::string key;
  float dx, dy;
  RdMouse(port, key, dx, dy);
  EXPECT_EQ(key, "\r");
  port.in = "\xC0\x85\x85\xC0";
  RdMouse(port, key, dx, dy);
  EXPECT_EQ(key, "");
  EXPECT_EQ(port.Waiting(), 0);
  EXPECT_EQ(dx, 0);
}

TEST_F(GeometryTest, MouseZoomBar) {
  // Right button on the map shows the zoom bar; the left button then zooms by the factor under
  // the cursor and asks for a redraw (the Home key), with the cursor back where it was.
  disp.ScreenMode = "MAP";
  BytePort port;
  std::string key;
  float dx, dy;
  port.in = "\xD0\x80\x80";
  RdMouse(port, key, dx, dy);
  EXPECT_EQ(key, "");
  EXPECT_NE(view.ZoomBar, 0);
  EXPECT_NE(TextRow(screen.active, disp.N / 2).find("ZOOM .1 .2 .5  1  2  4  8  16"),
            std::string::npos);
  RdMouse(port, key, dx, dy);  // the read after a button drains the port
  view.CurX = 350;             // over the "2"
  view.CurLat = 41;
  port.in = "\xE0\x80\x80";
  RdMouse(port, key, dx, dy);
  EXPECT_EQ(key, ExtKey(scan::Home));
  EXPECT_FLOAT_EQ(cfg.MapRange, 128);
  EXPECT_FLOAT_EQ(view.CurLat, 39.75f);
  EXPECT_EQ(view.ZoomBar, 0);
  // Off the map the right button is the Home key; on a list it pages on (PgDn).
  for (const char* mode : {"VIEW", "POSITS"}) {
    SCOPED_TRACE(mode);
    disp.ScreenMode = mode;
    view.MousePending = 0;
    port.in = "\xD0\x80\x80";
    RdMouse(port, key, dx, dy);
    EXPECT_EQ(key, ExtKey(std::string(mode) == "VIEW" ? scan::Home : scan::PgDn));
  }
}

TEST_F(GeometryTest, NationalGrid) {
  // The Ordnance Survey's worked example.
  const double lat = 52 + 39 / 60.0 + 27.2531 / 3600, lonEast = 1 + 43 / 60.0 + 4.5177 / 3600;
  double e, n;
  OsGrid(lat, -lonEast, e, n);
  EXPECT_NEAR(e, 6514.09903, 0.0005);
  EXPECT_NEAR(n, 3131.77270, 0.0005);
  EXPECT_EQ(NgrText(lat, -lonEast), "TG 514 131");  // the square the point is in
  // Inside the readout's latitude/longitude box but off the grid (France, the North Sea's far
  // side): no reference.
  EXPECT_EQ(NgrText(49.5, -1.0), "");
  EXPECT_EQ(NgrText(55.0, -7.9), "");
  // The letters of the 100-km squares, also on their very edges (100-metre units).
  struct Ref {
    long e, n;
    const char* text;
  };
  const Ref refs[] = {
      {0, 0, "SV 000 000"},       {4000, 1000, "SU 000 000"}, {5000, 3000, "TF 000 000"},
      {4999, 2999, "SP 999 999"}, {2000, 7000, "NN 000 000"}, {3000, 10000, "HY 000 000"},
  };
  for (const auto& r : refs) EXPECT_EQ(NgrRef(r.e, r.n), r.text) << r.e << " " << r.n;
  // The readout shows it inside Great Britain's box and blanks the line outside.
  keys.LastKeyTime = 0;
  SetCursor(float(lat), float(-lonEast));
  PlotCur();
  EXPECT_EQ(Left(TextRow(screen.active, 4), 15), " NGR TG 514 131");
  SetCursor(49.5f, -1.0f);  // Normandy
  PlotCur();
  EXPECT_EQ(Left(TextRow(screen.active, 4), 15), Space(15));
  SetCursor(39.75f, 104.99f);
  PlotCur();
  EXPECT_EQ(Left(TextRow(screen.active, 4), 15), Space(15));
  EXPECT_EQ(Left(TextRow(screen.active, 2), 15), " Lat  39 45.00N");
  EXPECT_EQ(Left(TextRow(screen.active, 3), 15), " Lon 104 59.40W");
}

TEST_F(GeometryTest, ReadoutWaitsForAPauseInTheKeys) {
  keys.LastKeyTime = 0;
  PlotCur();
  const std::string before = TextRow(screen.active, 2);
  // A key just now: the marker moves, the readout stays.
  keys.LastKeyTime = DaySeconds();
  ASSERT_TRUE(CursorKey(ExtKey(scan::Up)));
  EXPECT_NE(view.ReadoutStale, 0);
  EXPECT_EQ(TextRow(screen.active, 2), before);
  EXPECT_GT(view.CurLat, 39.75f);
  clock.Advance(0.2);
  PlotCur();
  EXPECT_EQ(view.ReadoutStale, 0);
  EXPECT_NE(TextRow(screen.active, 2), before);
}

}  // namespace
