// Fuzzes the translation of today's packet forms: the input is a monitor line (or, when it has no
// header, an information field behind a Mic-E destination). Whatever it rewrites must still be a
// line with its header where it was, and the whole packet path must take the result; a position
// it makes must be one the tables accept.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "files/settings.h"
#include "messaging/mail.h"
#include "messaging/messages.h"
#include "nav/nmea.h"
#include "reception/current.h"
#include "reception/decode.h"
#include "reception/framing.h"
#include "reception/station_tables.h"
#include "text/text.h"
#include "transmit/timetags.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 400) return 0;
  tables = StationTables{};
  framing = Framing{};
  cfg = Settings{};
  nav = NavState{};
  msgs = MsgTables{};
  mail = MailRing{};
  translation = Translation{};
  timetags.HeardTag = "011230 ";
  timetags.TimeTag = "@011230z";
  DefaultOwnStation();
  HourTick();
  framing.NoScreen = true;
  std::string text(reinterpret_cast<const char*>(data), size);
  for (char& c : text)
    if (c == '\r' || c == '\n') c = ' ';
  // A header of our own in front of a bare field, with a Mic-E destination.
  std::string line = text.find('>') != std::string::npos && text.find(':') != std::string::npos
                         ? text
                         : "N0FUZ>SYTUPP,WIDE1-1:" + text;
  const int k0 = InstrChar(7, line, ':');
  const int gt = InstrChar(4, line, '>') - 1;
  if (k0 >= 7 && gt >= 3 && gt <= 9) {
    std::string copy = line;
    int k = k0;
    const int r = Translate(copy, gt, k);
    Check(r >= -1 && r <= 1);
    Check(k >= 0 && static_cast<size_t>(k) <= copy.size());
    // The header before the ":" stays as it came.
    Check(copy.compare(0, static_cast<size_t>(k), line, 0, static_cast<size_t>(k)) == 0);
  }
  std::string out;
  DecodeLineTo(line, out);
  for (int i = 1; i <= tables.PCount; ++i) {
    Check(tables.PList[i].size() == kPListWidth);
    const char kind = tables.PList[i][17];
    if (kind == '!' || kind == '@' || kind == '/') Check(PositionOnGlobe(tables.PList[i]));
  }
  return 0;
}
