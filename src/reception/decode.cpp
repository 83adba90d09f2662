#include "reception/decode.h"

#include <cstdio>

int DecodeMain(const std::string&) {
  // TODO: split the input at CR or LF, run each line through DoRcvPkt, print tag, key and record.
  std::fprintf(stderr, "velt decode: not built yet\n");
  return 2;
}
