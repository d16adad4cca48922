// The status bar widget: items placed from the right edge with their
// widths, the first item taking what the others leave; keyboard indicators
// refreshed every 400 ms and a clock every second, on the toolkit's timers.
// Internal to the toolkit.
#pragma once

#include <QFrame>
#include <memory>
#include <vector>

#include "gui/definitions.h"
#include "gui/keyboard_state.h"
#include "gui/timers.h"
#include "gui/widgets.h"

namespace gui {

class StatusBarWidget : public QFrame {
 public:
  explicit StatusBarWidget(QWidget* window);

  void addText(const StatusItemSpec& definition);
  void addKeyboard();
  void addClock(int width, const std::string& tooltip);

  int itemCount() const { return int(items_.size()); }
  // 1-based; false when there is no such item.
  bool setItemText(int item, const std::string& text);
  bool itemText(int item, std::string& text) const;
  QRect itemGeometry(int item) const;

  // Runs along the bottom of the window's client area, its whole width.
  void placeAtBottom();

 private:
  struct Item {
    ClickableLabel* label;
    int width;
    QLabel* lamp;   // an indicator's on/off picture; none for other items
    LockKey key;
  };
  ClickableLabel* newLabel(const std::string& text, int width, const std::string& tooltip);
  void placeItems();
  void refreshIndicators();
  void refreshClock();

  std::vector<Item> items_;
  ClickableLabel* clock_ = nullptr;
  std::unique_ptr<Timer> indicatorTimer_;
  std::unique_ptr<Timer> clockTimer_;
};

}  // namespace gui
