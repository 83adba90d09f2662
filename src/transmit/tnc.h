// TNC initialisation and command mode, the one way text reaches the TNC, and the waits.
#pragma once

#include <string>

#include "transmit/pause.h"

// The start-up initialisation sequence.
void TncInit();
// The quit-time hand-back of the TNC.
void TncRestore();
// Writes text + CR to the TNC, paced.
void TncLine(const std::string& text);
