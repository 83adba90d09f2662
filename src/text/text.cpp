/*
 * Cuts, overwrites, pads and trims text by 1-based column, and converts between numbers and their
 * BASIC text form. The functions share no mutable state: they return new values, except SetMid,
 * which edits the caller's string in place without changing its length. Column arguments outside
 * the text are clipped or give an empty result or 0, so callers can probe short records without
 * checking lengths first. Val reads numbers and Str writes them, but Str narrows to single
 * precision, so a double sent through both may come back changed.
 */
#include "text/text.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

std::string Mid(std::string_view s, int pos, int len) {
  // This test must come before the subtraction below: position 0 would wrap to a huge offset, and
  // substr throws when the start lies past the end.
  if (pos < 1 || pos > static_cast<int>(s.size()) || len == 0) return {};
  size_t start = static_cast<size_t>(pos - 1);
  size_t n = len < 0 ? std::string_view::npos : static_cast<size_t>(len);
  return std::string(s.substr(start, n));
}

// A position outside the text leaves s untouched, so a record must already be padded to its width
// before a column is set.
void SetMid(std::string& s, int pos, std::string_view t, int len) {
  if (pos < 1 || pos > static_cast<int>(s.size())) return;
  size_t n = t.size();
  if (len >= 0 && static_cast<size_t>(len) < n) n = static_cast<size_t>(len);
  // Columns left from pos to the end: in an 80-column record at pos 78 this is 80 - 77 = 3, so a
  // longer t loses its tail.
  size_t room = s.size() - static_cast<size_t>(pos - 1);
  if (n > room) n = room;
  // n columns over n columns: written in place (t may be a view into s).
  if (n) std::memmove(s.data() + (pos - 1), t.data(), n);
}

std::string Left(std::string_view s, int n) {
  if (n <= 0) return {};
  return std::string(s.substr(0, static_cast<size_t>(n)));
}

std::string Right(std::string_view s, int n) {
  if (n <= 0) return {};
  // Returning early here keeps the unsigned subtraction below from wrapping when n exceeds the
  // length.
  if (static_cast<size_t>(n) >= s.size()) return std::string(s);
  return std::string(s.substr(s.size() - static_cast<size_t>(n)));
}

int Instr(int start, std::string_view s, std::string_view pat) {
  if (start < 1) start = 1;
  // Tested before the empty pattern, so an empty pattern in empty text gives 0, not 1.
  if (start > static_cast<int>(s.size())) return 0;
  if (pat.empty()) return start;
  size_t at = s.find(pat, static_cast<size_t>(start - 1));
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

namespace {
// Exact powers of ten up to 1e22: a whole number below 2^53 divided by one of them is rounded
// once, exactly as strtod rounds the same digits.
constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
}  // namespace

double Val(std::string_view s) {
  size_t i = 0, n = s.size();
  {
    // Fast path for the common case (blanks, sign, up to 15 digits with one point, no exponent):
    // the same value strtod gives, without building a string.
    const char* p = s.data();
    const char* end = p + n;
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
    bool neg = false;
    if (p < end && (*p == '-' || *p == '+')) neg = *p++ == '-';
    // The whole digits, then the point and the digits after it, each in a loop of its own.
    uint64_t m = 0;
    const char* first = p;
    unsigned d;
    // The subtraction is unsigned, so characters below '0' wrap to large values and one comparison
    // rejects every non-digit.
    while (p < end && (d = static_cast<unsigned char>(*p) - '0') <= 9) {
      // A very long digit run may wrap m, which is harmless: total then exceeds 15 and this result
      // is dropped.
      m = m * 10 + d;
      ++p;
    }
    int total = static_cast<int>(p - first), frac = -1;
    if (p < end && *p == '.') {
      const char* f = ++p;
      while (p < end && (d = static_cast<unsigned char>(*p) - '0') <= 9) {
        m = m * 10 + d;
        ++p;
      }
      // Digits after the point set the divisor: "3947.25" gives m = 394725 and frac = 2, so 394725
      // / 100 = 3947.25.
      frac = static_cast<int>(p - f);
      total += frac;
    }
    // At most 15 digits in all (leading zeros count, which only errs towards the slow path).
    bool exponent = p < end && (*p == 'E' || *p == 'e' || *p == 'D' || *p == 'd');
    // Fifteen digits stay below 2^53, so m converts to double exactly and the division is the only
    // rounding.
    if (total <= 15 && !exponent) {
      if (total == 0) return 0;
      double v = static_cast<double>(m) / kPow10[frac < 0 ? 0 : frac];
      return neg ? -v : v;
    }
  }
  while (i < n && (s[i] == ' ' || s[i] == '\t')) ++i;
  std::string num;
  if (i < n && (s[i] == '-' || s[i] == '+')) num += s[i++];
  bool digits = false, point = false;
  while (i < n) {
    char c = s[i];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      num += c;
      digits = true;
    } else if (c == '.' && !point) {
      num += c;
      point = true;
    } else {
      break;
    }
    ++i;
  }
  if (!digits) return 0;
  if (i < n && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
    size_t j = i + 1;
    // strtod does not know the BASIC exponent letter D, so either letter is rewritten as "e".
    std::string ex = "e";
    if (j < n && (s[j] == '-' || s[j] == '+')) ex += s[j++];
    // The exponent is added only if a digit follows: "12E" or "12E+" reads as 12.
    if (j < n && std::isdigit(static_cast<unsigned char>(s[j]))) {
      while (j < n && std::isdigit(static_cast<unsigned char>(s[j]))) ex += s[j++];
      num += ex;
    }
  }
  return std::strtod(num.c_str(), nullptr);
}

