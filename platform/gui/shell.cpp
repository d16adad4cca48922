#include "gui/shell.h"

#include <QDesktopServices>
#include <QUrl>

#include "gui/qt_text.h"
#include "gui/window_state.h"
#include "runtime/text.h"

namespace gui {

namespace {

AddressOpener& openerSlot() {
  static AddressOpener opener;
  return opener;
}

// "rundll32.exe", alone or at the end of a folder, in any case.
bool isUrlHandlerProgram(const std::string& file) {
  std::string name = rt::UPPER(rt::ALLTRIM(file));
  const size_t separator = name.find_last_of("\\/");
  if (separator != std::string::npos) name = name.substr(separator + 1);
  return name == "RUNDLL32.EXE" || name == "RUNDLL32";
}

}  // namespace

int shellExecute(const std::string& verb, const std::string& file, const std::string& parameters,
                 const std::string& /*folder*/, int /*showMode*/) {
  static const std::string handler = "url.dll,FileProtocolHandler ";
  const std::string upperVerb = rt::UPPER(rt::ALLTRIM(verb));
  if ((upperVerb == "OPEN" || upperVerb.empty()) && isUrlHandlerProgram(file) &&
      rt::UPPER(parameters.substr(0, handler.size())) == rt::UPPER(handler)) {
    openAddress(parameters.substr(handler.size()));
    return kShellOk;
  }
  return kShellNoAssociation;
}

bool openAddress(const std::string& address) {
  if (openerSlot()) return openerSlot()(address);
  return QDesktopServices::openUrl(QUrl(toQt(address), QUrl::TolerantMode));
}

AddressOpener setAddressOpener(AddressOpener opener) { return std::exchange(openerSlot(), std::move(opener)); }

}  // namespace gui
