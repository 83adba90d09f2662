// Direction finding: the DF and PHG fields of a station record, bearings to true, DF unit
// readings, hand entry, fade points and the DF plots.
#pragma once

#include <string>
#include <string_view>

// What direction finding keeps between calls.
struct DfState {
  float BeamTime = 0;    // day clock when a temporary bearing was entered, 0 = none running
  int Pass = 0;          // fade-point pass: letter 65 + Pass (0 = A)
  int Point = 0;         // fade-point number within the pass, 1-9 then 0 (0 at start)
  std::string UnitTail;  // the start of a Doppler Systems value whose end has not come yet
};
extern DfState df;

// The data extension of a station record (columns 45 on) for symbol code `sym`.
struct ExtData {
  std::string CseText = "000";  // course, 3 characters
  float Cse = 0;                // degrees, 0 = none
  std::string SpdText = "000";  // speed, 3 characters
  float Spd = 0;                // knots (1000 + value for the "1" form)
  std::string BrgText;          // DF bearing, 3 characters
  std::string NrqText;          // DF number/range/quality, 3 characters
  int Comment = 45;             // column where the comment starts
  std::string Phg = "PHG3130";  // 7-character PHG or DFS text
};
void ExtFields(const std::string& rec, const std::string& sym, ExtData& out);
ExtData ExtFields(const std::string& rec, const std::string& sym);

// A typed bearing or heading ("45R" relative, "10M" magnetic, "270" true) as 3 digits true.
void TrueBrg(const std::string& brg, std::string& out);
std::string TrueBrg(const std::string& brg);

// The DF signal plot: every DFS station as a filled disc, by level (0 all, 1 heard, 2 not heard).
void DfsPlot(int levels);

// Cancels a temporary beam heading older than 3 hours (the hourly tick calls it).
void BeamHourCheck();

// The PHG and DF signal plot modes off (Space, replay).
void DfPlotsOff();

// One digit of a power-height-gain or signal report from a typed value: 'p' power in watts, 's'
// signal strength, 'h' height in feet, 'g' gain in dB, 'd' direction in degrees.
char PhgDigit(char kind, double value);

// Reads the DF unit into a record: port 2 the device port, port 1 the TNC port the unit shares
// (DFSP); elapsed = seconds since the previous poll.
void GetDfUnit(std::string& rec, float elapsed, int port);

// Hand entry of a DF bearing or an omni report into a record.
void DfEntry(std::string& rec);
// Power, height and gain entry into a record (mode "PHG").
void PhgEntry(std::string_view mode, std::string& rec);
// PLOTS F: the bisectors of the fade points.
void FadePlot();
// F5: a fade-point object at the cursor ("New pass configuration"); rec empty when none.
void FadePoint(const std::string& cursorText, std::string& rec);
