/*
 * Maps DOS-style names to host paths under one station directory and does the file, listing and
 * process work there with POSIX calls. A name passes through HostPath, the path goes to the system
 * call, and a failure comes back as a VeltError, with ThrowOpenError choosing the number for
 * opens. Replacing writes share CreateTemp, WriteAll and CommitTemp, whether they come from
 * WriteFileReplace or from a TextFile in Output mode. Both directories live in file-level strings,
 * so SetStationDir and SetDataDir have to run before PrepareStationDir for it to use them.
 */
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "platform/velt_error.h"

namespace {

// Empty means not chosen yet; StationDir() then stores the default here.
std::string stationDir;
std::string dataDirOption;

std::string Reason(int err) { return std::strerror(err); }

bool IsDir(const std::string& path) {
  struct stat st{};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsFile(const std::string& path) {
  struct stat st{};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Works on the text alone: "a/b" gives "a", "/a" gives "/" and "a" gives ".". Both "/" and "."
// return themselves, which is what ends the recursion in MakeDirs.
std::string Parent(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string MakeAbsolute(std::string dir) {
  // Empty has to stay empty, because both settings use it to mean "not set".
  if (dir.empty()) return dir;
  if (dir.front() != '/') {
    char cwd[4096];
    // Fixing the path now keeps it valid if the working directory changes later: "data/" set while
    // in /home/u becomes "/home/u/data".
    if (getcwd(cwd, sizeof cwd)) dir = std::string(cwd) + "/" + dir;
  }
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

// The classic number for a failed open or create of `path` (named `name` by the system).
[[noreturn]] void ThrowOpenError(int err, std::string_view name, const std::string& path) {
  std::string n(name);
  switch (err) {
    case ENOENT:
      // ENOENT does not tell whether the file or its directory is missing, so the parent is
      // checked: a missing NOTE.TXT in an existing directory gives 53, while BAKS/NOTE.TXT without
      // BAKS gives 76.
      if (IsDir(Parent(path))) throw VeltError(53, n + " - " + Reason(err), n);
      throw VeltError(76, n + " - " + Reason(err), n);
    case ENOTDIR:
      throw VeltError(76, n + " - " + Reason(err), n);
    case ENAMETOOLONG:
    case EINVAL:
      throw VeltError(64, n + " - " + Reason(err), n);
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      // A directory the user cannot write to is reported as a path problem, which the station
      // survives, rather than as an unknown error that would end it.
      throw VeltError(76, n + " - " + Reason(err), n);
    default:
      // 57 is the number WithRetry repeats on, so a full disk can be retried while the numbers
      // above go straight to the caller.
      throw VeltError(57, n + " - " + Reason(err), n);
  }
}

// Runs a file operation that may fail with a device error: reported where it arises and repeated
// while the handler asks for it (at most 3 times), then thrown as already reported.
template <typename Op>
void WithRetry(Op op) {
  // The operation runs at most four times, once plus three repeats. Each repeat starts it from the
  // beginning, so it must release whatever it opened before it throws.
  for (int attempt = 0;; ++attempt) {
    try {
      op();
      return;
    } catch (VeltError& e) {
      if (e.number != 57) throw;
      if (attempt < 3 && ReportError(e) == ErrorAction::Retry) continue;
      // The exception was caught by reference and is rethrown as the same object, so the outer
      // handler sees this flag.
      e.reported = true;
      throw;
    }
  }
}

bool WriteAll(int fd, std::string_view bytes, int* err) {
  // write() may accept part of the data: of 10 bytes it can take 4, and the next pass offers the
  // other 6. When this returns false, some bytes may already be in the file.
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      *err = errno;
      return false;
    }
    // A zero return sets no errno and would make the loop spin for ever, so it is turned into an
    // I/O error.
    if (n == 0) {
      *err = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

mode_t NewFileMode() {
  // umask() reveals the old mask only by replacing it, hence the second call that puts it back. A
  // mask of 022 gives 0644.
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// Creates the temporary file beside `path` that a replacing write goes to.
int CreateTemp(std::string_view name, const std::string& path, std::string* tempPath) {
  // Rename cannot cross file systems, so the temporary must share the target's directory. mkostemp
  // overwrites the six X's in this buffer with the name it picked.
  std::string tmpl = path + ".tmpXXXXXX";
  int fd = mkostemp(tmpl.data(), O_CLOEXEC);
  if (fd < 0) ThrowOpenError(errno, name, path);
  struct stat st{};
  // mkostemp creates the file with mode 0600. Without this step a replaced file would lose its
  // permissions, and a new one would be unreadable to others whatever the umask says.
  fchmod(fd, stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : NewFileMode());
  *tempPath = tmpl;
  return fd;
}

// Flushes and closes the temporary and renames it over the target; on any failure the temporary
// goes away and the target is untouched.
void CommitTemp(int fd, const std::string& tempPath, const std::string& path, std::string_view name) {
  int err = 0;
  // The data is flushed before the rename so that a crash cannot leave the target name on a file
  // whose contents never reached the disk. EINVAL and EROFS mean the descriptor does not support
  // syncing and are tolerated. Later steps keep the first error, and close runs even when the
  // flush failed, so the descriptor is not leaked.
  if (fsync(fd) != 0 && errno != EINVAL && errno != EROFS) err = errno;
  if (::close(fd) != 0 && !err) err = errno;
  if (!err && ::rename(tempPath.c_str(), path.c_str()) != 0) err = errno;
  if (err) {
    ::unlink(tempPath.c_str());
    std::string n(name);
    throw VeltError(57, n + " - " + Reason(err), n);
  }
}

void AbandonTemp(int fd, const std::string& tempPath) {
  if (fd >= 0) ::close(fd);
  ::unlink(tempPath.c_str());
}

// An entry of `dir` whose name equals `comp` without regard to case; empty when none. An exact
// match wins; otherwise the first in byte order, so the choice is the same on every run.
std::string MatchComponent(const std::string& dir, const std::string& comp) {
  std::string exact = dir == "/" ? "/" + comp : dir + "/" + comp;
  struct stat st{};
  // lstat does not follow links, so a symbolic link whose target is missing still counts as an
  // existing entry.
  if (lstat(exact.c_str(), &st) == 0) return comp;
  DIR* d = opendir(dir.c_str());
  if (!d) return {};
  std::string best;
  while (dirent* e = readdir(d)) {
    // For "log.txt" beside "LOG.TXT" and "Log.txt" the result is "LOG.TXT", since "O" sorts before
    // "o".
    if (strcasecmp(e->d_name, comp.c_str()) == 0 && (best.empty() || e->d_name < best))
      best = e->d_name;
  }
  closedir(d);
  return best;
}

}  // namespace

// --- directories ---------------------------------------------------------------------------

std::string DefaultStationDir() {
  const char* home = std::getenv("HOME");
  // A HOME that is set but empty is treated like an unset one.
  std::string h = home && *home ? home : "";
  if (h.empty()) {
    if (passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) h = pw->pw_dir;
  }
  if (h.empty()) h = "/tmp";
  return h + "/.local/share/velt";
}

void SetStationDir(std::string dir) { stationDir = MakeAbsolute(std::move(dir)); }

const std::string& StationDir() {
  // The default is worked out once and kept, so a later change of HOME has no effect. Callers get
  // a reference to the variable itself, and SetStationDir changes what they see.
  if (stationDir.empty()) stationDir = DefaultStationDir();
  return stationDir;
}

void SetDataDir(std::string dir) { dataDirOption = MakeAbsolute(std::move(dir)); }

std::string DataDir() {
  // Returned without checking that it exists; PrepareStationDir makes that check and stops with
  // 76.
  if (!dataDirOption.empty()) return dataDirOption;
#ifdef VELT_INSTALL_DATA
  if (IsDir(VELT_INSTALL_DATA)) return VELT_INSTALL_DATA;
#endif
#ifdef VELT_SOURCE_DATA
  if (IsDir(VELT_SOURCE_DATA)) return VELT_SOURCE_DATA;
#endif
  return {};
}

namespace {
// mkdir -p; 0 or the errno of the step that failed.
int MakeDirs(const std::string& path) {
  if (path.empty() || IsDir(path)) return 0;
  std::string parent = Parent(path);
  if (parent != path) {
    // Parents come first: for /a/b/c with only /a present, /a/b is made and then /a/b/c.
    if (int err = MakeDirs(parent)) return err;
  }
  // EEXIST is accepted because another process may have made the directory since the check above.
  // The next line then tells a real directory from a plain file of that name, which yields
  // ENOTDIR.
  if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) return errno;
  return IsDir(path) ? 0 : ENOTDIR;
}

bool CopyFile(const std::string& from, const std::string& to) {
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  struct stat st{};
  fstat(in, &st);
  // O_EXCL: a file that appeared meanwhile is the user's and stays as it is.
  int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 0777);
  if (out < 0) {
    ::close(in);
    return false;
  }
  char buf[65536];
  bool ok = true;
  for (;;) {
    ssize_t n = ::read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Zero is the normal end of the file; a negative count is a read error and makes the copy
      // fail.
      ok = n == 0;
      break;
    }
    int err = 0;
    if (!WriteAll(out, std::string_view(buf, static_cast<size_t>(n)), &err)) {
      ok = false;
      break;
    }
  }
  ::close(in);
  // Some file systems report a failed write only at close, so its result decides success too.
  if (::close(out) != 0) ok = false;
  if (!ok) ::unlink(to.c_str());  // never leave half a shipped file
  return ok;
}
}  // namespace

int CopyMissingFiles(const std::string& from, const std::string& to) {
  DIR* d = opendir(from.c_str());
  if (!d) return 0;
  // Names are gathered and the directory closed before any recursion, so open directory handles do
  // not pile up with depth.
  std::vector<std::string> names;
  while (dirent* e = readdir(d)) {
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
      names.push_back(e->d_name);
  }
  closedir(d);
  // The order settles which of two names differing only in case is copied into an empty target:
  // "A.TXT" goes first, and "a.txt" then finds it and is skipped.
  std::sort(names.begin(), names.end());
  int copied = 0;
  for (const std::string& name : names) {
    std::string src = from + "/" + name;
    // The station directory may hold the same name in another case (the user's own copy).
    std::string have = MatchComponent(to, name);
    std::string dst = to + "/" + (have.empty() ? name : have);
    // An existing subdirectory is still entered, so files missing inside it are filled in. A file
    // that cannot be copied is left out of the count and does not stop the others.
    if (IsDir(src)) {
      if (MakeDirs(dst) == 0) copied += CopyMissingFiles(src, dst);
    } else if (IsFile(src) && have.empty()) {
      if (CopyFile(src, dst)) ++copied;
    }
  }
  return copied;
}

void PrepareStationDir() {
  const std::string& dir = StationDir();
  if (int err = MakeDirs(dir))
    throw VeltError(76, "Cannot create station directory " + dir + ": " + Reason(err), dir);
  // A data directory named on the command line that is not there is a mistake worth stopping
  // for: the station would otherwise start without its help texts, maps and TNC files.
  if (!dataDirOption.empty() && !IsDir(dataDirOption))
    throw VeltError(76, "Data directory " + dataDirOption + " not found", dataDirOption);
  std::string data = DataDir();
  if (!data.empty()) CopyMissingFiles(data, dir);
}

// --- names ---------------------------------------------------------------------------------

std::string HostPath(std::string_view dosName) {
  std::string name(dosName);
  if (name.find('\0') != std::string::npos || name.find_first_of("*?") != std::string::npos)
    throw VeltError(64, name + " - bad file name", name);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  // Trailing blanks are already gone, so "C: " shrinks to nothing here and is rejected below.
  // "C:\LOGS\A.TXT" becomes "\LOGS\A.TXT" and then "/LOGS/A.TXT".
  if (name.size() >= 2 && name[1] == ':' &&
      ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
    name.erase(0, 2);
  std::replace(name.begin(), name.end(), '\\', '/');
  if (name.find_first_not_of('/') == std::string::npos)
    throw VeltError(64, std::string(dosName) + " - bad file name", std::string(dosName));

  std::string path = StationDir();
  size_t pos = 0;
  // With station directory /s holding "Logs", the name "logs/new.txt" gives /s/Logs and then
  // /s/Logs/new.txt. The last component sets pos to one past the size, which ends the loop.
  while (pos <= name.size()) {
    size_t slash = name.find('/', pos);
    if (slash == std::string::npos) slash = name.size();
    std::string comp = name.substr(pos, slash - pos);
    pos = slash + 1;
    // Leading and doubled slashes produce empty components; skipping them makes "\X" and "X" the
    // same file.
    if (comp.empty() || comp == ".") continue;
    if (comp == "..") {
      path = Parent(path);
      continue;
    }
    // The search runs in the path resolved so far, so earlier components already have their real
    // case. Below a directory that does not exist nothing can match, and the rest is kept as
    // written.
    std::string match = MatchComponent(path, comp);
    path = (path == "/" ? "" : path) + "/" + (match.empty() ? comp : match);
  }
  return path;
}

bool FileExists(std::string_view dosName) {
  // A malformed name makes HostPath throw; for a yes-or-no question that simply means no.
  try {
    return IsFile(HostPath(dosName));
  } catch (const VeltError&) {
    return false;
  }
}

bool DirExists(std::string_view dosName) {
  try {
    return IsDir(HostPath(dosName));
  } catch (const VeltError&) {
    return false;
  }
}

void MakeDir(std::string_view dosName) {
  std::string path = HostPath(dosName);
  if (int err = MakeDirs(path)) {
    std::string n(dosName);
    throw VeltError(76, n + " - " + Reason(err), n);
  }
}

void KillFile(std::string_view dosName) {
  std::string path = HostPath(dosName);
  // unlink would also remove a symbolic link to a directory, a socket or the like; anything that
  // is not a regular file is reported as not found instead.
  if (!IsFile(path)) ThrowOpenError(ENOENT, dosName, path);
  if (::unlink(path.c_str()) != 0) ThrowOpenError(errno, dosName, path);
}

void RenameFile(std::string_view from, std::string_view to) {
  std::string a = HostPath(from), b = HostPath(to);
  if (!IsFile(a)) ThrowOpenError(ENOENT, from, a);
  // The source was checked just above, so a failure here is reported against the new name: a
  // missing target directory gives 76 for `to`.
  if (::rename(a.c_str(), b.c_str()) != 0) ThrowOpenError(errno, to, b);
}

// --- whole files ---------------------------------------------------------------------------

std::string ReadFileBytes(std::string_view dosName) {
  std::string path = HostPath(dosName);
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) ThrowOpenError(errno, dosName, path);
  struct stat st{};
  // Opening a directory for reading succeeds and the read would then fail as device error 57, so
  // it is caught here and reported as 76.
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    ThrowOpenError(EISDIR, dosName, path);
  }
  std::string out;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Saved first because close may overwrite errno.
      int err = errno;
      ::close(fd);
      std::string nm(dosName);
      throw VeltError(57, nm + " - " + Reason(err), nm);
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return out;
}

std::vector<std::string> SplitTextLines(std::string_view text) {
  if (!text.empty() && text.back() == '\x1a') text.remove_suffix(1);
  std::vector<std::string> lines;
  std::string cur;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(std::move(cur));
      // A moved-from string has no guaranteed contents, so it is cleared before reuse.
      cur.clear();
      // CR LF counts as one line end: "A\r\nB\n\nC" gives "A", "B", an empty line and "C".
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      cur.push_back(c);
    }
  }
  if (!cur.empty()) lines.push_back(std::move(cur));
  return lines;
}

