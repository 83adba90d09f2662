/*
 * Checks the telemetry screen from stored reports to printed rows. Reports reach tables.AllList
 * either directly through Report or as packets read by PollTnc, and TlmScreen lays them out under
 * names, units, equations and bit states. Those definitions come from received mail and own
 * outgoing messages, with defaults when there are none.
 */
#include "weather/telemetry.h"

#include <gtest/gtest.h>

#include "core/channels.h"
#include "messaging/mail.h"
#include "messaging/messages.h"
#include "transmit/xmt_fixture.h"

namespace {

class TlmTest : public XmtTest {
 protected:
  std::string Row(int r) { return RTrim(TextRow(screen.active, r)); }
  void Report(const std::string& info) {
    // The count is raised first, so reports start at entry 1.
    tables.AllList[++tables.AllCount] = Pad("W1TLM     011200 " + info, kLListWidth);
  }
};

TEST_F(TlmTest, DefaultDefinitions) {
  Report("T#005,010,020,030,040,10100");
  Report(">a beacon");
  TlmScreen(true);
  EXPECT_EQ(disp.ScreenMode, "TLM");
  EXPECT_EQ(Row(2), "   APRS TELEMETRY FOR DEFAULT TITLE");
  EXPECT_EQ(Row(4),
            "SER TIME Analog1  Analog2  Anlog3 Anlog4 Reltv4 Digtl1 Digtl2 Digtl3 Dig4 Dig5");
  EXPECT_EQ(Row(5),
            "         units1   units2   units3 units4 unts5  BIT    BIT    BIT    BIT  BIT");
  // 10, 20, 30, 40 and channel 4 again; bits 1 and 3 in their active state 1.
  EXPECT_EQ(Row(7),
            "005 1200 10       20       30     40     40     on     ...    on     ...  ...");
  EXPECT_EQ(Row(8), "");
}

TEST_F(TlmTest, DefinitionsFromMailAndOwnLinesScaleTheValues) {
  mail.Lines[1] = Pad("W1TLM>W1TLM:PARM.Batt,Temp,Wind,Rain,Hum,Door,Gate,Pump,A,B", 80);
  // Three coefficients a, b, c per column give a*x*x + b*x + c. The fifth set works on channel 4
  // again: 0.01 * 40 * 40 = 16.
  mail.Lines[2] = Pad("W1TLM>W1TLM:EQNS.0,0.5,0,0,1,-40,0,1,0,0,1,0,0.01,0,0", 80);
  // The digits are each bit's active state; the text after the comma is the title, shown without
  // the {7 tail.
  mail.Lines[3] = Pad("W1TLM>W1TLM:BITS.10011,Pump house{7", 80);
  mail.Idx = 3;
  // The own line comes later and wins over the mail ring's units.
  msgs.OutLine[1] = "To W1TLM    :UNIT.V,F,mph,in,%,open,shut,on,x,y{4";
  msgs.OutCount = 1;
  Report("T#001,010,020,030,040,10100");
  Report("T#002,100,050,000,010,01011");
  TlmScreen(true);
  EXPECT_EQ(Row(2), "   APRS TELEMETRY FOR Pump house");
  EXPECT_EQ(Row(4), "SER TIME Batt     Temp     Wind   Rain   Hum    Door   Gate   Pump   A    B");
  EXPECT_EQ(Row(5),
            "         V        F        mph    in     %      BIT    BIT    BIT    BIT  BIT");
  // Newest first; 0.5x, x - 40, x, x and 0.01 x squared of channel 4.
  EXPECT_EQ(Row(7), "002 1200 50       10       0      10     1      ...    ...    on     x    y");
  // A bit shows its label when it equals its active state: 10100 against 10011 agrees only in the
  // first two, hence open and shut.
  EXPECT_EQ(Row(8),
            "001 1200 5        -20      30     40     16     open   shut   ...    ...  ...");
}

TEST_F(TlmTest, ReportsHeardOnTheAirAndWhileTheScreenIsShown) {
  chan.Tnc = port;
  port->in = "W1TLM>APRS:T#007,001,002,003,004,11111\r";
  PollTnc();
  TlmScreen(true);
  EXPECT_EQ(Row(7), "007 1200 1        2        3      4      4      on     on     on     on   on");
  // The next report comes on top while the screen is up.
  port->in = "W1TLM>APRS:T#008,005,006,007,008,00000\r";
  // TlmScreen is not called again here; polling alone must redraw the rows.
  PollTnc();
  EXPECT_EQ(Row(7),
            "008 1200 5        6        7      8      8      ...    ...    ...    ...  ...");
  EXPECT_EQ(Left(Row(8), 8), "007 1200");
}

}  // namespace
