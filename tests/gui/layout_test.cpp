/*
 * Defines one fixed main window in SetUp and checks that the toolkit shows what the definition
 * says: each control's rectangle, its fonts, colours and focus rules, the centring arithmetic, the
 * status bar's layout from the right edge, and property reads and writes under names in any case.
 * Only some tests activate the window before looking, and the centring test reads the rectangle
 * without doing so. A second fixture, with no window defined beforehand, checks on its own that a
 * missing window icon falls back to the application's icon.
 */
#include <QLabel>
#include <QTest>

#include "gui/procedures.h"
#include "gui_fixture.h"

namespace {

class LayoutTest : public GuiTest {
 protected:
  // Counts runs of the hyperlink's action; the lambda captures `this`, so the count belongs to the
  // fixture and starts at zero in each test.
  int linkClicks = 0;

  void SetUp() override {
    GuiTest::SetUp();
    gui::defineWindow({.name = "movira", .title = "GENERADOR DE CERTIFICADOS CSR", .col = 181, .row = 321,
                       .width = 550, .height = 332, .kind = gui::WindowKind::Main, .backColor = gui::Color{255, 255, 204},
                       .font = {"Arial", 10}, .maximizeBox = false, .sizable = false});
    gui::defineStatusBar({});
    gui::addStatusItem({.text = "ROMBIX", .width = 80});
    // The keyboard adds three items (items 2 to 4, the first reading "Num"), so with the text
    // item, the date and the clock the bar holds the six labels the status bar test counts.
    gui::addStatusKeyboard();
    gui::addStatusDate(80);
    gui::addStatusClock(80);
    gui::endStatusBar();
    gui::defineTextBox({.name = "cCuit", .col = 150, .row = 63, .width = 100, .height = 20});
    gui::defineLabel({.name = "label_3", .caption = "label_3", .col = 49, .row = 180, .width = 441, .height = 25,
                      .font = {"Arial", 11, true}, .fontColor = gui::Color{255, 0, 0}, .transparent = true});
    gui::defineButton({.name = "button_4", .caption = "Generar CSR", .col = 269, .row = 229, .width = 100, .height = 28});
    gui::defineGroupBox({.name = "frame_1", .col = 27, .row = 45, .width = 481, .height = 119});
    gui::defineHyperlink({.name = "Hyperlink_1", .caption = "Soporte", .col = 171, .row = 13, .width = 205, .height = 20,
                          .font = {"Arial", 9}, .action = [this] { ++linkClicks; }});
    gui::endWindow();
  }
};

TEST_F(LayoutTest, ControlsAndTheWindowReportTheirDefinedGeometry) {
  struct Case {
    std::string control;
    gui::Rect rect;
  };
  // Each expected rectangle is left, top, left plus width and top plus height; cCuit at 150,63
  // with size 100x20 gives 150,63,250,83.
  const std::vector<Case> cases = {
      {"cCuit", {150, 63, 250, 83}},
      {"label_3", {49, 180, 490, 205}},
      {"button_4", {269, 229, 369, 257}},
      {"frame_1", {27, 45, 508, 164}},
      {"Hyperlink_1", {171, 13, 376, 33}},
  };
  gui::activateWindow({"movira"}, true);
  for (const Case& c : cases) {
    gui::Rect r = gui::controlRect("movira", c.control);
    // Comparing the four edges as one array reports all of them together on a mismatch, tagged
    // with the control's name.
    EXPECT_EQ((std::array{r.left, r.top, r.right, r.bottom}), (std::array{c.rect.left, c.rect.top, c.rect.right, c.rect.bottom}))
        << c.control;
  }
  gui::Rect window = gui::windowRect("movira");
  // The rectangle's width and height equal the defined 550x332, the same width the "width"
  // property reads back.
  EXPECT_EQ(window.right - window.left, 550);
  EXPECT_EQ(window.bottom - window.top, 332);
  EXPECT_EQ(gui::getProperty("movira", "", "width").num(), 550);
}

TEST_F(LayoutTest, ControlsLookAsDefined) {
  gui::activateWindow({"movira"}, true);
  auto* message = qobject_cast<QLabel*>(widget("movira", "label_3"));
  ASSERT_NE(message, nullptr);
  EXPECT_TRUE(message->font().bold());
  EXPECT_EQ(message->font().pointSize(), 11);
  EXPECT_EQ(message->palette().color(QPalette::WindowText), QColor(255, 0, 0));
  EXPECT_FALSE(message->autoFillBackground());  // transparent: the window's colour shows
  // The window's back colour lands in its palette's Window role, which the transparent label lets
  // show through.
  EXPECT_EQ(widget("movira")->palette().color(QPalette::Window), QColor(255, 255, 204));

  auto* link = qobject_cast<QLabel*>(widget("movira", "Hyperlink_1"));
  ASSERT_NE(link, nullptr);
  EXPECT_TRUE(link->font().underline());
  EXPECT_EQ(link->font().pointSize(), 9);
  EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(0, 0, 255));
  EXPECT_EQ(link->focusPolicy(), Qt::NoFocus);
  // The click must run the action exactly once.
  QTest::mouseClick(link, Qt::LeftButton);
  EXPECT_EQ(linkClicks, 1);

