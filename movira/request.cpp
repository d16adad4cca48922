#include "movira/request.h"

#include <string>
#include <utility>
#include <vector>

#include "QZVLIBOO/cuit.h"
#include "gui/message_box.h"
#include "gui/properties.h"
#include "gui/windows.h"
#include "movira/addresses.h"
#include "movira/main_window.h"
#include "movira/request_commands.h"
#include "os/files.h"
#include "os/new_file.h"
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

// The box for a name that is taken; the user is sent back to the name.
void reportTaken(const MainWindow& window, const std::string& file) {
  gui::msgStop("YA EXISTE EL ARCHIVO " + file + "...", "MOVIRA");
  window.focus(kNameField);
}

bool refusedForExistingFile(const MainWindow& window, const std::vector<std::string>& files) {
  for (const std::string& file : files) {
    if (os::fileExists(file)) {
      reportTaken(window, file);
      return true;
    }
  }
  return false;
}

// One of the request's files, written under a fresh name of its own beside
// its final one: the tool never writes to a name that another request (a
// second window in the same folder) may hold. Whatever was not placed under
// the final name is removed with the object.
class OwnFile {
 public:
  explicit OwnFile(std::string finalName) : final_(std::move(finalName)) {
    created_ = os::createNumberedFile(final_, name_).result == os::NewFileResult::Created;
  }
  ~OwnFile() {
    if (created_) os::fileErase(name_);
  }
  OwnFile(const OwnFile&) = delete;
  OwnFile& operator=(const OwnFile&) = delete;

  bool created() const { return created_; }
  const std::string& name() const { return name_; }
  const std::string& finalName() const { return final_; }
  bool written() const {
    std::string bytes;
    return os::readFile(name_, bytes) && !bytes.empty();
  }
  // The file takes its final name unless something has it by now.
  os::NewFileResult place() {
    const os::NewFileResult result = os::placeNewFile(name_, final_).result;
    if (result == os::NewFileResult::Created) created_ = false;
    return result;
  }

 private:
  std::string final_;
  std::string name_;
  bool created_ = false;
};

enum class Outcome {
  Made,    // both files under their final names
  Failed,  // a run failed: nothing of this request is left
  Taken,   // a final name was taken meanwhile: nothing of this request is left
};

// Both runs take place, as the request run needs nothing the key run could
// tell it; the outcome counts only when both succeeded and wrote their
// file. Only then do the files take their final names, each only if it is
// still free; `taken` names the one that was not.
Outcome makeFiles(const std::string& keyFile, const std::string& requestFile,
                  const std::string& keySize, const std::string& subjectText, std::string& taken) {
  OwnFile key(keyFile), request(requestFile);
  if (!key.created() || !request.created()) return Outcome::Failed;
  const int keyCode = os::waitRun("openssl.exe", keyCommand(key.name(), keySize));
  const int requestCode =
      os::waitRun("openssl.exe", requestCommand(key.name(), subjectText, request.name()));
  if (keyCode != 0 || requestCode != 0 || !key.written() || !request.written())
    return Outcome::Failed;
  for (OwnFile* file : {&key, &request}) {
    const os::NewFileResult placed = file->place();
    if (placed == os::NewFileResult::Created) continue;
    // The key placed before is this request's own and useless without it.
    if (file == &request) os::fileErase(keyFile);
    if (placed == os::NewFileResult::Failed) return Outcome::Failed;
    taken = file->finalName();
    return Outcome::Taken;
  }
  return Outcome::Made;
}

}  // namespace

rt::Value GENERARCSR(const rt::Args& args) {
  return rt::procedure("GENERARCSR", args, [&](const rt::Arguments&) -> rt::Value {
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
    const std::string subjectText = subject(name, contact, cuit);
    if (gui::msgYesNo(confirmationText(cuit, name))) {
      std::string taken;
      switch (makeFiles(keyFile, requestFile, keySize, subjectText, taken)) {
        case Outcome::Made:
          gui::msgExclamation(instructionsText(testCertificateMailbox()));
          window.setText(kMessageLine, "SE GENERO " + requestFile);
          break;
        case Outcome::Failed:
          gui::msgStop("Error en la generaci\xF3n del archivo CSR", "MOVIRA");
          break;
        case Outcome::Taken:
          window.enableButtons(true);
          reportTaken(window, taken);
          return {};
      }
    }
    window.setText(kCuitField, "");
    window.setText(kNameField, "");
    window.setText(kContactField, "");
    window.enableButtons(true);
    window.focus(kCuitField);
    return {};
  });
}

rt::Value SALIR(const rt::Args& args) {
  return rt::procedure("SALIR", args, [&](const rt::Arguments&) -> rt::Value {
    gui::releaseWindow(MainWindow("SALIR").name());
    return {};
  });
}

}  // namespace movira
