#include "QZVLIBOO/code_tables.h"

#include <optional>
#include <string>
#include <vector>

#include "QZVLIBOO/tables.h"
#include "gui/definitions.h"
#include "gui/file_dialog.h"
#include "gui/message_box.h"
#include "gui/table_browse.h"
#include "gui/table_editor.h"
#include "gui/windows.h"
#include "tables/tables.h"

namespace qzv {

namespace {

constexpr const char* kCodeTables = "tabg";
constexpr int kCodeWidth = 5;
constexpr int kDefaultLength = 100;

// A code that is text (or not passed) is a text code; anything else is
// read as a number.
bool isTextCode(const rt::Value& code) { return code.isNil() || code.isText(); }

std::string numericCode(const rt::Value& code, const char* operation) {
  return rt::STR(code.num(operation), kCodeWidth, 0);
}

// The caller's work area is selected again only when it held a table.
void backTo(const std::string& callerAlias) {
  if (!callerAlias.empty()) tables::DBSELECTAREA(callerAlias);
}

// The pick list reaches the rows of its code table through the index, not
// by reading every row of the tables before it: an order of "tabg" whose key
// begins with TABLA is scoped to the keys that begin with the table code.
// The filter still decides what the list shows; the scope only spares the
// rows it would reject. The host's own scopes are noted and given back.
class PickScopes {
 public:
  explicit PickScopes(std::string table) : table_(std::move(table)) {}

  // With "tabg" current: scopes its controlling order when the key allows.
  void limitControllingOrder() {
    const int order = tables::INDEXORD();
    if (order == 0 || !keyBeginsWithTable(tables::ORDKEY())) return;
    for (const Noted& noted : noted_)
      if (noted.order == order) return;
    noted_.push_back({order, tables::ORDSCOPE(tables::ScopeLimit::Top), tables::ORDSCOPE(tables::ScopeLimit::Bottom)});
    tables::ORDSCOPE(tables::ScopeLimit::Top, rt::Value(table_));
    tables::ORDSCOPE(tables::ScopeLimit::Bottom, rt::Value(table_));
  }

  // With "tabg" current: every order scoped here has the host's limits
  // again; the controlling order and the record stay.
  void restore() {
    const int controlling = tables::INDEXORD();
    for (const Noted& noted : noted_) {
      tables::DBSETORDER(noted.order);
      tables::ORDSCOPE(tables::ScopeLimit::Top, noted.top);
      tables::ORDSCOPE(tables::ScopeLimit::Bottom, noted.bottom);
    }
    tables::DBSETORDER(controlling);
  }

 private:
  struct Noted {
    int order;
    rt::Value top;
    rt::Value bottom;
  };

  static bool keyBeginsWithTable(const std::string& key) {
    std::string bare = rt::UPPER(key);
    std::erase(bare, ' ');
    return bare == "TABLA" || bare.rfind("TABLA+", 0) == 0;
  }

