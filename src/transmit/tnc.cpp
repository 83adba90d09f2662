#include "transmit/tnc.h"

void Pause(float) {
  // TODO: wait on the day clock through the idle routine.
}
