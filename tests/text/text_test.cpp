/*
 * Pins the BASIC-like text helpers to literal results: numbers to text and back, strings addressed
 * by columns counted from 1, and trimming. The tests share no state and call the helpers directly;
 * rows of a table run under SCOPED_TRACE, so a failure names its input.
 */
#include "text/text.h"

#include <gtest/gtest.h>

namespace {

struct StrCase {
  double x;
  const char* want;
};

TEST(Text, StrAndValTable) {
  // A number that is not negative gets a blank where the sign would be, and no zero stands before
  // the point. Seven digits are kept, so 1e7, with eight, turns to exponent form. Values too large
  // for single precision stop at its maximum, as 4.4e45 does.
  const StrCase str[] = {{7, " 7"},
                         {-2.5, "-2.5"},
                         {0.5, " .5"},
                         {1200, " 1200"},
                         {1 / 3.0f, " .3333333"},
                         {0, " 0"},
                         {-0.25, "-.25"},
                         {104.99, " 104.99"},
                         {1e7, " 1E+07"},
                         {0.001, " .001"},
                         {123456.7, " 123456.7"},
                         {-38.5, "-38.5"},
                         {4.4e45, " 3.402823E+38"},
                         {-1e300, "-3.402823E+38"}};
  for (const auto& c : str) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(Str(c.x), c.want);
  }
  struct ValCase {
    const char* s;
    double want;
  };
  // Val reads the longest number at the front and ignores the rest. D marks an exponent like E, so
  // 12D-1 is 1.2, while 3Ex has no exponent digits and stays 3.
  const ValCase val[] = {{"  12.5N", 12.5}, {"abc", 0},    {"-0.5", -0.5}, {"", 0},
                         {"1.2.3", 1.2},    {"3E2x", 300}, {"3Ex", 3},     {"+7", 7},
                         {"  -", 0},        {".5", 0.5},   {"12D-1", 1.2}, {"0045", 45}};
  for (const auto& c : val) {
    SCOPED_TRACE(c.s);
    EXPECT_DOUBLE_EQ(Val(c.s), c.want);
  }
  EXPECT_EQ(PrintedNum(30), " 30 ");
  EXPECT_EQ(WrittenNum(-5), "-5");
  EXPECT_EQ(WrittenNum(0.5), ".5");
  EXPECT_EQ(WrittenStr("VLT"), "\"VLT\"");
}

TEST(Text, ColumnHelpers) {
  EXPECT_EQ(Mid("ABCDEF", 2, 3), "BCD");
  EXPECT_EQ(Mid("ABCDEF", 5), "EF");
  EXPECT_EQ(Mid("ABCDEF", 7, 1), "");
  EXPECT_EQ(Mid("ABCDEF", 0, 2), "");
  // A length of -1 means the rest of the string.
  EXPECT_EQ(Mid("ABCDEF", 2, -1), "BCDEF");
  EXPECT_EQ(Mid("ABC", 2, 10), "BC");
  std::string s = "ABCDEF";
  SetMid(s, 5, "XYZ");
  EXPECT_EQ(s, "ABCDXY");  // never grows
  // The fourth argument caps how many characters are copied, here 2 of 5.
  SetMid(s, 1, "12345", 2);
  EXPECT_EQ(s, "12CDXY");
  SetMid(s, 9, "Q");
  EXPECT_EQ(s, "12CDXY");
  SetMid(s, 0, "Q");
  EXPECT_EQ(s, "12CDXY");
  EXPECT_EQ(Left("ABC", 5), "ABC");
  EXPECT_EQ(Left("ABC", -1), "");
  EXPECT_EQ(Right("ABC", 2), "BC");
  EXPECT_EQ(Right("ABC", 9), "ABC");
  EXPECT_EQ(Instr(1, "N0CALL>APRS", ">"), 7);
  EXPECT_EQ(Instr(8, "N0CALL>APRS>", ">"), 12);
  EXPECT_EQ(Instr(1, "ABC", "Z"), 0);
  EXPECT_EQ(Instr(9, "ABC", "A"), 0);
  EXPECT_EQ(Instr(-3, "ABC", "A"), 1);
  EXPECT_EQ(RTrim("AB  "), "AB");
  EXPECT_EQ(LTrim("  AB "), "AB ");
  EXPECT_EQ(Pad("N0CALL", 10), "N0CALL    ");
  EXPECT_EQ(Pad("N0CALL-123", 6), "N0CALL");
  EXPECT_EQ(UCase("wide2-2"), "WIDE2-2");
  EXPECT_EQ(Asc(""), 0);
  // Bytes count as unsigned: 0xff is 255, not -1.
  EXPECT_EQ(Asc("\xff"), 255);
  EXPECT_EQ(Int(-2.5), -3);
  EXPECT_EQ(Int(2.5), 2);
}

// RTrimLen takes blanks in blocks from the end: every length and every last non-blank column
// across several blocks gives the plain answer.
TEST(Text, RTrimLenAtEveryLength) {
  for (size_t len = 0; len <= 40; ++len) {
    for (size_t last = 0; last <= len; ++last) {  // text in columns 1..last, blanks after
      std::string s(len, ' ');
      // Blanks inside the text, at indexes 0, 3, 6 and so on, must not end the scan early.
      for (size_t i = 0; i < last; ++i) s[i] = (i % 3 == 0) ? ' ' : 'x';
      if (last > 0) s[last - 1] = '\x01';
      EXPECT_EQ(RTrimLen(s), static_cast<int>(last)) << "length " << len << ", last " << last;
    }
  }
}

}  // namespace
