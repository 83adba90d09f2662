#include "reception/decode.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "files/settings.h"
#include "platform/clock.h"
#include "reception/framing.h"
#include "reception/station_tables.h"
#include "text/text.h"
#include "transmit/timetags.h"

namespace {

// Output text as bytes, with every byte below 32 written as \xNN (so TAB and LF stay separators).
void PutEscaped(std::string& out, const std::string& s) {
  static const char* hex = "0123456789ABCDEF";
  for (unsigned char ch : s) {
    if (ch < 32) {
      out += "\\x";
      out += hex[ch >> 4];
      out += hex[ch & 15];
    } else {
      out += static_cast<char>(ch);
    }
  }
}

}  // namespace

int DecodeLineTo(std::string line, std::string& out) {
  auto& t = tables;
  // Leading control characters go as the TNC reader drops them (the LF after a CR, NULs),
  // except STX, which starts ARNAV data.
  size_t skip = 0;
  while (skip < line.size() && static_cast<unsigned char>(line[skip]) < 32 && line[skip] != 2)
    ++skip;
  if (skip) line.erase(0, skip);
  int positions = 0;
  // A line may yield a second one (an ARNAV waypoint); a chain of them is cut short.
  for (int guard = 0; guard < 16; ++guard) {
    t.ReportReady = 0;
    std::string newRec, second;
    DoRcvPkt(line, newRec, second);
    std::string record;
    if (On(t.ReportReady)) {
      ++positions;
      record = newRec;
      ApplyPosit(newRec);
    } else if ((t.Tag == "BCN:" || t.Tag == "New:") && t.LIdx >= 0 && t.LIdx < kListSlots) {
      record = t.LList[t.LIdx];
    }
    PutEscaped(out, t.Tag);
    out += '\t';
    PutEscaped(out, RTrim(framing.Key));
    out += '\t';
    PutEscaped(out, RTrim(record));
    out += '\n';
    if (second.empty()) break;
    line = second;
  }
  return positions;
}

std::string DecodeLine(const std::string& line) {
  std::string out;
  DecodeLineTo(line, out);
  if (!out.empty()) out.pop_back();
  return out;
}

namespace {

struct Decoder {
  std::FILE* out = nullptr;
  long lines = 0, positions = 0;
  std::string buf;  // output waiting to be written
  float lastTick = 0;

  void Line(const std::string& line) {
    // The time texts move on as the periodic service would move them.
    if ((++lines & 1023) == 0) {
      float now = DaySeconds();
      if (now - lastTick > 4.5f || lastTick - now > 4.5f) {
        TimeTick();
        lastTick = now;
      }
    }
    positions += DecodeLineTo(line, buf);
    if (buf.size() > 60000) Flush();
  }

  void Flush() {
    if (!buf.empty()) std::fwrite(buf.data(), 1, buf.size(), out);
    buf.clear();
  }
};

}  // namespace

void DefaultOwnStation() {
  auto& t = tables;
  if (t.PList[0].empty())
    t.PList[0] =
        Pad(StationKey("N0CALL") + timetags.HeardTag + std::string(kNewPosit), kPListWidth);
  if (t.LList[0].empty()) t.LList[0] = Pad(StationKey("N0CALL") + timetags.HeardTag, kLListWidth);
}

int DecodeStream(std::FILE* in, std::FILE* out, std::FILE* summary) {
  framing.NoScreen = true;
  TimeTick();
  DefaultOwnStation();
  Decoder dec;
  dec.out = out;
  dec.lastTick = DaySeconds();
  std::vector<char> chunk(1 << 16);
  std::string line;
  bool pending = false;  // a line has begun (or an ending was just seen without its line)
  bool afterCr = false;  // the last byte was a CR: an LF right after it ends nothing
  size_t got;
  while ((got = std::fread(chunk.data(), 1, chunk.size(), in)) > 0) {
    for (size_t i = 0; i < got; ++i) {
      char ch = chunk[i];
      if (ch == '\r' || ch == '\n') {
        if (ch == '\n' && afterCr) {
          afterCr = false;
          continue;
        }
        afterCr = ch == '\r';
        dec.Line(line);
        line.clear();
        pending = false;
        continue;
      }
      afterCr = false;
      line += ch;
      pending = true;
    }
  }
  if (pending) dec.Line(line);
  dec.Flush();
  std::fflush(out);
  if (summary)
    std::fprintf(summary, "lines %ld  positions %ld  stations %d\n", dec.lines, dec.positions,
                 tables.LCount);
  return 0;
}

int DecodeMain(const std::string& file) {
  std::FILE* in = stdin;
  if (!file.empty()) {
    in = std::fopen(file.c_str(), "rb");
    if (!in) {
      std::fprintf(stderr, "velt decode: cannot read %s: %s\n", file.c_str(), std::strerror(errno));
      return 1;
    }
  }
  int rc = DecodeStream(in, stdout, stderr);
  if (in != stdin) std::fclose(in);
  return rc;
}
