#include "files/help.h"

void HelpBox() {
  // TODO: build the on-screen help box texts.
}
