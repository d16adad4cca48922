// The window toolkit as a whole: its start, its process-wide modes and the
// services that belong to no single window.
//
// Everything of the toolkit runs on the one thread that called initialize();
// windows, timers and message boxes live there, and the message loop is
// that thread's Qt event loop. Texts given to the toolkit are Windows-1252
// bytes; they are turned into Unicode only where they reach Qt.
#pragma once

#include <string>

namespace gui {

// Creates the QApplication when none exists yet (argc and argv are kept by
// reference, as Qt requires), maps the Windows font names to the metric
// equivalents of the system, loads the toolkit's texts for the run time's
// language (initMessages), installs the stop box as the run time's fatal
// presenter (message and chain of calls, after the error log entry), makes
// the tooltips of every defined window's controls show literally and
// registers the fatal cleanups that stop every timer and hot key and close
// every table. Registers no procedure (gui::registerProcedures does).
// Calling it again does nothing.
void initialize(int& argc, char** argv);

// True once initialize() has run.
bool initialized();

// The program's end after its last window is released: closes every table
// (as the fatal cleanups of initialize() do on the road of an error) and
// ends the process with exit code 0 through rt::endProcess.
[[noreturn]] void endApplication();

// INITMESSAGES: reloads the toolkit's own texts (the close-box questions, the
// refusal of a close, the captions Yes/No/OK) for the run time's language
// setting: Spanish when it is exactly "ES", English otherwise. Qt's own
// dialogs and buttons (file and print dialogs, a text box's context menu)
// follow the same setting, from the system's Qt translations.
void initMessages();

// SETINTERACTIVECLOSE: what the close box of a window does when the window's
// own interactive-close action has not released it. 0 refuses with a stop
// box, 1 closes without a question (the initial mode), 2 asks for every
// window, 3 asks for the main window only. Returns the mode in force before
// the call; a mode outside 0..3 is a run-time error (argument).
int setInteractiveClose(int mode);
int interactiveClose();

// Enter navigation: when on, Enter in a text box moves the focus on as Tab
// does (initially off). Returns the previous setting.
bool setEnterNavigation(bool on);
bool enterNavigation();

// SETBROWSESYNC: whether a table browse without a setting of its own moves
// its table's record pointer with the highlighted row (initially off).
// Returns the previous setting.
bool setBrowseSync(bool on);
bool browseSync();

// PROCESSMESSAGES: handles every window message that is waiting (paint,
// input, timer ticks) and returns; actions those messages start run before
// it returns. A run-time error or process end raised inside such an action
// comes out of this call.
void processMessages();

// GETDESKTOPWIDTH / GETDESKTOPHEIGHT: the whole primary screen in pixels;
// 0 where there is no screen (the toolkit was never started, as in a batch
// host, or the display has none). Never a failure.
int desktopWidth();
int desktopHeight();
// The width of the primary screen that windows may take: the whole width
// but what the desktop's own panels keep.
int availableDesktopWidth();

}  // namespace gui
