// The simulator playing a DX-cluster node: a whole cycle of its lines, read from the TNC channel
// and run through the packet reader in DX mode, gives spots on the map, the announcements in the
// spot list, a talk line in the mail ring, a user's location and the node's mail list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/channels.h"
#include "core/world.h"
#include "files/settings.h"
#include "messaging/mail.h"
#include "platform/files.h"
#include "platform/serial.h"
#include "reception/decode.h"
#include "reception/dx.h"
#include "reception/station_tables.h"
#include "support/child_process.h"
#include "support/temp_station.h"
#include "text/text.h"
#include "transmit/timetags.h"

namespace {

TEST(DxNodeEndToEnd, ACycleOfNodeLinesFillsTheTables) {
  ResetWorld();
  TempStationDir dir;
  CopyMissingFiles(VELT_SOURCE_DATA, dir.path());
  ChildProcess sim(
      {VELT_BINARY_DIR "/tnc-sim", "--converse", "--dx-node", "DXNODE", "--dx-every", "0.05"});
  ASSERT_TRUE(sim.Started());
  std::string hello = sim.ReadLine(10);
  ASSERT_EQ(hello.rfind("tnc-sim is /dev/", 0), 0u) << hello;
  SetPortEndpoint(1, hello.substr(std::string("tnc-sim is ").size()));
  chan.Tnc = OpenSerial("COM1:9600,N,8,1,CS0,DS0,CD0", kTncBufferLength);
  ASSERT_TRUE(chan.Tnc);
  timetags.HeardTag = "251230 ";
  tables.PList[0] = Pad("N0CALL    251200 @251200/3945.00N/10459.40W-own", kPListWidth);
  tables.LList[0] = Pad("N0CALL    251200 >VELT", kLListWidth);
  HourTick();
  cfg.DxMode = kTrue;
  cfg.OtherFilter = kFalse;
  ClearMailRing();

  // The node's lines come one every 0.05 s; a cycle is 24 of them.
  std::vector<std::string> heard;
  for (int i = 0; i < 200 && heard.size() < 24; ++i) {
    std::string line = TncRead(1);
    if (line.rfind("DXNODE>", 0) != 0) continue;
    heard.push_back(line);
    DecodeLine(line);
  }
  chan.Tnc.reset();
  ASSERT_EQ(heard.size(), 24u);
  // Sixteen spots and four other lines in the spot list.
  EXPECT_EQ(tables.AllCount, 19);
  const int ja = FindP(StationKey("JA1ABC"));
  ASSERT_GE(ja, 0);
  EXPECT_EQ(Mid(tables.PList[ja], 18, 7), "*ByCall");
  EXPECT_EQ(Mid(tables.PList[ja], 43, 1), "E");
  const int user = FindP(StationKey("W1XYZ"));
  ASSERT_GE(user, 0);
  EXPECT_EQ(Mid(tables.PList[user], 18, 26), "*DXbase/4143.  N/07243.  W");
  EXPECT_EQ(dx.MailCount, 2);
  EXPECT_EQ(RTrim(mail.Lines[1]), "K1TTT>OCALL: are you on 20m?");  // an 11-column field
  EXPECT_GE(FindL(StationKey("W3LPL")), 0);
}

}  // namespace
