// The two waits every TNC exchange is paced with. Pause stretches short waits on slow TNC links;
// Wait does not. Both wait on the day clock through the idle routine, so a wait never burns a core
// and the tests' virtual clock runs through it at once.
#pragma once

// Factor short TNC waits are stretched by: 2 at "4800", 4 at "2400", 8 for a baud text that
// compares not above "1200", else 1.
float BaudFactor();
// Waits s seconds; a wait below 0.1 s is multiplied by BaudFactor() first.
void Pause(float s);
// Waits s seconds as given.
void Wait(float s);
