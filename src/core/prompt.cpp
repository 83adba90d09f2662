#include "core/prompt.h"

#include "core/world.h"

PromptState prompts;
VELT_RESET_HOOK(prompts = PromptState{};);

void GetKey(std::string& answer) { answer.clear(); }  // TODO: wait for a key, 20 s
std::string GetKey() {
  std::string a;
  GetKey(a);
  return a;
}
void OneKey(std::string& answer, std::string_view) { GetKey(answer); }  // TODO: bottom-row prompt
std::string OneKey(std::string_view prompt) {
  std::string a;
  OneKey(a, prompt);
  return a;
}
std::string InputLine(std::string_view, int, double) { return {}; }  // TODO: typed line
