#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/world.h"
#include "platform/frontend.h"
#include "platform/screen.h"

namespace {

std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The whole test page through its text grid and a few named pixels.
TEST(ScreenTestPage, DrawsEveryPart) {
  ResetWorld();
  RunScreenTest();  // no window and no script: draws and returns
  EXPECT_EQ(VisibleTextRow(1).substr(0, 18), " VELT screen test:");
  EXPECT_EQ(VisibleTextRow(25).substr(0, 40), " Press any key to end the screen test ? ");
  EXPECT_EQ(PaletteRgb(6), 0xAAAA00u);
  EXPECT_EQ(Point(6 * 40 + 5, 20), 6);   // the colour bars
  EXPECT_EQ(Point(15 * 40 + 5, 20), 15);
  EXPECT_EQ(Point(0, 336), 14);          // the prompt's box
  EXPECT_EQ(screen.curRow, 25);
  EXPECT_TRUE(screen.cursorShown);
}

// The program as a user runs it: headless, a key script with a snapshot, then a key ends it.
TEST(ScreenTestPage, HeadlessRunWritesSnapshots) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("velt-fe-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "keys.txt") << "# look, then leave\nwait 0.05\nsnap shot\nkey Esc\n";
  const std::string cmd = "cd " + dir.string() + " && " VELT_BINARY_DIR
                          "/velt --screen-test --headless --keys keys.txt --snapshot-on-exit end"
                          " >out.txt 2>&1";
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << ReadFile(dir / "out.txt");
  for (const char* name : {"shot", "end"}) {
    SCOPED_TRACE(name);
    const std::string txt = ReadFile(dir / (std::string(name) + ".txt"));
    ASSERT_EQ(txt.size(), 25u * 81u);
    EXPECT_EQ(txt.substr(24 * 81, 40), " Press any key to end the screen test ? ");
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(
        &img, (dir / (std::string(name) + ".png")).string().c_str()));
    EXPECT_EQ(img.width, 640u);
    EXPECT_EQ(img.height, 350u);
    png_image_free(&img);
  }
  // A bad script is refused with its line named, before anything runs.
  std::ofstream(dir / "bad.txt") << "wait 1\nkey Nokey\n";
  const std::string bad = "cd " + dir.string() + " && " VELT_BINARY_DIR
                          "/velt --screen-test --headless --keys bad.txt >out.txt 2>&1";
  const int badStatus = std::system(bad.c_str());
  EXPECT_EQ(WEXITSTATUS(badStatus), 1);
  EXPECT_NE(ReadFile(dir / "out.txt").find("bad.txt line 2: unknown key: Nokey"), std::string::npos);
  std::filesystem::remove_all(dir);
}

}  // namespace
