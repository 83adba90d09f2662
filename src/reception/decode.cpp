#include "reception/decode.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "files/settings.h"
#include "nav/nmea.h"
#include "platform/clock.h"
#include "reception/current.h"
#include "reception/framing.h"
#include "reception/station_tables.h"
#include "text/text.h"
#include "transmit/timetags.h"

namespace {

// Output text as bytes, with every byte below 32 written as \xNN (so TAB and LF stay separators).
// Writes into p, which has room for 4 bytes per input byte; returns the end.
void PutEscapedByte(char*& p, unsigned char ch) {
  static const char* hex = "0123456789ABCDEF";
  *p++ = '\\';
  *p++ = 'x';
  *p++ = hex[ch >> 4];
  *p++ = hex[ch & 15];
}

// `readable` bytes from s.data() may be read (at least s.size(): a std::string's whole buffer,
// its capacity and the terminating NUL), so that short texts and the ends of texts are also taken
// sixteen bytes at a time; bytes past the end of s are never written out. The output has room for
// 4 bytes per input byte and 16 more, so a whole sixteen-byte store always fits.
char* PutEscaped(char* p, std::string_view s, size_t readable) {
  const char* q = s.data();
  const char* end = q + s.size();
#if defined(__SSE2__)
  const char* lim = q + std::max(readable, s.size());
  const __m128i below = _mm_set1_epi8(31);
  while (q < end && lim - q >= 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
    unsigned mask =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(v, below), v)));
    size_t take = 16;
    if (end - q < 16) {
      take = static_cast<size_t>(end - q);
      mask &= (1u << take) - 1;
    }
    if (mask == 0) {
      p += take;
      q += take;
      continue;
    }
    // Up to the first byte below 32, which is written as \xNN.
    unsigned at = static_cast<unsigned>(__builtin_ctz(mask));
    p += at;
    q += at;
    PutEscapedByte(p, static_cast<unsigned char>(*q++));
  }
#else
  (void)readable;
#endif
  while (q < end) {
    // Eight bytes at a time while none of them is below 32.
    while (end - q >= 8) {
      uint64_t w;
      std::memcpy(&w, q, 8);
      if (((w - 0x2020202020202020ull) & ~w & 0x8080808080808080ull) != 0) break;
      std::memcpy(p, &w, 8);
      p += 8;
      q += 8;
    }
    // The last few bytes, or the word that holds a byte below 32, one at a time.
    const char* stop = end - q > 8 ? q + 8 : end;
    for (; q < stop; ++q) {
      unsigned char ch = static_cast<unsigned char>(*q);
      if (ch >= 32)
        *p++ = static_cast<char>(ch);
      else
        PutEscapedByte(p, ch);
    }
  }
  return p;
}

// The bytes that may be read from the start of a std::string's text.
size_t Readable(const std::string& s) {
  return s.capacity() + 1;
}

std::string_view Trimmed(const std::string& s) {
  return std::string_view(s.data(), static_cast<size_t>(RTrimLen(s)));
}

}  // namespace

namespace {

// DecodeLineTo writing into out as a buffer of which the first `used` bytes are taken: out only
// grows (so its bytes are not cleared for every line) and the new end is returned.
int DecodeInto(std::string& line, std::string& out, size_t& used) {
  auto& t = tables;
  // Leading control characters go as the TNC reader drops them (the LF after a CR, NULs),
  // except STX, which starts ARNAV data.
  size_t skip = 0;
  while (skip < line.size() && static_cast<unsigned char>(line[skip]) < 32 && line[skip] != 2)
    ++skip;
  if (skip) line.erase(0, skip);
  int positions = 0;
  // Kept from line to line, so a packet costs no allocation for them.
  static std::string newRec, second;
  // A line may yield a second one (an ARNAV waypoint); a chain of them is cut short.
  for (int guard = 0; guard < 16; ++guard) {
    t.ReportReady = 0;
    DoRcvPkt(line, newRec, second);
    if (!On(t.ReportReady) && nav.PendTime != 0 && t.PendIdx >= 0) {
      // A GPS sentence's report waits for its course line in the station; here no main loop
      // would ever hand it on, so it goes at once.
      t.PIdx = t.PendIdx;
      t.PendIdx = -1;
      nav.PendTime = 0;
      nav.FixTaken = 0;
      newRec = nav.PendLine;
      t.ReportReady = kTrue;
    }
    std::string_view record;
    size_t recordReadable = 0;
    if (On(t.ReportReady)) {
      bool applied;
      if (newRec.size() == static_cast<size_t>(kPListWidth)) {
        // A full-width record is handed over rather than copied (ApplyPosit leaves it as it is).
        t.NewRec.swap(newRec);
        applied = ApplyPosit();
      } else {
        applied = ApplyPosit(newRec);
      }
      // What the table holds now: a record that was refused is neither printed nor counted.
      if (applied) {
        ++positions;
        record = Trimmed(t.PList[t.PIdx]);
        recordReadable = Readable(t.PList[t.PIdx]);
      } else {
        SetText(t.Tag, "Pos?");
      }
    } else if ((std::string_view(t.Tag) == "BCN:" || std::string_view(t.Tag) == "New:") &&
               t.LIdx >= 0 && t.LIdx < kListSlots) {
      record = Trimmed(t.LList[t.LIdx]);
      recordReadable = Readable(t.LList[t.LIdx]);
    }
    // The output line is built in the buffer's spare room and appended once.
    std::string_view key = Trimmed(framing.Key);
    size_t room = 4 * (t.Tag.size() + key.size() + record.size()) + 3 + 16;
    if (out.size() < used + room) out.resize(std::max(used + room, 2 * out.size()));
    char* end = PutEscaped(out.data() + used, t.Tag, Readable(t.Tag));
    *end++ = '\t';
    end = PutEscaped(end, key, Readable(framing.Key));
    *end++ = '\t';
    end = PutEscaped(end, record, recordReadable);
    *end++ = '\n';
    used = static_cast<size_t>(end - out.data());
    if (second.empty()) break;
    line = second;
  }
  return positions;
}

}  // namespace

