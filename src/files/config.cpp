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
