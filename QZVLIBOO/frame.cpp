/*
 * Defines a host window's standard frame and status bar, and registers both as run-time
 * procedures. QZV_FRAME sizes its group box once, from the named window's outer rectangle. It
 * leaves extra height only when that window already has a MESSAGEBAR control, so a status bar has
 * to be defined before the frame for the frame to leave room for it.
 */
#include "QZVLIBOO/frame.h"

#include <string>

#include "gui/definitions.h"
#include "gui/windows.h"

namespace qzv {

namespace {

constexpr int kMargin = 10;
constexpr int kWidthAllowance = 28;
constexpr int kHeightAllowance = 55;
constexpr int kStatusBarAllowance = 22;
constexpr int kItemWidth = 80;

bool hasStatusBar(const std::string& window) {
  for (const std::string& control : gui::controlNames(window))
    if (gui::controlKind(window, control) == "MESSAGEBAR") return true;
  return false;
}

}  // namespace

rt::Value QZV_FRAME(const rt::Args& args) {
  return rt::procedure("QZV_FRAME", args, [&](const rt::Arguments& in) -> rt::Value {
    const std::string& window = in.text(0);
    const gui::Rect outer = gui::windowRect(window);
    // For example, an outer rectangle 600 wide and 400 high that has a status bar gives a box 572
    // wide and 400 - 77 = 323 high.
    const int heightAllowance = kHeightAllowance + (hasStatusBar(window) ? kStatusBarAllowance : 0);
    gui::defineGroupBox({.name = "frm1",
                         .caption = "",
                         .col = kMargin,
                         .row = kMargin,
                         .width = outer.right - outer.left - kWidthAllowance,
                         .height = outer.bottom - outer.top - heightAllowance,
                         .transparent = false});
    return {};
  });
}

rt::Value QZV_STATUSBAR(const rt::Args& args) {
  return rt::procedure("QZV_STATUSBAR", args, [&](const rt::Arguments&) -> rt::Value {
    // The items follow in this order, numbered from 1, and endStatusBar must close the definition
    // after the last one.
    gui::defineStatusBar({.name = "StatusBar", .font = {"Arial", 9}});
    gui::addStatusItem({.text = " ", .width = kItemWidth});
    gui::addStatusKeyboard();
    gui::addStatusDate(kItemWidth);
    gui::addStatusClock(kItemWidth);
    gui::endStatusBar();
    return {};
  });
}

void registerFrameProcedures() {
  rt::registerProcedures({
      {"QZV_FRAME", QZV_FRAME},
      {"QZV_STATUSBAR", QZV_STATUSBAR},
  });
}

}  // namespace qzv
