// The station's files: the station directory (all the station's files live there) and the shipped
// data directory it is filled from, the system's DOS-style names resolved inside the station
// directory, text files (read with CR LF or LF, written with CR LF), replace-by-rename writes,
// appending, wildcard listings, and running a command line or the interactive shell.
// Failures raise VeltError: 53 file not found, 64 bad file name, 76 path not found, 62 input past
// end, 52 bad file number (a closed file), 57 device I/O (the disk refused a read or write).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// --- directories ---------------------------------------------------------------------------
// ~/.local/share/velt ($HOME; the password database when HOME is unset).
std::string DefaultStationDir();
// Sets the station directory (made absolute; not created here).
void SetStationDir(std::string dir);
const std::string& StationDir();  // DefaultStationDir() until set
// --data; empty = automatic.
void SetDataDir(std::string dir);
// The shipped data directory: --data, else the install path when it exists, else the source
// tree's data/ (empty when none exists).
std::string DataDir();
// Creates the station directory (and its parents) and copies in every file of the data directory
// that it lacks, subdirectories included; nothing already there is overwritten. Throws VeltError 76
// with a clear message ("Cannot create station directory /x/y: Permission denied") when the
// directory cannot be made; the caller reports it and exits non-zero.
void PrepareStationDir();
// Copies the files of `from` that `to` lacks (recursively); returns how many were copied.
int CopyMissingFiles(const std::string& from, const std::string& to);

// --- names ---------------------------------------------------------------------------------
// The host path of a DOS-style name inside the station directory: backslashes become slashes, a
// drive prefix ("C:") is dropped, a trailing blank is trimmed, a leading "\" or none both start at
// the station directory, each component matches an existing entry without regard to case (a
// component that matches nothing is kept as written, so new files get the name the system gave),
// ".." climbs as usual. Throws 64 for an empty name or one holding NUL, '*' or '?'.
std::string HostPath(std::string_view dosName);
bool FileExists(std::string_view dosName);  // a regular file
bool DirExists(std::string_view dosName);
// Creates a directory (and parents); throws 76 when it cannot.
void MakeDir(std::string_view dosName);
// Removes a file; throws 53 when it is not there.
void KillFile(std::string_view dosName);
// Renames within the station directory (replacing the target); throws 53 or 76.
void RenameFile(std::string_view from, std::string_view to);

// --- whole files ---------------------------------------------------------------------------
std::string ReadFileBytes(std::string_view dosName);  // 53 / 76
// Splits text at CR LF, LF or a lone CR; a final line without an end counts, a final ^Z (DOS
// end-of-file mark) is dropped.
std::vector<std::string> SplitTextLines(std::string_view text);
std::vector<std::string> ReadTextLines(std::string_view dosName);
// Replace-by-rename: written to a temporary name beside the target, flushed, then renamed over it,
// so a failure at any point leaves the old file as it was. Throws 76 (no directory) or 57.
void WriteFileReplace(std::string_view dosName, std::string_view bytes);
void WriteTextLines(std::string_view dosName, const std::vector<std::string>& lines);  // CR LF
// Appends the bytes at the end (the file is created when missing).
void AppendFileBytes(std::string_view dosName, std::string_view bytes);
void AppendTextLine(std::string_view dosName, std::string_view line);  // line + CR LF

// --- text files opened like the classic OPEN ... FOR INPUT / OUTPUT / APPEND --------------------
enum class FileMode { Input, Output, Append };
class TextFile {
 public:
  // Input: 53 when missing, 76 when the directory is missing. Output: replace-by-rename on Close.
  TextFile(std::string_view dosName, FileMode mode);
  ~TextFile();  // closes (an Output file is committed)
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  bool Eof() const;                // Input: nothing left to read
  std::string ReadLine();          // Input: next line without its end; 62 past the end
  void Write(std::string_view s);  // Output/Append: the bytes as given
  void WriteLine(std::string_view s);  // s + CR LF
  void Close();                    // Output: renames the temporary over the target
  const std::string& Name() const { return name_; }

 private:
  std::string name_, path_, tempPath_;
  FileMode mode_;
  std::vector<std::string> lines_;
  size_t next_ = 0;
  int fd_ = -1;
  bool open_ = false;
  int unwinding_ = 0;  // exceptions in flight when opened
};

// --- listings --------------------------------------------------------------------------------
// "*" any run of characters, "?" exactly one; case does not matter; "*.*" matches every name,
// also one without a dot.
bool WildcardMatch(std::string_view pattern, std::string_view name);
// Names (not paths) of the entries matching the last component of a pattern such as "BAKS\*.BK",
// sorted; directories get a trailing "\" when `markDirs`. A missing directory is an empty list.
std::vector<std::string> ListFiles(std::string_view dosPattern, bool markDirs = false);

// --- commands --------------------------------------------------------------------------------
// Runs a command line through /bin/sh in the station directory and waits; its exit status, or -1
// when it could not be started.
int RunCommandLine(std::string_view commandLine);
// Runs the user's interactive shell ($SHELL, else /bin/sh) in the station directory when a
// terminal is attached and waits for it; otherwise returns false with `message` saying why.
bool RunShell(std::string* message = nullptr);
