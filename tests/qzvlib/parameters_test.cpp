/*
 * Exercises TRAEPARAM, CARGAPARAM, GRABAPARAM and MANE_PARAM against a param.dbf that each test
 * builds fresh, with the fields ITEM, TIPO, VALOR, PUBLICO and DESCRIP and, unless a test says
 * otherwise, a param.cdx tag "item" on UPPER(ITEM). Results are read back three ways: the values
 * the routines return, the rows on disk read through a second opening, and the message boxes that
 * the TableTest fixture records and answers through `answer`. Other tests hold the table, a record
 * or the append from another alias, program or child process to drive the retry paths, and check
 * that the caller gets its work area back. A global environment starts the toolkit offscreen once,
 * since the boxes and the editor need it.
 */
#include "QZVLIBOO/parameters.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "QZVLIBOO/tables.h"
#include "gui/application.h"
#include "table_fixture.h"
#include "tables/child_process.h"
#include "support/manual_clock.h"
#include "support/toolkit_start.h"

namespace {

// The editor needs the window toolkit, started once (offscreen) for the run.
class ToolkitEnvironment : public ::testing::Environment {
 public:
  // With overwrite 0 a platform already chosen in the environment is kept. The variable is set
  // before the toolkit starts so it takes effect.
  void SetUp() override {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    startToolkit("qzvlib_parameters_tests");
  }
};

// Registered during static initialisation; googletest takes ownership of the environment it is
// given.
[[maybe_unused]] ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

using gui::Answer;
using gui::MessageBoxKind;

// Texts of the exclamation boxes. kWrongType is followed by the offending type letter.
const char kMissingName[] = "FALTA ESPECIFICAR PARAMETRO...";
const char kOpenFailed[] = "ERROR AL ABRIR TABLA DE PARAMETROS...";
const char kWrongType[] = "TIPO DE PARAMETRO INCORRECTO...";
// Width of VALOR: texts loaded by CARGAPARAM come back padded to it, and written values are cut to
// it.
constexpr int kValorWidth = 12;

// One row of param.dbf; texts as they lie in the fields, trailing blanks
// left out.
struct Param {
  std::string item, tipo, valor, publico = "N", descrip = "";
  friend bool operator==(const Param&, const Param&) = default;
};

// Lets googletest print the rows when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Param& p) {
  return out << "{" << p.item << "|" << p.tipo << "|" << p.valor << "|" << p.publico << "|" << p.descrip << "}";
}

// A four-element field descriptor for DBCREATE: name, type, length and a fixed 0.
rt::Value field(const char* name, const char* type, int length) {
  return rt::Value::array({rt::Value(name), rt::Value(type), rt::Value(length), rt::Value(0)});
}

// Calls a library procedure the way host code does, with an empty argument list by default.
rt::Value call(rt::Procedure procedure, const rt::Args& args = {}) { return procedure(args); }

class ParametersTest : public TableTest {
 protected:
  // Creates param.dbf holding `rows` in this order and, with `indexed`, its
  // index file param.cdx with the tag "item" on UPPER(ITEM). The current
  // work area stays as it was.
  static void makeParams(const std::vector<Param>& rows, bool indexed = true) {
    tables::DBCREATE("param.dbf", rt::Value::array({field("ITEM", "C", 10), field("TIPO", "C", 1),
                                                    field("VALOR", "C", kValorWidth), field("PUBLICO", "C", 1),
                                                    field("DESCRIP", "C", 20)}));
    // The caller's area is saved so the build can use its own alias and then hand it back.
    const int caller = tables::SELECT();
    ASSERT_TRUE(tables::DBUSEAREA(true, "param.dbf", "MAKING", false));
    for (const Param& row : rows) {
      tables::DBAPPEND();
      tables::fieldPut("ITEM", rt::Value(row.item));
      tables::fieldPut("TIPO", rt::Value(row.tipo));
      tables::fieldPut("VALOR", rt::Value(row.valor));
      tables::fieldPut("PUBLICO", rt::Value(row.publico));
      tables::fieldPut("DESCRIP", rt::Value(row.descrip));
    }
    // The index is created after every row is appended, so it covers all of them.
    if (indexed) tables::ORDCREATE("param.cdx", "item", "UPPER(ITEM)");
    tables::DBCLOSEAREA();
    tables::DBSELECTAREA(caller);
  }

  // The rows of param.dbf in record order, read as another user would.
  static std::vector<Param> rowsOnDisk() {
    std::vector<Param> rows;
    // A second opening sees only what reached the file, not what an open area might still hold.
    EXPECT_TRUE(asAnotherUser("param.dbf", [&] {
      // Trailing blanks are trimmed to match how Param stores texts.
      auto text = [](const char* name) { return rt::RTRIM(tables::fieldGet(name).text()); };
      for (tables::DBGOTO(1); !tables::EOF_(); tables::DBSKIP())
        rows.push_back({text("ITEM"), text("TIPO"), text("VALOR"), text("PUBLICO"), text("DESCRIP")});
    }));
    return rows;
  }

