/*
 * Reads and writes window and control properties by name for GETPROPERTY and SETPROPERTY. The
 * public functions find the window, and the control when its name is not blank, then pass the
 * property name through upperName and hand off to a window or control handler. The indexed forms
 * serve only a status bar's ITEM. Each handler tests named properties first and geometry (COL,
 * ROW, WIDTH, HEIGHT) last; any other name ends in toolkitError naming the property and its owner.
 * Colours travel as {red, green, blue} arrays and are applied through the widget's palette.
 */
#include "gui/properties.h"

#include <algorithm>

#include <QGroupBox>
#include <QPushButton>

#include "gui/qt_text.h"
#include "gui/status_bar.h"
#include "gui/tool_tips.h"
#include "gui/widgets.h"
#include "gui/window_state.h"
#include "runtime/error.h"
#include "runtime/text.h"

namespace gui {

namespace {

// Only red, green and blue go into the array; the colour's alpha is not returned.
rt::Value colorValue(const QColor& color) {
  return rt::Value::array({rt::Value(color.red()), rt::Value(color.green()), rt::Value(color.blue())});
}

// The value must be an array of exactly three numbers. Each number is made a whole int, and every
// failure is reported under the caller's operation name.
Color colorArgument(const rt::Value& value, const char* operation) {
  const rt::Array& parts = value.arr(operation);
  if (parts.size() != 3) rt::argumentError(operation, "a colour is {red, green, blue}", {value});
  return Color{rt::wholeInt(parts[0].num(operation)), rt::wholeInt(parts[1].num(operation)),
               rt::wholeInt(parts[2].num(operation))};
}

// A widget's palette changes only through setPalette, so a copy is edited, with each listed role
// set to the same colour, and set back.
void setPaletteColor(QWidget* widget, std::initializer_list<QPalette::ColorRole> roles, const Color& color) {
  QPalette palette = widget->palette();
  for (auto role : roles) palette.setColor(role, toQt(color));
  widget->setPalette(palette);
}

// found tells an unknown name apart from a real value. The caller chooses the rectangle: a window
// passes its frame geometry, a control its geometry within its parent.
rt::Value geometryProperty(const QRect& rect, const std::string& property, bool& found) {
  found = true;
  if (property == "COL") return rect.x();
  if (property == "ROW") return rect.y();
  if (property == "WIDTH") return rect.width();
  if (property == "HEIGHT") return rect.height();
  found = false;
  return {};
}

// A position or size as a caller's number: within what a widget may measure,
// so that moving a rectangle by it cannot overflow its corners.
int geometryValue(const rt::Value& value) {
  // For example, 100000000 becomes QWIDGETSIZE_MAX (16777215) and -100000000 its negative, so
  // adding it to a corner stays within int.
  return std::clamp(rt::wholeInt(value.num("SETPROPERTY")), -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

// COL and ROW move the rectangle and keep its size; WIDTH and HEIGHT resize it and keep its
// top-left. For example, (10, 20, 100×30) with WIDTH 50 becomes (10, 20, 50×30). For any other
// name it returns false and the widget is left untouched.
bool setGeometryProperty(QWidget* widget, const std::string& property, int value) {
  QRect rect = widget->geometry();
  if (property == "COL") rect.moveLeft(value);
  else if (property == "ROW") rect.moveTop(value);
  else if (property == "WIDTH") rect.setWidth(value);
  else if (property == "HEIGHT") rect.setHeight(value);
  else return false;
  widget->setGeometry(rect);
  return true;
}

// The message names "window.control", or the window alone when the control name is empty.
void unknownProperty(const std::string& property, const std::string& window, const std::string& control) {
  toolkitError("Property " + property + " unknown for " + window + (control.empty() ? "" : "." + control),
               "GETPROPERTY");
}

rt::Value windowProperty(WindowState& window, const std::string& property) {
  WindowWidget* widget = window.widget;
  // TITLE and CAPTION are synonyms, both going through titleFromQt.
  if (property == "TITLE" || property == "CAPTION") return titleFromQt(widget->windowTitle());
  if (property == "VISIBLE") return widget->isVisible();
  if (property == "ENABLED") return widget->isEnabled();
  if (property == "BACKCOLOR") return colorValue(widget->palette().color(QPalette::Window));
  // NOTIFYTOOLTIP is known only when the window has a tray icon; otherwise it falls through to the
  // geometry names and is reported unknown.
  if (property == "NOTIFYTOOLTIP" && window.trayIcon) return window.trayToolTip;
  bool found = false;
  // Frame geometry includes the window manager's decoration, so COL and ROW here are the frame's
  // corner.
  rt::Value value = geometryProperty(widget->frameGeometry(), property, found);
  if (!found) unknownProperty(property, window.definition.name, "");
  return value;
}

void setWindowProperty(WindowState& window, const std::string& property, const rt::Value& value) {
  WindowWidget* widget = window.widget;
  // Showing goes through showWindow, while hiding calls hide directly.
  if (property == "TITLE" || property == "CAPTION") widget->setWindowTitle(titleToQt(value.text("SETPROPERTY")));
  else if (property == "VISIBLE") value.logical("SETPROPERTY") ? showWindow(window) : widget->hide();
  else if (property == "ENABLED") widget->setEnabled(value.logical("SETPROPERTY"));
  else if (property == "BACKCOLOR") {
    setPaletteColor(widget, {QPalette::Window}, colorArgument(value, "SETPROPERTY"));
    // Set so that the widget paints the new Window colour as its background.
    widget->setAutoFillBackground(true);
  } else if (property == "COL" || property == "ROW") {
    // Only the position is settable on a window; WIDTH and HEIGHT fall through to unknownProperty.
    // The frame's top-left is moved, and move places a window by its frame, so a written COL reads
    // back the same.
    QRect frame = widget->frameGeometry();
    if (property == "COL") frame.moveLeft(geometryValue(value));
    else frame.moveTop(geometryValue(value));
    widget->move(frame.topLeft());
  } else if (property == "NOTIFYTOOLTIP" && window.trayIcon) {
    // The stored text is what NOTIFYTOOLTIP reads back, while the icon is given it through
    // literalToolTip.
    window.trayToolTip = value.text("SETPROPERTY");
    window.trayIcon->setToolTip(literalToolTip(toQt(window.trayToolTip)));
  } else {
    unknownProperty(property, window.definition.name, "");
  }
}

// Each kind casts its widget to one fixed type, so control.kind must match the widget that was
// stored.
rt::Value controlValue(const ControlState& control) {
  switch (control.kind) {
    case ControlKind::TextBox: return fromQt(static_cast<QLineEdit*>(control.widget.data())->text());
    // Text that is not a whole number reads as 0, since QString::toLongLong returns 0 on failure;
    // "12a" gives 0.
    case ControlKind::NumericBox: return rt::Value(static_cast<QLineEdit*>(control.widget.data())->text().toLongLong());
    case ControlKind::Label:
    case ControlKind::Hyperlink: return fromQt(static_cast<QLabel*>(control.widget.data())->text());
    case ControlKind::Button: return fromQt(static_cast<QPushButton*>(control.widget.data())->text());
    case ControlKind::GroupBox: return fromQt(static_cast<QGroupBox*>(control.widget.data())->title());
    // A timer reports its interval rather than any text.
    case ControlKind::Timer: return control.timer->interval();
    case ControlKind::StatusBar: {
      std::string text;
      // VALUE and CAPTION of a status bar address item 1, the same item setControlValue writes.
      static_cast<StatusBarWidget*>(control.widget.data())->itemText(1, text);
      return text;
    }
  }
  return {};
}

void setControlValue(ControlState& control, const rt::Value& value) {
  switch (control.kind) {
    case ControlKind::TextBox:
      // A nil value clears the text box; any other value must be text.
      static_cast<QLineEdit*>(control.widget.data())->setText(toQt(value.isNil() ? "" : value.text("SETPROPERTY")));
      break;
    case ControlKind::NumericBox:
      // A nil value clears the box; a number is made a whole count and written in decimal, so 42
      // shows as "42".
      static_cast<QLineEdit*>(control.widget.data())
          ->setText(value.isNil() ? QString() : QString::number(qint64(rt::wholeCount(value.num("SETPROPERTY")))));
      break;
    case ControlKind::Label:
    case ControlKind::Hyperlink:
      static_cast<QLabel*>(control.widget.data())->setText(toQt(value.text("SETPROPERTY")));
      break;
    case ControlKind::Button:
      static_cast<QPushButton*>(control.widget.data())->setText(toQt(value.text("SETPROPERTY")));
      break;
    case ControlKind::GroupBox:
      static_cast<QGroupBox*>(control.widget.data())->setTitle(toQt(value.text("SETPROPERTY")));
      break;
    case ControlKind::Timer: control.timer->setInterval(rt::wholeInt(value.num("SETPROPERTY"))); break;
    case ControlKind::StatusBar:
      static_cast<StatusBarWidget*>(control.widget.data())->setItemText(1, value.text("SETPROPERTY"));
      break;
  }
}

rt::Value controlProperty(WindowState& window, ControlState& control, const std::string& property) {
  // VALUE and CAPTION are tested before the timer case, so a timer's interval can be read through
  // either.
  if (property == "VALUE" || property == "CAPTION") return controlValue(control);
  // A timer has no widget to read, so it is handled before control.widget is used; besides VALUE
  // and CAPTION, only ENABLED (meaning running) is known for it.
  if (control.kind == ControlKind::Timer) {
    if (property == "ENABLED") return control.timer->isActive();
    unknownProperty(property, window.definition.name, control.name);
    return {};
  }
  QWidget* widget = control.widget;
  if (property == "ENABLED") return widget->isEnabled();
  // While its window is hidden a control counts as visible unless it was
  // hidden itself.
  if (property == "VISIBLE") return widget->isVisible() || (!window.widget->isVisible() && !widget->isHidden());
  if (property == "FONTCOLOR") return colorValue(widget->palette().color(QPalette::WindowText));
  if (property == "BACKCOLOR") return colorValue(widget->palette().color(QPalette::Window));
  if (property == "TOOLTIP") return fromQt(widget->toolTip());
  bool found = false;
  // Control geometry is measured within its parent, unlike a window's frame geometry.
  rt::Value value = geometryProperty(widget->geometry(), property, found);
  if (!found) unknownProperty(property, window.definition.name, control.name);
  return value;
}

void setControlProperty(WindowState& window, ControlState& control, const std::string& property,
                        const rt::Value& value) {
  if (property == "VALUE" || property == "CAPTION") return setControlValue(control, value);
  if (control.kind == ControlKind::Timer) {
    if (property != "ENABLED") return unknownProperty(property, window.definition.name, control.name);
    // Enabling a running timer keeps its rhythm.
    if (!value.logical("SETPROPERTY")) control.timer->stop();
    else if (!control.timer->isActive()) control.timer->start();
    return;
  }
  QWidget* widget = control.widget;
  // FONTCOLOR sets three roles so that the colour shows on labels, text fields and buttons alike;
  // BACKCOLOR sets Window and Base so that it reaches both plain and text-entry backgrounds.
  if (property == "ENABLED") setControlEnabled(widget, value.logical("SETPROPERTY"));
  else if (property == "VISIBLE") widget->setVisible(value.logical("SETPROPERTY"));
  else if (property == "FONTCOLOR")
    setPaletteColor(widget, {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}, colorArgument(value, "SETPROPERTY"));
  else if (property == "BACKCOLOR") {
    setPaletteColor(widget, {QPalette::Window, QPalette::Base}, colorArgument(value, "SETPROPERTY"));
    widget->setAutoFillBackground(true);
  } else if (property == "TOOLTIP") widget->setToolTip(toQt(value.text("SETPROPERTY")));
  else if (!setGeometryProperty(widget, property, geometryValue(value)))
    unknownProperty(property, window.definition.name, control.name);
}

}  // namespace

// A control name that is empty or all blanks addresses the window itself.
rt::Value getProperty(const std::string& window, const std::string& control, const std::string& property) {
  WindowState& state = existingWindow(window, "GETPROPERTY");
  const std::string name = upperName(property);
  if (rt::ALLTRIM(control).empty()) return windowProperty(state, name);
  // existingControl resolves the control name within the window already found, so a control is
  // always looked up under its own window.
  return controlProperty(state, existingControl(state, control, "GETPROPERTY"), name);
}

void setProperty(const std::string& window, const std::string& control, const std::string& property,
                 const rt::Value& value) {
  WindowState& state = existingWindow(window, "SETPROPERTY");
  const std::string name = upperName(property);
  if (rt::ALLTRIM(control).empty()) return setWindowProperty(state, name, value);
  setControlProperty(state, existingControl(state, control, "SETPROPERTY"), name, value);
}

// Only a status bar's ITEM is known here, and only for an index that itemText accepts. Anything
// else is reported with the property as given and its index, e.g. "Property item(5) unknown for
// MAIN.SB".
rt::Value getProperty(const std::string& window, const std::string& control, const std::string& property, int index) {
  WindowState& state = existingWindow(window, "GETPROPERTY");
  ControlState& target = existingControl(state, control, "GETPROPERTY");
  std::string text;
  if (target.kind != ControlKind::StatusBar || upperName(property) != "ITEM" ||
      !static_cast<StatusBarWidget*>(target.widget.data())->itemText(index, text))
    toolkitError("Property " + property + "(" + std::to_string(index) + ") unknown for " + window + "." + control,
                 "GETPROPERTY");
  return text;
}

void setProperty(const std::string& window, const std::string& control, const std::string& property, int index,
                 const rt::Value& value) {
  WindowState& state = existingWindow(window, "SETPROPERTY");
  ControlState& target = existingControl(state, control, "SETPROPERTY");
  // The checks short-circuit, so the value is read as text only for a status bar's ITEM. A false
  // result from setItemText is reported the same way as an unknown property.
  if (target.kind != ControlKind::StatusBar || upperName(property) != "ITEM" ||
      !static_cast<StatusBarWidget*>(target.widget.data())->setItemText(index, value.text("SETPROPERTY")))
    toolkitError("Property " + property + "(" + std::to_string(index) + ") unknown for " + window + "." + control,
                 "SETPROPERTY");
}

}  // namespace gui
