#include "weather/telemetry.h"

void TlmScreen(bool) {
  // TODO: list the telemetry reports with the PARM, UNIT, EQNS and BITS texts.
}
