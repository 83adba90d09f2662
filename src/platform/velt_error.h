// The one exception that crosses the platform boundary: an operation of the machine failed, with
// the classic error number (53 file not found, 52 bad file number, 64 bad file name, 62 input past
// end, 76 path not found, 57 device I/O, 69 buffer overflow, 7 out of memory, 5 illegal function).
#pragma once

#include <stdexcept>
#include <string>

struct VeltError : std::runtime_error {
  int number;
  std::string file;  // the file or endpoint concerned, empty when none
  bool reported = false;  // already shown through ReportError where it arose
  VeltError(int n, std::string what_, std::string file_ = {})
      : std::runtime_error(std::move(what_)), number(n), file(std::move(file_)) {}
};

// What the error handler decided for a platform error: repeat the operation, or abandon it and go
// on ("continue", which unwinds as VeltError to the caller's boundary).
enum class ErrorAction { Retry, Continue };
using ErrorHandlerFn = ErrorAction (*)(const VeltError&);
// The core installs its error handler here; until then every error continues.
void SetErrorHandler(ErrorHandlerFn fn);
// Called by platform wrappers: shows the note through the installed handler and says what to do.
// Wrappers retry at most 3 times, then continue.
ErrorAction ReportError(const VeltError& e);
