#include "QZVLIBOO/parameters.h"

#include <functional>
#include <optional>

#include "QZVLIBOO/locks.h"
#include "QZVLIBOO/tables.h"
#include "gui/message_box.h"
#include "gui/table_editor.h"
#include "tables/file_names.h"
#include "tables/tables.h"

namespace qzv {

namespace {

const char kTableFile[] = "param.dbf";
const char kMissingName[] = "FALTA ESPECIFICAR PARAMETRO...";
const char kOpenFailed[] = "ERROR AL ABRIR TABLA DE PARAMETROS...";
const char kWrongType[] = "TIPO DE PARAMETRO INCORRECTO...";

// The name, the first argument of the readers and writers.
bool isEmptyName(const rt::Arguments& in) { return in.missing(0) || rt::isEmptyText(in.text(0)); }

std::string field(const char* name) { return tables::fieldGet(name).text("param.dbf"); }

// The type letter of the current row: the first character of TIPO.
std::string rowType() { return rt::UPPER(rt::LEFT(field("TIPO"), 1)); }

// What the readers compare a stored name with.
std::string rowName() { return rt::UPPER(rt::ALLTRIM(field("ITEM"))); }

// Numbers and dates are read from the trimmed text; a text is converted by
// the caller, since the two readers disagree on it.
std::optional<rt::Value> numberOrDate(const std::string& type, const std::string& stored) {
  if (type == "N") return rt::VAL(rt::ALLTRIM(stored));
  if (type == "D") return rt::Value(rt::CTOD(rt::ALLTRIM(stored)));
  return std::nullopt;
}

// The parameters table open under "par" for one call, and the caller's work
// area given back afterwards. The caller's alias is noted in the private
// AREA of the procedure's frame, which must be the innermost one.
class ParamTableUse {
 public:
  ParamTableUse() : callerAlias_(tables::ALIAS()) { rt::declarePrivate("AREA", rt::Value(callerAlias_)); }

  ParamTableUse(const ParamTableUse&) = delete;
  ParamTableUse& operator=(const ParamTableUse&) = delete;

  // Reached without giveBack() only when an error left the call early: the
  // table and the work area are given back all the same, and a second error
  // on the way is dropped, since the first is what the caller must see.
  ~ParamTableUse() {
    if (givenBack_) return;
    try {
      giveBack();
    } catch (...) {
    }
  }

  // NUSE of the table, shared with its index file. False when NUSE gave
  // false; the free work area of its last try is then current.
  bool open() {
    opened_ = NUSE({rt::Value("param"), rt::Value("par")}).logical();
    if (opened_) area_ = tables::SELECT();
    return opened_;
  }

  // Closes the table and makes the caller's work area current again; the
  // end of every call that did not fail, so that an error of its own
  // reaches the caller. The table is closed first, so that a caller's own
  // "par", closed by the open, is not mistaken for it.
  void giveBack() {
    givenBack_ = true;
    if (opened_) {
      tables::DBSELECTAREA(area_);
      tables::DBCLOSEAREA();
    }
    if (!callerAlias_.empty() && tables::SELECT(callerAlias_) != 0) tables::DBSELECTAREA(callerAlias_);
  }