  // A table of the host's own, open under HOST and current, as a host
  // calling the library would have it.
  static void openHostTable() {
    makeTable("host.dbf", {{1, "A"}});
    ASSERT_TRUE(tables::DBUSEAREA(true, "host.dbf", "HOST", true));
  }

  // Collects the texts of exclamation boxes and checks that each has an empty title.
  std::vector<std::string> exclamations() const {
    std::vector<std::string> texts;
    for (const auto& box : shown(MessageBoxKind::Exclamation)) {
      EXPECT_EQ(box.title, "");
      texts.push_back(box.text);
    }
    return texts;
  }
};

// ---- Looking a parameter up --------------------------------------------------

// GAP is stored with a leading blank; nothing is stored as IVA, only IVAX.
const std::vector<Param> kLookupRows = {
    {"IVAX", "N", "5"}, {"TASA", "N", "3"}, {" GAP", "N", "7"}, {"CUOTA", "N", "2"}};

struct LookupCase {
  const char* name;
  bool indexed;
  double expected;  // -1: the default
};

// The third argument picks the seek by the index or the scan. Both compare whole names in
// capitals, but only the scan trims blanks. " CUOTA" misses by seek and finds 2 by scan, and "GAP"
// finds the stored " GAP" only by scan.
TEST_F(ParametersTest, LookupComparesWholeNamesInCapitalsAndTrimsOnlyInTheScan) {
  makeParams(kLookupRows);
  const LookupCase cases[] = {
      {"IVA", true, -1},   {"IVA", false, -1},    // the beginning of IVAX is no match
      {"tasa", true, 3},   {"tasa", false, 3},    // lower case finds the capitals
      {" CUOTA", true, -1}, {" CUOTA", false, 2},  // the seek keeps the blank
      {" GAP", true, 7},   {" GAP", false, 7},
      {"GAP", true, -1},   {"GAP", false, 7},
  };
  for (const LookupCase& c : cases) {
    SCOPED_TRACE(std::string("'") + c.name + (c.indexed ? "' by seek" : "' by scan"));
    const rt::Value result = call(qzv::TRAEPARAM, {c.name, rt::Value(-1), c.indexed});
    ASSERT_TRUE(result.isNumber());
    EXPECT_EQ(result.num(), c.expected);
  }
  EXPECT_TRUE(boxes.empty());
}

// With no default given, a name not in the table gives nil.
TEST_F(ParametersTest, WithoutADefaultAMissingParameterGivesNil) {
  makeParams(kLookupRows);
  EXPECT_TRUE(call(qzv::TRAEPARAM, {"NADA"}).isNil());
  EXPECT_TRUE(call(qzv::TRAEPARAM, {"IVA", rt::Value(), false}).isNil());
  EXPECT_TRUE(boxes.empty());
}

// Two rows named DUP: both the seek and the scan stop at the first in record order.
TEST_F(ParametersTest, LookupOfTheFirstOfTwoRowsOfOneName) {
  makeParams({{"DUP", "N", "1"}, {"DUP", "N", "2"}});
  EXPECT_EQ(call(qzv::TRAEPARAM, {"DUP"}).num(), 1);
  EXPECT_EQ(call(qzv::TRAEPARAM, {"DUP", rt::Value(), false}).num(), 1);
}

// ---- Conversions by type -------------------------------------------------------

struct ConversionCase {
  const char* label;
  Param row;
  rt::Value loaded;    // what CARGAPARAM assigns
  rt::Value returned;  // what TRAEPARAM returns
};

// Compares types first, then the value that fits the type; dates are compared by Julian day
// number.
void expectSame(const rt::Value& actual, const rt::Value& expected) {
  ASSERT_EQ(actual.type(), expected.type());
  if (expected.isNumber()) {
    EXPECT_EQ(actual.num(), expected.num());
  }
  if (expected.isText()) {
    EXPECT_EQ(actual.text(), expected.text());
  }
  if (expected.isDate()) {
    EXPECT_EQ(actual.date().julian, expected.date().julian);
  }
}

