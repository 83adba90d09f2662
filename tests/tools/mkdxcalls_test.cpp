// The DX prefix table builder on a small made-up country file: the floor table it writes resumes
// the enclosing entity after an enclosed one, leaves out exact calls, zone overrides and long
// prefixes, and puts the call districts first.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/files.h"
#include "support/temp_station.h"

namespace {

void Write(const std::filesystem::path& p, const std::string& s) {
  std::ofstream(p) << s;
}

TEST(MkDxCalls, WritesAFloorTable) {
  TempStationDir dir;
  const std::filesystem::path d = dir.path();
  Write(d / "cty.dat",
        "United States:            05:  08:  NA:   37.60:    91.87:     5.0:  K:\n"
        "    AA,K,N,=N2NL/MM(7),AA0(4)[7];\n"
        "Guantanamo Bay:           08:  11:  NA:   20.00:    75.00:     5.0:  KG4:\n"
        "    KG4,=KG4AC;\n"
        "Wake Island:              31:  65:  OC:   19.28:  -166.63:   -12.0:  KH9:\n"
        "    KH9;\n"
        "Kure Island:              31:  61:  OC:   28.40:   178.37:    10.0:  KH7K:\n"
        "    KH7K;\n"
        "Ghana:                    35:  46:  AF:    7.70:     0.20:     0.0:  9G:\n"
        "    9G;\n");
  Write(d / "districts.txt", "# comment\n#4 AL 32.8 86.8\n#4 FL 28.6 82.4\n*3 ON 49.0 84.5\n");
  const std::string cmd = std::string(VELT_BINARY_DIR) + "/mkdxcalls --cty " +
                          (d / "cty.dat").string() + " --districts " +
                          (d / "districts.txt").string() + " --out " +
                          (d / "dxcalls.dat").string() + " 2>/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_EQ(ReadFileBytes("dxcalls.dat"),
            "#4 ,31,85\r\n"  // the mean of the district's places
            "*3 ,49,85\r\n"
            "9G ,8,1\r\n"  // a place on the zero meridian keeps its side
            // AB..JZ is no entity's here, so they get no line, and K needs none after AA.
            "AA ,38,92\r\n"
            "KG4,20,75\r\n"
            "KG5,38,92\r\n"  // the USA resumes after Guantanamo
            "KH9,19,-167\r\n"
            "KHA,38,92\r\n"
            "END,0,0\r\n");
}

}  // namespace
