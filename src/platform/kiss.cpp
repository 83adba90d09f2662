/*
 * Converts between KISS byte streams, AX.25 UI frames and text monitor lines, and imitates the
 * command prompt of a text-mode TNC. Outgoing text goes through MonitorToAx25 and then KissWrap;
 * incoming bytes go through KissReader and then Ax25ToMonitor. EncodeAddress and DecodeAddress
 * serve the two directions, and the emulator uses EncodeAddress merely to check calls. KissReader
 * and TextTncEmulator keep their state between calls, so input may be split at any byte.
 */
#include "platform/kiss.h"

#include <algorithm>

namespace {

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return std::string(s);
}

// "CALL" or "CALL-SSID" -> the seven address bytes (without the command and extension bits).
bool EncodeAddress(const std::string& text, std::string& out) {
  // Every check comes before the first push_back, so a refused call leaves `out` as it was. On
  // success seven bytes are appended, which lets the caller chain addresses.
  std::string call = Upper(text);
  int ssid = 0;
  size_t dash = call.find('-');
  if (dash != std::string::npos) {
    std::string s = call.substr(dash + 1);
    // At most two digits get through, so std::stoi below can neither throw nor overflow.
    if (s.empty() || s.size() > 2 || s.find_first_not_of("0123456789") != std::string::npos)
      return false;
    ssid = std::stoi(s);
    if (ssid > 15) return false;
    call.resize(dash);
  }
  if (call.empty() || call.size() > 6) return false;
  for (char c : call)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  call.resize(6, ' ');
  // The low bit of every address byte is the extension bit, so characters move up by one: 'A',
  // 0x41, becomes 0x82.
  for (char c : call) out.push_back(static_cast<char>(static_cast<unsigned char>(c) << 1));
  // SSID 5 gives 0x60 | 0x0A = 0x6A; the low bit stays clear until MonitorToAx25 marks the last
  // address.
  out.push_back(static_cast<char>(0x60 | (ssid << 1)));
  return true;
}

// The seven bytes at `a` as "CALL" or "CALL-SSID". False for characters no call has.
bool DecodeAddress(std::string_view a, std::string& out) {
  // Reads seven bytes without a length check, so the caller must have made sure of them. `out` is
  // written only on success.
  std::string call;
  for (int i = 0; i < 6; ++i) {
    unsigned char b = static_cast<unsigned char>(a[i]);
    if (b & 1) return false;  // the extension bit belongs to the SSID byte only
    char c = static_cast<char>(b >> 1);
    if (c == ' ') {
      // Padding: only blanks may follow.
      for (int j = i + 1; j < 6; ++j)
        if ((static_cast<unsigned char>(a[j]) >> 1) != ' ') return false;
      break;
    }
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'))) return false;
    call.push_back(c);
  }
  if (call.empty()) return false;
  // The shift drops the extension bit and the mask drops the upper flag bits: 0x6A becomes 0x35,
  // then 5. SSID 0 is written without a suffix.
  int ssid = (static_cast<unsigned char>(a[6]) >> 1) & 0x0F;
  out = ssid ? call + "-" + std::to_string(ssid) : call;
  return true;
}

}  // namespace

std::string KissWrap(int port, std::string_view ax25) {
  std::string out;
  out.reserve(ax25.size() + 8);
  out.push_back(static_cast<char>(kFend));
  // The type byte holds the port in its high half and command 0, data, in its low half: port 2
  // gives 0x20.
  out.push_back(static_cast<char>((port & 0x0F) << 4));
  for (char ch : ax25) {
    unsigned char c = static_cast<unsigned char>(ch);
    // A bare FEND in the data would end the frame early, so it travels as two bytes. FESC must be
    // escaped as well, or the reader would take it for the start of an escape.
    if (c == kFend) {
      out.push_back(static_cast<char>(kFesc));
      out.push_back(static_cast<char>(kTfend));
    } else if (c == kFesc) {
      out.push_back(static_cast<char>(kFesc));
      out.push_back(static_cast<char>(kTfesc));
    } else {
      out.push_back(ch);
    }
  }
  out.push_back(static_cast<char>(kFend));
  return out;
}