// CARGAPARAM keeps texts as stored, padded to 12 ("abc" plus 9 blanks), while TRAEPARAM trims them
// and puts them in capitals. Numbers take their leading numeric part, so "12,5" gives 12 and "abc"
// gives 0. Dates are month/day/year, and an impossible date gives an empty date. Lower-case type
// letters are read like capitals.
TEST_F(ParametersTest, EachTypeIsConvertedByBothReaders) {
  const rt::Value emptyDate{rt::Date{}};
  const ConversionCase cases[] = {
      {"number", {"P", "N", "  -12.75"}, rt::Value(-12.75), rt::Value(-12.75)},
      {"decimal comma", {"P", "N", "12,5"}, rt::Value(12), rt::Value(12)},
      {"letters only", {"P", "N", "abc"}, rt::Value(0), rt::Value(0)},
      {"lower-case n", {"P", "n", "8"}, rt::Value(8), rt::Value(8)},
      {"text", {"P", "C", "abc"}, rt::Value("abc" + std::string(kValorWidth - 3, ' ')), rt::Value("ABC")},
      {"lower-case c", {"P", "c", " Mixto "}, rt::Value(" Mixto" + std::string(kValorWidth - 6, ' ')),
       rt::Value("MIXTO")},
      {"date", {"P", "D", "03/15/2021"}, rt::Value(rt::makeDate(2021, 3, 15)),
       rt::Value(rt::makeDate(2021, 3, 15))},
      {"invalid date", {"P", "D", "02/31/2021"}, emptyDate, emptyDate},
  };
  for (const ConversionCase& c : cases) {
    SCOPED_TRACE(c.label);
    Param row = c.row;
    // Flagged public so that CARGAPARAM creates the variable P.
    row.publico = "S";
    makeParams({row});
    ASSERT_TRUE(call(qzv::CARGAPARAM).logical());
    expectSame(*rt::findVar("P"), c.loaded);
    expectSame(call(qzv::TRAEPARAM, {"P", "default"}), c.returned);
    // Releases P so the next case starts without it.
    rt::release("P");
  }
  EXPECT_TRUE(boxes.empty());
}

// An unknown type loads nil with no box. TRAEPARAM instead returns the default and warns with the
// letter in capitals.
TEST_F(ParametersTest, InvalidTypeLoadsNilSilentlyButWarnsTheReader) {
  makeParams({{"RARO", "x", "1", "S"}});
  rt::Frame host("HOST");
  ASSERT_TRUE(call(qzv::CARGAPARAM).logical());
  ASSERT_TRUE(rt::isPublic("RARO"));
  EXPECT_TRUE(rt::findVar("RARO")->isNil());
  EXPECT_TRUE(boxes.empty());

  EXPECT_EQ(call(qzv::TRAEPARAM, {"RARO", "default"}).text(), "default");
  EXPECT_EQ(exclamations(), std::vector<std::string>{kWrongType + std::string("X")});
}

// ---- Loading public variables --------------------------------------------------

TEST_F(ParametersTest, FlaggedRowsBecomePublicVariablesNamedAfterThemselves) {
  // Names are trimmed and put in capitals ("  Iva  " gives IVA). "Si" flags because the
  // one-character PUBLICO field stores only "S". Rows whose names are not valid variable names are
  // skipped without a box.
  makeParams({{"  Iva  ", "N", "21", "S"},
              {"OCULTO", "N", "1", "N"},
              {"MINUSC", "N", "1", "s"},  // only a capital S flags
              {"NOMBRE", "C", "Casa", "Si"},
              {"1MALO", "N", "1", "S"},  // no variable name: skipped
              {"", "N", "1", "S"}});
  {
    // The frame ends before the checks, so the publics must outlive the caller that loaded them.
    // IVA is also found by "iva".
    rt::Frame host("HOST");
    ASSERT_TRUE(call(qzv::CARGAPARAM).logical());
  }
  EXPECT_TRUE(rt::isPublic("IVA"));
  EXPECT_EQ(rt::findVar("iva")->num(), 21);
  EXPECT_TRUE(rt::isPublic("NOMBRE"));
  EXPECT_FALSE(rt::isVisible("OCULTO"));
  EXPECT_FALSE(rt::isVisible("MINUSC"));
  EXPECT_TRUE(boxes.empty());
}

// GRABAPARAM changes only the row ("M" for an existing row); the variable keeps 21 until a second
// CARGAPARAM assigns 10.5 to the same public.
TEST_F(ParametersTest, ALaterCallOnlyAssignsTheVariablesAgain) {
  makeParams({{"IVA", "N", "21", "S"}});
  ASSERT_TRUE(call(qzv::CARGAPARAM).logical());
  EXPECT_EQ(call(qzv::GRABAPARAM, {"IVA", "N", "10.5"}).text(), "M");
  EXPECT_EQ(rt::findVar("IVA")->num(), 21);  // the table changed, not the variable
  ASSERT_TRUE(call(qzv::CARGAPARAM).logical());
  EXPECT_EQ(rt::findVar("IVA")->num(), 10.5);
  EXPECT_TRUE(rt::isPublic("IVA"));
}

