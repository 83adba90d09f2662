// Digipeater paths: the UNPROTO path, the saved paths and the path warnings.
#pragma once

#include <string>

// U and OPERATIONS U: show and change the UNPROTO path.
void PathCmd();
// OPERATIONS D: the saved digipeater paths.
void PathMenu();
// Puts tnc.XmtPath into the TNC when it differs from the path it holds.
void SetDigi();
// The transmission notice in the status field and the ECHO and GATE path warnings.
void XmtNotice();
// Selects the saved path named by the first two characters of name (an unknown name: no change).
void UsePath(const std::string& name);
