// For now the program runs the screen test; the station's own start-up comes with the core.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/frontend.h"
#include "platform/velt_error.h"

namespace {

// "--opt value" or "--opt=value"; false when `arg` is not that option.
bool Option(int argc, char** argv, int& i, const char* name, std::string& value) {
  const size_t n = std::strlen(name);
  if (std::strncmp(argv[i], name, n) != 0) return false;
  if (argv[i][n] == '=') {
    value = argv[i] + n + 1;
    return true;
  }
  if (argv[i][n] != '\0') return false;
  if (i + 1 >= argc) {
    std::fprintf(stderr, "velt: %s needs a value\n", name);
    std::exit(2);
  }
  value = argv[++i];
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  FrontEndOptions fe;
  bool screenTest = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--screen-test") == 0) {
      screenTest = true;
    } else if (std::strcmp(argv[i], "--headless") == 0) {
      fe.headless = true;
    } else if (Option(argc, argv, i, "--keys", fe.keysFile) ||
               Option(argc, argv, i, "--snapshot-on-exit", fe.snapshotOnExit)) {
    } else {
      std::fprintf(stderr, "velt: unknown option %s\n", argv[i]);
      return 2;
    }
  }
  if (!screenTest) {
    std::puts("VELT");
    return 0;
  }
  try {
    StartFrontEnd(fe);
  } catch (const VeltError& e) {
    std::fprintf(stderr, "velt: %s\n", e.what());
    return 1;
  }
  RunScreenTest();
  ExitProgram(0);
}
