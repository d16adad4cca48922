/*
 * Runs a modal editor over one work area: a browse with synchronisation on lists the rows, and
 * buttons call the Editor's add, edit, remove, find, filter and print commands or release the
 * window. After each form or question window a command selects the alias again with DBSELECTAREA,
 * and after a change only the changed record's row is read again through refreshBrowseRecord.
 * Find, filter and print work from the browse's record list, moving the table with DBGOTO. Texts
 * come from one of two tables picked by the run time's language, and listings go to the installed
 * ListingPrinter or else to the system's print dialog.
 */
#include "gui/properties.h"
#include "gui/table_editor.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>
#include <algorithm>
#include <optional>
#include <vector>

#include "gui/message_box.h"
#include "gui/qt_text.h"
#include "gui/record_form.h"
#include "gui/table_browse.h"
#include "gui/window_owner.h"
#include "gui/window_state.h"
#include "gui/windows.h"
#include "runtime/error.h"
#include "runtime/settings.h"
#include "runtime/text.h"
#include "tables/tables.h"

namespace gui {

namespace {

// Window and control names that the browse calls below use to find the editor's browse; the
// question window has a name of its own.
constexpr const char* kEditor = "ABM2";
constexpr const char* kAsk = "ABM2_ASK";
constexpr const char* kBrowse = "Browse";

// The two instances below fill these members by position, so their strings must keep this member
// order; an & marks the letter Qt uses as a button's shortcut.
struct EditorTexts {
  const char* add;
  const char* edit;
  const char* remove;
  const char* find;
  const char* filter;
  const char* print;
  const char* exit;
  const char* ok;
  const char* cancel;
  const char* newRecord;
  const char* editRecord;
  const char* findIn;
  const char* filterOn;
  const char* notFound;
  const char* deleteQuestion;
  const char* recordLocked;
  const char* appendRefused;
  const char* badValue;
};

const EditorTexts kSpanish = {
    "&Nuevo", "&Editar", "&Borrar", "B&uscar", "&Filtrar", "&Imprimir", "&Salir", "&Aceptar", "&Cancelar",
    "Nuevo registro", "Editar registro", "Buscar en ", "Filtrar por ",
    "No encontrado", "\xBF" "Borra el registro?", "Registro bloqueado por otro usuario",
    "No se pudo agregar: tabla bloqueada por otro usuario", "Valor no v\xE1lido en "};

const EditorTexts kEnglish = {
    "&New", "&Edit", "&Delete", "&Find", "F&ilter", "&Print", "E&xit", "&OK", "&Cancel",
    "New record", "Edit record", "Find in ", "Filter by ",
    "Not found", "Delete this record?", "The record is locked by another user",
    "Cannot add: the table is locked by another user", "Invalid value in "};

// Looked up on every call, so a change of the language setting shows in windows defined after it.
const EditorTexts& texts() { return rt::settings().language == "ES" ? kSpanish : kEnglish; }

// A function-local static, built on first use; empty means the system dialog prints.
ListingPrinter& printerSlot() {
  static ListingPrinter installed;
  return installed;
}

// Asks for one text; nothing when cancelled.
std::optional<std::string> askText(const std::string& title, const std::string& prompt) {
  // Stays empty unless OK runs; Escape, the Cancel button and closing the window only release the
  // window. OK captures it by reference, and it is read once activateWindow returns.
  std::optional<std::string> answer;
  auto cancel = [] { releaseWindow(kAsk); };
  defineWindow({.name = kAsk, .title = title, .width = 360, .height = 130, .kind = WindowKind::Modal,
                .minimizeBox = false, .maximizeBox = false, .onInteractiveClose = cancel});
  defineAnyKey(kAsk, "ESCAPE", cancel);
  defineLabel({.name = "Prompt", .caption = prompt, .col = 10, .row = 10, .width = 340});
  defineTextBox({.name = "Text", .col = 10, .row = 36, .width = 340});
  defineButton({.name = "OK", .caption = texts().ok, .col = 10, .row = 72, .action = [&answer] {
                  answer = getProperty(kAsk, "Text", "value").text();
                  releaseWindow(kAsk);
                }});
  defineButton({.name = "Cancel", .caption = texts().cancel, .col = 120, .row = 72, .action = cancel});
  endWindow();
  doMethod(kAsk, "", "Center");
  activateWindow({kAsk});
  return answer;
}

// A field as the search, the filter and the listing read it: an empty date
// reads as nothing rather than as its separators.
std::string cellText(const rt::Value& value) {
  // Other values are trimmed at both ends, so padding around a number does not upset the prefix
  // and substring tests.
  if (value.isDate() && value.date().empty()) return "";
  return rt::ALLTRIM(rt::TRANSFORM(value, ""));
}

void printWithSystemDialog(const std::string& title, const std::string& listing) {
  // The document is set in a fixed-pitch 9-point font, so that the blank-padded columns of the
  // listing line up.
  QPrinter printer;
  printer.setDocName(toQt(title));
  QPrintDialog dialog(&printer, activeWindow());
  if (dialog.exec() != QDialog::Accepted) return;
  QTextDocument document;
  document.setDefaultFont(QFont("Liberation Mono", 9));
  document.setPlainText(toQt(listing));
  document.print(&printer);
}

// Built as a temporary by tableEditor for one run(); the button and browse actions capture this,
// and they run while run() is still in activateWindow.
class Editor {
 public:
  Editor(std::string alias, std::string title) : alias_(std::move(alias)), title_(std::move(title)) {}