  std::string callerAlias_;
  bool givenBack_ = false;
  bool opened_ = false;
  int area_ = 0;
};

// Moves to the first row of the parameter `upperName` (UPPER of what the
// caller passed) and tells whether there is one. The name is looked up as
// it would be stored: cut to the width of ITEM, its trailing blanks not
// counting, so that a name longer than the field finds the row written for
// it. The seek keeps the caller's leading blanks, so that a name passed
// with a leading blank lands only on a row stored with it; what it lands on
// must then be the whole name, not a longer one that merely begins with it.
bool findParameter(const std::string& upperName, bool indexed) {
  const std::string stored = rt::RTRIM(rt::LEFT(upperName, long(field("ITEM").size())));
  const std::string wanted = rt::ALLTRIM(stored);
  if (indexed) {
    tables::ORDSETFOCUS(rt::Value("item"));
    return tables::DBSEEK(rt::Value(stored), false) && rowName() == wanted;
  }
  for (tables::DBGOTOP(); !tables::EOF_(); tables::DBSKIP())
    if (rowName() == wanted) return true;
  return false;
}

bool beginsWithTypeLetter(const std::string& type) {
  return !type.empty() && (type[0] == 'N' || type[0] == 'C' || type[0] == 'D');
}

struct NewValue {
  std::string upperName;
  std::string type;
  std::string value;
  std::string isPublic;
  std::string description;
};

std::string writeFound(const NewValue& row) {
  if (!NRLOCK({}).logical()) return "E";
  tables::fieldPut("VALOR", rt::Value(row.value));
  tables::DBCOMMIT();
  return "M";
}

void fillNew(const NewValue& row) {
  tables::fieldPut("ITEM", rt::Value(row.upperName));
  tables::fieldPut("TIPO", rt::Value(row.type));
  tables::fieldPut("VALOR", rt::Value(row.value));
  tables::fieldPut("PUBLICO", rt::Value(row.isPublic));
  tables::fieldPut("DESCRIP", rt::Value(row.description));
}

// Runs `body` with the parameters table's use and gives the table and the
// work area back before giving what `body` gave.
rt::Value withParamTable(const std::function<rt::Value(ParamTableUse&)>& body) {
  ParamTableUse use;
  const rt::Value result = body(use);
  use.giveBack();
  return result;
}

}  // namespace

rt::Value CARGAPARAM(const rt::Args& args) {
  return rt::procedure("CARGAPARAM", args, [&](const rt::Arguments&) -> rt::Value {
    if (!NUSE({rt::Value("param"), rt::Value("par")}).logical()) return false;
    for (tables::DBGOTOP(); !tables::EOF_(); tables::DBSKIP()) {
      if (rt::LEFT(field("PUBLICO"), 1) != "S") continue;
      const std::string name = rt::ALLTRIM(field("ITEM"));
      if (!rt::isValidName(name)) continue;
      const std::string type = rowType();
      const std::string stored = field("VALOR");
      rt::Value value;
      if (type == "C")
        value = rt::Value(stored);
      else
        value = numberOrDate(type, stored).value_or(rt::Value());
      rt::declarePublic(name, value);
    }
    tables::DBCLOSEAREA();
    return true;
  });
}

rt::Value TRAEPARAM(const rt::Args& args) {
  return rt::procedure("TRAEPARAM", args, [&](const rt::Arguments& in) {
    return withParamTable([&](ParamTableUse& use) -> rt::Value {
      const rt::Value& name = in[0];
      const rt::Value& fallback = in[1];
      const bool indexed = in.logical(2, true);

      if (isEmptyName(in)) {
        gui::msgExclamation(kMissingName);
        return fallback;
      }
      if (!tables::fileExists(kTableFile)) return fallback;
      if (!use.open()) {
        gui::msgExclamation(kOpenFailed);
        return fallback;
      }
      if (!findParameter(rt::UPPER(name.text()), indexed)) return fallback;

      const std::string type = rowType();
      const std::string stored = field("VALOR");
      if (type == "C") return rt::Value(rt::UPPER(rt::ALLTRIM(stored)));
      if (auto value = numberOrDate(type, stored)) return *value;
      gui::msgExclamation(kWrongType + rt::UPPER(field("TIPO")));
      return fallback;
    });
  });
}

rt::Value GRABAPARAM(const rt::Args& args) {
  return rt::procedure("GRABAPARAM", args, [&](const rt::Arguments& in) {
    return withParamTable([&](ParamTableUse& use) -> rt::Value {
      const rt::Value& name = in[0];

      if (isEmptyName(in)) {
        gui::msgExclamation(kMissingName);
        return "E";
      }
      // Every argument is checked before anything is opened, so that a wrong
      // one never leaves a half-written row behind.
      const NewValue row{
          rt::UPPER(name.text()),
          in.missing(1) ? std::string("C") : in.text(1),
          in.text(2),
          in.missing(3) ? std::string("N") : in.text(3),
          in.missing(4) ? std::string() : in.text(4),
      };
      const bool indexed = in.logical(5, true);

      if (!tables::fileExists(kTableFile)) return "E";
      if (!use.open()) {
        gui::msgExclamation(kOpenFailed);
        return "E";
      }
      if (!beginsWithTypeLetter(row.type)) {
        gui::msgExclamation(kWrongType + row.type);
        return "E";
      }
      switch (findOrAppend([&] { return findParameter(row.upperName, indexed); }, [&] { fillNew(row); })) {
        case RowSearch::Found:
          return writeFound(row);
        case RowSearch::Appended:
          return "A";
        case RowSearch::Refused:
          break;
      }
      return "E";
    });
  });
}

rt::Value MANE_PARAM(const rt::Args& args) {
  return rt::procedure("MANE_PARAM", args, [&](const rt::Arguments&) -> rt::Value {
    const bool opened =
        ABREBASE({rt::Value("param"), rt::Value("param"), rt::Value(0), rt::Value(false)}).logical();
    if (opened) gui::tableEditor("param", "Parametros del Sistema");
    CIERRA({});
    return {};
  });
}

void registerParameterProcedures() {
  rt::registerProcedures({
      {"CARGAPARAM", CARGAPARAM},
      {"TRAEPARAM", TRAEPARAM},
      {"GRABAPARAM", GRABAPARAM},
      {"MANE_PARAM", MANE_PARAM},
  });
}

}  // namespace qzv
