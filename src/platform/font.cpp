// The two bitmap fonts of the text grid, read from the gzip-compressed PSF1 files of Debian's
// console-data package (glyphs in the classic PC byte order, one byte a pixel row).
#include <zlib.h>

#include <array>
#include <string>
#include <vector>

#include "platform/screen.h"
#include "platform/velt_error.h"

namespace {

struct BitmapFont {
  int height = 0;
  std::vector<uint8_t> rows;  // 256 glyphs x height rows
};

BitmapFont font14, font8;
std::string fontDir = kFontDir;

BitmapFont ReadPsf1(const std::string& path, int wantHeight) {
  gzFile f = gzopen(path.c_str(), "rb");
  if (!f) throw VeltError(53, "font file not found: " + path + " (the console-data package has it)", path);
  std::vector<uint8_t> data;
  uint8_t buf[4096];
  int n;
  while ((n = gzread(f, buf, sizeof buf)) > 0) data.insert(data.end(), buf, buf + n);
  const bool readError = n < 0;
  gzclose(f);
  // PSF1: magic 36 04, mode, glyph height; then 256 (or 512) glyphs of one byte a row.
  if (readError || data.size() < 4 || data[0] != 0x36 || data[1] != 0x04 || data[3] != wantHeight ||
      data.size() < 4 + size_t(256) * wantHeight) {
    throw VeltError(53, "not an 8x" + std::to_string(wantHeight) + " PSF1 font: " + path, path);
  }
  BitmapFont font;
  font.height = wantHeight;
  font.rows.assign(data.begin() + 4, data.begin() + 4 + 256 * wantHeight);
  return font;
}

const BitmapFont& FontOf(int height) {
  BitmapFont& f = height == 8 ? font8 : font14;
  if (f.height == 0) {
    const int h = height == 8 ? 8 : 14;
    f = ReadPsf1(fontDir + "/cp865-8x" + std::to_string(h) + ".psf.gz", h);
  }
  return f;
}

}  // namespace

void LoadFonts(const std::string& dir) {
  BitmapFont f14 = ReadPsf1(dir + "/cp865-8x14.psf.gz", 14);
  BitmapFont f8 = ReadPsf1(dir + "/cp865-8x8.psf.gz", 8);
  font14 = std::move(f14), font8 = std::move(f8), fontDir = dir;
}

uint8_t GlyphRow(int height, unsigned char ch, int row) {
  const BitmapFont& f = FontOf(height);
  if (row < 0 || row >= f.height) return 0;
  return f.rows[size_t(ch) * f.height + row];
}
