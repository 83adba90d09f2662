// Screen speed: the pieces of a full map redraw and presenting one frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/screen.h"

namespace {

struct Seg {
  int x1, y1, x2, y2, c;
};

// 3000 segments shaped like map polylines: short steps that wander over the page.
const std::vector<Seg>& MapSegments() {
  static const std::vector<Seg> segs = [] {
    std::vector<Seg> v;
    uint32_t r = 12345;
    auto next = [&r] { return r = r * 1103515245u + 12345u, int((r >> 8) & 0xFFFF); };
    int x = 320, y = 175;
    for (int i = 0; i < 3000; ++i) {
      if (i % 60 == 0) x = next() % 640, y = next() % 350;
      const int nx = x + next() % 41 - 20, ny = y + next() % 31 - 15;
      v.push_back({x, y, nx, ny, 1 + i / 60 % 15});
      x = nx, y = ny;
    }
    return v;
  }();
  return segs;
}

void DrawSegments() {
  for (const Seg& s : MapSegments()) Line(s.x1, s.y1, s.x2, s.y2, s.c, s.c == 8 ? 0x00FF : 0xFFFF);
}

// 80 station pictures the size the symbols are: turtle outlines, fills, numbered boxes, circles.
void DrawSymbols() {
  const char* pics[] = {"br3d4l8u5g2e6f6h2u9d2ng1f1", "dg3lu3h3r3e3rf3r3g3d3lh4", "bd5h5e5f5g5bu5",
                        "bd4l7e7f7l7"};
  for (int i = 0; i < 80; ++i) {
    const int x = 30 + (i % 10) * 60, y = 30 + (i / 10) * 40, c = 9 + i % 7;
    switch (i % 6) {
      case 4: {  // a numbered symbol: box, fill, glyph twice
        FillBox(x - 4, y - 4, x + 5, y + 3, c);
        Paint(x, y - 1, c, c);
        PSet(x + 1, y, c);
        Draw("c0bm-3,-2er3fglrfdgl3h");
        PSet(x, y, c);
        Draw("c0bm-3,-2er3fglrfdgl3h");
        break;
      }
      case 5:  // the weather station: a filled circle
        Circle(x, y, 6, c);
        Paint(x, y - 1, c, c);
        break;
      default:
        PSet(x, y, c);
        Draw("C" + std::to_string(c) + pics[i % 6]);
        Paint(x, y - 1, c, c);
    }
    Line(x, y, x + 12, y - 9, 15);  // course vector
  }
}

void PrintTextPage() {
  std::string row(80, ' ');
  for (int r = 1; r <= 25; ++r) {
    for (int c = 0; c < 80; ++c) row[c] = char(33 + (r * 7 + c) % 90);
    PrintAt(r, 1, row, 15, 0);
  }
}

void BM_ClearPage(benchmark::State& st) {
  for (auto _ : st) {
    ClearPage();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ClearPage);

void BM_Lines3000(benchmark::State& st) {
  for (auto _ : st) {
    DrawSegments();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Lines3000);

void BM_Symbols80(benchmark::State& st) {
  for (auto _ : st) {
    ClearPage();  // fills need the page as they found it
    DrawSymbols();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Symbols80);

void BM_TextPage80x25(benchmark::State& st) {
  PrintTextPage();  // loads the font
  for (auto _ : st) {
    PrintTextPage();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_TextPage80x25);

void BM_PresentFrame1280x960(benchmark::State& st) {
  std::vector<uint32_t> frame(1280 * 960);
  DrawSegments();
  for (auto _ : st) {
    PageToRgb(screen.visible, frame.data(), 1280, 960);
    benchmark::DoNotOptimize(frame.data());
  }
}
BENCHMARK(BM_PresentFrame1280x960);

// The worst fill: the whole open page (a large filled circle of the DF plots comes near it).
void BM_PaintWholePage(benchmark::State& st) {
  for (auto _ : st) {
    ClearPage();
    Paint(320, 175, 9, 9);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PaintWholePage);

// A full map redraw: clear, 3000 segments, 80 symbols, a page of text.
void BM_MapRedraw(benchmark::State& st) {
  PrintTextPage();
  for (auto _ : st) {
    ClearPage();
    DrawSegments();
    DrawSymbols();
    PrintTextPage();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MapRedraw);

}  // namespace

BENCHMARK_MAIN();
