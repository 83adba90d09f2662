// Fuzzes the KISS reader and the AX.25 decoder: the input is a byte stream from a modem, fed in
// two pieces. Every frame that decodes must give a one-line "SRC>DST...:" text, and encoding its
// header again must give back a frame that decodes to the same line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/kiss.h"

namespace {
void Check(bool ok) {
  if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  size_t cut = size ? data[0] % (size + 1) : 0;
  KissReader reader;
  std::vector<KissReader::Frame> frames;
  reader.Feed(std::string_view(bytes).substr(0, cut), frames);
  reader.Feed(std::string_view(bytes).substr(cut), frames);
  for (const auto& f : frames) {
    Check(f.port >= 0 && f.port <= 15);
    std::string line;
    if (!Ax25ToMonitor(f.ax25, &line)) continue;
    Check(line.find('\r') == std::string::npos && line.find('\n') == std::string::npos);
    size_t gt = line.find('>'), colon = line.find(':');
    Check(gt != std::string::npos && colon != std::string::npos && gt < colon);
    // Back through the encoder: same addresses (the repeated marks aside).
    std::string header = line.substr(0, colon), info = line.substr(colon + 1);
    std::vector<std::string> parts;
    size_t start = gt + 1;
    for (size_t comma; (comma = header.find(',', start)) != std::string::npos; start = comma + 1)
      parts.push_back(header.substr(start, comma - start));
    parts.push_back(header.substr(start));
    std::vector<std::string> via(parts.begin() + 1, parts.end());
    std::string frame, again;
    // Calls heard with lower-case letters go out upper-cased.
    if (!MonitorToAx25(header.substr(0, gt), parts[0], via, info, &frame)) continue;
    Check(Ax25ToMonitor(frame, &again));
    std::string plain;
    for (char c : line.substr(0, colon))
      if (c != '*') plain += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    Check(again == plain + line.substr(colon));
  }
  // The text TNC: whatever the station writes, the replies stay short of the input's size times
  // a small factor and converse lines never hold a line end.
  TextTncEmulator tnc;
  std::string reply;
  std::vector<TextTncEmulator::Line> lines;
  tnc.Input(bytes, &reply, lines);
  for (const auto& l : lines) Check(l.text.find('\r') == std::string::npos);
  Check(reply.size() <= 64 * (size + 1));
  return 0;
}