std::vector<std::string> ReadTextLines(std::string_view dosName) {
  return SplitTextLines(ReadFileBytes(dosName));
}

void WriteFileReplace(std::string_view dosName, std::string_view bytes) {
  // Each repeat resolves the name again and begins a new temporary; the failed one has been
  // removed by then.
  WithRetry([&] {
    std::string path = HostPath(dosName);
    std::string temp;
    int fd = CreateTemp(dosName, path, &temp);
    int err = 0;
    if (!WriteAll(fd, bytes, &err)) {
      AbandonTemp(fd, temp);
      std::string n(dosName);
      throw VeltError(57, n + " - " + Reason(err), n);
    }
    CommitTemp(fd, temp, path, dosName);
  });
}

void WriteTextLines(std::string_view dosName, const std::vector<std::string>& lines) {
  // All lines are joined first so that the file is replaced in one step and never holds just some
  // of them.
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += "\r\n";
  }
  WriteFileReplace(dosName, text);
}

void AppendFileBytes(std::string_view dosName, std::string_view bytes) {
  WithRetry([&] {
    std::string path = HostPath(dosName);
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) ThrowOpenError(errno, dosName, path);
    int err = 0;
    bool ok = WriteAll(fd, bytes, &err);
    // The descriptor is closed even after a failed write, but its error counts only when the write
    // succeeded, so the first cause is the one reported.
    if (::close(fd) != 0 && ok) {
      ok = false;
      err = errno;
    }
    if (!ok) {
      std::string n(dosName);
      throw VeltError(57, n + " - " + Reason(err), n);
    }
  });
}

