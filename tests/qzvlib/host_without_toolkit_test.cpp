// A host that never starts the window toolkit (a batch or report program):
// a process of its own, in which no QApplication ever existed.
#include <QCoreApplication>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "QZVLIBOO/QZVLIBOO.h"
#include "gui/procedures.h"
#include "support/temp_folder.h"
#include "tables/child_process.h"

namespace {

// Throws, naming what, unless `value` is the number `expected`.
void expectNumber(const std::string& what, const rt::Value& value, double expected) {
  if (!value.isNumber() || value.num() != expected)
    throw std::runtime_error(what + " is not " + std::to_string(expected));
}

TEST(HostWithoutToolkit, StandardVariablesAreAllMadeAndTheScreenSizesAreZero) {
  TempFolder folder;
  ChildProcess host([](ChildProcess&) {
    if (QCoreApplication::instance()) throw std::runtime_error("the toolkit was started in this process");
    qzv::registerProcedures();
    gui::registerProcedures();
    const int exitCode = rt::runProgram([] {
      rt::call("DEFPUBLIC");
      expectNumber("GETDESKTOPWIDTH", rt::call("GETDESKTOPWIDTH"), 0);
      expectNumber("GETDESKTOPHEIGHT", rt::call("GETDESKTOPHEIGHT"), 0);
    });
    if (exitCode != 0) throw std::runtime_error("the program ended with " + std::to_string(exitCode));
    for (const char* name : {"CHLP", "CNIVELU", "CUSERNAME", "COS", "CFILTEMP", "NWIDTHX", "NHEIGHTY", "CFOLDER",
                             "CSTATUSBAR", "CEMPRE_SEL", "CTBASE", "CPANTAMAIN"})
      if (!rt::isPublic(name)) throw std::runtime_error(std::string(name) + " was not made");
    expectNumber("NWIDTHX", *rt::findVar("NWIDTHX"), 0);
    expectNumber("NHEIGHTY", *rt::findVar("NHEIGHTY"), 0);
  });
  EXPECT_EQ(host.join(), 0) << host.report();
}

}  // namespace
