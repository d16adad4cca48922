// A host without windows that answers the boxes itself, through the
// installed host unit: each box's text goes to standard output instead of
// the screen.
#include <QZVLIBOO/QZVLIBOO.h>
#include <gui/procedures.h>
#include <host/host.h>

#include <cstdio>

int main() {
  qzv::registerProcedures();
  gui::registerProcedures();
  host::Override answers({.messageBoxResponder = [](const gui::MessageBoxRecord& box) {
    std::printf("%s\n", box.text.c_str());
    return gui::Answer::Ok;
  }});
  return rt::runProgram([] { rt::call("MSGINFO", {rt::Value("ANSWERED WITHOUT A SCREEN")}); });
}