// Appends the completed data frames to `out`; a frame still open at the end of `bytes` is
// continued by the next call.
void KissReader::Feed(std::string_view bytes, std::vector<Frame>& out) {
  for (char ch : bytes) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c == kFend) {
      // One FEND may close a frame and open the next, and several in a row are only filler, so an
      // empty frame is neither passed on nor counted as bad.
      if (inFrame_ && !frame_.empty()) {
        // An escape still pending here means the frame was cut off between FESC and its second
        // byte.
        if (broken_ || escape_) {
          ++bad_;
        } else if ((static_cast<unsigned char>(frame_[0]) & 0x0F) == 0) {
          // Frames with any other command in the low half are dropped without counting as bad.
          // Type byte 0x20 gives port 2, and the payload starts after it.
          out.push_back({static_cast<unsigned char>(frame_[0]) >> 4, frame_.substr(1)});
        }
      }
      frame_.clear();
      inFrame_ = true;
      escape_ = broken_ = false;
      continue;
    }
    // Bytes ahead of the first FEND belong to no known frame, and the rest of a broken one is
    // skipped until the next FEND.
    if (!inFrame_ || broken_) continue;
    if (escape_) {
      escape_ = false;
      if (c == kTfend)
        c = kFend;
      else if (c == kTfesc)
        c = kFesc;
      else {
        broken_ = true;
        continue;
      }
    } else if (c == kFesc) {
      escape_ = true;
      continue;
    }
    // Keeps a stream without FENDs from growing the buffer without end. The type byte counts
    // towards the limit.
    if (frame_.size() >= kMaxFrame) {
      broken_ = true;
      continue;
    }
    frame_.push_back(static_cast<char>(c));
  }
}

bool Ax25ToMonitor(std::string_view f, std::string* line) {
  // Destination and source, then up to 8 digipeaters; the address field ends at the byte whose
  // extension bit is set.
  size_t n = 0;
  while (true) {
    if (f.size() < n + 7) return false;
    n += 7;
    if (static_cast<unsigned char>(f[n - 1]) & 1) break;
    // Ten addresses of seven bytes make 70, so a field that has not ended by then is no valid
    // header.
    if (n >= 70) return false;
  }
  if (n < 14) return false;
  if (f.size() < n + 2) return false;
  unsigned char control = static_cast<unsigned char>(f[n]);
  unsigned char pid = static_cast<unsigned char>(f[n + 1]);
  // Masking 0x10 ignores the poll/final bit, so 0x03 and 0x13 both pass as UI frames. PID 0xF0
  // means no layer 3 protocol.
  if ((control & ~0x10) != 0x03 || pid != 0xF0) return false;
  std::string dest, src;
  if (!DecodeAddress(f.substr(0, 7), dest) || !DecodeAddress(f.substr(7, 7), src)) return false;
  std::vector<std::string> digis;
  int lastRepeated = -1;
  for (size_t a = 14; a < n; a += 7) {
    std::string d;
    if (!DecodeAddress(f.substr(a, 7), d)) return false;
    // The high bit of a digipeater's SSID byte says it has repeated the frame. Only the last such
    // one gets the star, which implies those before it: with both of A and B set the line shows
    // "A,B*".
    if (static_cast<unsigned char>(f[a + 6]) & 0x80) lastRepeated = static_cast<int>(digis.size());
    digis.push_back(d);
  }
  std::string out = src + ">" + dest;
  for (size_t i = 0; i < digis.size(); ++i) {
    out += "," + digis[i];
    if (static_cast<int>(i) == lastRepeated) out += "*";
  }
  out += ":";
  std::string_view info = f.substr(n + 2);
  // A line end the sender left in the frame ends the line; one inside becomes a blank, so one
  // packet stays one monitor line.
  while (!info.empty() && (info.back() == '\r' || info.back() == '\n')) info.remove_suffix(1);
  for (char c : info) out.push_back(c == '\r' || c == '\n' ? ' ' : c);
  *line = out;
  return true;
}

bool MonitorToAx25(const std::string& src, const std::string& dest,
                   const std::vector<std::string>& via, std::string_view info, std::string* frame) {
  if (via.size() > 8) return false;
  std::string f;
  // The frame carries the destination first, the reverse of the monitor line's order.
  if (!EncodeAddress(dest, f) || !EncodeAddress(src, f)) return false;
  f[6] = static_cast<char>(static_cast<unsigned char>(f[6]) | 0x80);  // a command frame
  for (const std::string& d : via) {
    std::string call = d;
    // The star is dropped and the repeated bit is left clear, so the frame goes out as one no
    // digipeater has handled yet.
    if (!call.empty() && call.back() == '*') call.pop_back();
    if (!EncodeAddress(call, f)) return false;
  }
  // Sets the extension bit on the last SSID byte, the mark by which Ax25ToMonitor finds the end of
  // the address field. It has to wait until all digipeaters are appended.
  f.back() = static_cast<char>(static_cast<unsigned char>(f.back()) | 1);
  f.push_back(0x03);
  f.push_back(static_cast<char>(0xF0));
  f.append(info);
  *frame = std::move(f);
  return true;
}

