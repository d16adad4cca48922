// A message box as wide as its lines on a real X display under a window
// manager (run under Xvfb and openbox): its lines show as given, none
// wrapped while the screen holds it; a line wider than the screen wraps,
// and the box stays on the screen.
#include <QLabel>
#include <QMessageBox>
#include <QScreen>

#include "gui_fixture.h"
#include "support/process_until.h"
#include "support/window_driver.h"

namespace {

class X11BoxSizeTest : public ToolkitTest {
 protected:
  WindowDriver driver;

  void SetUp() override {
    ToolkitTest::SetUp();
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display";
    gui::defineWindow({.name = "movira", .width = 550, .height = 332, .kind = gui::WindowKind::Main});
    gui::endWindow();
    gui::doMethod("movira", "", "Center");
    gui::activateWindow({"movira"}, true);
    QWidget* window = widget("movira");
    ASSERT_TRUE(processUntil([window] { return window->frameGeometry() != window->geometry(); }))
        << "no window manager framed the window";
  }

  struct Shown {
    bool wrapped = true;
    int widestLine = 0;  // pixels, in the label's font
    int labelWidth = 0;
    QRect frame;
  };

  // Shows `text` in an exclamation box and tells how it looked once framed.
  Shown show(const std::string& text) {
    Shown shown;
    driver.whenDialog<QMessageBox>([&](QMessageBox& box) {
      processUntil([&box] { return box.frameGeometry() != box.geometry(); });
      auto* label = box.findChild<QLabel*>("qt_msgbox_label");
      shown.wrapped = label->wordWrap();
      for (const QString& line : label->text().split('\n'))
        shown.widestLine = std::max(shown.widestLine, label->fontMetrics().horizontalAdvance(line));
      shown.labelWidth = label->contentsRect().width();
      // The window manager places the frame some time after it frames it.
      processUntil([&box] { return screen().contains(box.frameGeometry()); }, std::chrono::seconds(3));
      shown.frame = box.frameGeometry();
      box.accept();
    });
    gui::msgExclamation(text);
    EXPECT_TRUE(driver.done());
    return shown;
  }

  static QRect screen() { return QGuiApplication::primaryScreen()->availableGeometry(); }
};

TEST_F(X11BoxSizeTest, TheInstructionsShowTheirLinesAsGiven) {
  const Shown shown = show(
      "TRAMITE CERTIFICADO DE PRUEBA:\r\n"
      "El archivo .CSR generado debe ser enviado por correo electr\xF3nico a webservices@afip.gov.ar\r\n"
      "indicando el web service a testear (WSFEv1 y/o WSFEX y/o WSMTXCA).\r\n"
      "\r\n"
      "TRAMITE CERTIFICADO DE PRODUCCION:\r\n"
      "El archivo .CSR generado debe ser subido al sitio web de la AFIP seg\xFAn lo indicado en la documentaci\xF3n adjunta\r\n"
      "para luego bajar el archivo .CRT generado por la AFIP y convertirlo a .PFX\r\n");
  if (shown.widestLine > screen().width() - 100) GTEST_SKIP() << "a screen too narrow for the lines";
  EXPECT_FALSE(shown.wrapped);
  EXPECT_GE(shown.labelWidth, shown.widestLine);
  EXPECT_TRUE(screen().contains(shown.frame)) << "the box leaves the screen: " << shown.frame.x() << "," << shown.frame.y() << " " << shown.frame.width() << "x" << shown.frame.height() << " in " << screen().width() << "x" << screen().height();
}

TEST_F(X11BoxSizeTest, ALineWiderThanTheScreenWrapsAndTheBoxStaysOnIt) {
  std::string line;
  while (int(line.size()) < screen().width() / 2) line += "importe total ";
  const Shown shown = show(line);
  EXPECT_TRUE(shown.wrapped);
  EXPECT_TRUE(screen().contains(shown.frame)) << "the box leaves the screen: " << shown.frame.x() << "," << shown.frame.y() << " " << shown.frame.width() << "x" << shown.frame.height() << " in " << screen().width() << "x" << screen().height();
}

}  // namespace
