// BEGININI as the user sees it: the profile writer's file selection
// (os/ini.h), with the information box that reports a file that cannot be
// opened or created.
#pragma once

#include <string>

namespace gui {

// Selects `fileName` for the next _SETINI writes (os::beginIni). On failure
// shows the information box "Error opening a file INI. DOS ERROR: "
// followed by the operating system's error code as two characters aligned
// right (empty title, OK), selects no file and returns false.
bool beginIni(const std::string& fileName);

}  // namespace gui
