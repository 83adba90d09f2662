/*
 * Turns the argument list into an Options record, or into one error text at the first argument it
 * can't accept. A leading "decode" selects a small grammar of its own, with a table size and one
 * file; everything else goes through a single loop that tries the slash forms first and then the
 * "--" options. Two local helpers handle options with and without a value, and they share the loop
 * index, so a value can be taken from the following argument. Station counts are checked by a
 * separate routine that changes its output only on success.
 */
#include "core/cmdline.h"

#include <cctype>

#include "core/world.h"
#include "text/text.h"

Options opts;
VELT_RESET_HOOK(opts = Options{};);

namespace {
// True for an empty string as well, so the caller checks the length first.
bool IsLetters(const std::string& s) {
  for (char c : s)
    if (!std::isalpha(static_cast<unsigned char>(c))) return false;
  return true;
}
}  // namespace

bool ParseStations(const std::string& text, int& n) {
  // The limit of five digits keeps the number at 99999 or less, so stoi can't overflow. Signs and
  // spaces fail the digit test, while leading zeros pass: "0078" is 78.
  if (text.empty() || text.size() > 5) return false;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  const int v = std::stoi(text);
  if (v < 78 || v > 10000) return false;
  n = v;
  return true;
}

std::string UsageText() {
  return "usage: velt [/XXX] [/B] [--dir DIR] [--data DIR] [--port COMn=ENDPOINT]... [--headless]\n"
         "            [--quiet] [--keys FILE|-] [--snapshot-on-exit NAME] [--demo] "
         "[--screen-test]\n"
         "            [--help] [--version]\n"
         "       velt decode [--stations N] [FILE]\n"
         "\n"
         "  /XXX                    configuration file \\CFIG71.XXX, 1 to 3 letters (default VLT)\n"
         "  /B                      reload BAKS\\BACKUP.BK at start\n"
         "  --dir DIR               station directory (default ~/.local/share/velt)\n"
         "  --data DIR              shipped data directory the station directory is filled from\n"
         "  --port COMn=ENDPOINT    endpoint of COM1..COM4 for this run: a device path, pty,\n"
         "                          or tcp:HOST:PORT (may repeat)\n"
         "  --headless              no window; keys from --keys, tones recorded\n"
         "  --quiet                 headless: no progress lines on stderr\n"
         "  --keys FILE|-           key script (\"-\" reads it from stdin)\n"
         "  --snapshot-on-exit NAME write NAME.png and NAME.txt of the screen at exit\n"
         "  --demo                  demo station with a simulated TNC\n"
         "  --screen-test           draw the screen test page\n"
         "  --help                  this text\n"
         "  --version               the program's version\n"
         "  decode [FILE]           monitor lines (stdin when no FILE) -> tag, key, record\n"
         "  --stations N            (decode) station table size, 78 to 10000 (default 78;\n"
         "                          velt.ini [tables] stations for the station)\n";
}

// Starts from default options, so nothing carries over from an earlier call. On false, error holds
// the reason and o may already contain the options read before the bad argument; on true, error is
// left as it was.
bool ParseCommandLine(const std::vector<std::string>& args, Options& o, std::string& error) {
  o = Options{};
  size_t i = 0;
  if (!args.empty() && args[0] == "decode") {
    o.decode = true;
    bool file = false;
    for (i = 1; i < args.size(); ++i) {
      const std::string& a = args[i];
      if (a == "--stations" || a.rfind("--stations=", 0) == 0) {
        // "--stations" alone is 10 characters and takes the next argument; "--stations=500" is
        // longer, and its value starts at index 11. A missing value becomes "", which
        // ParseStations rejects.
        std::string v = a.size() > 10 ? a.substr(11) : (i + 1 < args.size() ? args[++i] : "");
        if (!ParseStations(v, o.stations)) {
          error = "--stations wants a number from 78 to 10000, not \"" + v + "\"";
          return false;
        }
        continue;
      }
      if (file) {
        error = "decode takes at most one FILE";
        return false;
      }
      o.decodeFile = a;
      file = true;
    }
    return true;
  }
  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Must come before the extension test, which would also match "/B" and take it as a
    // configuration name.
    if (a.size() == 2 && a[0] == '/' && (a[1] == 'B' || a[1] == 'b')) {
      o.loadBackup = true;
      continue;
    }
    // "/" and one to three letters: the configuration file's extension ("/HF" reads CFIG71.HF).
    if (a.size() >= 2 && a.size() <= 4 && a[0] == '/' && IsLetters(a.substr(1))) {
      o.cfgExt = UCase(a.substr(1));
      continue;
    }
    if (a.rfind("--", 0) != 0) {
      error = "unknown argument \"" + a + "\" (see --help)";
      return false;
    }
    std::string name = a.substr(2), value;
    bool hasValue = false;
    // Splits at the first "=" only, so "--port=COM1=pty" gives the name "port" and the value
    // "COM1=pty".
    size_t eq = name.find('=');
    if (eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
      hasValue = true;
    }
    auto flag = [&](bool& b) {
      if (hasValue) {
        error = "--" + name + " takes no value";
        return false;
      }
      b = true;
      return true;
    };
    // Uses the text after "=" if there was one, otherwise the next argument, whatever it looks
    // like: "--dir --quiet" sets dir to "--quiet". Advancing i here keeps the main loop from
    // reading that argument again as an option.
    auto take = [&](std::string& v) {
      if (!hasValue) {
        if (i + 1 >= args.size()) {
          error = "--" + name + " needs a value";
          return false;
        }
        value = args[++i];
      }
      if (value.empty()) {
        error = "--" + name + " needs a value";
        return false;
      }
      v = value;
      return true;
    };
    bool ok;
    if (name == "headless")
      ok = flag(o.headless);
    else if (name == "quiet")
      ok = flag(o.quiet);
    else if (name == "demo")
      ok = flag(o.demo);
    else if (name == "screen-test")
      ok = flag(o.screenTest);
    else if (name == "help")
      ok = flag(o.help);
    else if (name == "version")
      ok = flag(o.version);
    else if (name == "dir")
      ok = take(o.dir);
    else if (name == "data")
      ok = take(o.data);
    else if (name == "keys")
      ok = take(o.keys);
    else if (name == "snapshot-on-exit")
      ok = take(o.snapshotOnExit);
    else if (name == "port") {
      std::string spec;
      ok = take(spec);
      if (ok) {
        size_t e = spec.find('=');
        std::string com = UCase(spec.substr(0, e == std::string::npos ? spec.size() : e));
        // The colon is optional and case doesn't matter: "com2:=pty" becomes "COM2" and is stored
        // as port 2 with endpoint "pty". Checking the length before com[3] keeps that index in
        // range.
        if (!com.empty() && com.back() == ':') com.pop_back();
        if (e == std::string::npos || com.size() != 4 || com.compare(0, 3, "COM") != 0 ||
            com[3] < '1' || com[3] > '4' || e + 1 >= spec.size()) {
          error = "--port wants COMn=ENDPOINT with n from 1 to 4, not \"" + spec + "\"";
          return false;
        }
        // Repeated options are appended in the order given, even for the same port.
        o.ports.emplace_back(com[3] - '0', spec.substr(e + 1));
      }
    } else {
      error = "unknown option --" + name + " (see --help)";
      return false;
    }
    // flag or take has already filled in error.
    if (!ok) return false;
  }
  return true;
}
