#include "display/screens.h"

#include "core/world.h"

Display disp;
VELT_RESET_HOOK(disp = Display{};);

int TextFg() { return disp.Tint ? 8 : 15; }
int TextBg() { return disp.Tint ? 15 : 0; }

void DetectDisplay() {}  // TODO: probe the 43-row text mode and the second page
void SetRows() {}        // TODO: named positions, text grid, palette, mode message
void UsePage(int page) { disp.CurPage = page; }
void ListPage() { disp.CurPage = 0; }
void ToggleRows() {}  // TODO: 25 <-> 43 rows
void SuspendBanner() {}
void StartBanner() {}
void ShowStatus(std::string_view, int) {}  // TODO: status field
void ShowNote(std::string_view, int) {}    // TODO: message row
void PromptRow() {}                         // TODO: prompt row
void ErasePromptRow() {}
void StatusLine() {}
void ControlsLine() {}
std::string StatusText() { return {}; }
std::string ControlsText() { return {}; }
void ScrnSaver() {}
void CommandShell() {}
