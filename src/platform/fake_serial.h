// The in-memory serial endpoint of the tests: a test installs a fake line for a COM port, and from
// then on OpenSerial("COMn:...") returns a channel connected to it (same buffer, overflow and
// re-open rules as a real port). The test pushes the bytes the device sends, reads what the
// station wrote, and scripts the modem lines.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/serial.h"

struct FakeLine {
  std::string toStation;   // bytes the device has sent and the idle routine has not yet moved
  std::string written;     // everything the station wrote, in order
  bool hasModemLines = true;
  int modemControl = 0;    // kDtr | kRts as the station set them (both raised on open)
  int modemStatus = kDsr;  // what the station reads as modem status
  std::vector<int> controlHistory;  // every modem-control value the station set, in order
  bool vanished = false;   // the device is gone: the next read fails and re-opens fail
  bool refuseOpen = false; // opening fails with "No such file or directory"
  int opens = 0;           // how many times the channel opened it

  void Push(std::string_view bytes) { toStation.append(bytes); }
  // What the station wrote since the last call.
  std::string TakeWritten() {
    std::string w;
    w.swap(written);
    return w;
  }
};

// Connects COMn to a new fake line (replacing an earlier one) and returns it.
std::shared_ptr<FakeLine> InstallFakePort(int comNumber);
// Disconnects every fake; COM ports go back to the port map. ResetWorld() does this too.
void RemoveFakePorts();
