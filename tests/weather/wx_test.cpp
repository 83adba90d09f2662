#include "weather/wx.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/channels.h"
#include "reception/framing.h"
#include "transmit/schedule.h"
#include "transmit/xmt_fixture.h"
#include "weather/weather.h"

namespace {

class WxTest : public XmtTest {
 protected:
  std::shared_ptr<RecordingPort> device = std::make_shared<RecordingPort>();
  void SetUp() override {
    XmtTest::SetUp();
    chan.Device = device;
    cfg.MapLat = 39.75f;
    cfg.MapLon = 104.99f;
  }
  void TearDown() override {
    chan.Device.reset();
    XmtTest::TearDown();
  }
  // A received packet, through the whole receive path.
  void Hear(const std::string& line) {
    port->in = line + "\r";
    PollTnc();
  }
  std::string Row1() { return RTrim(Mid(TextRow(screen.active, 1), 17, 64)); }
};

// Instrument lines: position 2 "#" means km/h, 3 the compass point, 4-5 speed, 6-7 temperature
// + 56, 12-15 the rain counter, all hexadecimal.
TEST_F(WxTest, InstrumentLines) {
  struct Case {
    const char* line;
    float gauge;
    const char* text;
  };
  const Case cases[] = {
      {"X*40A8000000123", 99, "_090/010/T072/r0291/U-II(auto)        "},
      {"X*00A8000000000", 99, "_360/010/T072/r0000/U-II(auto)        "},  // north is 360
      {"X#C198000000000", 99, "_270/015/T072/r0000/U-II(auto)        "},  // 25 km/h
      {"X*F003300000000", 0, "_337/000/T-05/U-II(auto)        "},         // below zero
      {"X*4zz80000000zz", 0, "_090/000/T072/U-II(auto)        "},         // not hexadecimal
      {"X*4aa80000000ff", 99, "_090/000/T072/r0000/U-II(auto)        "},  // lower case is not
      {"X*40A00000000FF", 99, "_090/010/T-56/r0255/U-II(auto)        "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(WxParse(c.line, c.gauge), c.text);
  }
}

TEST_F(WxTest, RainHistoryInEachGaugeResolution) {
  // 120 then 130 hundredths within one ten-minute period: 0.10 inch in the hour and the day.
  struct Case {
    float gauge;
    const char* first;
    const char* second;
  };
  const Case cases[] = {{100, "0078", "0082"}, {10, "000C", "000D"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gauge);
    weather = WeatherState{};
    EXPECT_EQ(Mid(WxParse(std::string("X*000800000") + c.first, c.gauge), 14, 5), "/R000");
    EXPECT_EQ(Mid(WxParse(std::string("X*000800000") + c.second, c.gauge), 14, 10), "/R010/P010");
  }
  // The counter runs backwards (reset at the instrument): no rain this time, the history
  // starts again from the new count.
  EXPECT_EQ(Mid(WxParse("X*0008000000050", 100), 14, 5), "/U-II");
  EXPECT_EQ(weather.TenMin[7], kRainReload);
  EXPECT_EQ(Mid(WxParse("X*0008000000050", 100), 14, 5), "/R000");
  // Ten minutes on: the period just ended keeps its count, the hour's rain is measured from the
  // count an hour back.
  clock.Advance(600);
  EXPECT_EQ(Mid(WxParse("X*0008000000064", 100), 14, 10), "/R020/P020");
  EXPECT_EQ(weather.TenMin[0], 100);
  EXPECT_EQ(weather.TenMin[7], 1);
}

TEST_F(WxTest, EarlyTransmissionOnAChange) {
  cfg.OwnPeriod = 540;
  const float now = DaySeconds();
  struct Step {
    const char* line;
    float next;  // next posit before the line, seconds from now
    bool early;
  };
  const Step steps[] = {
      {"X*40A8000000000", 1000, true},   // the first report is news
      {"X*40A8000000000", 1000, false},  // the same again
      {"X*50B8000000000", 1000, false},  // only the wind changed, within its limit
      {"X*50B9000000000", 1000, true},   // the temperature changed
      {"X*50B9000000000", 100, false},   // a change, but the posit is soon due anyway
      {"X*5FF9000000000", 1000, true},   // wind 255 over the limit 99
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.line);
    sched.PositNext = now + s.next;
    WxEarly(WxParse(s.line, 0));
    EXPECT_EQ(sched.PositNext == now - 1, s.early);
  }
}

TEST_F(WxTest, InstrumentOnTheDevicePortUpdatesTheOwnRecord) {
  cfg.RainGauge = 0;
  device->in = "X*40A8000000000\r\nX*80C8000000000\r\n";
  std::string rec = tables.PList[0];
  GetWxStn(rec);
  // The first line was read; the second waits below the threshold for the next poll.
  EXPECT_EQ(RTrim(rec), "KB0ABC    011200 @011200/3945.00N/10459.40W_090/010/T072/U-II(auto)");
  EXPECT_EQ(Row1(),
            " KB0ABC   090:10 MPH 072\xF8"
            "F");
  // Something that is no instrument line is shown and leaves the record alone.
  device->in = "\nWX STATION V2.1 READY\r";
  std::string before = rec;
  GetWxStn(rec);
  EXPECT_EQ(rec, before);
  EXPECT_EQ(Row1(), "WX STATION V2.1 READY");
}

TEST_F(WxTest, InstrumentDataFromTheAirFillsAKnownWeatherStation) {
  Hear("W0WX>APRS:@011150z3950.00N/10500.00W_000/000/T050/WX rept");
  ASSERT_EQ(tables.PCount, 1);
  Hear("W0WX>APRS:#40A8000000123");
  EXPECT_EQ(tables.Tag, "WX:");
  EXPECT_EQ(RTrim(tables.PList[1]),
            "W0WX      011200 @011200/3950.00N/10500.00W_090/006/T072/r0291/U-II(remote)");
  // A station that is no weather station keeps its record.
  Hear("K0CAR>APRS:@011150z3951.00N/10501.00W>moving");
  const std::string car = tables.PList[2];
  Hear("K0CAR>APRS:#40A8000000123");
  EXPECT_EQ(tables.PList[2], car);
}

TEST_F(WxTest, AlarmThresholdsAndRange) {
  const std::string at = "K0WX      011200:@011200z3945.00N/10459.40W";
  struct Case {
    const char* fields;
    float high, low, rain, wind, range;
    bool alarm;
  };
  const Case cases[] = {
      {"_090/010/T072/WX rept", 999, -99, 99, 99, 1024, false},
      {"_090/010/T100/WX rept", 100, -99, 99, 99, 1024, true},  // at the high limit
      {"_090/010/T099/WX rept", 100, -99, 99, 99, 1024, false},
      {"_090/010/T -5/WX rept", 999, -4, 99, 99, 1024, true},       // below the low limit
      {"_090/010/T-05/WX rept", 999, -5, 99, 99, 1024, false},      // at it is no alarm
      {"_090/040/T072/WX rept", 999, -99, 99, 40, 1024, true},      // wind at the limit
      {"_090/040/T072/WX rept", 999, -99, 99, 0, 1024, false},      // wind limit 0 is off
      {"_090/010/T072/R12/WX rept", 999, -99, 12, 99, 1024, true},  // rain in tenths
      {"_090/010/T072/D050/B132/R12/WX rept", 999, -99, 12, 99, 1024, false},  // too far in
      {"_090/010/T100/WX rept", 100, -99, 99, 99, 10, true},                   // 0 miles away
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fields);
    cfg.WxHigh = c.high, cfg.WxLow = c.low, cfg.WxRain = c.rain, cfg.WxWind = c.wind;
    cfg.WxRange = c.range;
    float wx = 0;
    WxAlarmChk(Pad(at + c.fields, 80), wx);
    EXPECT_EQ(wx, c.alarm ? 12 : 0);
  }
  // A report 20 miles north with the range 10 never raises an alarm.
  cfg.WxHigh = 0, cfg.WxRange = 10;
  float wx = 0;
  WxAlarmChk(Pad("K0WX      011200:@011200z4005.00N/10459.40W_090/010/T100/", 80), wx);
  EXPECT_EQ(wx, 0);
  // A hot report heard on the air makes its sender the alarm station.
  cfg.WxRange = 1024;
  Hear("W0HOT>APRS:@011150z3950.00N/10500.00W_090/010/T105/WX rept");
  EXPECT_EQ(tables.AlarmIdx, 1);
}

