// Reading and changing the TNC's UNPROTO path, and the saved two-letter path names.
#include "transmit/paths.h"

#include <string>
#include <string_view>

#include "transmit/tnc.h"
#include "transmit/xmt_fixture.h"

namespace {

class PathsTest : public XmtTest {
 protected:
  std::string held = " VIA RELAY";  // what the TNC's UNPROTO holds after "APRS"
  bool mute = false;                // a TNC that answers nothing
  std::string before;               // a monitor line it prints ahead of its answer

  void SetUp() override {
    XmtTest::SetUp();
    held = " VIA RELAY";
    port->answer = [this](std::string_view b) -> std::string {
      if (mute) return "";
      std::string s(b);
      if (s == "UN \r") return "UN \r\n" + before + "UNPROTO APRS" + held + "\r\ncmd:";
      if (s.rfind("UN APRS", 0) == 0 && s.back() == '\r') {
        held = UCase(s.substr(7, s.size() - 8));
        return s + "\nUNPROTO was APRS\r\ncmd:";
      }
      return "";
    };
  }
  std::vector<std::string> Written() const {
    std::vector<std::string> out;
    for (const auto& t : port->Texts())
      if (t.rfind("UN ", 0) == 0) out.push_back(t);
    return out;
  }
};

TEST_F(PathsTest, ReadUnprotoTakesTheViaPartOfTheAnswer) {
  struct Case {
    const char* held;
    const char* before;
    const char* path;
  };
  const Case cases[] = {
      {" VIA RELAY,WIDE", "", " VIA RELAY,WIDE"},
      {"", "", ""},  // "UNPROTO APRS": no path
      {" VIA WIDE2-2", "W1AW>APRS:>a beacon heard meanwhile\r\n", " VIA WIDE2-2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.held);
    held = c.held;
    before = c.before;
    cfg.DigiPath = " VIA SOMETHING";
    EXPECT_TRUE(ReadUnproto());
    EXPECT_EQ(cfg.DigiPath, c.path);
  }
  // A TNC that does not answer leaves the path alone.
  mute = true;
  cfg.DigiPath = " VIA RELAY";
  EXPECT_FALSE(ReadUnproto());
  EXPECT_EQ(cfg.DigiPath, " VIA RELAY");
}

TEST_F(PathsTest, PathCmdWritesTheTypedPathAndReadsItBack) {
  struct Case {
    const char* typed;
    const char* written;  // "" when nothing is written
    const char* path;
  };
  const Case cases[] = {
      {"wide1-1,wide2-1", "UN APRS VIA wide1-1,wide2-1\r", " VIA WIDE1-1,WIDE2-1"},
      {"none", "UN APRS\r", ""},
      {"", "", " VIA RELAY"},  // Enter alone changes nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    SetUp();
    Answer({c.typed});
    PathCmd();
    std::vector<std::string> want = {"UN \r"};
    if (*c.written) want = {"UN \r", c.written, "UN \r"};
    EXPECT_EQ(Written(), want);
    // What the TNC answered (upper case) is what the station keeps.
    EXPECT_EQ(cfg.DigiPath, c.path);
    EXPECT_EQ(tnc.LastPath, cfg.DigiPath);
    EXPECT_EQ(port->Texts().back(), "conv\r");
    TearDown();
  }
}

TEST_F(PathsTest, PathCmdInMeteorScatterModeWritesNoPath) {
  cfg.MeteorScatter = kTrue;
  Answer({"WIDE"});
  PathCmd();
  EXPECT_EQ(Written(), (std::vector<std::string>{"UN \r", "UN APRS\r", "UN \r"}));
  EXPECT_EQ(cfg.DigiPath, "");
}

TEST_F(PathsTest, SavedPathSlots) {
  // A new name goes into the last free slot; a known name is replaced in place; with every slot
  // used a new name takes slot 12.
  Answer({"S", "wi via wide,wide"});
  PathMenu();
  EXPECT_EQ(cfg.SavedPaths[11], "WI VIA WIDE,WIDE");
  EXPECT_EQ(disp.ScreenMode, "DIGipath");
  EXPECT_EQ(RTrim(TextRow(screen.active, 15)), "  WI VIA WIDE,WIDE");
  Answer({"S", "RE VIA RELAY"});
  PathMenu();
  EXPECT_EQ(cfg.SavedPaths[10], "RE VIA RELAY");
  Answer({"S", "WI VIA WIDE2-2"});
  PathMenu();
  EXPECT_EQ(cfg.SavedPaths[11], "WI VIA WIDE2-2");
  EXPECT_EQ(cfg.SavedPaths[9], "*");
  Answer({"S", "WI"});  // too short to be a path
  PathMenu();
  EXPECT_EQ(cfg.SavedPaths[11], "WI VIA WIDE2-2");
  for (int i = 0; i < 10; ++i)
    cfg.SavedPaths[static_cast<size_t>(i)] = "P" + std::to_string(i) + " VIA X";
  Answer({"S", "NE VIA NEW"});
  PathMenu();
  EXPECT_EQ(cfg.SavedPaths[11], "NE VIA NEW");
  EXPECT_EQ(cfg.SavedPaths[10], "RE VIA RELAY");
  // Delete frees every slot of that name.
  Answer({"D", "re"});
  PathMenu();
  EXPECT_EQ(cfg.SavedPaths[10], "*");
  // The prompt names the slots.
  keys.Type("L");
  keys.Push("\r");
  PathMenu();
  EXPECT_EQ(RTrim(TextRow(screen.active, 4)), "  P0 VIA X");
}

TEST_F(PathsTest, ChoosingASavedPathMakesItTheDefault) {
  cfg.SavedPaths[2] = "WI VIA WIDE,WIDE";
  Answer({"wi"});
  PathMenu();
  EXPECT_EQ(cfg.DigiPath, " VIA WIDE,WIDE");
  EXPECT_EQ(tnc.LastPath, " VIA WIDE,WIDE");
  EXPECT_EQ(held, " VIA WIDE,WIDE");
  Answer({"XY"});
  PathMenu();
  EXPECT_EQ(cfg.DigiPath, " VIA WIDE,WIDE");
  EXPECT_EQ(RTrim(TextRow(screen.active, disp.N - 2)),
            " NO Digipath saved under that name.  Use OPS-DIGI-S to save a Digipath.");
  Answer({"A", "wi"});
  PathMenu();
  EXPECT_EQ(tnc.AltPath, "WI");
}

}  // namespace
