#include "movira/request.h"

#include <string>
#include <vector>

#include "QZVLIBOO/cuit.h"
#include "gui/message_box.h"
#include "gui/windows.h"
#include "movira/addresses.h"
#include "movira/main_window.h"
#include "movira/request_commands.h"
#include "os/files.h"
#include "os/process.h"
#include "runtime/error.h"
#include "runtime/memvars.h"
#include "runtime/text.h"

namespace movira {

namespace {

// The main window as OWIN holds it, with the few things the road does to it.
class MainWindow {
 public:
  explicit MainWindow(const char* procedure) {
    const rt::Value owin = rt::read("OWIN");
    auto* window = dynamic_cast<const gui::Window*>(owin.object(procedure).get());
    if (window == nullptr) rt::argumentError(procedure, "OWIN holds no window", {owin});
    name_ = window->name();
  }

  const std::string& name() const { return name_; }
  std::string text(const char* field) const {
    return gui::getProperty(name_, field, "value").text("GENERARCSR");
  }
  double number(const char* field) const {
    return gui::getProperty(name_, field, "value").num("GENERARCSR");
  }
  void setText(const char* control, const std::string& text) const {
    gui::setProperty(name_, control, "value", rt::Value(text));
  }
  void enableButtons(bool enabled) const {
    gui::setProperty(name_, kGenerateButton, "enabled", rt::Value(enabled));
    gui::setProperty(name_, kExitButton, "enabled", rt::Value(enabled));
  }
  void focus(const char* field) const { gui::doMethod(name_, field, "SetFocus"); }

 private:
  std::string name_;
};

// A refusal: the message, and the field the user is sent back to.
void refuse(const MainWindow& window, const std::string& message, const char* field) {
  gui::msgBox(message);
  window.focus(field);
}

bool refusedAsEmpty(const MainWindow& window, const std::string& cuit, const std::string& name,
                    const std::string& contact) {
  if (rt::isEmptyText(cuit)) {
    refuse(window, "FALTA N\xBA DE CUIT...", kCuitField);
  } else if (rt::isEmptyText(name)) {
    refuse(window, "FALTA NOMBRE O RAZON SOCIAL...", kNameField);
  } else if (rt::isEmptyText(contact)) {
    refuse(window, "FALTA RESPONSABLE O CONTACTO TECNICO...", kContactField);
  } else {
    return false;
  }
  return true;
}

// Only eleven digits can be a CUIT; they go to the library's check as the
// number they spell.
bool cuitAccepted(const std::string& cuit) {
  if (!isElevenDigitCuit(cuit)) return false;
  const rt::Value result = qzv::VALICUIT({rt::VAL(cuit), rt::Value(), rt::Value("N")});
  return result.num("VALICUIT") == 0;
}

bool refusedForCharacters(const MainWindow& window, const std::string& name,
                          const std::string& contact) {
  if (!carriesAsTyped(name)) {
    refuse(window, "CARACTER NO ADMITIDO EN NOMBRE O RAZON SOCIAL...", kNameField);
  } else if (!carriesAsTyped(contact)) {
    refuse(window, "CARACTER NO ADMITIDO EN RESPONSABLE O CONTACTO TECNICO...", kContactField);
  } else {
    return false;
  }
  return true;
}

bool refusedForExistingFile(const MainWindow& window, const std::vector<std::string>& files) {
  for (const std::string& file : files) {
    if (os::fileExists(file)) {
      gui::msgStop("YA EXISTE EL ARCHIVO " + file + "...", "MOVIRA");
      window.focus(kNameField);
      return true;
    }
  }
  return false;
}

// Both runs take place, as the request run needs nothing the key run could
// tell it; the outcome counts only when both succeeded and left their file.
bool runTool(const std::vector<std::string>& keyArgs, const std::vector<std::string>& requestArgs,
             const std::vector<std::string>& files) {
  const int keyCode = os::waitRun("openssl.exe", keyArgs);
  const int requestCode = os::waitRun("openssl.exe", requestArgs);
  bool made = keyCode == 0 && requestCode == 0;
  for (const std::string& file : files) made = made && os::fileExists(file);
  if (!made) {
    for (const std::string& file : files) os::fileErase(file);
  }
  return made;
}

}  // namespace

rt::Value GENERARCSR(const rt::Args&) {
  rt::Frame frame("GENERARCSR");
  const MainWindow window("GENERARCSR");
  std::string cuit = rt::ALLTRIM(window.text(kCuitField));
  std::string name = rt::ALLTRIM(window.text(kNameField));
  std::string contact = rt::ALLTRIM(window.text(kContactField));
  const std::string keySize = keySizeText(window.number(kKeySizeField));
  if (refusedAsEmpty(window, cuit, name, contact)) return {};

  cuit = cuitWithoutDashes(cuit);
  name = sanitise(name);
  contact = sanitise(contact);
  const std::string keyFile = keyFileName(name);
  const std::string requestFile = requestFileName(name);

  if (!cuitAccepted(cuit)) {
    gui::msgBox("ERROR EN CUIT");
    window.enableButtons(true);
    window.focus(kCuitField);
    return {};
  }
  if (refusedForCharacters(window, name, contact)) return {};
  if (refusedForExistingFile(window, {keyFile, requestFile})) return {};

  window.enableButtons(false);
  const std::vector<std::string> keyArgs = keyCommand(keyFile, keySize);
  const std::vector<std::string> requestArgs =
      requestCommand(keyFile, subject(name, contact, cuit), requestFile);
  if (gui::msgYesNo(confirmationText(cuit, name))) {
    if (runTool(keyArgs, requestArgs, {keyFile, requestFile})) {
      gui::msgExclamation(instructionsText(testCertificateMailbox()));
      window.setText(kMessageLine, "SE GENERO " + requestFile);
    } else {
      gui::msgStop("Error en la generaci\xF3n del archivo CSR", "MOVIRA");
    }
  }
  window.setText(kCuitField, "");
  window.setText(kNameField, "");
  window.setText(kContactField, "");
  window.enableButtons(true);
  window.focus(kCuitField);
  return {};
}

rt::Value SALIR(const rt::Args&) {
  rt::Frame frame("SALIR");
  gui::releaseWindow(MainWindow("SALIR").name());
  return {};
}

}  // namespace movira
