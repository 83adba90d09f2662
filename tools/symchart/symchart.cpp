// Draws the symbol chart (every symbol code in character order) and writes it as a PNG, so the
// pictures can be looked at without starting the station.
//   symchart OUT.png [scale]      scale > 1 writes the chart enlarged (nearest pixel)
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/world.h"
#include "display/screens.h"
#include "display/symbols.h"
#include "platform/screen.h"
#include "platform/snapshot.h"

namespace {

bool WriteScaled(const std::string& path, int scale) {
  const int w = kScreenW * scale, h = kScreenH * scale * 4 / 3 / 1;  // 4:3 picture
  std::vector<uint32_t> rgb(size_t(w) * h);
  PageToRgb(screen.visible, rgb.data(), w, h);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(size_t(w) * 3);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint32_t c = rgb[size_t(y) * w + x];
      row[size_t(x) * 3] = png_byte(c >> 16), row[size_t(x) * 3 + 1] = png_byte(c >> 8),
                     row[size_t(x) * 3 + 2] = png_byte(c);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: symchart OUT.png [scale]\n");
    return 2;
  }
  ResetWorld();
  ClearPage();
  SymChart();
  const int scale = argc > 2 ? std::atoi(argv[2]) : 1;
  if (scale <= 1) {
    WritePng(argv[1]);
  } else if (!WriteScaled(argv[1], scale)) {
    std::fprintf(stderr, "symchart: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
