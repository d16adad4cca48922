// Owned windows on a real X display under a window manager that keeps a
// window above its owner (run under Xvfb and openbox): a child window, a
// modal window and a message box tell the window manager their owner
// (WM_TRANSIENT_FOR), stay above it when the user clicks the owner, and a
// box opens over the window the user works in, also right after another
// box closed while the program did not read its window messages.
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QTimer>

#include "gui_fixture.h"
#include "support/process_until.h"
#include "support/window_driver.h"

// Included after Qt: X11 defines macros (KeyPress, ...) that clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

Display* display() { return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->display(); }

// The window the window manager was told owns `window`; 0 for none.
unsigned long ownerOf(QWidget* window) {
  ::Window owner = 0;
  if (!XGetTransientForHint(display(), ::Window(window->winId()), &owner)) return 0;
  return owner;
}

// The child of the root that holds `window`: its frame, or itself unframed.
::Window topOf(::Window window) {
  for (;;) {
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display(), window, &root, &parent, &children, &count)) return window;
    if (children) XFree(children);
    if (parent == root) return window;
    window = parent;
  }
}

// True when `upper` is stacked above `lower` on the screen.
bool stackedAbove(QWidget* upper, QWidget* lower) {
  const ::Window up = topOf(::Window(upper->winId())), down = topOf(::Window(lower->winId()));
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  XQueryTree(display(), DefaultRootWindow(display()), &root, &parent, &children, &count);
  int upAt = -1, downAt = -1;
  for (unsigned i = 0; i < count; ++i) {  // bottom to top
    if (children[i] == up) upAt = int(i);
    if (children[i] == down) downAt = int(i);
  }
  if (children) XFree(children);
  return upAt > downAt && downAt >= 0;
}

bool clickOn(QWidget* window) {
  return QProcess::execute("xdotool", {"mousemove", "--sync", "--window", QString::number(window->winId()), "8",
                                       "8", "click", "1"}) == 0;
}

class X11OwnerTest : public ToolkitTest {
 protected:
  WindowDriver driver;

  void SetUp() override {
    ToolkitTest::SetUp();
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display";
    // In a corner, so that a box centred on the screen is not over it.
    gui::defineWindow({.name = "host", .title = "Contabilidad", .col = 10, .row = 10, .width = 420, .height = 300,
                       .kind = gui::WindowKind::Main});
    gui::defineTextBox({.name = "cCuit", .col = 20, .row = 20, .width = 100, .height = 20});
    gui::endWindow();
    gui::activateWindow({"host"}, true);
    ASSERT_TRUE(framed(widget("host"))) << "no window manager framed the window";
  }

  static bool framed(QWidget* window, std::chrono::milliseconds deadline = std::chrono::seconds(20)) {
    return processUntil([window] { return window->frameGeometry() != window->geometry(); }, deadline);
  }

  // The box's frame lies over the window: its centre inside the window's frame.
  static bool over(QWidget* box, QWidget* window) {
    return window->frameGeometry().contains(box->frameGeometry().center());
  }
};

TEST_F(X11OwnerTest, AChildWindowStaysAboveTheHostWhenTheUserClicksTheHost) {
  gui::defineWindow({.name = "CARTEL", .title = "Aviso", .col = 360, .row = 218, .width = 290, .height = 163,
                     .kind = gui::WindowKind::Child, .systemMenu = false});
  gui::endWindow();
  gui::doMethod("cartel", "", "Show");
  QWidget* notice = widget("cartel");
  QWidget* host = widget("host");
  ASSERT_TRUE(framed(notice));
  EXPECT_EQ(ownerOf(notice), host->winId());

  ASSERT_TRUE(clickOn(host));
  processFor(std::chrono::milliseconds(300));
  EXPECT_TRUE(stackedAbove(notice, host)) << "the click on the host hid the notice";
  EXPECT_TRUE(notice->isVisible());
}

