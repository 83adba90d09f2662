#include <cstdio>

int main() {
  std::puts("VELT");
  return 0;
}
