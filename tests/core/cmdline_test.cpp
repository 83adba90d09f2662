/*
 * Checks how ParseCommandLine turns an argument list into an Options, or refuses it with a message
 * in the error string. The first test runs a table of slash switches and double-dash options, each
 * row on a new Options. The second reuses one Options over many calls, so it also shows what a
 * later parse resets, and it ends by checking UsageText against a list of option names.
 */
#include "core/cmdline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(CmdLine, ClassicSwitchesAndOptions) {
  // In the rows with ok false only the error message is checked; their other columns are fillers.
  struct Case {
    std::vector<std::string> args;
    bool ok;
    // Expected in upper case: /abc gives ABC, and VLT stands when no extension is given.
    const char* ext;
    // Set only by a lone B in either case; /BB is a two-letter extension and leaves it false.
    bool backup;
    const char* dir;
    const char* ports;  // "n=endpoint;" for every --port, in order
    bool headless;
    const char* keys;
  } cases[] = {
      {{}, true, "VLT", false, "", "", false, ""},
      {{"/B"}, true, "VLT", true, "", "", false, ""},
      {{"/b", "/abc"}, true, "ABC", true, "", "", false, ""},
      {{"/HF"}, true, "HF", false, "", "", false, ""},  // one to three letters: the extension
      {{"/x"}, true, "X", false, "", "", false, ""},
      {{"/BB", "/B"}, true, "BB", true, "", "", false, ""},
      {{"/"}, false, "", false, "", "", false, ""},
      {{"/ABCD"}, false, "", false, "", "", false, ""},
      {{"/A1C"}, false, "", false, "", "", false, ""},
      {{"--dir", "/tmp/st", "--headless"}, true, "VLT", false, "/tmp/st", "", true, ""},
      {{"--dir=/tmp/st"}, true, "VLT", false, "/tmp/st", "", false, ""},
      {{"--port", "COM1=pty", "--port=com4=tcp:localhost:8001"},
       true,
       "VLT",
       false,
       "",
       "1=pty;4=tcp:localhost:8001;",
       false,
       ""},
      {{"--port", "COM5=pty"}, false, "", false, "", "", false, ""},
      {{"--port", "COM1"}, false, "", false, "", "", false, ""},
      {{"--port", "COM1="}, false, "", false, "", "", false, ""},
      {{"--keys", "-", "--headless"}, true, "VLT", false, "", "", true, "-"},
      {{"--keys"}, false, "", false, "", "", false, ""},
      {{"--headless=yes"}, false, "", false, "", "", false, ""},
      {{"--frobnicate"}, false, "", false, "", "", false, ""},
      {{"stray"}, false, "", false, "", "", false, ""},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const auto& a : c.args) joined += a + " ";
    SCOPED_TRACE(joined);
    Options o;
    std::string error;
    // ASSERT ends the whole test at the first wrong verdict, so the rows after it do not run.
    ASSERT_EQ(ParseCommandLine(c.args, o, error), c.ok) << error;
    if (!c.ok) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    EXPECT_EQ(o.cfgExt, c.ext);
    EXPECT_EQ(o.loadBackup, c.backup);
    EXPECT_EQ(o.dir, c.dir);
    std::string ports;
    // Flattened to one string for comparison: COM1=pty and com4=tcp:localhost:8001 become
    // "1=pty;4=tcp:localhost:8001;", the endpoint keeping its own colons.
    for (const auto& [n, e] : o.ports) ports += std::to_string(n) + "=" + e + ";";
    EXPECT_EQ(ports, c.ports);
    EXPECT_EQ(o.headless, c.headless);
    EXPECT_EQ(o.keys, c.keys);
  }
}

TEST(CmdLine, DecodeAndTheFlags) {
  Options o;
  std::string error;
  ASSERT_TRUE(ParseCommandLine({"decode", "lines.txt"}, o, error));
  EXPECT_TRUE(o.decode);
  EXPECT_EQ(o.decodeFile, "lines.txt");
  // Same Options as the call before: lines.txt must not survive into a parse that names no file.
  ASSERT_TRUE(ParseCommandLine({"decode"}, o, error));
  EXPECT_TRUE(o.decode);
  EXPECT_EQ(o.decodeFile, "");
  EXPECT_FALSE(ParseCommandLine({"decode", "a", "b"}, o, error));
  EXPECT_EQ(o.stations, 78);
  ASSERT_TRUE(ParseCommandLine({"decode", "--stations", "5000", "f"}, o, error));
  EXPECT_EQ(o.stations, 5000);
  EXPECT_EQ(o.decodeFile, "f");
  ASSERT_TRUE(ParseCommandLine({"decode", "--stations=10000"}, o, error));
  EXPECT_EQ(o.stations, 10000);
  // 77 and 10001 lie just outside the limits; 5e3 would be 5000 as a float but is refused, as is
  // an empty value.
  for (const char* bad : {"77", "10001", "5e3", "", "-100", "123456"}) {
    EXPECT_FALSE(ParseCommandLine({"decode", "--stations", bad}, o, error)) << bad;
    // The message must state the range even when the value is not a number.
    EXPECT_NE(error.find("78 to 10000"), std::string::npos) << bad;
  }
  EXPECT_FALSE(ParseCommandLine({"decode", "--stations"}, o, error));
  ASSERT_TRUE(ParseCommandLine({"--headless", "--quiet"}, o, error));
  EXPECT_TRUE(o.headless && o.quiet);
  ASSERT_TRUE(ParseCommandLine({"--demo", "--screen-test", "--help", "--version",
                                "--snapshot-on-exit", "end", "--data", "/d"},
                               o, error));
  EXPECT_TRUE(o.demo && o.screenTest && o.help && o.version);
  EXPECT_EQ(o.snapshotOnExit, "end");
  EXPECT_EQ(o.data, "/d");
  // --help names every option.
  for (const char* opt :
       {"/XXX", "/B", "--dir", "--data", "--port", "--headless", "--quiet", "--keys",
        "--snapshot-on-exit", "--demo", "--screen-test", "--help", "--version", "decode"})
    EXPECT_NE(UsageText().find(opt), std::string::npos) << opt;
}

}  // namespace