TEST_F(WxTest, OneLineDisplay) {
  const std::string at = "K0WX      011200 @011200z3945.00N/10459.40W";
  struct Case {
    const char* fields;
    float metric;
    const char* row;
  };
  const Case cases[] = {
      {"_090/010/T072/D050/WX rept", 0,
       " K0WX     090:10 MPH 072\xF8"
       "F Dp 050\xF8"},
      {"_090/010/T072/R05/WX rept", 0,
       " K0WX     090:10 MPH 072\xF8"
       "F 0.5 in"},
      {"_090/010/T072/R010/U-II(auto)", 0,
       " K0WX     090:10 MPH 072\xF8"
       "F 0.10 in"},
      {"_090/010/T072/D050/WX rept", -1,
       " K0WX     090: 16 KPH 22\xF8"
       "C Dp 10\xF8"},
      {"_090/010/T -5/WX rept", -1,
       " K0WX     090: 16 KPH -21\xF8"
       "C"},
      {"_290/011g016t023r000p000P000h45b10130", 0,
       " K0WX     290:11 MPH ---\xF8"
       "F"},
      {"W NWS in DENVER", 0, " K0WX      NWS in DENVER"},
      {"WNWS Wx garbled...", 0, " K0WX     garbled..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fields);
    cfg.WxMetric = c.metric;
    tables.PList[1] = Pad(at + c.fields, 80);
    WxShow(1);
    EXPECT_EQ(RTrim(Mid(TextRow(screen.active, 1), 17, 64)), c.row);
  }
  // A long site name is cut before the panel's clock, and the next line leaves no tail of it.
  cfg.WxMetric = 0;
  PrintAt(1, 52, "At 1200 ", 15, 0);
  tables.PList[1] = Pad(at + "W NWS in COLORADO SPRINGS MUNICIPAL AIRPORT, CO", 80);
  WxShow(1);
  EXPECT_EQ(Mid(TextRow(screen.active, 1), 17, 43), " K0WX      NWS in COLORADO SPRINGS At 1200 ");
  tables.PList[1] = Pad(at + "_090/010/T072/WX rept", 80);
  WxShow(1);
  EXPECT_EQ(Mid(TextRow(screen.active, 1), 17, 43),
            " K0WX     090:10 MPH 072\xF8"
            "F         At 1200 ");
}

TEST_F(WxTest, HandEntry) {
  struct Case {
    std::initializer_list<const char*> answers;
    float metricBefore;
    const char* fields;
    float metricAfter;
  };
  const Case cases[] = {
      {{"90", "10", "72", "50", "3S", "10132", "light snow"},
       0,
       "_090/010/T072/D050/B132/S03/WX rept",
       0},
      {{"400", "5", "-5", "", "4", "", ""}, 0, "_000/005/T -5/R04/WX rept", 0},
      {{"", "", "-12", "-12", "", "", ""}, 0, "_000/000/T-12/WX rept", 0},  // dew point dropped
      {{"180", "16K", "-5", "-10", "", "", ""}, 0, "_180/010/T023/D014/WX rept", -1},
      {{"", "", "20C", "", "", "", ""}, 0, "_000/000/T068/WX rept", -1},
      {{"", "", "20", "", "", "", ""}, -1, "_000/000/T068/WX rept", -1},
      {{"x", "90", "", "", "", "", "", ""}, 0, "_090/000/T000/WX rept", 0},  // asked again
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fields);
    SetUp();
    cfg.WxMetric = c.metricBefore;
    Answer(c.answers);
    WxEntry();
    EXPECT_EQ(RTrim(Mid(tables.PList[0], 44)), c.fields);
    EXPECT_EQ(cfg.WxMetric, c.metricAfter);
  }
  EXPECT_EQ(Left(tables.PList[0], 25), "KB0ABC    011200 @011200/");
  EXPECT_EQ(RTrim(tables.LList[0]), "KB0ABC    011200 @011200/");
  EXPECT_EQ(sched.PositPeriod, 15);
  EXPECT_EQ(sched.PositNext, DaySeconds());
  // The report goes out at the next pass of the scheduler.
  clock.Advance(1);
  XmtDue();
  const auto sent = Lines();
  EXPECT_NE(std::find(sent.begin(), sent.end(), "@011200/3945.00N/10459.40W_090/000/T000/WX rept"),
            sent.end());
}

