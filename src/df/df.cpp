#include "df/df.h"

void BeamHourCheck() {
  // TODO: write "Beam heading canceled after 3 hours" into the own record after 10800 s.
}

void GetDfUnit(std::string&, float, int) {
  // TODO: read a bearing from the DF unit into the record.
}

void DfReport() {
  // TODO: read the DF unit through the TNC port and make the own DF report.
}