  void run() {
    tables::DBSELECTAREA(alias_);
    fields_ = tableFields();
    std::vector<BrowseColumn> columns;
    for (const FormField& field : fields_) {
      // The column is as wide as its caption or the field, with the field capped at 40 characters,
      // at 8 pixels each plus 16. A 60-character field captioned "Nombre" gives 40*8+16 = 336.
      const int chars = std::max<int>(int(fieldCaption(field.name).size()), std::min(field.length, 40));
      columns.push_back({.header = fieldCaption(field.name), .field = field.name, .width = chars * 8 + 16});
    }
    auto exit = [] { releaseWindow(kEditor); };
    defineWindow({.name = kEditor, .title = title_.empty() ? alias_ : title_, .width = 760, .height = 470,
                  .kind = WindowKind::Modal, .onInteractiveClose = exit});
    defineAnyKey(kEditor, "ESCAPE", exit);
    // Synchronisation is on whatever the toolkit's setting, so the table's record pointer follows
    // the highlight; a double click or Enter edits.
    defineBrowse({.name = kBrowse, .col = 10, .row = 10, .width = 610, .height = 420, .workArea = alias_,
                  .columns = columns, .sync = true, .onChoose = [this] { edit(); }});
    // The buttons stack at 40-pixel steps right of the browse, which ends at column 620. The names
    // array must keep this order: captions change with the language, but the names stay fixed.
    const std::pair<const char*, Action> commands[] = {
        {texts().add, [this] { add(); }},       {texts().edit, [this] { edit(); }},
        {texts().remove, [this] { remove(); }}, {texts().find, [this] { find(); }},
        {texts().filter, [this] { filter(); }}, {texts().print, [this] { print(); }},
        {texts().exit, exit}};
    const char* names[] = {"New", "Edit", "Delete", "Find", "Filter", "Print", "Exit"};
    for (size_t i = 0; i < std::size(commands); ++i)
      defineButton({.name = names[i], .caption = commands[i].first, .col = 635, .row = 10 + int(i) * 40,
                    .width = 105, .action = commands[i].second});
    endWindow();
    doMethod(kEditor, "", "Center");
    activateWindow({kEditor});
    // Once the window is released, the alias is current again, as tableEditor promises.
    tables::DBSELECTAREA(alias_);
  }

 private:
  // Field i is read by position i+1, so fields_ must keep the table's field order.
  std::vector<std::string> shownTexts() const {
    std::vector<std::string> shown;
    for (size_t i = 0; i < fields_.size(); ++i)
      shown.push_back(formText(fields_[i], tables::FIELDGET(int(i + 1))));
    return shown;
  }

