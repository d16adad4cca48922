// The program's entry: every module registered, the window toolkit
// initialised, then MAIN through the run time, whose end (or fatal error)
// gives the exit code. The command line is not read:
// the toolkit is given the program's name only, so that no argument reaches
// it either.
#include "QZVLIBOO/QZVLIBOO.h"
#include "gui/application.h"
#include "gui/procedures.h"
#include "movira/movira.h"
#include "os/procedures.h"
#include "runtime/error.h"
#include "runtime/procedures.h"

int main() {
  qzv::registerProcedures();
  gui::registerProcedures();
  os::registerProcedures();
  movira::registerProcedures();

  static char programName[] = "movira";
  static char* arguments[] = {programName, nullptr};
  static int argumentCount = 1;
  gui::initialize(argumentCount, arguments);

  return rt::runProgram([] { rt::call("MAIN"); });
}
