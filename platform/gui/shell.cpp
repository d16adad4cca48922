#include "gui/shell.h"

#include <QDesktopServices>
#include <QStringList>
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
  // A complete URL begins with its scheme, a letter: nothing handed over
  // can pass for an option of the handler or of the browser it starts.
  static const QStringList kOpenedSchemes{"http", "https", "ftp", "mailto", "file"};
  const QUrl url = QUrl::fromUserInput(toQt(address));
  if (!url.isValid() || !kOpenedSchemes.contains(url.scheme())) return false;
  if (openerSlot()) return openerSlot()(url.toEncoded().toStdString());
  return QDesktopServices::openUrl(url);
}

AddressOpener setAddressOpener(AddressOpener opener) { return std::exchange(openerSlot(), std::move(opener)); }

const AddressOpener& addressOpener() { return openerSlot(); }

}  // namespace gui
