/*
 * Tests VALICUIT, which returns 0 for a valid CUIT and 1 for a wrong check digit. When a lookup is
 * asked for, it can also return 2 if the register cannot be used, or 3 if a number with a right
 * digit is not listed. Each call goes through `check` with the CUIT, the lookup flag and a form
 * code. The lookup needs two host variables: ANOMPARAM must list "FILECUIT", and FILECUIT must
 * name the register's folder. `RegisterTest` builds such a folder with cuit.dbf and its cuit.cdx
 * index, and checks that the lookup cleans up its work area and its questions.
 */
#include "QZVLIBOO/cuit.h"

#include <filesystem>

#include "QZVLIBOO/tables.h"
#include "table_fixture.h"

namespace {

using gui::Answer;
using gui::MessageBoxKind;

// Adds two helpers to TableTest; the tables, held aliases, shown boxes and box answers used below
// belong to that fixture.
class CuitTest : public TableTest {
 protected:
  // Arguments are positional: the CUIT, then the lookup flag, then the form code. The numeric
  // result is cast to int, so 0 to 3 compare directly.
  static int check(const rt::Args& args) { return static_cast<int>(qzv::VALICUIT(args).num()); }

  // The host's parameter names, as a host that keeps a register sets them.
  static void hostParameters(rt::Array names) {
    // Publishes ANOMPARAM as an array, which is the shape the lookup requires; see
    // LookupRunsOnlyWhenTheHostNamesFileCuit for other shapes.
    rt::declarePublic("ANOMPARAM", rt::Value::array(std::move(names)));
  }
};

struct TextCase {
  const char* cuit;
  int result;
};

// Published CUITs sit beside the cases that show how each position reads.
const TextCase kTextForm[] = {
    {"20-12345678-6", 0},
    {"20-12345678-5", 1},
    {"20-00000001-1", 0},  // remainder 10 stands for 1
    {"20-00000001-9", 1},
    {"20-00000001-0", 1},
    {"2A-12345678-6", 0},  // a letter counts as 0
    {"20/12345678/6", 0},  // positions 3 and 12 are not looked at
    {"20-12345678-6 trailing", 0},
    {"20123456786", 1},  // the check digit would be position 13
    {"", 0},
    {"20-05536168-2", 0},
    {"20-26756539-3", 0},
    {"33-50000159-9", 0},
    {"20-26756539-4", 1},
};

// Each case runs twice, with no other arguments and with an explicit false lookup and "C" code.
// The matching results show that these are the defaults.
TEST_F(CuitTest, TextFormReadsPositionsOneTwoFourToElevenAndThirteen) {
  for (const TextCase& c : kTextForm) {
    SCOPED_TRACE(c.cuit);
    EXPECT_EQ(check({c.cuit}), c.result);
    EXPECT_EQ(check({c.cuit, false, "C"}), c.result);
  }
}

struct NumberCase {
  double cuit;
  int result;
};

// The number is written right-aligned into eleven places and read like the text form. For example,
// 2012345677 has ten digits, so it becomes a blank followed by those digits, and the blank counts
// as 0.
const NumberCase kNumberForm[] = {
    {0, 0},  // ten blanks and a 0: eleven zero digits
    {20123456786, 0},
    {20123456785, 1},
    {2012345677, 0},  // checked as 02012345677
    {2012345678, 1},
    {123456789012, 0},  // above eleven digits: not examined
    {99999999999, 1},
    {-20123456786, 0},  // does not fit: eleven asterisks
    {-5, 1},            // the sign counts as 0, the check digit is 5
    {2012345676.5, 0},  // rounds to 2012345677
    {20055361682, 0},
    {20267565393, 0},
    {33500001599, 0},
    {33500001598, 1},
};

TEST_F(CuitTest, NumberFormReadsTheNumberWrittenInElevenPlaces) {
  for (const NumberCase& c : kNumberForm) {
    SCOPED_TRACE(rt::STR(c.cuit, 14, 1));
    EXPECT_EQ(check({c.cuit, false, "N"}), c.result);
  }
}

// A NIL code or a code starting with capital "C" selects the text form; "", "c", "X" and " C" all
// give the number form. The CUIT value in each case matches the form that code selects.
TEST_F(CuitTest, FormCodeBeginningWithCapitalCSelectsTheTextForm) {
  struct FormCase {
    rt::Value code;
    rt::Value cuit;
    int result;
  };
  const FormCase cases[] = {
      {rt::Value(), "20-12345678-5", 1}, {"C", "20-12345678-6", 0}, {"CUIT", "20-12345678-5", 1},
      {"N", 20123456785.0, 1},           {"", 20123456786.0, 0},    {"c", 20123456785.0, 1},
      {"X", 20123456786.0, 0},           {" C", 20123456785.0, 1},
  };
  for (const FormCase& c : cases) {
    SCOPED_TRACE(c.code.isNil() ? "NIL" : "'" + c.code.text() + "'");
    EXPECT_EQ(check({c.cuit, rt::Value(), c.code}), c.result);
  }
}

// The first argument must match the form, the lookup flag must be logical or NIL, and the code
// must be text or NIL. The last case shows that types are checked before the eleven-digit limit is
// applied.
TEST_F(CuitTest, ArgumentsOfTheWrongTypeAreRunTimeErrors) {
  const rt::Value nil;
  const rt::Args calls[] = {
      {},
      {20123456786.0},
      {20123456786.0, false, "C"},
      {"20-12345678-6", false, "N"},
      {"20-12345678-6", 1},
      {"20-12345678-6", "S"},
      {"20-12345678-6", false, 1},
      {123456789012.0, nil, false},
  };
  for (const rt::Args& args : calls) {
    const rt::Error error = runtimeError([&] { check(args); });
    EXPECT_EQ(error.genCode, rt::GenCode::Argument) << error.message();
    EXPECT_EQ(error.operation, "VALICUIT");
  }
}

// Without the lookup flag, the current alias and record stay as they were and no box is shown.
TEST_F(CuitTest, WithoutTheLookupNothingIsTouched) {
  makeTable("own.dbf", {{1, "X"}});
  hold("own.dbf", "OWN", true);
  tables::DBSELECTAREA("OWN");
  tables::DBGOTO(1);
  EXPECT_EQ(check({"20-12345678-6"}), 0);
  EXPECT_EQ(check({20123456785.0, rt::Value(), "N"}), 1);
  EXPECT_EQ(tables::ALIAS(), "OWN");
  EXPECT_EQ(tables::RECNO(), 1);
  EXPECT_TRUE(boxes.empty());
}

// "FILECUIT" is matched against the names regardless of letter case, but without trimming. A wrong
// digit returns 1 before any lookup. After every case, area 1 is current and empty, so nothing the
// lookup opened stays open.
TEST_F(CuitTest, LookupRunsOnlyWhenTheHostNamesFileCuit) {
  // FILECUIT names a folder without a register: a lookup would give 2.
  rt::declarePublic("FILECUIT", "vacio");
  struct ParameterCase {
    const char* what;
    rt::Value names;
    int rightDigit;
  };
  const ParameterCase cases[] = {
      {"small letters", rt::Value::array({rt::Value("DE88"), rt::Value("filecuit")}), 2},
      {"after another", rt::Value::array({rt::Value("DE88"), rt::Value("FILECUIT"), rt::Value(7)}), 2},
      {"absent", rt::Value::array({rt::Value("DE88"), rt::Value("FILECUITS")}), 0},
      {"trailing blank", rt::Value::array({rt::Value("FILECUIT ")}), 0},
      {"empty list", rt::Value::array(), 0},
      {"not an array", rt::Value("FILECUIT"), 0},
  };
  for (const ParameterCase& c : cases) {
    SCOPED_TRACE(c.what);
    rt::declarePublic("ANOMPARAM", c.names);
    EXPECT_EQ(check({"20-12345678-6", true}), c.rightDigit);
    EXPECT_EQ(check({"20-12345678-5", true}), 1);
    EXPECT_EQ(check({20123456786.0, true, "N"}), c.rightDigit);
  }
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(tables::SELECT(), 1);
  EXPECT_FALSE(tables::USED());
}

// No lookup happens above eleven digits, so the missing variables are never read and no error is
// raised.
TEST_F(CuitTest, NumberAboveElevenDigitsLooksNothingUp) {
  // Neither ANOMPARAM nor FILECUIT exists: reading them would be an error.
  EXPECT_EQ(check({123456789012.0, true, "N"}), 0);
  EXPECT_TRUE(boxes.empty());
}

// Each case leaves the lookup one requirement short, and each must end in some run-time error.
// `resetMemvars` clears the previous case's declarations first.
TEST_F(CuitTest, LookupNeedsTheHostsVariables) {
  struct MissingCase {
    const char* what;
    std::function<void()> prepare;
  };
  const MissingCase cases[] = {
      {"no ANOMPARAM", [] {}},
      {"no FILECUIT", [] { hostParameters({rt::Value("FILECUIT")}); }},
      {"FILECUIT not text",
       [] {
         hostParameters({rt::Value("FILECUIT")});
         rt::declarePublic("FILECUIT", 5);
       }},
      {"non-text name before the match",
       [] {
         hostParameters({rt::Value(1), rt::Value("FILECUIT")});
       }},
  };
  for (const MissingCase& c : cases) {
    SCOPED_TRACE(c.what);
    rt::resetMemvars();
    c.prepare();
    const rt::Error error = runtimeError([] { check({"20-12345678-6", true}); });
    EXPECT_NE(error.genCode, rt::GenCode::None) << error.message();
  }
}

// A register in a folder whose name holds a dot, as hosts keep them by
// year: 20123456786 and 33500001599 listed, 20123456785 listed with a
// wrong digit, 20055361682 listed but deleted.
class RegisterTest : public CuitTest {
 protected:
  // Record 2 is marked deleted, and SET DELETED is on, so the lookup skips that record.
  void SetUp() override {
    CuitTest::SetUp();
    std::filesystem::create_directory("padron.2019");
    makeTable(kDbf, {{20123456786, "A"}, {20055361682, "B"}, {33500001599, "C"}, {20123456785, "D"}});
    deleteRecord(kDbf, 2);
    makeIndex(kDbf, kCdx, "CUIT", "CODE");
    hostParameters({rt::Value("DE88"), rt::Value("FILECUIT")});
    rt::declarePublic("FILECUIT", "padron.2019");
    rt::settings().deleted = true;
  }

