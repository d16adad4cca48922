#include "QZVLIBOO/parameters.h"

#include <exception>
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

bool isEmptyName(const rt::Value& name, const char* operation) {
  return name.isNil() || rt::isEmptyText(name.text(operation));
}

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
  ParamTableUse() : callerAlias_(tables::ALIAS()), uncaught_(std::uncaught_exceptions()) {
    rt::declarePrivate("AREA", rt::Value(callerAlias_));
  }

  ParamTableUse(const ParamTableUse&) = delete;
  ParamTableUse& operator=(const ParamTableUse&) = delete;

  // A run-time error on the way out is still an error, unless another one is
  // already on its way up: that one is what the caller must see.
  ~ParamTableUse() noexcept(false) {
    if (std::uncaught_exceptions() == uncaught_) {
      giveBack();
      return;
    }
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

 private:
  // The table is closed first, so that a caller's own "par", closed by the
  // open, is not mistaken for it.
  void giveBack() {
    if (opened_) {
      tables::DBSELECTAREA(area_);
      tables::DBCLOSEAREA();
    }
    if (!callerAlias_.empty() && tables::SELECT(callerAlias_) != 0) tables::DBSELECTAREA(callerAlias_);
  }

  std::string callerAlias_;
  int uncaught_;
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

std::string writeNew(const NewValue& row) {
  if (!NAPPEND({}).logical()) return "E";
  tables::fieldPut("ITEM", rt::Value(row.upperName));
  tables::fieldPut("TIPO", rt::Value(row.type));
  tables::fieldPut("VALOR", rt::Value(row.value));
  tables::fieldPut("PUBLICO", rt::Value(row.isPublic));
  tables::fieldPut("DESCRIP", rt::Value(row.description));
  tables::DBCOMMIT();
  return "A";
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
  return rt::procedure("TRAEPARAM", args, [&](const rt::Arguments& in) -> rt::Value {
    const rt::Value& name = in[0];
    const rt::Value& fallback = in[1];
    const bool indexed = in.missing(2) ? true : in.logical(2);
    ParamTableUse use;

    if (isEmptyName(name, "TRAEPARAM")) {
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
}

rt::Value GRABAPARAM(const rt::Args& args) {
  return rt::procedure("GRABAPARAM", args, [&](const rt::Arguments& in) -> rt::Value {
    const rt::Value& name = in[0];
    ParamTableUse use;

    if (isEmptyName(name, "GRABAPARAM")) {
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
    const bool indexed = in.missing(5) ? true : in.logical(5);

    if (!tables::fileExists(kTableFile)) return "E";
    if (!use.open()) {
      gui::msgExclamation(kOpenFailed);
      return "E";
    }
    if (!beginsWithTypeLetter(row.type)) {
      gui::msgExclamation(kWrongType + row.type);
      return "E";
    }
    switch (findOrLockForAppend([&] { return findParameter(row.upperName, indexed); })) {
      case RowSearch::Found:
        return writeFound(row);
      case RowSearch::Missing:
        return writeNew(row);
      case RowSearch::LockRefused:
        break;
    }
    return "E";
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