void AppendTextLine(std::string_view dosName, std::string_view line) {
  std::string text(line);
  text += "\r\n";
  AppendFileBytes(dosName, text);
}

// --- TextFile --------------------------------------------------------------------------------

TextFile::TextFile(std::string_view dosName, FileMode mode)
    : name_(dosName), mode_(mode), unwinding_(std::uncaught_exceptions()) {
  path_ = HostPath(dosName);
  switch (mode) {
    case FileMode::Input:
      // The whole file is read here and no descriptor stays open, so later changes on disk do not
      // show up in ReadLine.
      lines_ = SplitTextLines(ReadFileBytes(dosName));
      break;
    case FileMode::Output:
      // Until Close renames the temporary, readers of the target still see the old contents.
      fd_ = CreateTemp(dosName, path_, &tempPath_);
      break;
    case FileMode::Append:
      fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
      if (fd_ < 0) ThrowOpenError(errno, dosName, path_);
      break;
  }
  open_ = true;
}

TextFile::~TextFile() {
  if (!open_) return;
  // Unwinding from a failure part-way through: the file being replaced stays as it was.
  if (mode_ == FileMode::Output && std::uncaught_exceptions() > unwinding_) {
    // Comparing with the count taken at opening, not with zero, matters for files used during
    // cleanup: opened with 0 exceptions in flight and destroyed with 1, the output is dropped;
    // opened and destroyed with 1, it is committed.
    AbandonTemp(fd_, tempPath_);
    open_ = false;
    return;
  }
  try {
    Close();
  } catch (const VeltError&) {
    // A destructor cannot report; the old file is still intact.
  }
}