  // Controls that name no font take the window's.
  EXPECT_EQ(widget("movira", "cCuit")->font().pointSize(), 10);
  // The group box never takes focus, so keyboard navigation passes over it.
  EXPECT_EQ(widget("movira", "frame_1")->focusPolicy(), Qt::NoFocus);
}

TEST_F(LayoutTest, CenterUsesTheWholeScreenAndTheOuterSize) {
  gui::doMethod("movira", "", "Center");
  gui::Rect window = gui::windowRect("movira");
  // Centring subtracts the outer size plus one from the desktop size and halves it with integer
  // division: a 1024x768 desktop gives left (1024-551)/2 = 236 and top (768-333)/2 = 217.
  EXPECT_EQ(window.left, (gui::desktopWidth() - 550 - 1) / 2);
  EXPECT_EQ(window.top, (gui::desktopHeight() - 332 - 1) / 2);
}

TEST_F(LayoutTest, StatusItemsArePlacedFromTheRightAndTheFirstTakesTheRest) {
  gui::activateWindow({"movira"}, true);
  // The lower-case name "statusbar" finds the bar, whose kind reads "MESSAGEBAR", while its
  // widget's object name is "StatusBar".
  EXPECT_EQ(gui::controlKind("movira", "statusbar"), "MESSAGEBAR");
  auto* bar = widget("movira", "StatusBar");
  ASSERT_NE(bar, nullptr);
  // QRect's bottom() is inclusive, so a bar flush with the window's lower edge ends at height
  // minus one.
  EXPECT_EQ(bar->geometry().bottom(), widget("movira")->height() - 1);
  EXPECT_EQ(bar->width(), widget("movira")->width());
  std::vector<QWidget*> items;
  for (QObject* child : bar->children())
    if (auto* item = qobject_cast<QLabel*>(child)) items.push_back(item);
  ASSERT_EQ(items.size(), 6u);
  // The last item (the clock) sits against the right edge of the bar's contents, and the date
  // before it keeps its width of 80.
  EXPECT_EQ(items[5]->geometry().right(), bar->contentsRect().right());
  EXPECT_EQ(items[5]->width(), 80);
  EXPECT_EQ(items[4]->width(), 80);
  for (int i = 1; i <= 3; ++i) EXPECT_GE(items[size_t(i)]->width(), 45);
  EXPECT_EQ(items[0]->geometry().left(), bar->contentsRect().left());
  // QRect's right() is inclusive, so one past the first item's right edge is where the second item
  // begins: the first item stretches from the left edge to fill whatever the others leave.
  EXPECT_EQ(items[0]->geometry().right() + 1, items[1]->geometry().left());

  // The upper-case control name and the "Item" spelling on the next line show that property and
  // control names ignore case.
  gui::setProperty("movira", "STATUSBAR", "item", 1, " ");
  EXPECT_EQ(gui::getProperty("movira", "statusbar", "Item", 1).text(), " ");
  EXPECT_EQ(gui::getProperty("movira", "statusbar", "item", 2).text(), "Num");
  EXPECT_EQ(gui::getProperty("movira", "statusbar", "item", 5).text(), rt::DTOC(rt::DATE()));
  // Only the clock's length is checked, since the time it shows changes from one read to the next.
  EXPECT_EQ(gui::getProperty("movira", "statusbar", "item", 6).text().size(), 8u);
  EXPECT_EQ(items[5]->toolTip(), "Clock");
}

