#include <cstdio>

#include "QZVLIBOO/QZVLIBOO.h"

int main() {
  qzv::registerProcedures();
  std::fprintf(stderr, "movira: the main window is not built yet.\n");
  return 1;
}
