// Weather reports from the local instrument and from the air.
#pragma once

#include <string>

// Reads the local weather instrument and updates the own record.
void GetWxStn(std::string& rec);
// Instrument data received in a packet ("#" or a 14-character "*" field): report line out.
void WxRemote(const std::string& text, int k, std::string& rpt);
// Tests a received weather report (information field from column 18) against the alarm limits;
// wx := 12 when an alarm fired.
void WxAlarmChk(const std::string& rec, float& wx);
// The one-line weather display of P-List entry i at row 1, column 17.
void WxShow(int i);

// W: the WX cmds menu.
void WxCmds();
