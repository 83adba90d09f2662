// The telemetry screen: the last "T#" reports of the AllList with their channel names, units,
// scaling equations and bit labels, taken from the PARM, UNIT, EQNS and BITS messages of the mail
// ring and of the user's own outgoing lines.
#pragma once

#include <string>

struct TlmDefs {
  std::string Parm = "Analog1,Analog2,Anlog3,Anlog4,Reltv4,Digtl1,Digtl2,Digtl3,Dig4,Dig5";
  std::string Unit = "units1,units2,units3,units4,unts5,on,on,on,on,on";
  std::string Eqns = "0,1,0,0,1,0,0,1,0,0,1,0,0,1,0";  // a,b,c of a*x*x + b*x + c, five channels
  std::string Bits = "11111,DEFAULT TITLE";            // active state of the five bits, title
};
// The definitions as the messages heard and sent last give them (defaults for the rest).
TlmDefs TlmDefinitions();
// One row of the screen for an AllList record holding a telemetry report.
std::string TlmRow(const std::string& rec, const TlmDefs& d);
// Draws the telemetry screen ("TLM"), clearing the page first when asked.
void TlmScreen(bool clearFirst);