// Closed files and files open for writing also report the end, so a read loop on them stops at
// once.
bool TextFile::Eof() const { return !open_ || mode_ != FileMode::Input || next_ >= lines_.size(); }

std::string TextFile::ReadLine() {
  if (!open_ || mode_ != FileMode::Input) throw VeltError(52, name_ + " - bad file number", name_);
  if (next_ >= lines_.size()) throw VeltError(62, name_ + " - input past end", name_);
  return lines_[next_++];
}

void TextFile::Write(std::string_view s) {
  if (!open_ || mode_ == FileMode::Input) throw VeltError(52, name_ + " - bad file number", name_);
  int err = 0;
  if (!WriteAll(fd_, s, &err)) throw VeltError(57, name_ + " - " + Reason(err), name_);
}

void TextFile::WriteLine(std::string_view s) {
  std::string line(s);
  line += "\r\n";
  Write(line);
}

void TextFile::Close() {
  if (!open_) return;
  // Cleared before the work below, so if that throws, the destructor does not close the descriptor
  // or commit the temporary a second time.
  open_ = false;
  if (mode_ == FileMode::Output) {
    CommitTemp(fd_, tempPath_, path_, name_);
  } else if (mode_ == FileMode::Append) {
    if (::close(fd_) != 0) throw VeltError(57, name_ + " - " + Reason(errno), name_);
  }
  fd_ = -1;
}

