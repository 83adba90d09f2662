#include "df/df.h"

#include <gtest/gtest.h>

#include <string>

#include "core/world.h"
#include "files/settings.h"
#include "nav/nmea.h"
#include "text/text.h"

namespace {

// A record whose data extension starts at column 45.
std::string Rec(char sym, const std::string& ext) {
  return Pad("K0ABC     221200 @221200z3945.00N/10459.40W" + std::string(1, sym) + ext, 80);
}

TEST(DfFields, ExtFields) {
  struct Case {
    char sym;
    const char* ext;
    const char* cse;
    float cseVal;
    const char* spd;
    float spdVal;
    int comment;
    const char* phg;
    const char* brg;
    const char* nrq;
  };
  const Case cases[] = {
      {'>', "270/010 moving", "270", 270, "010", 10, 53, "PHG3020", "", ""},
      {'>', "090@005", "090", 90, "005", 5, 53, "PHG3020", "", ""},
      {'^', "1801200", "180", 180, "200", 1200, 53, "PHG3020", "", ""},  // the 1000-knot form
      {'>', "%%%/010", "000", 0, "010", 10, 53, "PHG3020", "", ""},      // a garbled course
      {'-', "PHG5132/home", "000", 0, "000", 0, 53, "PHG5132", "", ""},
      {'-', "Pwr5132 home", "000", 0, "000", 0, 53, "PHG5132", "", ""},
      {'-', "just a comment", "000", 0, "000", 0, 45, "PHG3130", "", ""},
      {'/', "DFS5120/omni", "000", 0, "000", 0, 53, "DFS5120", "", ""},  // an omni signal report
      {'-', "PHG1130/low power", "000", 0, "000", 0, 53, "PHG1130", "", ""},  // not 1130 knots
      {'-', "Pwr1130 low power", "000", 0, "000", 0, 53, "PHG1130", "", ""},
      {'\\', "DFS1230/       /", "000", 0, "000", 0, 53, "DFS1230", "   ", "   "},
      {'_', "220/004g005t077", "220", 220, "004", 4, 53, "PHG3130", "", ""},
      {'\\', "088/036/270/729/BRG/QAL/", "088", 88, "036", 36, 53, "PHG5230", "270", "729"},
      {'\\', "DFS2360/       /", "000", 0, "000", 0, 53, "DFS2360", "   ", "   "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ext);
    const ExtData d = ExtFields(Rec(c.sym, c.ext), std::string(1, c.sym));
    EXPECT_EQ(d.CseText, c.cse);
    EXPECT_EQ(d.Cse, c.cseVal);
    EXPECT_EQ(d.SpdText, c.spd);
    EXPECT_EQ(d.Spd, c.spdVal);
    EXPECT_EQ(d.Comment, c.comment);
    EXPECT_EQ(d.Phg, c.phg);
    EXPECT_EQ(d.BrgText, c.brg);
    EXPECT_EQ(d.NrqText, c.nrq);
  }
}

TEST(DfFields, TrueBearing) {
  struct Case {
    const char* typed;
    float heading, magVar;
    const char* out;
  };
  const Case cases[] = {
      {"45R", 350, 0, "035"},   // relative to the vehicle, past north
      {"10M", 0, -15, "355"},   // magnetic with a west variation
      {"270", 0, 0, "270"},     // true as typed
      {"45r", 0, 0, "000"},     // relative without a heading gives nothing
      {"370", 0, 0, "010"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ResetWorld();
    nav.VehHeading = c.heading;
    cfg.MagVar = c.magVar;
    EXPECT_EQ(TrueBrg(c.typed), c.out);
  }
}

}  // namespace