TEST_F(LayoutTest, PropertiesReadBackAndNamesIgnoreCase) {
  EXPECT_EQ(gui::windowKind("MOVIRA"), "MAIN");
  EXPECT_EQ(gui::getProperty("movira", "", "title").text(), "GENERADOR DE CERTIFICADOS CSR");
  // "fontcolor" reads back as an array whose first element is the red component, 255 for the
  // label's red.
  EXPECT_EQ(gui::getProperty("movira", "LABEL_3", "fontcolor").arr()[0].num(), 255);
  // Writing "value" on a label changes what "caption" reads back.
  gui::setProperty("movira", "label_3", "value", "SE GENERO pedido_acme_s_a_.csr");
  EXPECT_EQ(gui::getProperty("movira", "label_3", "caption").text(), "SE GENERO pedido_acme_s_a_.csr");
  gui::setProperty("movira", "button_4", "enabled", false);
  EXPECT_FALSE(gui::getProperty("movira", "Button_4", "enabled").logical());
  // Names come back in definition order with the status bar first, each in the case it was defined
  // with.
  EXPECT_EQ(gui::controlNames("movira"),
            (std::vector<std::string>{"StatusBar", "cCuit", "label_3", "button_4", "frame_1", "Hyperlink_1"}));
  // The control name comes first and the window second, and both are matched regardless of case.
  rt::Value object = gui::getExistingControlObject("CCUIT", "Movira");
  EXPECT_EQ(static_cast<gui::Control&>(*object.object()).kind(), "TEXT");

  // Procedures must be registered before rt::call can find GETWINDOWRECT by name.
  gui::registerProcedures();
  rt::Value rect = rt::call("GETWINDOWRECT", {"movira"});
  // The third element minus the first is the window's width.
  EXPECT_EQ(rect.arr()[2].num() - rect.arr()[0].num(), 550);
}

}  // namespace

namespace {

// No SetUp of its own: no window exists until the test defines one.
class WindowIconTest : public GuiTest {};

// A window whose icon names nothing that exists shows the program's icon,
// not an empty picture.
TEST_F(WindowIconTest, MissingIconFallsBackToTheProgramsIcon) {
  // The application's icon is saved so it can be put back; the restore at 216 comes before the
  // assertions, because a failing ASSERT returns early and would otherwise leave the red icon for
  // later tests.
  QIcon previous = QApplication::windowIcon();
  QPixmap programIcon(16, 16);
  programIcon.fill(Qt::red);
  QApplication::setWindowIcon(QIcon(programIcon));
  gui::defineWindow({.name = "noicon", .kind = gui::WindowKind::Child, .icon = ":/no/such/icon"});
  gui::endWindow();
  QImage shown = widget("noicon")->windowIcon().pixmap(16, 16).toImage();
  QApplication::setWindowIcon(previous);
  ASSERT_FALSE(shown.isNull());
  // The centre pixel of the icon that is shown is the red of the program's icon.
  EXPECT_EQ(shown.pixelColor(8, 8).name().toStdString(), "#ff0000");
}

}  // namespace
