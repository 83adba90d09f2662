/*
 * Turns INI text into a map of maps, one line at a time. Section and key names are lower-cased
 * when stored and again when looked up, so both sides meet in the same form. ReadIniFile passes a
 * file's bytes to ParseIni, and IniYes reads through IniValue. Malformed lines raise no error, and
 * what was not set comes back as the caller's fallback.
 */
#include "platform/ini.h"

#include <fstream>
#include <sstream>

#include "platform/files.h"

namespace {
// Folds ASCII letters only, so the result does not depend on the locale.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}
}  // namespace

IniFile ParseIni(std::string_view text) {
  IniFile ini;
  std::string section;
  while (!text.empty()) {
    size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    // A last line without a line feed is taken whole, and the emptied text then ends the loop.
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    // A comment runs from ';' (anywhere) or a leading '#' to the end of the line.
    if (size_t semi = line.find(';'); semi != std::string_view::npos) line = line.substr(0, semi);
    line = Trim(line);
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      size_t close = line.find(']');
      // "[ Ports ]" has its bracket at 8, so seven characters are cut out and trimmed to "ports";
      // without a closing bracket the rest of the line is the name.
      section = Lower(Trim(line.substr(1, close == std::string_view::npos ? line.size() - 1 : close - 1)));
      continue;
    }
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;  // not a setting: ignored
    std::string key = Lower(Trim(line.substr(0, eq)));
    if (key.empty()) continue;
    // A repeated key replaces the earlier value. Only the first '=' splits, so "a=b=c" stores
    // "b=c".
    ini.sections[section][key] = std::string(Trim(line.substr(eq + 1)));
  }
  return ini;
}

IniFile ReadIniFile(const std::string& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return ParseIni(text.str());
}

IniFile ReadStationIni() { return ReadIniFile(HostPath("velt.ini")); }

std::string IniValue(const IniFile& ini, std::string_view section, std::string_view key,
                     std::string fallback) {
  auto s = ini.sections.find(Lower(section));
  if (s == ini.sections.end()) return fallback;
  auto k = s->second.find(Lower(key));
  return k == s->second.end() ? fallback : k->second;
}

bool IniYes(const IniFile& ini, std::string_view section, std::string_view key) {
  std::string v = Lower(IniValue(ini, section, key));
  return v == "yes" || v == "true" || v == "on" || v == "1";
}