// Both rows are trimmed to the name DUP. Under UPPER(ITEM) the leading blank sorts " DUP" first,
// so "DUP" = 1 is loaded last. In record order " dup" = 2 comes last.
TEST_F(ParametersTest, OfTwoFlaggedRowsOfOneNameTheLaterInTheControllingOrderWins) {
  // In record order " dup" comes last; in the order of UPPER(ITEM) the
  // blank puts it first.
  const std::vector<Param> rows = {{"DUP", "N", "1", "S"}, {" dup", "N", "2", "S"}};
  for (bool indexed : {true, false}) {
    SCOPED_TRACE(indexed ? "with the index" : "in record order");
    makeParams(rows, indexed);
    // The previous pass left param.cdx on disk, so it is removed to keep any index from opening
    // with the table.
    if (!indexed) std::filesystem::remove("param.cdx");
    ASSERT_TRUE(call(qzv::CARGAPARAM).logical());
    EXPECT_EQ(rt::findVar("DUP")->num(), indexed ? 1 : 2);
    rt::release("DUP");
  }
}

// A private IVA declared by the caller takes the value and no public is made, so once the frame
// ends IVA is gone.
TEST_F(ParametersTest, ACallersPrivateReceivesTheValueAndNoPublicIsMade) {
  makeParams({{"IVA", "N", "21", "S"}});
  {
    rt::Frame host("HOST");
    rt::declarePrivate("IVA", rt::Value(0));
    ASSERT_TRUE(call(qzv::CARGAPARAM).logical());
    EXPECT_FALSE(rt::isPublic("IVA"));
    EXPECT_EQ(rt::findVar("IVA")->num(), 21);
  }
  EXPECT_FALSE(rt::isVisible("IVA"));
}

// ---- Writing -------------------------------------------------------------------

TEST_F(ParametersTest, ANewNameIsAddedInCapitalsWithEveryField) {
  // "A" marks an added row. The name goes to capitals and every given field is stored, and the
  // index takes the new row so that a seek finds it.
  for (bool indexed : {true, false}) {
    SCOPED_TRACE(indexed ? "by seek" : "by scan");
    makeParams({{"IVAX", "N", "5"}});
    EXPECT_EQ(call(qzv::GRABAPARAM, {"iva", "N", "21", "S", "Alicuota", indexed}).text(), "A");
    EXPECT_EQ(rowsOnDisk(), (std::vector<Param>{{"IVAX", "N", "5"}, {"IVA", "N", "21", "S", "Alicuota"}}));
    // The index follows the new row, so the next seek finds it.
    EXPECT_EQ(call(qzv::TRAEPARAM, {"IVA"}).num(), 21);
  }
  EXPECT_TRUE(boxes.empty());
}

// A nil type defaults to "C", PUBLICO to "N" and DESCRIP to empty. The leading blank of " nombre"
// is kept, and the value is cut to 12 characters, "un valor bas".
TEST_F(ParametersTest, DefaultsOfANewRowAndTextsCutToTheirFields) {
  makeParams({});
  EXPECT_EQ(call(qzv::GRABAPARAM, {" nombre", rt::Value(), "un valor bastante largo"}).text(), "A");
  EXPECT_EQ(rowsOnDisk(), (std::vector<Param>{{" NOMBRE", "C", "un valor bas", "N", ""}}));
  EXPECT_EQ(call(qzv::TRAEPARAM, {" NOMBRE"}).text(), "UN VALOR BAS");
}

// Only VALOR changes; the given type, flag and description are ignored. The second write, by scan,
// leaves "5".
TEST_F(ParametersTest, AnExistingParameterGetsOnlyItsNewValue) {
  makeParams({{"TASA", "N", "3", "S", "Tasa anual"}});
  for (bool indexed : {true, false}) {
    SCOPED_TRACE(indexed ? "by seek" : "by scan");
    EXPECT_EQ(call(qzv::GRABAPARAM, {"tasa", "C", indexed ? "4" : "5", "N", "Otra", indexed}).text(), "M");
  }
  EXPECT_EQ(rowsOnDisk(), (std::vector<Param>{{"TASA", "N", "5", "S", "Tasa anual"}}));
  EXPECT_TRUE(boxes.empty());
}

// "n" and "X" are refused with a box and "E", writing nothing. "Numero" is accepted because the
// one-character TIPO field keeps "N".
TEST_F(ParametersTest, TheTypeMustBeACapitalLetter) {
  makeParams({{"TASA", "N", "3"}});
  const std::vector<Param> before = rowsOnDisk();
  EXPECT_EQ(call(qzv::GRABAPARAM, {"TASA", "n", "4"}).text(), "E");
  EXPECT_EQ(call(qzv::GRABAPARAM, {"NUEVO", "X", "4"}).text(), "E");
  EXPECT_EQ(call(qzv::GRABAPARAM, {"NUEVO", "Numero", "4"}).text(), "A");
  EXPECT_EQ(exclamations(), (std::vector<std::string>{kWrongType + std::string("n"), kWrongType + std::string("X")}));
  EXPECT_EQ(rowsOnDisk(), (std::vector<Param>{{"TASA", "N", "3"}, {"NUEVO", "N", "4"}}));
}

