// The Qt widgets behind the toolkit's windows and controls. Internal to the
// toolkit.
#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QStyleOptionFrame>
#include <QLineEdit>
#include <QWidget>
#include <memory>

#include "gui/definitions.h"

namespace gui {

class WindowState;

// A defined window. The close box, or the window manager's close request,
// runs the interactive close (the window's own action, then the interactive
// close mode); a window defined without a close box ignores the request.
// Key presses of its text boxes and buttons pass through its Enter handling.
class WindowWidget : public QWidget {
 public:
  WindowWidget(std::weak_ptr<WindowState> state, QWidget* parent, Qt::WindowFlags flags);

  // Makes Enter in `control` follow the toolkit's rules.
  void watchKeys(QWidget* control);

  // The outer rectangle the definition asked for: the frame's top-left
  // corner and size; the client area is what the window manager's frame
  // leaves of it. Only before the window is first shown.
  void setOuterGeometry(const QRect& outer);
  // Once the window manager's frame is known, gives the client area what
  // the frame leaves of the outer size; only once, so that a user's later
  // resizing stays. Tried as the window shows and at each move or resize
  // until then: the frame comes with one.
  void fitOuterSize();

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::weak_ptr<WindowState> state_;
  QSize outerSize_;
  bool fitted_ = false;
};

// Enables or disables a control. Disabling the control that holds its
// window's focus leaves the window without a focused control instead of
// handing the focus on: the next control (a text box showing its whole text
// selected) never seems to be where the user typed.
void setControlEnabled(QWidget* control, bool enabled);

// A text box: upper-cases or keeps only digits as it is edited (typed or
// pasted), selects its whole text when it gets the focus other than by the
// mouse.
class TextBox : public QLineEdit {
 public:
  TextBox(TextBoxKind kind, QWidget* parent);
  TextBoxKind kind() const { return kind_; }
  // In bytes; 0: no limit. A numeric box applies it after dropping the
  // characters that are not digits, so a pasted "12ab34" gives "1234".
  void setLimit(int maxLength);
  Action onEnter;

 protected:
  void focusInEvent(QFocusEvent* event) override;

 private:
  void normalize();
  TextBoxKind kind_;
  int limit_ = 0;
};

// A group box whose frame, when it has no caption, runs along its own top
// edge instead of below the room a caption would take.
class GroupBox : public QGroupBox {
 public:
  using QGroupBox::QGroupBox;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // Where the style's frame drawn in a box of its own runs: the rows and
  // columns between each edge of the box and the frame's line (the top
  // margin is the room the style keeps for a caption); none when it paints
  // nothing.
  QMargins frameLines(QStyleOptionFrame frame) const;
};

// A label of the toolkit: its text is shown exactly as given, never taken
// as markup (a host's "<b>" or "&lt;" is text like any other); it runs an
// action when clicked.
class ClickableLabel : public QLabel {
 public:
  ClickableLabel(const QString& text, QWidget* parent);
  Action onClick;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace gui
