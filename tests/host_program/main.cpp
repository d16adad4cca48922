/*
 * Registers the library's procedures, then prints what MONTOESC returns for 1234.56.
 */
#include <QZVLIBOO/QZVLIBOO.h>

#include <cstdio>

int main() {
  qzv::registerProcedures();
  return rt::runProgram([] {
    rt::Value words = rt::call("MONTOESC", {rt::Value(1234.56)});
    std::printf("%s\n", words.text().c_str());
  });
}
