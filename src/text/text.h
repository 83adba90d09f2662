// Column text: the helpers every subsystem uses to read and edit fixed-width records and the
// texts shown on screen and sent on the air. Positions are 1-based; reads past the end, positions
// below 1 and negative lengths give empty text, never an error.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Characters pos.. of s, at most len of them (len < 0: to the end).
std::string Mid(std::string_view s, int pos, int len = -1);
// Overwrites s from pos with at most len characters of t (len < 0: all of t); never grows s.
void SetMid(std::string& s, int pos, std::string_view t, int len = -1);
std::string Left(std::string_view s, int n);
std::string Right(std::string_view s, int n);
// 1-based position of pat in s at or after start, 0 when absent.
int Instr(int start, std::string_view s, std::string_view pat);
inline int Instr(std::string_view s, std::string_view pat) { return Instr(1, s, pat); }
// The character at pos (1-based), NUL outside the text: one-column tests without a copy.
inline char At(std::string_view s, int pos) {
  return pos >= 1 && pos <= static_cast<int>(s.size()) ? s[static_cast<size_t>(pos - 1)] : '\0';
}
// 1-based position of the byte c in s at or after start, 0 when absent (Instr for one byte).
inline int InstrChar(int start, std::string_view s, char c) {
  if (start < 1) start = 1;
  if (start > static_cast<int>(s.size())) return 0;
  const void* at = std::memchr(s.data() + start - 1, c, s.size() - static_cast<size_t>(start - 1));
  return at ? static_cast<int>(static_cast<const char*>(at) - s.data()) + 1 : 0;
}
// s := t, reusing s's buffer (no allocation once s has held a text that long). t must not be a
// view into s.
inline void SetText(std::string& s, std::string_view t) {
  s.resize(t.size());
  if (!t.empty()) std::memcpy(s.data(), t.data(), t.size());
}
// The length of s without its trailing blanks (RTrim without the copy).
inline int RTrimLen(std::string_view s) {
  size_t n = s.size();
#if defined(__SSE2__)
  // Sixteen columns at a time from the end: records are padded with many blanks.
  const __m128i blanks = _mm_set1_epi8(' ');
  while (n >= 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + n - 16));
    unsigned text = ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, blanks))) & 0xFFFFu;
    if (text) return static_cast<int>(n - 16 + (32 - static_cast<size_t>(__builtin_clz(text))));
    n -= 16;
  }
#endif
  // Eight blanks at a time first: records are padded with many of them.
  while (n >= 8) {
    uint64_t w;
    std::memcpy(&w, s.data() + n - 8, 8);
    if (w != 0x2020202020202020ull) break;
    n -= 8;
  }
  while (n > 0 && s[n - 1] == ' ') --n;
  return static_cast<int>(n);
}
// The leading number of s: blanks skipped, sign, digits, one point, exponent (E or D followed by
// digits); 0 when there is none.
double Val(std::string_view s);
// A number as BASIC prints it: a blank before a non-negative number, a minus before a negative
// one, no zero before the point, at most 7 significant digits (single precision).
std::string Str(double x);
// The two number forms of text files: printed (Str plus one trailing blank) and written
// (no blanks at all).
std::string PrintedNum(double x);
std::string WrittenNum(double x);
// A string in the written form of text files: in double quotes.
std::string WrittenStr(std::string_view s);
std::string RTrim(std::string_view s);
std::string LTrim(std::string_view s);
std::string Trim(std::string_view s);
// s left-justified in exactly n characters: blank-padded or cut.
std::string Pad(std::string_view s, int n);
std::string Space(int n);
std::string StringOf(int n, char c);
std::string UCase(std::string_view s);
std::string LCase(std::string_view s);
std::string Chr(int code);
// Code of the first character (0..255), 0 for empty text.
int Asc(std::string_view s);
// INT(x): the largest whole number not above x.
double Int(double x);
// FIX-free rounding helpers used in formulas: CINT rounds half to even as BASIC does.
int CInt(double x);
