#include "QZVLIBOO/notice.h"

#include <string>

#include "gui/definitions.h"
#include "gui/properties.h"
#include "gui/windows.h"

namespace qzv {

namespace {

const char kWindow[] = "cartel";
const char kLabel[] = "text_1";
const char kTimer[] = "timer_1";
const char kCount[] = "N_TIEMPO";
const char kDuration[] = "N_DURACION";
const char kHideWord[] = "APAGA";
const gui::Color kBackground{87, 147, 139};

void setTimerRunning(bool running) { gui::setProperty(kWindow, kTimer, "enabled", rt::Value(running)); }

// The one way the notice goes away, by CARTEL or by the timer: the label is
// left empty so that the next showing never flashes an old notice.
void hideNotice() {
  gui::setProperty(kWindow, kLabel, "value", rt::Value(""));
  setTimerRunning(false);
  gui::doMethod(kWindow, "", "Hide");
  rt::release(kCount);
  rt::release(kDuration);
}

// Only the five capitals at the start count: "APAGAR" hides too, "apaga"
// and "APAG" are notices like any other.
bool asksToHide(const std::string& text) { return text.rfind(kHideWord, 0) == 0; }

}  // namespace

rt::Value INICCARTEL(const rt::Args& args) {
  return rt::procedure("INICCARTEL", args, [&](const rt::Arguments&) -> rt::Value {
    gui::defineWindow({.name = "CARTEL",
                       .title = "Aviso",
                       .col = 360,
                       .row = 218,
                       .width = 290,
                       .height = 163,
                       .kind = gui::WindowKind::Child,
                       .icon = "",
                       .backColor = kBackground,
                       .font = {"Sans serif", 10},
                       .systemMenu = false,
                       .sizable = true});
    gui::defineTimer({.name = kTimer, .intervalMs = 1000, .action = [] { SUMA1({}); }, .enabled = false});
    gui::defineLabel({.name = kLabel,
                      .caption = "procesando....",
                      .col = 43,
                      .row = 21,
                      .width = 210,
                      .height = 27,
                      .font = {"Sans serif", 10},
                      .fontColor = gui::Color{0, 0, 0},
                      .backColor = kBackground,
                      .transparent = false,
                      .centered = true,
                      .border = false,
                      .wrap = true});
    gui::endWindow();
    gui::doMethod(kWindow, "", "Center");
    return {};
  });
}

rt::Value CARTEL(const rt::Args& args) {
  return rt::procedure("CARTEL", args, [&](const rt::Arguments& in) -> rt::Value {
    const rt::Value& text = in[0];
    const rt::Value& duration = in[1];
    if (!text.isNil()) in.text(0);
    const double seconds = in.num(1, 0);

    rt::declarePublic(kCount, rt::Value(0));
    rt::declarePublic(kDuration, duration);
    if (text.isNil()) return {};
    if (asksToHide(text.text())) {
      hideNotice();
      return {};
    }
    gui::setProperty(kWindow, kLabel, "value", text);
    gui::doMethod(kWindow, "", "Show");
    // The show lets waiting messages run: a tick that fell due meanwhile may
    // already have hidden the notice and released the count, and a timer
    // started after that would tick against variables that no longer exist.
    if (seconds != 0 && rt::isVisible(kCount)) setTimerRunning(true);
    return {};
  });
}

rt::Value SUMA1(const rt::Args& args) {
  return rt::procedure("SUMA1", args, [&](const rt::Arguments&) -> rt::Value {
    const double count = rt::read(kCount).num("SUMA1") + 1;
    rt::assign(kCount, rt::Value(count));
    const rt::Value duration = rt::read(kDuration);
    if (duration.isNil()) {
      setTimerRunning(false);
      return {};
    }
    if (count >= duration.num("SUMA1")) hideNotice();
    return {};
  });
}

void registerNoticeProcedures() {
  rt::registerProcedures({
      {"INICCARTEL", INICCARTEL},
      {"CARTEL", CARTEL},
      {"SUMA1", SUMA1},
  });
}

}  // namespace qzv
