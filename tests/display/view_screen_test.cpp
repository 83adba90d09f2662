#include "display/view_screen.h"

#include <gtest/gtest.h>

#include "core/channels.h"
#include "core/world.h"
#include "display/screens.h"
#include "platform/clock.h"
#include "platform/screen.h"
#include "text/text.h"

namespace {

class ViewScreenTest : public ::testing::Test {
 protected:
  VirtualClock clock;
  void SetUp() override {
    ResetWorld();
    UseClock(&clock);
    DetectDisplay();
  }
  void TearDown() override {
    UseClock(nullptr);
    ResetWorld();
  }
  static std::string Row(int row) { return TextRow(screen.active, row); }
};

// The V key lists the ring as console lines that scroll rows 1 to N - 1: the heading ends up
// above the 13 lines (its box with it), the row above the banner is left for the next line, and
// the banner and its box stay on the bottom row. Both text layouts.
TEST_F(ViewScreenTest, TheRingScrollsUpAboveTheBanner) {
  for (int rows : {25, 43}) {
    SCOPED_TRACE(rows);
    if (rows == 43) {
      disp.TextRows = 43;
      ToggleRows();
    }
    ASSERT_EQ(disp.N, rows);
    disp.ScreenMode = "MAP";
    for (int i = 1; i <= 14; ++i) ViewStore("N0A" + std::to_string(i) + ">APRS:!" + std::string(90, 'x'));
    ViewScreen(true);
    const int n = disp.N, h = disp.h;
    EXPECT_EQ(Row(n), kViewBanner);
    EXPECT_EQ(Trim(Row(n - 1)), "");
    EXPECT_EQ(screen.curRow, n - 1);
    EXPECT_EQ(screen.curCol, 1);
    const int head = n - 15;
    EXPECT_EQ(RTrim(Row(head)), " *** LAST 12 packets in VIEW BUFFER:");
    for (int k = 0; k < 13; ++k) {
      // Oldest first: the ring holds lines 2 to 14, each shown as a blank and 79 characters.
      std::string line = "N0A" + std::to_string(k + 2) + ">APRS:!" + std::string(90, 'x');
      EXPECT_EQ(Row(head + 1 + k), " " + line.substr(0, 79));
    }
    EXPECT_EQ(Trim(Row(head - 1)), "");
    // The heading's box went up with it; the banner's box stayed.
    const int top = (head - 1) * h, bottom = head * h - 1;
    EXPECT_EQ(Point(150, top), 12);
    EXPECT_EQ(Point(150, bottom), 12);
    EXPECT_EQ(Point(296, top + h / 2), 12);
    EXPECT_NE(Point(297, top + h / 2), 12);
    EXPECT_EQ(Point(320, (n - 1) * h), 12);
    EXPECT_EQ(Point(639, n * h - 1), 12);
    // Any other key on the VIEW screen redraws the banner only.
    ViewScreen(false);
    EXPECT_EQ(RTrim(Row(head)), " *** LAST 12 packets in VIEW BUFFER:");
    EXPECT_EQ(Row(n), kViewBanner);
    // Lines heard meanwhile join from below, 78 characters from column 2, and scroll the rest up.
    ViewAddLine("N0NEW>APRS:" + std::string(90, 'y'));
    ViewAddLine("N0NXT>APRS:z");
    EXPECT_EQ(Row(n - 3), " " + ("N0NEW>APRS:" + std::string(90, 'y')).substr(0, 78) + " ");
    EXPECT_EQ(RTrim(Row(n - 2)), " N0NXT>APRS:z");
    EXPECT_EQ(Trim(Row(n - 1)), "");
    EXPECT_EQ(RTrim(Row(head - 2)), " *** LAST 12 packets in VIEW BUFFER:");
    EXPECT_EQ(Row(n), kViewBanner);
  }
}

}  // namespace