TEST_F(ParametersTest, AMissingValueIsARunTimeErrorBeforeAnythingIsWritten) {
  makeParams({{"TASA", "N", "3"}});
  // A missing value and a value that is not text each raise an argument error before PAR is
  // opened, so no area is left under that alias and the row keeps 3.
  for (const rt::Args& args : {rt::Args{"NUEVO", "C"}, rt::Args{"TASA", "N", rt::Value(4)}}) {
    const rt::Error error = runtimeError([&] { call(qzv::GRABAPARAM, args); });
    EXPECT_EQ(error.genCode, rt::GenCode::Argument);
  }
  EXPECT_EQ(tables::SELECT("PAR"), 0);
  EXPECT_EQ(rowsOnDisk(), (std::vector<Param>{{"TASA", "N", "3"}}));
}

// ---- Failures ------------------------------------------------------------------

TEST_F(ParametersTest, AnEmptyNameWarnsAndOpensNothing) {
  makeParams({{"TASA", "N", "3"}});
  openHostTable();
  // A nil, empty or blank name makes each routine warn once, returning the default or "E", without
  // opening PAR or leaving HOST.
  for (const rt::Value& name : {rt::Value(), rt::Value(""), rt::Value("   ")}) {
    boxes.clear();
    EXPECT_EQ(call(qzv::TRAEPARAM, {name, "default"}).text(), "default");
    EXPECT_EQ(call(qzv::GRABAPARAM, {name, "C", "x"}).text(), "E");
    EXPECT_EQ(exclamations(), (std::vector<std::string>{kMissingName, kMissingName}));
    EXPECT_EQ(tables::ALIAS(), "HOST");
    EXPECT_EQ(tables::SELECT("PAR"), 0);
  }
}

// With no param.dbf, TRAEPARAM and GRABAPARAM fail silently, and the bad type is never checked
// because the open fails first. CARGAPARAM alone shows an Info box and returns false.
TEST_F(ParametersTest, AMissingTableGivesTheDefaultOrESilentlyAndFalseAfterTheOpeningsBox) {
  openHostTable();
  EXPECT_EQ(call(qzv::TRAEPARAM, {"TASA", "default"}).text(), "default");
  EXPECT_EQ(call(qzv::GRABAPARAM, {"TASA", "N", "3"}).text(), "E");
  // The type is checked after the table is opened.
  EXPECT_EQ(call(qzv::GRABAPARAM, {"TASA", "x", "3"}).text(), "E");
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(tables::ALIAS(), "HOST");

  EXPECT_FALSE(call(qzv::CARGAPARAM).logical());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].kind, MessageBoxKind::Info);
  EXPECT_EQ(boxes[0].text, "Archivo PARAM.dbf no encontrado... no puede seguir el programa.");
  EXPECT_EQ(tables::ALIAS(), "HOST");
}

TEST_F(ParametersTest, ATableHeldExclusiveByAnotherUserIsGivenUpWhenTheUserDeclines) {
  makeParams({{"TASA", "N", "3", "S"}});
  openHostTable();
  // OTHER holds param.dbf in a way that keeps this program's opening out.
  hold("param.dbf", "OTHER", false);
  answer = [](const gui::MessageBoxRecord&) { return Answer::No; };
  const std::string retry = "Archivo PARAM.dbf Bloqueado por otro usuario, Reintenta (S/N)?";

  EXPECT_EQ(call(qzv::TRAEPARAM, {"TASA", "default"}).text(), "default");
  EXPECT_EQ(call(qzv::GRABAPARAM, {"TASA", "N", "4"}).text(), "E");
  // Declining the retry makes each of the two calls show the Yes/No box and then kOpenFailed, in
  // that order.
  ASSERT_EQ(boxes.size(), 4u);
  for (size_t i : {0u, 2u}) {
    EXPECT_EQ(boxes[i].kind, MessageBoxKind::YesNo);
    EXPECT_EQ(boxes[i].text, retry);
    EXPECT_EQ(boxes[i + 1].kind, MessageBoxKind::Exclamation);
    EXPECT_EQ(boxes[i + 1].text, kOpenFailed);
  }
  EXPECT_EQ(tables::ALIAS(), "HOST");

  boxes.clear();
  // CARGAPARAM shows only the retry box and loads nothing, leaving a free area current.
  EXPECT_FALSE(call(qzv::CARGAPARAM).logical());
  ASSERT_EQ(boxes.size(), 1u);  // no message of its own
  EXPECT_EQ(boxes[0].text, retry);
  EXPECT_FALSE(tables::USED());
  EXPECT_FALSE(rt::isVisible("TASA"));

  // OTHER is closed first so that the second opening can read the rows back.
  closeAlias("OTHER");
  boxes.clear();
  EXPECT_EQ(rowsOnDisk(), (std::vector<Param>{{"TASA", "N", "3", "S"}}));
}