std::string Str(double x) {
  if (std::isnan(x)) return " 0";
  // Narrowing comes first, so the digits below are those of the single-precision value, and a
  // magnitude too small for it prints as zero.
  float f = static_cast<float>(x);
  // Beyond single precision (a scaled telemetry value, a typed "1e99"): the largest one there is.
  if (std::isinf(f)) return f < 0 ? "-3.402823E+38" : " 3.402823E+38";
  std::string sign = f < 0 ? "-" : " ";
  double a = std::fabs(static_cast<double>(f));
  if (a == 0) return " 0";
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.6e", a);  // d.dddddde+XX: 7 significant digits
  std::string m(buf);
  size_t epos = m.find('e');
  // The exponent is taken from the rounded text, so a carry such as 9.9999999 becoming 10 is
  // already counted.
  int exp10 = std::atoi(m.c_str() + epos + 1);
  std::string digits = m.substr(0, 1) + m.substr(2, epos - 2);  // 7 digits
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string out;
  // Plain notation covers exponents -7 to 6: 1000000 prints in full, while 10000000 becomes
  // "1E+07".
  if (exp10 >= 7 || exp10 < -7) {
    out = digits.substr(0, 1);
    if (digits.size() > 1) {
      out += '.';
      out += digits.substr(1);
    }
    char eb[16];
    std::snprintf(eb, sizeof eb, "E%c%02d", exp10 < 0 ? '-' : '+', std::abs(exp10));
    out += eb;
  } else if (exp10 >= 0) {
    int intLen = exp10 + 1;
    if (static_cast<int>(digits.size()) <= intLen) {
      // Puts back zeros stripped above: 1200 leaves digits "12" with intLen 4, giving "1200".
      out = digits + std::string(static_cast<size_t>(intLen) - digits.size(), '0');
    } else {
      out = digits.substr(0, static_cast<size_t>(intLen));
      out += '.';
      out += digits.substr(static_cast<size_t>(intLen));
    }
  } else {
    out = ".";
    // For 0.05 the digits are "5" and exp10 is -2, so one zero goes in and the result is ".05".
    out.append(static_cast<size_t>(-exp10 - 1), '0');
    out += digits;
  }
  return sign + out;
}

std::string PrintedNum(double x) {
  return Str(x) + " ";
}

std::string WrittenNum(double x) {
  return Trim(Str(x));
}

std::string WrittenStr(std::string_view s) {
  std::string out = "\"";
  out += s;
  out += '"';
  return out;
}

// Only blanks are stripped; tabs and other control characters stay, here and in LTrim.
std::string RTrim(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return std::string(s.substr(0, n));
}

std::string LTrim(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return std::string(s.substr(i));
}

std::string Trim(std::string_view s) {
  return LTrim(RTrim(s));
}

std::string Pad(std::string_view s, int n) {
  if (n <= 0) return {};
  std::string out(s.substr(0, static_cast<size_t>(n)));
  // The cut above leaves at most n characters, so this resize can only add blanks.
  out.resize(static_cast<size_t>(n), ' ');
  return out;
}

std::string Space(int n) {
  return n > 0 ? std::string(static_cast<size_t>(n), ' ') : std::string();
}

std::string StringOf(int n, char c) {
  return n > 0 ? std::string(static_cast<size_t>(n), c) : std::string();
}

// Only ASCII letters change, whatever the locale, and the length stays the same, so columns keep
// their places.
std::string UCase(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

std::string LCase(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

std::string Chr(int code) {
  return std::string(1, static_cast<char>(code & 0xFF));
}

int Asc(std::string_view s) {
  // The unsigned cast keeps bytes above 127 positive; a leading NUL gives 0 just as empty text
  // does.
  return s.empty() ? 0 : static_cast<unsigned char>(s[0]);
}

double Int(double x) {
  // Rounds downward for negatives too: -1.5 gives -2, where a cast to int would give -1.
  return std::floor(x);
}

int CInt(double x) {
  // nearbyint follows the current rounding mode; under the default one 2.5 gives 2 and 3.5 gives
  // 4. The rounded value must fit an int.
  return static_cast<int>(std::nearbyint(x));
}