  static constexpr const char* kDbf = "padron.2019/cuit.dbf";
  static constexpr const char* kCdx = "padron.2019/cuit.cdx";
};

TEST_F(RegisterTest, ListedCuitIsValidAndAnUnlistedOneIsNot) {
  struct LookupCase {
    rt::Args args;
    int result;
  };
  const LookupCase cases[] = {
      {{"20-12345678-6", true}, 0}, {{20123456786.0, true, "N"}, 0}, {{"33-50000159-9", true}, 0},
      {{"20-26756539-3", true}, 3}, {{20267565393.0, true, "N"}, 3}, {{"20-12345678-5", true}, 1},
      {{"20-26756539-4", true}, 1}, {{"20-05536168-2", true}, 3},
  };
  for (const LookupCase& c : cases) {
    SCOPED_TRACE(c.args[0].isText() ? c.args[0].text() : rt::STR(c.args[0]));
    EXPECT_EQ(check(c.args), c.result);
    // The register's alias is closed after each call.
    EXPECT_EQ(tables::SELECT("CUIT"), 0);
  }
  // With SET DELETED off, the deleted record is found again and its CUIT becomes valid.
  rt::settings().deleted = false;
  EXPECT_EQ(check({"20-05536168-2", true}), 0);
  EXPECT_TRUE(boxes.empty());
}

// An alias named CUIT opened by the caller is closed, not restored. The work area left current is
// the register's, now empty, not the caller's OWN.
TEST_F(RegisterTest, LookupLeavesTheRegistersFreeWorkAreaCurrent) {
  makeTable("own.dbf", {{1, "X"}});
  makeTable("old.dbf", {{1, "X"}});
  hold("own.dbf", "OWN", true);
  hold("old.dbf", "CUIT", true);  // an alias of the same name goes for good
  tables::DBSELECTAREA("OWN");

  EXPECT_EQ(check({"20-12345678-6", true}), 0);
  EXPECT_EQ(tables::SELECT("CUIT"), 0);
  EXPECT_NE(tables::SELECT("OWN"), 0);
  EXPECT_NE(tables::SELECT(), tables::SELECT("OWN"));
  EXPECT_FALSE(tables::USED());
}

// With the table gone, a right digit gives 2 while a wrong digit still gives 1.
TEST_F(RegisterTest, MissingRegisterGivesTwoUnlessTheDigitIsWrong) {
  std::filesystem::remove(kDbf);
  EXPECT_EQ(check({"20-12345678-6", true}), 2);
  EXPECT_EQ(check({"20-12345678-5", true}), 1);
  EXPECT_EQ(check({20123456786.0, true, "N"}), 2);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(RegisterTest, RegisterThatCannotBeUsedGivesTwoAndLeavesTheCallersTablesAlone) {
  struct UnusableCase {
    const char* what;
    std::function<void()> spoil;
    size_t questions;
    bool registerOpened;
  };
  const UnusableCase cases[] = {
      {"no index file", [] { std::filesystem::remove(kCdx); }, 0, false},
      {"no tag cuit",
       [] {
         std::filesystem::remove(kCdx);
         makeIndex(kDbf, kCdx, "NUMERO", "CODE");
       },
       0, true},
      {"held by another user, retry declined", [] { hold(kDbf, "HOLDER", false); }, 2, false},
  };
  makeTable("own.dbf", {{1, "X"}});
  for (const UnusableCase& c : cases) {
    SCOPED_TRACE(c.what);
    c.spoil();
    hold("own.dbf", "OWN", true);
    tables::DBSELECTAREA("OWN");
    // Every question is answered No, so a held register is not retried.
    answer = [](const gui::MessageBoxRecord&) { return Answer::No; };

    EXPECT_EQ(check({"20-12345678-6", true}), 2);
    EXPECT_EQ(check({"20-12345678-5", true}), 1);
    // The expected count covers both calls of the case.
    EXPECT_EQ(shown(MessageBoxKind::YesNo).size(), c.questions);
    EXPECT_EQ(boxes.size(), c.questions);
    EXPECT_EQ(tables::SELECT("CUIT"), 0);
    EXPECT_NE(tables::SELECT("OWN"), 0);
    // Only a register that was never opened leaves the caller's work area
    // current; otherwise the register's, now free, is.
    EXPECT_EQ(tables::ALIAS(), c.registerOpened || c.questions > 0 ? "" : "OWN");

    // Closes everything and clears the boxes so the next case starts from area 1 with no tables
    // open.
    tables::DBCLOSEALL();
    tables::DBSELECTAREA(1);
    boxes.clear();
  }
}

// The first Yes retries while the table is still held. Answering the second box releases the
// holder, so the try after it succeeds and returns 0. The question shows the path in capitals with
// a backslash.
TEST_F(RegisterTest, RegisterHeldByAnotherUserIsAskedForAgain) {
  hold(kDbf, "HOLDER", false);
  answer = [this](const gui::MessageBoxRecord&) {
    if (boxes.size() == 2) closeAlias("HOLDER");
    return Answer::Yes;
  };
  EXPECT_EQ(check({"20-12345678-6", true}), 0);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].title, "Pregunta");
  EXPECT_EQ(boxes[1].text, "Archivo PADRON.2019\\CUIT.DBF Bloqueado por otro usuario, Reintenta (S/N)?");
}

// Registration makes the procedure callable by its name in lower case.
TEST_F(CuitTest, CalledByName) {
  qzv::registerCuitProcedures();
  EXPECT_EQ(rt::call("valicuit", {"20-12345678-6"}).num(), 0);
}

}  // namespace
