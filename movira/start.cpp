#include "QZVLIBOO/tables.h"
#include "gui/windows.h"
#include "movira/main_window.h"
#include "movira/movira.h"
#include "movira/startup.h"
#include "runtime/error.h"
#include "runtime/memvars.h"

namespace movira {

rt::Value MAIN(const rt::Args& args) {
  return rt::procedure("MAIN", args, [&](const rt::Arguments&) -> rt::Value {
    applyStartupSettings();
    removeStaleLog();
    if (!openSslPresent()) {
      reportMissingOpenSsl();
      // The tool did not do its work: the ending says so to whoever started it.
      rt::endProcess(1);
    }
    createSettingsFileWhenMissing();
    defineMainWindow();
    prepareMainWindow();
    gui::activateWindow({kMainWindow});
    qzv::CIERRA({});
    return {};
  });
}

}  // namespace movira
