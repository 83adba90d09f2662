/*
 * Checks the file layer that maps DOS-style names onto a station directory on the host and reports
 * failures as numbered errors. Each test works in a temporary station directory of its own, filled
 * and read back through the helper so that the exact bytes can be compared. The tests go from name
 * resolution through text reading and writing, safe replacement and listings to filling a new
 * station directory and running commands in it.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>

#include "core/world.h"
#include "platform/files.h"
#include "platform/velt_error.h"
#include "support/temp_station.h"

namespace {

// Turns an expected failure into its number so that it can be compared in one line. 0 means that
// nothing was thrown; an exception of another type passes through and fails the test.
int ErrorOf(const std::function<void()>& op) {
  try {
    op();
  } catch (const VeltError& e) {
    return e.number;
  }
  return 0;
}

struct FilesTest : ::testing::Test {
  void SetUp() override { ResetWorld(); }
  TempStationDir dir;
};

TEST_F(FilesTest, DosNamesResolveInsideTheStationDirectory) {
  dir.Put("SYSTEM/initTAPR.tnc", "x");
  dir.Put("MAPS/X.MAP", "x");
  std::filesystem::create_directories(dir.path() + "/BAKS");
  const std::string d = dir.path();
  // The ".." case leaves the station directory, so its expected path is built from the parent of
  // the temporary one.
  const std::string up = std::filesystem::path(d).parent_path().string();
  struct Case {
    const char* name;
    std::string host;
  } cases[] = {
      {"\\CFIG71.VLT", d + "/CFIG71.VLT"},  // new file: kept as written
      {"CFIG71.VLT", d + "/CFIG71.VLT"},
      {"SYSTEM\\initTAPR.tnc", d + "/SYSTEM/initTAPR.tnc"},
      {"system\\INITTAPR.TNC", d + "/SYSTEM/initTAPR.tnc"},  // any case finds the file
      {"C:\\maps\\x.map", d + "/MAPS/X.MAP"},                // drive letter dropped
      {"c:maps\\x.map", d + "/MAPS/X.MAP"},
      {"MAPS/X.MAP", d + "/MAPS/X.MAP"},
      {"MAPS\\X.MAP  ", d + "/MAPS/X.MAP"},  // trailing blanks trimmed
      {"maps\\new.map", d + "/MAPS/new.map"},  // existing directory, new file
      {"MAPS\\..\\SYSTEM\\initTAPR.tnc", d + "/SYSTEM/initTAPR.tnc"},
      {"..\\other.txt", up + "/other.txt"},  // ".." climbs as usual
      {"BAKS\\", d + "/BAKS"},
      {"\\\\baks\\\\backup.bk", d + "/BAKS/backup.bk"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(HostPath(c.name), c.host);
  }
  for (const char* bad : {"", "   ", "C:", "\\", "BAKS\\*.BK", "X?.TXT"}) {
    SCOPED_TRACE(bad);
    // These names are blank, hold nothing but a drive or root, or contain wildcards, so none can
    // stand for one file; they all give 64 before any file is opened.
    EXPECT_EQ(ErrorOf([&] { HostPath(bad); }), 64);
  }
}

TEST_F(FilesTest, TextIsReadWithEitherEndingAndWrittenWithCrLf) {
  // One text mixes the three line endings: CR LF, LF alone and CR alone. The doubled CR LF must
  // yield one empty line, and the closing 0x1A byte must not become part of "last".
  dir.Put("IN.TXT", "one\r\ntwo\nthree\rfour\r\n\r\nlast\x1a");
  EXPECT_EQ(ReadTextLines("in.txt"),
            (std::vector<std::string>{"one", "two", "three", "four", "", "last"}));

  WriteTextLines("\\OUT.TXT", {"a,\"b\"", "", "c"});
  EXPECT_EQ(dir.Get("OUT.TXT"), "a,\"b\"\r\n\r\nc\r\n");

  AppendTextLine("OUT.TXT", "d");
  AppendTextLine("NEW.LOG", "first");
  EXPECT_EQ(dir.Get("OUT.TXT"), "a,\"b\"\r\n\r\nc\r\nd\r\n");
  EXPECT_EQ(dir.Get("NEW.LOG"), "first\r\n");

  TextFile in("out.txt", FileMode::Input);
  std::vector<std::string> got;
  while (!in.Eof()) got.push_back(in.ReadLine());
  EXPECT_EQ(got, (std::vector<std::string>{"a,\"b\"", "", "c", "d"}));
  EXPECT_EQ(ErrorOf([&] { in.ReadLine(); }), 62);
  EXPECT_EQ(ErrorOf([&] { in.Write("x"); }), 52);

  // The numbers the callers test after an open.
  EXPECT_EQ(ErrorOf([] { TextFile f("MISSING.TXT", FileMode::Input); }), 53);
  // A missing directory gives 76, whether reading, writing or appending, while a missing file in
  // an existing directory gives 53.
  EXPECT_EQ(ErrorOf([] { TextFile f("NODIR\\X.TXT", FileMode::Input); }), 76);
  EXPECT_EQ(ErrorOf([] { TextFile f("NODIR\\X.TXT", FileMode::Output); }), 76);
  EXPECT_EQ(ErrorOf([] { AppendTextLine("NODIR\\X.LOG", "x"); }), 76);
  EXPECT_EQ(ErrorOf([] { TextFile f("B*.BK", FileMode::Output); }), 64);
}

TEST_F(FilesTest, AFailedReplaceLeavesTheOldFileIntact) {
  dir.Put("CFIG71.VLT", "old settings\r\n");
  // The listing matters as much as the content: a leftover temporary would appear as a second
  // name.
  auto onlyTheOldFile = [&] {
    EXPECT_EQ(dir.Get("CFIG71.VLT"), "old settings\r\n");
    EXPECT_EQ(ListFiles("*.*"), std::vector<std::string>{"CFIG71.VLT"});  // no temporary left
  };

  // The disk fills up part-way: the file-size limit makes the write fail after 1000 bytes.
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  // Going over the file-size limit raises SIGXFSZ, which by default ends the process. Ignored, it
  // lets the write return an error instead, which is the case under test.
  auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  // Just the soft limit is lowered. The hard limit stays as it was, so the process may raise the
  // soft one again afterwards.
  small.rlim_cur = 1000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  int number = ErrorOf([] { WriteFileReplace("\\CFIG71.VLT", std::string(5000, 'x')); });
  // The limit holds for the whole process, so it and the signal handler are restored before any
  // check can fail or write output.
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(number, 57);
  onlyTheOldFile();

  // The writer fails between lines: the half-written replacement is thrown away.
  try {
    TextFile out("CFIG71.VLT", FileMode::Output);
    out.WriteLine("new first line");
    // The exception destroys the open file while the stack unwinds. That must discard the new
    // text, whereas leaving the scope normally, as in the block further down, puts it in place.
    throw VeltError(5, "failed while writing");
  } catch (const VeltError&) {
  }
  onlyTheOldFile();

  {
    TextFile out("cfig71.vlt", FileMode::Output);  // any case replaces the same file
    out.WriteLine("new settings");
  }
  EXPECT_EQ(dir.Get("CFIG71.VLT"), "new settings\r\n");
}

TEST_F(FilesTest, WildcardListings) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.*", "BACKUP.BK", true},    {"*.*", "README", true},     {"*.BK", "backup.bk", true},
      {"*.BK", "BACKUP.BAK", false}, {"TK??????.HST", "TK010203.HST", true},
      {"TK??????.HST", "TK0102.HST", false}, {"B*P.BK", "BACKUP.BK", true},
      {"README.*", "README", true},  {"*", "x.y", true},          {"A?", "A", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " " + c.name);
    EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.match);
  }
  dir.Put("BAKS/BACKUP.BK", "");
  dir.Put("BAKS/2M.BK", "");
  dir.Put("BAKS/notes.txt", "");
  dir.Put("BAKS/OLD/x", "");
  EXPECT_EQ(ListFiles("baks\\*.bk"), (std::vector<std::string>{"2M.BK", "BACKUP.BK"}));
  // With the second argument true, directories are listed too, marked by a trailing backslash. The
  // order is by character code, so capitals come before small letters and "notes.txt" is last.
  EXPECT_EQ(ListFiles("C:\\BAKS\\*.*", true),
            (std::vector<std::string>{"2M.BK", "BACKUP.BK", "OLD\\", "notes.txt"}));
  // A directory that does not exist gives an empty list, not an error.
  EXPECT_TRUE(ListFiles("HSTS\\*.*").empty());
}

TEST_F(FilesTest, StationDirectoryIsFilledFromTheDataWithoutOverwriting) {
  TempStationDir data;  // a second temporary directory as the shipped data
  data.Put("README/HELP.TXT", "shipped help\r\n");
  data.Put("SYSTEM/initTAPR.tnc", "shipped init\r\n");
  data.Put("MAPLIST.USA", "shipped list\r\n");
  // Neither "new" nor "station" exists yet, so the preparation has to create the parent as well.
  std::string station = dir.path() + "/new/station";
  SetStationDir(station);
  SetDataDir(data.path());
  PrepareStationDir();
  std::filesystem::path s(station);
  EXPECT_TRUE(std::filesystem::exists(s / "README/HELP.TXT"));
  EXPECT_EQ(ReadTextLines("SYSTEM\\INITTAPR.TNC"), std::vector<std::string>{"shipped init"});

  // The user's edits survive the next start; a file deleted by the user comes back.
  WriteTextLines("SYSTEM\\initTAPR.tnc", {"my init"});
  KillFile("MAPLIST.USA");
  PrepareStationDir();
  EXPECT_EQ(ReadTextLines("SYSTEM\\initTAPR.tnc"), std::vector<std::string>{"my init"});
  EXPECT_TRUE(FileExists("maplist.usa"));

  // A directory that cannot be made (a file stands where a parent should be).
  dir.Put("plainfile", "x");
  SetStationDir(dir.path() + "/plainfile/station");
  try {
    PrepareStationDir();
    // Without this line a call that throws nothing would skip the handler and its check, and the
    // test would pass.
    ADD_FAILURE() << "no error";
  } catch (const VeltError& e) {
    EXPECT_NE(std::string(e.what()).find("Cannot create station directory"), std::string::npos);
  }
  // A data directory given that does not exist.
  SetStationDir(station);
  SetDataDir(dir.path() + "/no-such-data");
  try {
    PrepareStationDir();
    ADD_FAILURE() << "no error";
  } catch (const VeltError& e) {
    EXPECT_STREQ(e.what(), ("Data directory " + dir.path() + "/no-such-data not found").c_str());
  }
  // Both directories are settings that outlive this test, so they are put back before the
  // temporary directories go away.
  SetDataDir("");
  SetStationDir(dir.path());
}

TEST_F(FilesTest, CommandLinesRunInTheStationDirectory) {
  // The relative name in the redirection shows which directory the command ran in. The shell
  // writes the text itself, so it ends in a bare LF, not CR LF.
  EXPECT_EQ(RunCommandLine("echo made > OUT.TXT"), 0);
  EXPECT_EQ(dir.Get("OUT.TXT"), "made\n");
  // The result is the command's own exit code, 3, not the raw wait status, which would be 768.
  EXPECT_EQ(RunCommandLine("exit 3"), 3);
}

}  // namespace