  std::string table_;
  std::vector<Noted> noted_;
};

// The modal pick list over the rows that the filter on "tabg" lets through.
void showPickList(bool textCode, PickScopes& scopes) {
  const char* codeOrder = textCode ? "tabg_coa" : "tabg_con";
  const gui::Font arial{.name = "Arial", .size = 9};
  auto release = [] { gui::releaseWindow("tabgen"); };
  gui::defineWindow({.name = "tabgen", .title = "Tablas Generales", .width = 536, .height = 348,
                     .kind = gui::WindowKind::Modal, .backColor = gui::Color{255, 255, 255}, .font = arial,
                     .systemMenu = false});
  gui::defineBrowse({.name = "browse_1", .col = 39, .row = 24, .width = 459, .height = 211,
                     .workArea = kCodeTables,
                     .columns = {{"CODIGO", textCode ? "CODIGOA" : "CODIGON", 120}, {"DESCRIPCION", "DESCRIP", 300}},
                     .tooltip = "Seleccione c\xF3" "digo", .font = arial, .fontColor = gui::Color{0, 0, 0},
                     .backColor = gui::Color{255, 255, 255}, .recordNumbers = false, .onChoose = release,
                     // A header click orders the list by code, or by the host's
                     // "tabg_calf" where its index holds one.
                     .onHeaderClick = [codeOrder, &scopes] {
                       const int caller = tables::SELECT();
                       tables::DBSELECTAREA(kCodeTables);
                       if (!tables::ORDSETFOCUS("tabg_calf")) tables::ORDSETFOCUS(codeOrder);
                       scopes.limitControllingOrder();
                       tables::DBSELECTAREA(caller);
                       gui::refreshBrowse("tabgen", "browse_1");
                     }});
  gui::defineButton({.name = "Button_1", .caption = "&Salir", .col = 217, .row = 251, .width = 100,
                     .height = 28, .font = arial, .action = release});
  gui::endWindow();
  gui::doMethod("tabgen", "", "Center");
  gui::activateWindow({"tabgen"});
}

}  // namespace

rt::Value VALTABGXXX(const rt::Args& args) {
  return rt::procedure("VALTABGXXX", args, [&](const rt::Arguments& in) -> rt::Value {
    const std::string table = in.missing(0) ? "" : in.text(0);
    const rt::Value& code = in[1];
    const bool textCode = isTextCode(code);
    if (rt::ALLTRIM(table).empty()) {
      gui::msgExclamation("FALTA CODIGO DE TABLA...");
      return false;
    }
    const std::string callerAlias = tables::ALIAS();
    rt::declarePrivate("AREA", callerAlias);
    rt::declarePrivate("BAN", false);
    tables::DBSELECTAREA(kCodeTables);
    tables::ORDSETFOCUS(textCode ? "tabg_coa" : "tabg_con");
    tables::DBCLEARFILTER();

    bool accepted = false;
    if (textCode) {
      const std::string text = code.isNil() ? "" : code.text();
      const std::string key = table + (text.size() < kCodeWidth ? rt::PADR(text, kCodeWidth) : text);
      accepted = tables::DBSEEK(key, false) && !(!text.empty() && text.front() == ' ');
    } else {
      accepted = tables::DBSEEK(table + numericCode(code, "VALTABGXXX"), false) && code.num() != 0;
    }
    if (!accepted) {
      tables::ORDSETFOCUS("tabg_alf");
      const size_t length = table.size();
      tables::DBSETFILTER(rt::Value::block([table, length](const rt::Args&) {
        return rt::Value(rt::LEFT(tables::fieldGet("TABLA").text(), long(length)) == table);
      }));
      PickScopes scopes(table);
      scopes.limitControllingOrder();
      tables::DBGOTOP();
      showPickList(textCode, scopes);
      tables::DBSELECTAREA(kCodeTables);
      scopes.restore();
    }
    rt::assign("BAN", true);
    backTo(callerAlias);
    return true;
  });
}

rt::Value DES_TABG(const rt::Args& args) {
  return rt::procedure("DES_TABG", args, [&](const rt::Arguments& in) -> rt::Value {
    const std::string table = in.text(0);
    const rt::Value& code = in[1];
    const long length = in.missing(2) ? kDefaultLength : rt::wholeCount(in.num(2));
    const std::string callerAlias = tables::ALIAS();
    rt::declarePrivate("AREA", callerAlias);
    tables::DBSELECTAREA(kCodeTables);
    const int order = tables::INDEXORD();
    rt::declarePrivate("NORDEN", order);
    const std::string codeText = code.isText() ? code.text() : numericCode(code, "DES_TABG");
    rt::declarePrivate("CCOD", codeText);
    tables::ORDSETFOCUS(code.isText() ? "tabg_coa" : "tabg_con");
    tables::DBGOTOP();
    const bool found = tables::DBSEEK(table + codeText, false);
    rt::declarePrivate("LRESBUSQ", found);
    const std::string description = rt::ALLTRIM(tables::fieldGet("DESCRIP").text());
    tables::DBSETORDER(order);
    backTo(callerAlias);
    if (length <= 0) return "";
    if (found) return rt::LEFT(description + rt::SPACE(kDefaultLength), length);
    return rt::LEFT(codeText + " INEXISTENTE", length);
  });
}

rt::Value EDITARBASES(const rt::Args& args) {
  return rt::procedure("EDITARBASES", args, [&](const rt::Arguments&) -> rt::Value {
    const std::optional<rt::Value> dataFolder = rt::findVar("DE88");
    if (!dataFolder) rt::argumentError("EDITARBASES", "memory variable DE88 not defined");
    const std::string folder = dataFolder->text("EDITARBASES");
    const std::string path = gui::getFile(
        {.title = "EDICION BASES DE DATOS", .types = {{"BASES DE DATOS", "*.DBF"}}, .folder = folder});
    if (path.empty()) return {};
    const std::string name = path.substr(0, path.find('.'));
    if (!ABREBASE({rt::Value(name), rt::Value("transit"), rt::Value(0), rt::Value(true), rt::Value(false)}).logical())
      return {};
    gui::tableEditor("transit");
    tables::DBSELECTAREA("transit");
    tables::DBCLOSEAREA();
    return {};
  });
}

void registerCodeTableProcedures() {
  rt::registerProcedures({
      {"VALTABGXXX", VALTABGXXX},
      {"DES_TABG", DES_TABG},
      {"EDITARBASES", EDITARBASES},
  });
}

}  // namespace qzv