TEST_F(ParametersTest, ARecordLockedByAnotherUserIsAskedAboutThreeTimesAndLeftAlone) {
  makeParams({{"TASA", "N", "3"}});
  hold("param.dbf", "OTHER", true);
  const int caller = tables::SELECT();
  tables::DBSELECTAREA("OTHER");
  tables::DBGOTO(1);
  ASSERT_TRUE(tables::RLOCK());
  tables::DBSELECTAREA(caller);

  // The row locked by OTHER makes GRABAPARAM ask three times and then give "E" without changing
  // the row.
  EXPECT_EQ(call(qzv::GRABAPARAM, {"TASA", "N", "4"}).text(), "E");
  ASSERT_EQ(boxes.size(), 3u);
  for (const auto& box : boxes) {
    EXPECT_EQ(box.kind, MessageBoxKind::YesNo);
    EXPECT_EQ(box.text, "Registro en PAR bloqueado por otro usuario, Reintenta (S/N)?");
  }
  closeAlias("OTHER");
  EXPECT_EQ(rowsOnDisk(), (std::vector<Param>{{"TASA", "N", "3"}}));
}

// A new name is added through NAPPEND: another user's table lock, or
// another user adding a row at that moment, keeps it out, and the user is
// asked as NAPPEND asks.
TEST_F(ParametersTest, ANewNameKeptOutByAnotherUsersTableLockOrAdditionAddsNothing) {
  // Each obstacle comes with its label and the lock OTHER takes. Declining the single NAPPEND box
  // gives "E" and leaves one row.
  for (const auto& [what, lock] : appendObstacles()) {
    SCOPED_TRACE(what);
    boxes.clear();
    makeParams({{"TASA", "N", "3"}});
    hold("param.dbf", "OTHER", true);
    const int caller = tables::SELECT();
    tables::DBSELECTAREA("OTHER");
    ASSERT_TRUE(lock());
    tables::DBSELECTAREA(caller);
    // The pauses between tries go to the manual clock, so they are measured rather than waited
    // out.
    ManualClock clock;
    host::Override paused({.clock = &clock});
    answer = [](const gui::MessageBoxRecord&) { return Answer::No; };

    EXPECT_EQ(call(qzv::GRABAPARAM, {"NUEVO", "N", "4"}).text(), "E");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, MessageBoxKind::YesNo);
    EXPECT_EQ(boxes[0].text, "ARCHIVO PAR OCUPADO EN APPEND;REINTENTA ?");
    EXPECT_EQ(clock.elapsed(), std::chrono::seconds(1)) << "three tries, two pauses";
    closeAlias("OTHER");
    EXPECT_EQ(rowsOnDisk(), (std::vector<Param>{{"TASA", "N", "3"}}));
  }
}

// Another program holds the lock of a row, as a user editing a parameter
// does: a new parameter is added at once, by seek and by scan, and no one
// is asked anything.
TEST_F(ParametersTest, ANewNameIsAddedAtOnceWhileAnotherProgramHoldsARecordLock) {
  makeParams({{"TASA", "N", "3"}});
  // Another program holds the lock of row 1, which does not stand in the way of appending new
  // rows.
  RecordLockHolder editing("param.dbf", 1);
  EXPECT_EQ(call(qzv::GRABAPARAM, {"NUEVO", "C", "x"}).text(), "A");
  EXPECT_EQ(call(qzv::GRABAPARAM, {"OTRO", "N", "5", "N", "", false}).text(), "A");
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(rowsOnDisk(), (std::vector<Param>{{"TASA", "N", "3"}, {"NUEVO", "C", "x"}, {"OTRO", "N", "5"}}));
}

// Programs on two or more workstations write the same new parameter at the
// same moment: it gets one row, run after run, by seek and by scan.
TEST_F(ParametersTest, ProgramsAddingOneNameAtOnceMakeOneRow) {
  constexpr int kRuns = 10;
  constexpr int kPrograms = 4;
  for (int run = 1; run <= kRuns; ++run) {
    // Odd runs scan and even runs seek, so both paths meet the race five times each.
    const bool indexed = run % 2 == 0;
    SCOPED_TRACE("run " + std::to_string(run) + (indexed ? " by seek" : " by scan"));
    makeParams({});
    std::vector<std::unique_ptr<ChildProcess>> programs;
    for (int program = 1; program <= kPrograms; ++program)
      programs.push_back(std::make_unique<ChildProcess>([program, indexed](ChildProcess& self) {
        // Each child waits until the parent tells it to go, so the four writes start together.
        self.awaitParent();
        const std::string letter = call(qzv::GRABAPARAM, {"TASA", "N", std::to_string(program), "N", "", indexed}).text();
        // "E" is a program that gave up waiting for the others' locks.
        if (letter != "A" && letter != "M" && letter != "E") throw std::runtime_error("GRABAPARAM gave " + letter);
      }));
    // Every child is released before any is joined, so the writes overlap.
    for (auto& program : programs) program->tellChild();
    for (auto& program : programs) EXPECT_EQ(program->join(), 0) << program->report();
    const std::vector<Param> rows = rowsOnDisk();
    // Whatever the mix of "A", "M" and "E", exactly one TASA row must be left.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].item, "TASA");
  }
}

