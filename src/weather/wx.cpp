#include "weather/wx.h"

void GetWxStn(std::string&) {
  // TODO: read one instrument line from the device port into the own record's weather fields.
}
