/*
 * Saves the visible page as an image and as text. WritePng turns palette pixels into packed
 * colours, then into the byte triples libpng takes; WriteTextDump builds its whole text before
 * opening the file. Both throw on failure, and Snap catches that, so a failed PNG also skips the
 * text dump.
 */
#include "platform/snapshot.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "platform/screen.h"
#include "platform/velt_error.h"

namespace {
struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;
}  // namespace

void WritePng(const std::string& path) {
  std::vector<uint32_t> rgb(size_t(kScreenW) * kScreenH);
  PageToRgb(screen.visible, rgb.data(), kScreenW, kScreenH);
  std::vector<png_byte> rows(size_t(kScreenW) * kScreenH * 3);
  for (size_t i = 0; i < rgb.size(); ++i) {
    // Red, green, blue order, the top byte dropped: 0x00AA5500 becomes AA 55 00.
    rows[i * 3] = png_byte(rgb[i] >> 16), rows[i * 3 + 1] = png_byte(rgb[i] >> 8);
    rows[i * 3 + 2] = png_byte(rgb[i]);
  }
  File f(std::fopen(path.c_str(), "wb"));
  if (!f) throw VeltError(57, "cannot write " + path, path);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // Covers both failures, as info stays null when png is null.
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    throw VeltError(7, "out of memory writing " + path, path);
  }
  // libpng errors jump back here. The vectors and the file are built earlier, so the throw still
  // releases them.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw VeltError(57, "cannot write " + path, path);
  }
  png_init_io(png, f.get());
  png_set_IHDR(png, info, kScreenW, kScreenH, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < kScreenH; ++y) png_write_row(png, &rows[size_t(y) * kScreenW * 3]);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Flushed here because FileCloser ignores the result of fclose, which would hide a late write
  // error such as a full disk.
  if (std::fflush(f.get()) != 0) throw VeltError(57, "cannot write " + path, path);
}

void WriteTextDump(const std::string& path) {
  std::string text;
  for (int r = 1; r <= TextRows(); ++r) {
    std::string row = VisibleTextRow(r);
    // A line feed or carriage return printed as its glyph would break the one-row-a-line form.
    for (char& c : row)
      if (c == '\n' || c == '\r') c = '?';
    text += row + "\n";
  }
  File f(std::fopen(path.c_str(), "wb"));
  if (!f || std::fwrite(text.data(), 1, text.size(), f.get()) != text.size() ||
      std::fflush(f.get()) != 0) {
    throw VeltError(57, "cannot write " + path, path);
  }
}

void Snap(const std::string& name) {
  try {
    WritePng(name + ".png");
    WriteTextDump(name + ".txt");
  } catch (const VeltError& e) {
    std::fprintf(stderr, "velt: snapshot %s: %s\n", name.c_str(), e.what());
  }
}
