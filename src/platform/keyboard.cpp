// The keyboard read: whatever key source the front end (or a test) installed; none reads as no key.
#include "platform/keyboard.h"

namespace {
KeySource* source = nullptr;
}

void UseKeySource(KeySource* s) {
  source = s;
}

std::string InKey() {
  return source ? source->Next() : std::string();
}
std::string PollKey() {
  return source ? source->Poll() : std::string();
}

std::string KeyQueue::Next() {
  if (keys.empty()) return {};
  std::string k = std::move(keys.front());
  keys.pop_front();
  return k;
}

void KeyQueue::Type(std::string_view chars) {
  for (char c : chars) keys.emplace_back(1, c);
}
