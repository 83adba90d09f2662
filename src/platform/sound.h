// Sound: tones of a frequency for a number of clock ticks (18.2 a second) and a beep. The window
// front end plays them; headless runs and tests record them.
#pragma once

#include <vector>

struct ToneRecord {
  double at;    // local epoch seconds when played
  float hz;
  float ticks;
};

void Tone(float hz, float ticks);
void Beep();
const std::vector<ToneRecord>& RecordedTones();
void ClearRecordedTones();
