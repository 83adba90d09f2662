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
const std::vector<ToneRecord>& RecordedTones();  // the recent ones (at most 10000), oldest first
void ClearRecordedTones();

// A beep is a tone of 800 Hz for a quarter second.
constexpr float kBeepHz = 800;
constexpr float kBeepTicks = 4.55f;
constexpr float kTicksPerSecond = 18.2f;

// Where tones are played besides the recorder (the window's audio); nullptr: nowhere.
using ToneSink = void (*)(float hz, float ticks);
void SetToneSink(ToneSink sink);
