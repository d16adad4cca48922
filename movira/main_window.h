// The tool's one window, "movira": its definition (frame, colours, icon,
// the fourteen controls in tab order, the status bar, the notification-area
// icon) and its preparation before it is shown.
#pragma once

#include <string>

namespace movira {

// Names of the window and of the controls the request road reads and sets.
inline constexpr char kMainWindow[] = "movira";
inline constexpr char kCuitField[] = "cCuit";
inline constexpr char kNameField[] = "cNombre";
inline constexpr char kContactField[] = "cResponsable";
inline constexpr char kKeySizeField[] = "nBytes";
inline constexpr char kMessageLine[] = "label_3";
inline constexpr char kGenerateButton[] = "button_4";
inline constexpr char kExitButton[] = "button_3";

// The program's icon "wrench1", a resource built into the program.
inline constexpr char kIconResource[] = ":/icons/wrench1.xpm";

// Defines the main window "movira" with its controls, status bar and
// notification-area icon; the buttons run GENERARCSR and SALIR.
// Nothing is shown. A second definition is a run-time error of the toolkit.
void defineMainWindow();

// Prepares the defined window for its first showing: centres it on the
// screen, keeps its object in the memory variable OWIN (a private of the
// innermost procedure, MAIN), empties the message line, puts the focus on
// "cCuit" and sets the status bar's first item to one blank, so that the
// product name is never seen. Requires defineMainWindow() before.
void prepareMainWindow();

}  // namespace movira
