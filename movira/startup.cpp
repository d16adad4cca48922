/*
 * Runs the start-up steps that MAIN calls in turn before the main window is defined: the
 * process-wide settings, removal of a leftover log, the check for the OpenSSL tool with its stop
 * box, and creation of the settings file when it is absent. No step keeps state of its own; each
 * works on the working folder or on process-wide settings.
 */
#include "movira/startup.h"

#include "gui/application.h"
#include "gui/ini_selection.h"
#include "gui/message_box.h"
#include "os/files.h"
#include "os/ini.h"
#include "runtime/settings.h"

namespace movira {

namespace {
const char kSettingsFile[] = "movira.ini";
}  // namespace

void applyStartupSettings() {
  rt::SET(rt::kSetLanguage, "ES");
  // initMessages picks its texts from the run time's language setting, so it must follow the line
  // that sets the language.
  gui::initMessages();
  rt::settings().codePage = "ES850";
  rt::setCentury(true);
  rt::SET(rt::kSetDateFormat, "dd/mm/yyyy");
  rt::SET(rt::kSetEpoch, 1930);
  rt::SET(rt::kSetDeleted, "ON");
  gui::setBrowseSync(true);
  gui::setInteractiveClose(1);
  rt::SET(rt::kSetSoftSeek, "OFF");
  gui::setEnterNavigation(true);
}

void removeStaleLog() {
  if (os::fileExists("fm.log")) os::fileErase("fm.log");
}

bool openSslPresent() { return os::fileExists("openssl.exe"); }

void reportMissingOpenSsl() {
  gui::msgStop("No se encuentra openssl.exe\r\n"
               "MOVIRA debe ejecutarse desde la carpeta \\openssl-win32\\bin",
               "MOVIRA");
}

void createSettingsFileWhenMissing() {
  if (os::fileExists(kSettingsFile)) return;
  // The file must exist, with its section header, before the INI selection opens it for the key
  // write below.
  os::memoWrit(kSettingsFile, "[VALORES]");
  // The toolkit's INI selection reports its own failure and then leaves no
  // file selected, so the key write that follows writes nothing.
  gui::beginIni(kSettingsFile);
  os::setIni("VALORES", "camino", " ");
  os::endIni();
  gui::msgBox("Creando ini...");
}

}  // namespace movira
