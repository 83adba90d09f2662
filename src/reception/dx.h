// DX-cluster lines, queries, pings and grid squares heard on the air.
#pragma once

struct DxState {
  float Pending = 0;  // -1 while the DX display waits for a refresh
  int MailCount = 0;  // DX mail-list lines 1..MailCount, kept in the raw-header slots
};
extern DxState dx;

// Redraws the DX display (DX-cluster mode).
void DxRefresh();
