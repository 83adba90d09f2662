/*
 * Parses script lines into commands and plays them back as keys. Next runs lines until one yields
 * a key, a wait is still pending or no line is ready, and it never blocks for input. What it must
 * remember between calls is the key queue, the wait's deadline and whether the script ended.
 * Script files are checked in full by ReadKeyScript beforehand, whereas a bad streamed line is
 * reported on stderr and skipped when its turn comes.
 */
#include "platform/key_script.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "platform/clock.h"
#include "platform/keymap.h"
#include "platform/screen.h"
#include "platform/velt_error.h"

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() &&
         (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

double SteadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

std::optional<ScriptLine> ParseScriptLine(std::string_view line, std::string* error) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  const std::string_view t = Trim(line);
  if (t.empty() || t.front() == '#') return std::nullopt;
  const size_t sp = t.find_first_of(" \t");
  const std::string_view word = t.substr(0, sp);
  // The argument: for `type` everything after the one blank that ends the word, blanks included.
  std::string_view raw = sp == std::string_view::npos ? std::string_view() : t.substr(sp + 1);
  const std::string_view arg = Trim(raw);
  ScriptLine out;
  // A caller tells a bad line from a blank one by the error text alone, since both return nothing;
  // a null error pointer is allowed.
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  if (word == "wait") {
    char* end = nullptr;
    const std::string a(arg);
    const double s = std::strtod(a.c_str(), &end);
    // The number must fill the whole argument, so "5s" is refused. Writing the test as !(s >= 0)
    // also refuses NaN, which would pass s < 0.
    if (a.empty() || *end != '\0' || !(s >= 0) || s > 1e6) return fail("wait needs seconds: " + a);
    out.kind = ScriptLine::Wait, out.seconds = s;
  } else if (word == "key") {
    // The argument is already trimmed, so a blank has to be written by its name, Space.
    const std::string k = KeyByName(arg);
    if (k.empty()) return fail("unknown key: " + std::string(arg));
    out.kind = ScriptLine::Keys, out.keys = {k};
  } else if (word == "type") {
    out.kind = ScriptLine::Keys;
    // Uses the untrimmed text: "type  hi" with two blanks gives the keys blank, h and i.
    for (char c : raw) out.keys.emplace_back(1, c);
  } else if (word == "mouse") {
    // "mouse X Y": canvas pixels, 0-639 and 0-349.
    int x = -1, y = -1;
    char extra = 0;
    const std::string a(arg);
    // The extra %c catches anything after the second number: "10 20 x" converts three items and is
    // refused.
    if (std::sscanf(a.c_str(), "%d %d %c", &x, &y, &extra) != 2 || x < 0 || x >= kScreenW ||
        y < 0 || y >= kScreenH)
      return fail("mouse needs X 0-639 and Y 0-349: " + a);
    out.kind = ScriptLine::Pointer, out.pointer = {PointerEvent::Move, x, y};
  } else if (word == "click") {
    if (arg == "left")
      out.kind = ScriptLine::Pointer, out.pointer = {PointerEvent::Left, 0, 0};
    else if (arg == "right")
      out.kind = ScriptLine::Pointer, out.pointer = {PointerEvent::Right, 0, 0};
    else
      return fail("click needs left or right: " + std::string(arg));
  } else if (word == "snap") {
    if (arg.empty()) return fail("snap needs a name");
    out.kind = ScriptLine::Snap, out.name = std::string(arg);
  } else if (word == "quit") {
    out.kind = ScriptLine::Quit;
  } else {
    return fail("unknown command: " + std::string(word));
  }
  return out;
}

std::vector<std::string> ReadKeyScript(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw VeltError(53, "key script not found: " + path, path);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    std::string why;
    if (!ParseScriptLine(line, &why) && !why.empty()) {
      // Blank and comment lines are stored too, so the count of lines plus one is the line number
      // in the file.
      throw VeltError(5, path + " line " + std::to_string(lines.size() + 1) + ": " + why, path);
    }
    lines.push_back(line);
  }
  return lines;
}

