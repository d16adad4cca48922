// The window toolkit started for a test program as a host program starts
// it, with the program's name as its only argument.
#pragma once

#include <string>

#include "gui/application.h"

// Makes the toolkit's application on the first call; later calls find it
// made (gui::initialize does nothing more), so every fixture may call it.
inline void startToolkit(const char* program) {
  static int argc = 1;
  static std::string name = program;
  static char* argv[] = {name.data(), nullptr};
  gui::initialize(argc, argv);
}
