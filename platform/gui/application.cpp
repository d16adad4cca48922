#include "gui/application.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QScreen>
#include <utility>

#include "gui/event_guard.h"
#include "gui/keyboard_state.h"
#include "gui/message_box.h"
#include "gui/tool_tips.h"
#include "gui/window_state.h"
#include "runtime/codepage.h"
#include "runtime/error.h"
#include "runtime/settings.h"
#include "tables/tables.h"

namespace gui {

namespace {

int closeMode = 1;
bool enterMoves = false;
bool browseSyncOn = false;
bool started = false;

ToolkitTexts& texts() {
  static ToolkitTexts loaded;
  return loaded;
}

// The stop box of a fatal error: the message and the chain of calls.
void presentFatalError(const rt::Error& error) {
  std::string text = error.message();
  for (const std::string& procedure : error.callChain) text += "\r\nCalled from " + procedure;
  msgStop(text, toolkitTexts().errorTitle);
}

void stopTimersAndKeys() {
  for (auto& window : liveWindows()) {
    for (ControlState& control : window->controls)
      if (control.timer) control.timer->stop();
    window->keysEnabled = false;
  }
}

// Qt's own dialogs and buttons (file and print dialogs, a box's standard
// buttons, a text box's context menu) in the language of the interface,
// from the system's Qt translations. Where they are not installed Qt's
// dialogs stay in English and nothing else changes.
void loadQtTranslations(bool spanish) {
  static QTranslator* loaded = nullptr;
  if (!qApp) return;
  if (loaded) {
    QCoreApplication::removeTranslator(loaded);
    delete loaded;
    loaded = nullptr;
  }
  if (!spanish) return;
  auto* translator = new QTranslator(qApp);
  if (translator->load(QLocale(QLocale::Spanish), "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
      QCoreApplication::installTranslator(translator))
    loaded = translator;
  else
    delete translator;
}

}  // namespace

void initialize(int& argc, char** argv) {
  if (started) return;
  started = true;
  if (!qApp) new QApplication(argc, argv);
  // Our loops end only by releasing windows, never by Qt closing the last.
  QApplication::setQuitOnLastWindowClosed(false);
  // The Windows fonts the system names, served by their metric twins.
  QFont::insertSubstitution("Arial", "Liberation Sans");
  QFont::insertSubstitution("Lucida Console", "Liberation Mono");
  QFont::insertSubstitution("Sans serif", "Sans Serif");
  showToolTipsAsWritten();
  initMessages();
  watchInsertKey();
  rt::setFatalPresenter(presentFatalError);
  rt::addFatalCleanup(stopTimersAndKeys);
  rt::addFatalCleanup(tables::DBCLOSEALL);
}

bool initialized() { return started; }

void endApplication() {
  tables::DBCLOSEALL();
  rt::endProcess(0);
}

void initMessages() {
  loadQtTranslations(rt::settings().language == "ES");
  if (rt::settings().language == "ES")
    texts() = {"¿Está seguro?", "No se permite cerrar esta ventana.", "&Sí", "&No", "Aceptar", "Error"};
  else
    texts() = {"Are you sure?", "Closing this window is not allowed.", "&Yes", "&No", "OK", "Error"};
  // The texts above are written in UTF-8 here; the toolkit's texts are
  // Windows-1252 like every other.
  for (std::string* text : {&texts().closeQuestion, &texts().closeRefused, &texts().yes, &texts().no, &texts().ok,
                            &texts().errorTitle})
    *text = rt::utf8ToCp1252(*text);
}

const ToolkitTexts& toolkitTexts() { return texts(); }

int setInteractiveClose(int mode) {
  if (mode < 0 || mode > 3) rt::argumentError("SETINTERACTIVECLOSE", "mode must be 0 to 3", {rt::Value(mode)});
  const int previous = closeMode;
  closeMode = mode;
  return previous;
}

int interactiveClose() { return closeMode; }

bool setEnterNavigation(bool on) { return std::exchange(enterMoves, on); }
bool enterNavigation() { return enterMoves; }

bool setBrowseSync(bool on) { return std::exchange(browseSyncOn, on); }
bool browseSync() { return browseSyncOn; }

void processMessages() {
  QApplication::processEvents(QEventLoop::AllEvents);
  rethrowPending();
}

namespace {

// A program that never started the toolkit has no screen, nor has a
// display without one: an empty rectangle then, whose sizes are 0.
QRect primaryScreenGeometry(bool available) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return QRect();
  return available ? screen->availableGeometry() : screen->geometry();
}

}  // namespace

int desktopWidth() { return primaryScreenGeometry(false).width(); }
int desktopHeight() { return primaryScreenGeometry(false).height(); }
int availableDesktopWidth() { return primaryScreenGeometry(true).width(); }

}  // namespace gui
