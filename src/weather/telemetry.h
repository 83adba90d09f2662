// The telemetry screen: the last "T#" reports of the AllList with their names, units and scaling.
#pragma once

// Draws the telemetry screen ("TLM"), clearing the page first when asked.
void TlmScreen(bool clearFirst);