// The clock is a public member, so a caller can put another one in its place before the first
// wait.
KeyScript::KeyScript(std::vector<std::string> lines)
    : now(SteadySeconds), lines_(std::move(lines)) {}
KeyScript::KeyScript(int fd) : now(SteadySeconds), fd_(fd) {
  AddIdleFd(fd_);  // a line arriving ends the idle's sleep
}

bool KeyScript::NextLine(std::string& line) {
  if (fd_ < 0) {
    // The end is noted only when a line is asked for and none is left, so the keys of the last
    // line are handed out first.
    if (pos_ >= lines_.size()) return ended_ = true, false;
    line = lines_[pos_++];
    return true;
  }
  // Streamed: take what has arrived without waiting; a line counts once its LF is there.
  for (;;) {
    const size_t nl = pending_.find('\n');
    if (nl != std::string::npos) {
      line = pending_.substr(0, nl);
      pending_.erase(0, nl + 1);
      return true;
    }
    if (eof_) {
      // Text after the last line feed still counts as a line once the input has ended; the script
      // itself ends at the following call.
      if (pending_.empty()) return ended_ = true, false;
      line.swap(pending_);
      pending_.clear();
      return true;
    }
    pollfd p{fd_, POLLIN, 0};
    // The zero timeout makes this a mere look: no data, or a failed poll, means no line yet.
    if (poll(&p, 1, 0) <= 0) return false;
    char buf[512];
    const ssize_t n = read(fd_, buf, sizeof buf);
    if (n > 0) {
      pending_.append(buf, size_t(n));
    } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
      // Any read error other than EAGAIN or EINTR counts as the end of input. A descriptor at its
      // end stays readable, so it must leave the idle's list or it would keep cutting the sleep
      // short.
      eof_ = true;
      RemoveIdleFd(fd_);
    } else {
      return false;
    }
  }
}

std::string KeyScript::Poll() {
  if (keys_.empty()) return {};
  std::string k = std::move(keys_.front());
  keys_.pop_front();
  return k;
}

std::string KeyScript::Next() {
  // Lines that give no key, such as comments, snaps or a `type` without text, keep the loop going
  // within the same call.
  while (keys_.empty()) {
    // Once the script has ended nothing more is read, so onQuit is not called again from here.
    if (ended_) return {};
    if (waiting_) {
      const double left = waitUntil_ - now();
      if (left > 0) {
        WakeWithin(left);  // the idle sleeps no longer than the wait
        return {};
      }
      waiting_ = false;
    }
    std::string line;
    if (!NextLine(line)) {
      // NextLine also returns false when a streamed line is incomplete; only a real end may quit.
      if (ended_ && onQuit) onQuit();
      return {};
    }
    ++lineNo_;
    std::string why;
    const std::optional<ScriptLine> cmd = ParseScriptLine(line, &why);
    if (!cmd) {
      if (!why.empty())
        std::fprintf(stderr, "velt: key script line %d: %s\n", lineNo_, why.c_str());
      continue;
    }
    switch (cmd->kind) {
      case ScriptLine::Wait:
        // With the clock at 10, "wait 2" sets the deadline to 12; the next turn of the loop finds
        // 2 seconds left and returns no key.
        waiting_ = true, waitUntil_ = now() + cmd->seconds;
        break;
      case ScriptLine::Keys:
        keys_.insert(keys_.end(), cmd->keys.begin(), cmd->keys.end());
        break;
      case ScriptLine::Snap:
        if (onSnap) onSnap(cmd->name);
        break;
      case ScriptLine::Quit:
        // Set before the callback, because the quit action may leave by unwinding and never come
        // back here.
        ended_ = true;
        if (onQuit) onQuit();
        return {};
      case ScriptLine::Pointer:
        PushPointer(cmd->pointer);
        WakeWithin(0);  // the rest of the script is read at the next pass
        return {};
    }
  }
  std::string k = std::move(keys_.front());
  keys_.pop_front();
  return k;
}
