/*
 * Builds the main window through the toolkit's definition calls and readies it for showing.
 * defineMainWindow defines the window, its notification icon, its status bar and its controls
 * through helpers that fix the shared fonts, colours and sizes, then closes the definition with
 * endWindow. prepareMainWindow must follow before the window is shown: it stores the window object
 * in OWIN for the button procedures and clears texts that were set only at definition time.
 */
#include "movira/main_window.h"

#include "gui/definitions.h"
#include "gui/properties.h"
#include "gui/shell.h"
#include "gui/windows.h"
#include "movira/addresses.h"
#include "movira/request.h"
#include "runtime/memvars.h"
#include "runtime/procedures.h"

namespace movira {

namespace {

const gui::Color kBlack{0, 0, 0};
const gui::Color kWhite{255, 255, 255};
const gui::Color kRed{255, 0, 0};
const gui::Color kBlue{0, 0, 255};
const gui::Color kPaleYellow{255, 255, 204};

gui::Font arial(int size, bool bold = false) { return gui::Font{.name = "Arial", .size = size, .bold = bold}; }

// Wraps a run-time procedure as a button action; the copy captured by value lets the action
// outlive the argument, and each press calls it with no arguments.
gui::Action procedure(rt::Procedure run) {
  return [run] { run({}); };
}

// The mailto URL is handed to rundll32 so the system's mail handler opens it; with an empty
// support address the message opens without a recipient.
void openSupportMail() {
  gui::shellExecute("open", "rundll32.exe",
                    "url.dll,FileProtocolHandler mailto:" + supportAddress(), "", 1);
}

void defineEntry(const char* name, int col, int row, int width, gui::TextBoxKind kind,
                 int maxLength, const char* tooltip) {
  gui::defineTextBox({.name = name, .col = col, .row = row, .width = width, .height = 20,
                      .kind = kind, .maxLength = maxLength, .tooltip = tooltip,
                      .font = arial(10), .fontColor = kBlack, .backColor = kWhite});
}

void defineCaption(const char* name, const char* caption, int col, int row, int width,
                   int height) {
  gui::defineLabel({.name = name, .caption = caption, .col = col, .row = row, .width = width,
                    .height = height, .font = arial(9), .fontColor = kBlack,
                    .transparent = true});
}

// Every button sits on row 229 at width 100, so only the column separates them: the one at 269
// ends at 369, clear of the next at 395.
void defineButton(const char* name, const char* caption, int col, const char* tooltip,
                  rt::Procedure action) {
  gui::defineButton({.name = name, .caption = caption, .col = col, .row = 229, .width = 100,
                     .height = 28, .tooltip = tooltip, .font = arial(9),
                     .action = procedure(action)});
}

// prepareMainWindow overwrites this first item's text with one blank, addressing it as item 1.
void defineStatusBar() {
  gui::defineStatusBar({.name = "StatusBar"});
  gui::addStatusItem({.text = "ROMBIX", .width = 80});
  gui::addStatusKeyboard();
  gui::addStatusDate(80);
  gui::addStatusClock(80, "Clock");
  gui::endStatusBar();
}

}  // namespace

void defineMainWindow() {
  // Width 550 and height 332 stay fixed because sizable and maximizeBox are off, so the layout
  // below need not adapt.
  gui::defineWindow({.name = kMainWindow,
                     .title = "GENERADOR DE CERTIFICADOS CSR",
                     .col = 181,
                     .row = 321,
                     .width = 550,
                     .height = 332,
                     .kind = gui::WindowKind::Main,
                     .icon = kIconResource,
                     .backColor = kPaleYellow,
                     .font = arial(10),
                     .systemMenu = true,
                     .minimizeBox = true,
                     .maximizeBox = false,
                     .sizable = false,
                     .topmost = false});
  gui::defineNotifyIcon({.icon = kIconResource, .tooltip = "Generador de certificados CSR"});
  defineStatusBar();
  // Thirteen characters fit an eleven-digit CUIT with its two dashes, as in 20-12345678-9.
  defineEntry(kCuitField, 150, 63, 100, gui::TextBoxKind::Plain, 13,
              "CUIT NUMERICO O ALFANUMERICO CON GUIONES");
  defineEntry(kNameField, 150, 93, 335, gui::TextBoxKind::Upper, 50,
              "Raz\xF3n Social o Nombre de la Empresa");
  defineCaption("label_2", "RAZON SOCIAL", 49, 96, 88, 16);
  defineCaption("label_1", "BITS", 330, 65, 32, 15);
  defineEntry(kContactField, 150, 123, 335, gui::TextBoxKind::Upper, 30,
              "Nombre del Responsable o del Contacto T\xE9" "cnico");
  defineButton(kGenerateButton, "Generar CSR", 269, "Generar CSR", GENERARCSR);
  gui::defineGroupBox({.name = "frame_1", .col = 27, .row = 45, .width = 481, .height = 119,
                       .transparent = true});
  defineButton(kExitButton, "Salir", 395, "Abandonar programa", SALIR);
  // The message line: empty until a request has been made.
  gui::defineLabel({.name = kMessageLine, .caption = kMessageLine, .col = 49, .row = 180,
                    .width = 441, .height = 25, .font = arial(11, true), .fontColor = kRed,
                    .transparent = true});
  defineCaption("label_4", "RESPONSABLE", 49, 126, 91, 19);
  // The key size takes the window's font and the toolkit's colours.
  gui::defineTextBox({.name = kKeySizeField, .col = 371, .row = 63, .width = 45, .height = 20,
                      .kind = gui::TextBoxKind::Numeric, .value = rt::Value(2048),
                      .maxLength = 4, .tooltip = "Bits de encriptaci\xF3n"});
  // The hyperlink's back colour repeats the window's so it blends in; a click runs
  // openSupportMail.
  gui::defineHyperlink({.name = "Hyperlink_1",
                        .caption = "Trevin Murva Consultor\xED" "a Inform\xE1tica",
                        .col = 171, .row = 13, .width = 205, .height = 20,
                        .font = gui::Font{.name = "Arial", .size = 9, .underline = true},
                        .fontColor = kBlue, .backColor = kPaleYellow,
                        .action = openSupportMail});
  defineCaption("label_5", "CUIT", 49, 68, 50, 17);
  // Closes the definition; the window stays hidden until MAIN shows it after prepareMainWindow.
  gui::endWindow();
}

void prepareMainWindow() {
  gui::doMethod(kMainWindow, "", "Center");
  // declarePrivate ties OWIN to the procedure running now, so this must be called from MAIN for
  // GENERARCSR and SALIR to find the window later.
  rt::declarePrivate("OWIN", gui::getFormObject(kMainWindow));
  // The message line was defined with its own control name as caption, so skipping this would show
  // that name until the first request.
  gui::setProperty(kMainWindow, kMessageLine, "value", rt::Value(""));
  gui::doMethod(kMainWindow, kCuitField, "SetFocus");
  gui::setProperty(kMainWindow, "StatusBar", "item", 1, rt::Value(" "));
}

}  // namespace movira
