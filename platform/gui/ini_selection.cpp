/*
 * Selects the INI file through os::beginIni; any nonzero operating-system code is shown in an
 * information box and returns false.
 */
#include "gui/ini_selection.h"

#include "gui/message_box.h"
#include "os/ini.h"
#include "runtime/text.h"

namespace gui {

bool beginIni(const std::string& fileName) {
  const int code = os::beginIni(fileName);
  if (code == 0) return true;
  msgInfo("Error opening a file INI. DOS ERROR: " + rt::STR(code, 2, 0));
  return false;
}

}  // namespace gui