// --- listings --------------------------------------------------------------------------------

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  if (pattern == "*.*" || pattern == "*") return true;
  // A pattern "X.*" also matches a name "X" with no extension, as DOS listings do.
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
      name.find('.') == std::string_view::npos &&
      WildcardMatch(pattern.substr(0, pattern.size() - 2), name))
    return true;
  // Folds ASCII letters only, independent of the locale; other bytes must be equal.
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  // Iterative matching with one back-track point for the last '*'.
  size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
  // For "*.BK" and "A.B.BK" the star first takes "A", then ".B" matches but "K" meets "."; the
  // star is widened to "A.B", and ".BK" fits the rest.
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || lower(pattern[p]) == lower(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = n;
    } else if (star != std::string_view::npos) {
      // The star swallows one more character and matching restarts just behind it. Going back to
      // the latest star is enough, since an earlier one could gain nothing by taking more.
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // Leftover pattern text means failure: "A?" does not match "A", because "?" needs a character.
  return p == pattern.size();
}

std::vector<std::string> ListFiles(std::string_view dosPattern, bool markDirs) {
  std::string pat(dosPattern);
  while (!pat.empty() && pat.back() == ' ') pat.pop_back();
  std::replace(pat.begin(), pat.end(), '\\', '/');
  size_t slash = pat.find_last_of('/');
  std::string dirPart = slash == std::string::npos ? std::string() : pat.substr(0, slash + 1);
  std::string filePart = slash == std::string::npos ? pat : pat.substr(slash + 1);
  // A pattern ending in a slash, such as "BAKS\", lists the whole directory.
  if (filePart.empty()) filePart = "*.*";
  // The directory part has no wildcards; a drive prefix on it is dropped by HostPath.
  std::string dir;
  // A lone "/" must be handled here because HostPath rejects a name made only of slashes.
  if (dirPart.empty() || dirPart == "/") {
    dir = StationDir();
    // Without a directory part HostPath is not called, so the drive prefix is cut here: "C:*.BK"
    // becomes "*.BK".
    if (dirPart.empty() && pat.size() >= 2 && pat[1] == ':') filePart = filePart.substr(2);
  } else {
    dir = HostPath(dirPart);
  }
  std::vector<std::string> out;
  DIR* d = opendir(dir.c_str());
  if (!d) return out;
  while (dirent* e = readdir(d)) {
    std::string nm = e->d_name;
    if (nm == "." || nm == "..") continue;
    if (!WildcardMatch(filePart, nm)) continue;
    // Added after matching, so the mark plays no part in the pattern. Links to directories are
    // marked as well.
    if (markDirs && IsDir(dir + "/" + nm)) nm += "\\";
    out.push_back(nm);
  }
  closedir(d);
  std::sort(out.begin(), out.end());
  return out;
}