int DecodeLineTo(std::string& line, std::string& out) {
  size_t used = out.size();
  int positions = DecodeInto(line, out, used);
  out.resize(used);
  return positions;
}

std::string DecodeLine(const std::string& text) {
  std::string out, line = text;
  DecodeLineTo(line, out);
  if (!out.empty()) out.pop_back();
  return out;
}

namespace {

struct Decoder {
  std::FILE* out = nullptr;
  long lines = 0, positions = 0;
  std::string buf;  // output waiting to be written: its first `used` bytes
  size_t used = 0;
  float lastTick = 0;
  int writeErrno = 0;  // the first failed write (a full disk, a closed pipe), 0 = none

  void Line(std::string& line) {
    // The time texts move on as the periodic service would move them.
    if ((++lines & 1023) == 0) {
      float now = DaySeconds();
      if (now - lastTick > 4.5f || lastTick - now > 4.5f) {
        TimeTick();
        lastTick = now;
      }
    }
    positions += DecodeInto(line, buf, used);
    if (used > 60000) Flush();
  }

  void Flush() {
    if (used && std::fwrite(buf.data(), 1, used, out) != used && !writeErrno)
      writeErrno = errno ? errno : EIO;
    used = 0;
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

// Bytes of one input line that are kept.
constexpr size_t kMaxKept = 4096;

// Bytes read at a time, and the spare bytes after them that the line-end search may read.
constexpr size_t kChunk = 1 << 16;
constexpr size_t kChunkSlack = 16;

namespace {

// The first CR or LF in [p, end), else end. Reads up to 15 bytes past end, which the chunk's
// spare bytes hold (whatever they contain is not taken).
const char* LineEnd(const char* p, const char* end) {
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
  for (; p < end; p += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    unsigned m = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf))));
    if (m) {
      const char* at = p + __builtin_ctz(m);
      return at < end ? at : end;
    }
  }
  return end;
#else
  while (p < end && *p != '\r' && *p != '\n') ++p;
  return p;
#endif
}

}  // namespace

int DecodeStream(std::FILE* in, std::FILE* out, std::FILE* summary) {
  framing.NoScreen = true;
  TimeTick();
  DefaultOwnStation();
  Decoder dec;
  const long translatedBefore = translation.Count;
  dec.out = out;
  dec.lastTick = DaySeconds();
  std::vector<char> chunk(kChunk + kChunkSlack);
  std::string line;
  bool pending = false;  // a line has begun
  bool afterCr = false;  // the last byte was a CR: an LF right after it ends nothing
  size_t got;
  while ((got = std::fread(chunk.data(), 1, kChunk, in)) > 0) {
    const char* p = chunk.data();
    const char* end = p + got;
    while (p < end) {
      const char* stop = LineEnd(p, end);
      if (stop > p) {
        // A line longer than any packet is kept only in part: it is "Long" either way, and
        // memory stays bounded however long it runs.
        size_t room = line.size() < kMaxKept ? kMaxKept - line.size() : 0;
        line.append(p, std::min(room, static_cast<size_t>(stop - p)));
        pending = true;
        afterCr = false;
      }
      if (stop == end) break;
      if (*stop == '\n' && afterCr) {
        afterCr = false;
      } else {
        afterCr = *stop == '\r';
        dec.Line(line);
        line.clear();
        pending = false;
      }
      p = stop + 1;
    }
  }
  // A read that failed (a directory, a device error) is not the end of the input.
  int readErrno = std::ferror(in) ? (errno ? errno : EIO) : 0;
  if (pending) dec.Line(line);
  dec.Flush();
  if (std::fflush(out) != 0 && !dec.writeErrno) dec.writeErrno = errno ? errno : EIO;
  if (summary) {
    std::fprintf(summary, "lines %ld  positions %ld  stations %d  translated %ld\n", dec.lines,
                 dec.positions, tables.LCount, translation.Count - translatedBefore);
    if (readErrno)
      std::fprintf(summary, "velt decode: cannot read the input: %s\n", std::strerror(readErrno));
    if (dec.writeErrno)
      std::fprintf(summary, "velt decode: cannot write the output: %s\n",
                   std::strerror(dec.writeErrno));
  }
  return readErrno || dec.writeErrno ? 1 : 0;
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