  // An empty slot leaves its field unchanged; a single DBCOMMIT follows all the puts.
  void write(const std::vector<std::optional<rt::Value>>& values) {
    for (size_t i = 0; i < values.size(); ++i)
      if (values[i]) tables::FIELDPUT(int(i + 1), *values[i]);
    tables::DBCOMMIT();
  }

  // The highlighted row made current; false when the browse is empty.
  bool standOnHighlighted() {
    tables::DBSELECTAREA(alias_);
    long recno = browseRecord(kEditor, kBrowse);
    if (recno == 0) return false;
    tables::DBGOTO(recno);
    return true;
  }

  // Record `recno` changed: its row alone is read again.
  void refresh(long recno) {
    refreshBrowseRecord(kEditor, kBrowse, recno);
    tables::DBSELECTAREA(alias_);
  }

  // One blank text per field starts the form. The alias is selected again before the answer is
  // checked, because the form has run in between.
  void add() {
    std::vector<std::string> blank(fields_.size());
    auto values = recordForm(texts().newRecord, fields_, blank, texts().ok, texts().cancel, texts().badValue);
    tables::DBSELECTAREA(alias_);
    if (!values) return;
    if (!tables::DBAPPEND()) {
      msgExclamation(texts().appendRefused);
      return;
    }
    // Read straight after the append, while the new record is the current one.
    const long added = tables::RECNO();
    write(*values);
    // Releases the lock the append took; the new row is then read in and highlighted.
    tables::DBUNLOCK();
    refresh(added);
    browseGoTo(kEditor, kBrowse, added);
    tables::DBSELECTAREA(alias_);
  }

  void edit() {
    if (!standOnHighlighted()) return;
    const long recno = tables::RECNO();
    // The lock is taken before the form opens, so that no other user changes the record while it
    // is being edited.
    if (!tables::RLOCK()) {
      msgExclamation(texts().recordLocked);
      return;
    }
    auto values = recordForm(texts().editRecord, fields_, shownTexts(), texts().ok, texts().cancel, texts().badValue);
    tables::DBSELECTAREA(alias_);
    // The form may have moved the work area or the record, so both are set again before writing;
    // the lock is released on Cancel as well.
    tables::DBGOTO(recno);
    if (values) write(*values);
    tables::DBUNLOCK();
    refresh(recno);
  }

  void remove() {
    if (!standOnHighlighted()) return;
    const long recno = tables::RECNO();
    // The question comes before the lock, and the alias and record are set again after it. The
    // refresh below drops the row or keeps it, as the deleted setting says.
    if (!msgYesNo(texts().deleteQuestion, title_.empty() ? alias_ : title_)) return;
    tables::DBSELECTAREA(alias_);
    tables::DBGOTO(recno);
    if (!tables::RLOCK()) {
      msgExclamation(texts().recordLocked);
      return;
    }
    tables::DBDELETE();
    tables::DBCOMMIT();
    tables::DBUNLOCK();
    refresh(recno);
  }

  // From the row after the highlighted one, round to it, the first row
  // whose current column begins with the text, without regard to case.
  void find() {
    const std::string field = browseCurrentField(kEditor, kBrowse);
    auto wanted = askText(title(), texts().findIn + fieldCaption(field) + ":");
    if (!wanted || rt::ALLTRIM(*wanted).empty()) return;
    const std::string key = rt::UPPER(rt::ALLTRIM(*wanted));
    const std::vector<long> records = browseRecords(kEditor, kBrowse);
    const long from = browseRecord(kEditor, kBrowse);
    // Start just past the highlighted record, wrapping round. With 5 rows and the highlight at
    // index 4, start is 5 and the first check is index 0. If the highlight is not among the
    // records, start stays 0; an empty list skips the loop.
    size_t start = 0;
    for (size_t i = 0; i < records.size(); ++i)
      if (records[i] == from) start = i + 1;
    tables::DBSELECTAREA(alias_);
    for (size_t n = 0; n < records.size(); ++n) {
      const long recno = records[(start + n) % records.size()];
      tables::DBGOTO(recno);
      if (rt::UPPER(cellText(tables::fieldGet(field))).starts_with(key)) {
        browseGoTo(kEditor, kBrowse, recno);
        return;
      }
    }
    // The search moved the table with DBGOTO, so the highlight is set back, and with
    // synchronisation on the table follows it.
    browseGoTo(kEditor, kBrowse, from);
    msgInfo(texts().notFound, title());
  }