TEST_F(WxTest, AlarmSettingsAndTheMenu) {
  keys.Push("H");
  Answer({"100"});
  WxAlarms();
  EXPECT_EQ(cfg.WxHigh, 100);
  const std::string row = TextRow(screen.active, disp.N - 1);
  EXPECT_EQ(Left(row, 21), " WEATHER ALARMS:  100");
  EXPECT_EQ(Mid(row, 28, 3), "-99");
  EXPECT_EQ(Mid(row, 37, 3), " 99");
  EXPECT_EQ(Mid(row, 43, 3), " 99");
  EXPECT_EQ(Mid(row, 49, 5), " 1024");
  keys.Push("A");
  Answer({"far"});  // no number: kept
  WxAlarms();
  EXPECT_EQ(cfg.WxRange, 1024);
  weather.TenMin[7] = 2;
  keys.Push("Z");
  WxAlarms();
  EXPECT_EQ(weather.TenMin[7], kRainReload);
  tables.Alarm = kTrue;
  keys.Push("C");
  WxAlarms();
  EXPECT_EQ(tables.Alarm, 0);
  // The reserved wind limit turns the error handler off; another value turns it back on.
  keys.Push("A");
  keys.Push("W");
  Answer({"911"});
  WxCmds();
  EXPECT_FALSE(errs.HandlerOn);
  keys.Push("A");
  keys.Push("W");
  Answer({"50"});
  WxCmds();
  EXPECT_TRUE(errs.HandlerOn);
  // Q asks the weather stations to report.
  keys.Push("Q");
  WxCmds();
  EXPECT_EQ(Lines().back(), "?WX?");
  // Not under an unset callsign.
  port->Clear();
  tables.PList[0] = Pad("N0CALL    011200 @011200/3945.00N/10459.40W-", 80);
  keys.Push("Q");
  WxCmds();
  EXPECT_TRUE(Lines().empty());
}

}  // namespace