std::string TextTncEmulator::UnprotoText() const {
  std::string s = dest_;
  if (!via_.empty()) {
    s += " VIA ";
    for (size_t i = 0; i < via_.size(); ++i) s += (i ? "," : "") + via_[i];
  }
  return s;
}

void TextTncEmulator::Input(std::string_view bytes, std::string* reply,
                            std::vector<Line>& converse) {
  for (char ch : bytes) {
    unsigned char c = static_cast<unsigned char>(ch);
    // The byte after a switch character is swallowed whatever it is, even if it arrives in a later
    // call; the first character alone decides the port.
    if (portSwitch_) {
      hf_ = portSwitch_ == '~';
      portSwitch_ = 0;
      continue;
    }
    // Only at the start of a line do these switch the port; further in they are ordinary text.
    if ((c == '|' || c == '~') && line_.empty()) {
      portSwitch_ = static_cast<char>(c);
      continue;
    }
    // Ctrl-C works in both modes: it throws away the unfinished line and returns to the command
    // prompt.
    if (c == 3) {
      line_.clear();
      converse_ = false;
      *reply += "\r\ncmd:";
      continue;
    }
    if (c == 8 || c == 127) {
      if (!line_.empty()) line_.pop_back();
      continue;
    }
    // Ignored so that CR LF ends one line, not two.
    if (c == '\n') continue;
    if (c == '\r') {
      std::string line;
      // Empties line_ before the line is acted on, so the next byte starts afresh.
      line.swap(line_);
      if (converse_) {
        if (!line.empty()) converse.push_back({hf_, line});
      } else {
        CommandLine(line, reply);
      }
      continue;
    }
    // Characters beyond 512 are dropped, but the line still ends normally at its CR.
    if (line_.size() < 512) line_.push_back(static_cast<char>(c));
  }
}

void TextTncEmulator::CommandLine(const std::string& text, std::string* reply) {
  std::string line = Trim(text);
  size_t sp = line.find(' ');
  std::string word = Upper(line.substr(0, sp));
  std::string arg = sp == std::string::npos ? "" : Trim(line.substr(sp + 1));
  // Accepts abbreviations down to minLen: for CONVERSE "CONV" matches, while "CON" is too short
  // and "CONVERSES" too long.
  auto is = [&](const char* name, size_t minLen) {
    std::string n = name;
    return word.size() >= minLen && word.size() <= n.size() && n.compare(0, word.size(), word) == 0;
  };
  if (word.empty()) {
    *reply += "\r\ncmd:";
    return;
  }
  if (word == "K" || is("CONVERSE", 4)) {
    // Returns without a prompt, because the lines that follow are text to send until Ctrl-C.
    converse_ = true;
    *reply += "\r\n";
    return;
  }
  // A word that matches no command gets the bare prompt.
  if (is("MYCALL", 2)) {
    std::string call = Upper(arg.substr(0, arg.find(' ')));
    if (call.empty()) {
      *reply += "\r\nMYCALL " + myCall_;
    } else {
      std::string probe;
      // The encoded bytes are thrown away; the call only tells whether the address is valid.
      if (EncodeAddress(call, probe))
        myCall_ = call;
      else
        *reply += "\r\n?bad parameter";
    }
  } else if (is("UNPROTO", 1)) {
    if (arg.empty()) {
      *reply += "\r\nUNPROTO " + UnprotoText();
    } else {
      // "DEST", "DEST VIA A,B", "DEST V A B"
      std::string u = Upper(arg);
      // With commas turned into blanks, "QST V A,B" splits into QST, V, A and B.
      for (char& c : u)
        if (c == ',') c = ' ';
      std::vector<std::string> words;
      size_t i = 0;
      while (i < u.size()) {
        while (i < u.size() && u[i] == ' ') ++i;
        size_t j = u.find(' ', i);
        if (j == std::string::npos) j = u.size();
        if (j > i) words.push_back(u.substr(i, j - i));
        i = j;
      }
      std::string probe;
      bool ok = !words.empty() && EncodeAddress(words[0], probe);
      std::vector<std::string> via;
      for (size_t k = 1; ok && k < words.size(); ++k) {
        // The keyword is optional and skipped only in second place, so "QST A B" sets the same
        // path.
        if (k == 1 && (words[k] == "VIA" || words[k] == "V")) continue;
        ok = EncodeAddress(words[k], probe);
        via.push_back(words[k]);
      }
      // Destination and path change together or not at all.
      if (ok && via.size() <= 8) {
        dest_ = words[0];
        via_ = via;
      } else {
        *reply += "\r\n?bad parameter";
      }
    }
  }
  *reply += "\r\ncmd:";
}
