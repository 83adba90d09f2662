#include "platform/sound.h"

#include "core/world.h"
#include "platform/clock.h"

namespace {
constexpr size_t kMaxRecorded = 10000;
std::vector<ToneRecord> recorded;
ToneSink sink = nullptr;
}  // namespace

VELT_RESET_HOOK(recorded.clear(););

void Tone(float hz, float ticks) {
  // The recorder keeps the newest tones; a long headless run must not grow without end.
  if (recorded.size() >= kMaxRecorded) recorded.erase(recorded.begin(), recorded.begin() + kMaxRecorded / 2);
  recorded.push_back({CurrentClock().LocalEpoch(), hz, ticks});
  if (sink) sink(hz, ticks);
}

void Beep() { Tone(kBeepHz, kBeepTicks); }

const std::vector<ToneRecord>& RecordedTones() { return recorded; }
void ClearRecordedTones() { recorded.clear(); }
void SetToneSink(ToneSink s) { sink = s; }