// A name longer than ITEM, or padded with blanks beyond it, is the row
// stored for it: cut to the field's width, trailing blanks not counting.
TEST_F(ParametersTest, ANameLongerThanItsFieldIsTheRowStoredForIt) {
  // ITEM is 10 wide, so "PARAMETRO_LARGO" is stored as its first 10 characters. The second write
  // finds that row ("M") instead of adding one, as the trailing-blank name does, and the lookup
  // reads 8.
  for (const char* name : {"PARAMETRO_LARGO", "IVA                 "}) {
    for (bool indexed : {true, false}) {
      SCOPED_TRACE(std::string(name) + (indexed ? " by seek" : " by scan"));
      makeParams({{"OTRO", "N", "1"}});
      EXPECT_EQ(call(qzv::GRABAPARAM, {name, "N", "7", "N", "", indexed}).text(), "A");
      EXPECT_EQ(call(qzv::GRABAPARAM, {name, "N", "8", "N", "", indexed}).text(), "M");
      EXPECT_EQ(rowsOnDisk().size(), 2u);
      EXPECT_EQ(call(qzv::TRAEPARAM, {name, -1, indexed}).num(), 8);
    }
  }
  EXPECT_TRUE(boxes.empty());
}

TEST_F(ParametersTest, TheIndexedLookupNeedsTheTagItem) {
  makeParams({{"TASA", "N", "3"}}, false);
  std::filesystem::remove("param.cdx");
  // Without the tag the seek raises an error reported from DBSEEK, and PAR is left closed.
  const rt::Error error = runtimeError([] { call(qzv::TRAEPARAM, {"TASA"}); });
  EXPECT_EQ(error.operation, "DBSEEK");
  EXPECT_EQ(tables::SELECT("PAR"), 0);
  // Hosts without the index file scan instead.
  EXPECT_EQ(call(qzv::TRAEPARAM, {"TASA", rt::Value(), false}).num(), 3);
}

// ---- Work areas afterwards -----------------------------------------------------

TEST_F(ParametersTest, ReadersAndWritersGiveTheCallerItsWorkAreaBack) {
  // The RARO row triggers the wrong-type box; answering it records the AREA variable as the box
  // sees it.
  makeParams({{"TASA", "N", "3"}, {"RARO", "X", "1"}});
  openHostTable();
  std::string areaSeen;
  answer = [&](const gui::MessageBoxRecord&) {
    areaSeen = rt::findVar("AREA")->text();
    return Answer::Ok;
  };
  EXPECT_EQ(call(qzv::TRAEPARAM, {"TASA"}).num(), 3);
  EXPECT_EQ(call(qzv::GRABAPARAM, {"TASA", "N", "4"}).text(), "M");
  EXPECT_EQ(call(qzv::GRABAPARAM, {"OTRA", "C", "x"}).text(), "A");
  EXPECT_EQ(tables::ALIAS(), "HOST");
  EXPECT_EQ(tables::SELECT("PAR"), 0);

  // The caller's alias is noted where what it calls can read it.
  EXPECT_TRUE(call(qzv::TRAEPARAM, {"RARO"}).isNil());
  // AREA holds the caller's alias while the box is up and is released afterwards.
  EXPECT_EQ(areaSeen, "HOST");
  EXPECT_EQ(tables::ALIAS(), "HOST");
  EXPECT_FALSE(rt::isVisible("AREA"));
}

// A caller with no table in its area is given a free area back after each call.
TEST_F(ParametersTest, ACallerWithoutATableIsLeftOnAFreeWorkArea) {
  makeParams({{"TASA", "N", "3", "S"}});
  EXPECT_EQ(call(qzv::TRAEPARAM, {"TASA"}).num(), 3);
  EXPECT_FALSE(tables::USED());
  EXPECT_EQ(call(qzv::GRABAPARAM, {"TASA", "N", "4"}).text(), "M");
  EXPECT_FALSE(tables::USED());
  EXPECT_EQ(tables::SELECT("PAR"), 0);
}

