// DX-cluster lines, queries, pings and grid squares heard on the air.
#pragma once

#include <string>
#include <vector>

constexpr int kDxCalls = 451;  // entries of the DX prefix table

// One line of SYSTEM\dxcalls.dat: a prefix of up to 3 characters (blank padded; "#" + digit a US
// call district, "*" + digit a Canadian call area) and its position in whole degrees.
struct DxCall {
  std::string Prefix;
  float Lat = 0, Lon = 0;  // degrees north and WEST
};

struct DxState {
  float Pending = 0;       // -1 while the DX display waits for a refresh
  int MailCount = 0;       // DX mail-list lines 1..MailCount, kept in the raw-header slots
  float LastPing = -1e6f;  // day clock of the last ping tune
  std::string PendingUser = "xxxx";  // the call of the last "User" line, waiting for its location
  bool Loaded = false;               // the prefix table was read (or its file found missing)
  std::vector<DxCall> Calls;         // the prefix table, sorted, without its "END" line
};
extern DxState dx;

// Redraws the DX display (DX-cluster mode).
void DxRefresh();