TEST_F(X11OwnerTest, AModalWindowIsOwnedByTheWindowActiveWhenItIsDefined) {
  gui::defineWindow({.name = "editor", .title = "Editor", .col = 500, .row = 300, .width = 400, .height = 300,
                     .kind = gui::WindowKind::Modal});
  gui::endWindow();
  unsigned long walertOwner = 0, editorOwner = 0;
  QWidget* walert = nullptr;
  driver.whenActive("editor", [&] {
    EXPECT_TRUE(framed(widget("editor")));
    editorOwner = ownerOf(widget("editor"));
    gui::defineWindow({.name = "walert", .title = "Seleccione...", .width = 150, .height = 118,
                       .kind = gui::WindowKind::Modal});
    gui::endWindow();
    driver.when("walert", [&] {
      walert = widget("walert");
      EXPECT_TRUE(framed(walert));
      walertOwner = ownerOf(walert);
      gui::releaseWindow("walert");
      gui::releaseWindow("editor");
    });
    gui::activateWindow({"walert"});
  });
  gui::activateWindow({"editor"});
  EXPECT_TRUE(driver.done());
  EXPECT_EQ(editorOwner, widget("host")->winId());
  EXPECT_NE(walertOwner, 0UL);
  EXPECT_NE(walertOwner, widget("host")->winId()) << "owned by the main window, not the active one";
}

TEST_F(X11OwnerTest, ABoxRightAfterAnotherIsOwnedByTheWindowAndOpensOverIt) {
  // The tool's road: a question, then, without reading window messages
  // (the program waits for its child process), the outcome.
  QWidget* host = widget("host");
  struct Seen {
    unsigned long owner = 0;
    bool over = false;
  } question, outcome;
  const auto look = [&](Seen& seen) {
    return [&, host](QMessageBox& box) {
      // The user answers the box in it: it is the active window then.
      QProcess::execute("xdotool", {"windowfocus", "--sync", QString::number(box.winId())});
      processUntil([&box] { return QApplication::activeWindow() == &box; }, std::chrono::seconds(3));
      // Framed or not, the box tells its owner as it is mapped.
      framed(&box, std::chrono::seconds(2));
      seen.owner = ownerOf(&box);
      // The window manager places the frame some time after it frames it.
      seen.over = processUntil([&box, host] { return over(&box, host); }, std::chrono::seconds(3));
      box.accept();
    };
  };
  // The window manager need not give a box the focus that a program did
  // not ask for in time: each box is answered once shown, active or not.
  std::vector<std::function<void(QMessageBox&)>> steps{look(question), look(outcome)};
  QTimer poll;
  QPointer<QMessageBox> answered;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || box == answered || !box->isVisible() || steps.empty()) return;
    answered = box;
    auto step = steps.front();
    steps.erase(steps.begin());
    QTimer::singleShot(0, box, [step, box] { step(*box); });
  });
  poll.start(5);
  gui::msgYesNo("GENERAR CSR...\r\n<20123456786>\r\n<ACME_S_A_>");
  gui::msgExclamation("TRAMITE CERTIFICADO DE PRUEBA:\r\n");
  EXPECT_TRUE(steps.empty());
  for (const Seen* seen : {&question, &outcome}) {
    EXPECT_EQ(seen->owner, host->winId());
    EXPECT_TRUE(seen->over);
  }
}

TEST_F(X11OwnerTest, ABoxBelongsToTheWindowTheUserWorksInNotTheMainWindow) {
  gui::defineWindow({.name = "consulta", .title = "Consulta", .col = 560, .row = 380, .width = 400, .height = 300});
  gui::endWindow();
  gui::activateWindow({"consulta"}, true);
  QWidget* other = widget("consulta");
  ASSERT_TRUE(framed(other));
  // The user turns to it.
  ASSERT_TRUE(clickOn(other));
  ASSERT_TRUE(processUntil([other] { return QApplication::activeWindow() == other; }));
  unsigned long owner = 0;
  bool isOver = false;
  driver.whenDialog<QMessageBox>([&](QMessageBox& box) {
    framed(&box, std::chrono::seconds(2));
    owner = ownerOf(&box);
    isOver = processUntil([&box, other] { return over(&box, other); }, std::chrono::seconds(3));
    box.accept();
  });
  gui::msgStop("YA EXISTE EL ARCHIVO pedido_acme_s_a_.csr...", "MOVIRA");
  EXPECT_EQ(owner, other->winId());
  EXPECT_TRUE(isOver);
}

}  // namespace
