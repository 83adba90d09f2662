// DX-cluster lines, queries, pings and grid squares heard on the air.
#pragma once

#include <string>

struct DxState {
  float Pending = 0;       // -1 while the DX display waits for a refresh
  int MailCount = 0;       // DX mail-list lines 1..MailCount, kept in the raw-header slots
  float LastPing = -1e6f;  // day clock of the last ping tune
  std::string PendingUser = "xxxx";  // the call of the last "User" line, waiting for its location
};
extern DxState dx;

// Redraws the DX display (DX-cluster mode).
void DxRefresh();
