#include "files/config.h"

#include "core/errors.h"
#include "files/settings.h"
#include "platform/files.h"

std::string CfgFileName() { return "\\CFIG71." + cfg.CfgExt; }

void CfgLoad() {
  errs.FileName = CfgFileName();
  TextFile file(errs.FileName, FileMode::Input);
  // TODO: read the configuration items into cfg.
}

void FirstRun(const std::string&) {
  // TODO: the first-run dialog; writes the configuration file.
}

std::string ControlsMenu() {
  // TODO: the CONTROLS menu and its sub-menus
  return {};
}

std::string SetupMenu() {
  // TODO: the SETUP menu and its sub-menus
  return {};
}

void CfgSave() {
  // TODO: ask for the extension and write the configuration file
}