  // Shows only the rows whose current column contains the text, without
  // regard to case; an empty text shows every row again.
  void filter() {
    const std::string field = browseCurrentField(kEditor, kBrowse);
    auto wanted = askText(title(), texts().filterOn + fieldCaption(field) + ":");
    // Cancel keeps the filter in force; an empty text removes it.
    if (!wanted) return;
    const std::string part = rt::UPPER(rt::ALLTRIM(*wanted));
    if (part.empty()) rowFilter_ = nullptr;
    else
      rowFilter_ = [field, part] {
        return rt::UPPER(cellText(tables::fieldGet(field))).find(part) != std::string::npos;
      };
    refreshBrowse(kEditor, kBrowse, rowFilter_);
    tables::DBSELECTAREA(alias_);
  }

  void print() {
    std::vector<std::vector<std::string>> lines(1);
    std::vector<size_t> widths;
    for (const FormField& field : fields_) lines[0].push_back(fieldCaption(field.name));
    tables::DBSELECTAREA(alias_);
    const long standing = tables::RECNO();
    for (long recno : browseRecords(kEditor, kBrowse)) {
      tables::DBGOTO(recno);
      lines.emplace_back();
      for (size_t i = 0; i < fields_.size(); ++i) {
        std::string text = cellText(tables::FIELDGET(int(i + 1)));
        // Only the text before the first line break is kept, so a memo prints its first line.
        lines.back().push_back(text.substr(0, text.find_first_of("\r\n")));
      }
    }
    // The record that was current before the listing is restored.
    tables::DBGOTO(standing);
    for (const auto& line : lines)
      for (size_t i = 0; i < line.size(); ++i) {
        if (widths.size() <= i) widths.push_back(0);
        widths[i] = std::max(widths[i], line[i].size());
      }
    std::string listing;
    for (const auto& line : lines) {
      std::string text;
      for (size_t i = 0; i < line.size(); ++i) {
        if (i) text += ' ';
        text += rt::PADR(line[i], long(widths[i]));
      }
      listing += rt::RTRIM(text) + "\n";
    }
    if (printerSlot()) printerSlot()(title(), listing);
    else printWithSystemDialog(title(), listing);
  }

  std::string title() const { return title_.empty() ? alias_ : title_; }

  std::string alias_;
  std::string title_;
  std::vector<FormField> fields_;
  std::function<bool()> rowFilter_;
};

}  // namespace

std::string fieldCaption(const std::string& fieldName) {
  std::string caption = rt::LOWER(fieldName);
  for (char& c : caption)
    if (c == '_') c = ' ';
  // Only the first byte goes through upperByte: "NOMBRE_CLIENTE" gives "Nombre cliente".
  if (!caption.empty()) caption[0] = static_cast<char>(rt::upperByte(static_cast<unsigned char>(caption[0])));
  return caption;
}

// The previous printer is handed back to the caller.
ListingPrinter setListingPrinter(ListingPrinter printer) { return std::exchange(printerSlot(), std::move(printer)); }

const ListingPrinter& listingPrinter() { return printerSlot(); }

void tableEditor(const std::string& alias, const std::string& title) {
  requireInitialized("ABM2");
  // SELECT gives 0 when no work area is open under the alias. The error carries the NoAlias code
  // and the alias, and is raised before any window is defined.
  if (tables::SELECT(alias) == 0) {
    rt::Error error("Alias not open", "ABM2", {rt::Value(alias)});
    error.genCode = rt::GenCode::NoAlias;
    throw error;
  }
  Editor(alias, title).run();
}

}  // namespace gui
