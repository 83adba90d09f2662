/*
 * Draws on the visible and a hidden page, takes a snapshot, then reads back the PNG and the text
 * dump to compare pixels and characters. Only the visible page may appear in either file. The text
 * dump is then repeated with 43 rows.
 */
#include "platform/snapshot.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "core/world.h"
#include "platform/screen.h"
#include "platform/velt_error.h"

namespace {

struct Rgb {
  int w = 0, h = 0;
  std::vector<uint8_t> px;  // 3 bytes a pixel
  uint32_t At(int x, int y) const {
    // Rows are packed without padding, so pixel (x, y) starts at byte (y * w + x) * 3.
    const uint8_t* p = &px[(size_t(y) * w + x) * 3];
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
  }
};

// A file that cannot be read gives width and height 0, which the size assertions catch.
Rgb ReadPng(const std::string& path) {
  png_image img{};
  // libpng's simplified API requires the version to be set before the read begins.
  img.version = PNG_IMAGE_VERSION;
  Rgb out;
  if (!png_image_begin_read_from_file(&img, path.c_str())) return out;
  img.format = PNG_FORMAT_RGB;
  out.w = int(img.width), out.h = int(img.height);
  out.px.resize(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, out.px.data(), 0, nullptr)) out.w = out.h = 0;
  return out;
}

TEST(Snapshot, PngAndTextDumpOfTheVisiblePage) {
  ResetWorld();
  const auto dir = std::filesystem::temp_directory_path() / ("velt-snap-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string name = (dir / "shot").string();

  SetPalette(6, 6);
  FillBox(0, 100, 9, 109, 6);
  PSet(639, 320, 12);
  PrintAt(1, 1, "HELLO", 15, 1);
  PrintAt(25, 80, "Z", 14, 0);
  PrintAt(3, 1, "a\nb\r", 15, 0);  // control bytes print as glyphs
  SetActivePage(1);  // a hidden page never shows in the snapshot
  FillBox(0, 0, 639, 349, 4);
  PrintAt(2, 1, "hidden", 15, 0);
  SetActivePage(0);
  Snap(name);

  const Rgb png = ReadPng(name + ".png");
  ASSERT_EQ(png.w, 640);
  ASSERT_EQ(png.h, 350);
  EXPECT_EQ(png.At(5, 105), 0xAAAA00u);   // colour 6 as dark yellow
  EXPECT_EQ(png.At(639, 320), 0xFF5555u);  // light red
  EXPECT_EQ(png.At(300, 200), 0x000000u);
  // Text cells are 8 by 14 pixels (640/80, 350/25), so this is the top right corner of the H cell.
  EXPECT_EQ(png.At(7, 0), 0x0000AAu);      // text background, blue
  int white = 0;
  for (int y = 0; y < 14; ++y)
    for (int x = 0; x < 40; ++x) white += png.At(x, y) == 0xFFFFFFu;
  EXPECT_GT(white, 40);  // the letters

  std::ifstream in(name + ".txt", std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string txt = ss.str();
  // Each of the 25 rows is 80 characters and a newline, so row r starts at r * 81.
  ASSERT_EQ(txt.size(), 25u * 81u);
  EXPECT_EQ(txt.substr(0, 81), "HELLO" + std::string(75, ' ') + "\n");
  EXPECT_EQ(txt.substr(81, 81), std::string(80, ' ') + "\n");
  // The dump writes control bytes as "?", since a real newline would break the fixed row length.
  EXPECT_EQ(txt.substr(2 * 81, 5), "a?b? ");
  EXPECT_EQ(txt.substr(24 * 81, 81), std::string(79, ' ') + "Z\n");

  SetTextRows(43);
  WriteTextDump(name + ".txt");
  EXPECT_EQ(std::filesystem::file_size(name + ".txt"), 43u * 81u);
  EXPECT_THROW(WritePng((dir / "no" / "such" / "x.png").string()), VeltError);
  std::filesystem::remove_all(dir);
}

}  // namespace
