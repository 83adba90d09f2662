#include "df/df.h"

void BeamHourCheck() {
  // TODO: write "Beam heading canceled after 3 hours" into the own record after 10800 s.
}