TEST_F(ParametersTest, LoadingLeavesTheTablesFreedWorkAreaCurrent) {
  makeParams({{"TASA", "N", "3", "S"}});
  openHostTable();
  const int hostArea = tables::SELECT();
  // After loading, the current area is the one PAR freed, not the host's area, which keeps HOST
  // open.
  ASSERT_TRUE(call(qzv::CARGAPARAM).logical());
  EXPECT_NE(tables::SELECT(), hostArea);
  EXPECT_FALSE(tables::USED());
  EXPECT_EQ(tables::SELECT("PAR"), 0);
  EXPECT_EQ(tables::SELECT("HOST"), hostArea);
}

TEST_F(ParametersTest, ACallerHoldingParItselfLosesItToTheOpen) {
  makeParams({{"TASA", "N", "3"}});
  // The caller's own PAR is closed by the call along with the routine's.
  ASSERT_TRUE(tables::DBUSEAREA(true, "param.dbf", "PAR", true));
  EXPECT_EQ(call(qzv::TRAEPARAM, {"TASA"}).num(), 3);
  EXPECT_EQ(tables::SELECT("PAR"), 0);
  EXPECT_FALSE(tables::USED());
}

// ---- Editing the whole table -----------------------------------------------------

// What the user saw of the editor, read when it appeared; the window is then
// closed as the user would close it.
struct EditorSeen {
  // Counts the visible windows seen; -1 marks an order never read.
  int shown = 0;
  std::string title;
  std::string alias;
  int controllingOrder = -1;
  bool othersCouldShare = false;
};

class EditingTest : public ParametersTest {
 protected:
  // Runs MANE_PARAM, closing every window that it shows.
  EditorSeen runEditor() {
    EditorSeen seen;
    QTimer watcher;
    watcher.setInterval(20);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
      for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible()) continue;
        ++seen.shown;
        seen.title = window->windowTitle().toStdString();
        seen.alias = tables::ALIAS();
        seen.controllingOrder = tables::INDEXORD();
        seen.othersCouldShare = othersCanShare("param.dbf");
        window->close();
      }
    });
    watcher.start();
    EXPECT_TRUE(call(qzv::MANE_PARAM).isNil());
    watcher.stop();
    return seen;
  }

  // The host's own tables, open before the editor is called.
  static void openHostTables() {
    openHostTable();
    makeTable("otra.dbf", {{2, "B"}});
    hold("otra.dbf", "OTRA", true);
  }

  // Checks that the host's tables, OTRA and the editor's PARAM and PAR are all closed, and that
  // the current area is free.
  static void expectNothingOpen() {
    for (const char* alias : {"HOST", "OTRA", "PARAM", "PAR"}) EXPECT_EQ(tables::SELECT(alias), 0) << alias;
    EXPECT_FALSE(tables::USED());
  }
};

// The editor works on PARAM in record order, with the table shared, and closes every table
// afterwards, the host's included.
TEST_F(EditingTest, TheEditorShowsTheTableInRecordOrderAndEverythingIsClosedAfterwards) {
  makeParams({{"TASA", "N", "3"}});
  openHostTables();
  const EditorSeen seen = runEditor();
  EXPECT_EQ(seen.shown, 1);
  EXPECT_EQ(seen.title, "Parametros del Sistema");
  EXPECT_EQ(seen.alias, "PARAM");
  EXPECT_EQ(seen.controllingOrder, 0);  // record order, whatever opened with the table
  EXPECT_TRUE(seen.othersCouldShare);
  EXPECT_TRUE(boxes.empty());
  expectNothingOpen();
}

// Without the table only the Info box appears, yet the host's tables are still closed.
TEST_F(EditingTest, WithoutTheTableNoEditorIsShownAndEverythingIsClosedAllTheSame) {
  openHostTables();
  const EditorSeen seen = runEditor();
  EXPECT_EQ(seen.shown, 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].kind, MessageBoxKind::Info);
  EXPECT_EQ(boxes[0].text, "Archivo PARAM.dbf no encontrado... no puede seguir el programa.");
  expectNothingOpen();
}

TEST_F(EditingTest, ATableHeldByAnotherUserAndNotRetriedShowsNoEditor) {
  makeParams({{"TASA", "N", "3"}});
  openHostTables();
  hold("param.dbf", "OTHER", false);
  answer = [](const gui::MessageBoxRecord&) { return Answer::No; };
  // Declining the retry shows no editor and, unlike TRAEPARAM, no kOpenFailed box.
  const EditorSeen seen = runEditor();
  EXPECT_EQ(seen.shown, 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Archivo PARAM.dbf Bloqueado por otro usuario, Reintenta (S/N)?");
  expectNothingOpen();
  EXPECT_EQ(tables::SELECT("OTHER"), 0);  // CIERRA closes every table of the program
}

}  // namespace
