// TNC initialisation and command mode, the one way text reaches the TNC, and the waits.
#pragma once

// Waits the given number of seconds on the day clock.
void Pause(float seconds);
