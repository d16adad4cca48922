// The host: everything through which the platform meets the world outside
// the program, gathered in one object. The error handler and the fatal
// presenter decide what a run-time error does and how the user learns of
// it; the field reader lets expressions see the current record; the box
// and file-dialog responders stand for the person at the screen; the
// listing printer for the printer; the address opener for the desktop's
// handler of addresses; the file operations for the disk; the clock and
// the timer service for the passing of time.
//
// Each layer keeps its own slot for its piece (runtime, os and the window
// toolkit cannot see one another's types, nor this one), and this unit is
// the only way into those slots from outside the layer. A program runs
// with what its layers install while they start (the toolkit's stop box,
// the table engine's field reader); a test puts its stand-ins in with an
// Override for the life of one scope.
#pragma once

#include <functional>
#include <vector>

#include "gui/file_dialog.h"
#include "gui/message_box.h"
#include "gui/shell.h"
#include "gui/table_editor.h"
#include "gui/timers.h"
#include "os/file_ops.h"
#include "runtime/clock.h"
#include "runtime/error.h"
#include "runtime/memvars.h"

namespace host {

// One member per seam. In a Host given to an Override an empty member (an
// empty function, a null pointer) means "leave the one in force as it is".
struct Host {
  rt::ErrorHandler errorHandler{};
  rt::FatalPresenter fatalPresenter{};
  rt::FieldReader fieldReader{};
  gui::MessageBoxResponder messageBoxResponder{};
  gui::FileDialogResponder fileDialogResponder{};
  gui::ListingPrinter listingPrinter{};
  gui::AddressOpener addressOpener{};
  os::FileOps* fileOps = nullptr;
  rt::Clock* clock = nullptr;
  gui::TimerService* timerService = nullptr;
};

// What is in force now. A member is empty where its layer uses its own
// default (no responder: the dialogs are shown; no printer: the system's);
// the error handler is never empty (the standard one at the least), and
// fileOps, clock and timerService are never null (the system's at the least).
Host current();

// Puts the non-empty members of a Host in force for the life of the object
// and, when it dies, puts back exactly what each of them replaced, also when
// the scope is left by an exception or an early return. Overrides nest; they
// must die in the reverse order of their birth, as scoped objects do. A
// FileOps or Clock given must outlive the Override, a TimerService every
// timer it made as well.
class Override {
 public:
  explicit Override(Host host);
  ~Override();
  Override(const Override&) = delete;
  Override& operator=(const Override&) = delete;

 private:
  // One step per member installed, each putting back what it replaced
  // (which may itself be empty: no responder before); run last first.
  std::vector<std::function<void()>> putBack_;
};

}  // namespace host
