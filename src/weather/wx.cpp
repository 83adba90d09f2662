#include "weather/wx.h"

void GetWxStn(std::string&) {
  // TODO: read one instrument line from the device port into the own record's weather fields.
}

void WxRemote(const std::string&, int, std::string&) {
  // TODO: decode the instrument fields into the sender's weather record.
}

void WxAlarmChk(const std::string&, float&) {
  // TODO: raise the weather alarm for reports within range beyond the limits.
}

void WxShow(int) {
  // TODO: show the station's weather line at row 1, column 17.
}

void WxCmds() {
  // TODO: the WX cmds menu
}
