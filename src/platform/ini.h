// velt.ini: the settings the classic configuration file has no line for (the port map, whether GPS
// time may set the machine's clock). `[section]` headers, `key = value` lines, `;` or `#` comments.
// Section and key names are matched without regard to case; values keep their case.
#pragma once

#include <map>
#include <string>
#include <string_view>

struct IniFile {
  // lower-cased section -> lower-cased key -> value (trimmed)
  std::map<std::string, std::map<std::string, std::string>> sections;
};

IniFile ParseIni(std::string_view text);
// Reads a host file; a missing or unreadable file is an empty IniFile.
IniFile ReadIniFile(const std::string& hostPath);
// velt.ini of the station directory.
IniFile ReadStationIni();
std::string IniValue(const IniFile& ini, std::string_view section, std::string_view key,
                     std::string fallback = {});
// "yes", "true", "on" or "1" (any case).
bool IniYes(const IniFile& ini, std::string_view section, std::string_view key);