// --- commands --------------------------------------------------------------------------------

namespace {
// Runs a program in the station directory and waits for it: its exit status, or -1 when it could
// not be started (a close-on-exec pipe tells the parent that exec failed).
int RunAndWait(const char* file, char* const argv[]) {
  int pipefd[2];
  // A successful exec closes the child's write end and the parent reads zero bytes; a failed chdir
  // or exec sends its errno through the pipe instead.
  if (pipe2(pipefd, O_CLOEXEC) != 0) return -1;
  pid_t pid = fork();
  if (pid < 0) {
    ::close(pipefd[0]);
    ::close(pipefd[1]);
    return -1;
  }
  if (pid == 0) {
    ::close(pipefd[0]);
    int err = 0;
    if (chdir(StationDir().c_str()) != 0) err = errno;
    if (!err) {
      // Ignored signals stay ignored across exec, so the defaults are restored to let the program
      // react to Ctrl-C and broken pipes.
      signal(SIGINT, SIG_DFL);
      signal(SIGTERM, SIG_DFL);
      signal(SIGPIPE, SIG_DFL);
      execvp(file, argv);
      err = errno;
    }
    ssize_t ignored = ::write(pipefd[1], &err, sizeof err);
    (void)ignored;
    // _exit skips the exit handlers and stdio buffers copied from the parent, which would
    // otherwise run or be flushed twice.
    _exit(127);
  }
  ::close(pipefd[1]);
  // The parent's own write end has to be closed by now, or this read would never see the end of
  // the pipe.
  int childErr = 0;
  ssize_t got;
  do {
    got = ::read(pipefd[0], &childErr, sizeof childErr);
  } while (got < 0 && errno == EINTR);
  ::close(pipefd[0]);
  int status = 0;
  // The child is collected even when it failed to start, so no zombie is left behind.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (got > 0) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // A child ended by a signal has no exit status and gives -1 too.
  return -1;
}
}  // namespace

int RunCommandLine(std::string_view commandLine) {
  std::string cmd(commandLine);
  char sh[] = "/bin/sh", dashC[] = "-c";
  // The command is one argument, so the shell does the splitting, quoting and piping. An unknown
  // command comes back as the shell's own status 127, not as -1.
  char* argv[] = {sh, dashC, cmd.data(), nullptr};
  return RunAndWait("/bin/sh", argv);
}

bool RunShell(std::string* message) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    if (message) *message = "No terminal attached: the command shell needs one.";
    return false;
  }
  const char* env = std::getenv("SHELL");
  std::string shell = env && *env ? env : "/bin/sh";
  char* argv[] = {shell.data(), nullptr};
  int rc = RunAndWait(shell.c_str(), argv);
  // The shell's exit status is dropped: zero or above means it ran.
  if (rc < 0) {
    if (message) *message = "Cannot start the command shell " + shell + ".";
    return false;
  }
  return true;
}
