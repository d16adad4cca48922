/*
 * Checks how an Expression is compiled from source text against a RecordView and then run. `eval`
 * returns the value, and `holds` requires a logical result. Most errors are raised while
 * compiling; type clashes, non-logical conditions and unknown variables are raised only when the
 * expression runs. The Reach given at construction decides whether memory variables and registered
 * procedures can be named (Program) or whether only fields and the language's own functions are
 * allowed (Record). Every failure is checked through expectError by its message and generic code.
 */
#include "tables/expression.h"

#include "tables_fixture.h"

using namespace tables;

namespace {

// One record of fields NAME C(10) = "Peña", N N(5,1) = 12.5, D = 2024-03-05,
// OK = .T.
class FakeRecord : public RecordView {
 public:
  // Names are matched exactly against the upper-case names. The lower-case `UPPER(name)` case
  // still finds the field, so the expression must pass names upper-cased. An unknown name gives
  // -1, which is what makes `FIELD->NOPE` and, under Record reach, `LIMIT` fail.
  int fieldIndex(const std::string& name) const override {
    for (int i = 0; i < 4; ++i)
      if (name == names[i]) return i;
    return -1;
  }
  // Any index past 2 falls to the default, so OK answers for every index the expression passes
  // after lookup.
  rt::Value fieldValue(int index) const override {
    switch (index) {
      // The literal is split so the hex escape stops after F1; otherwise `\xF1a` would read as one
      // escape. Four characters plus six spaces fill the C(10) width.
      case 0: return rt::Value(std::string("Pe\xF1" "a      "));
      // Width 5 and one decimal are what STR(N) uses with no width given, which gives " 12.5".
      case 1: return rt::Value::number(12.5, 5, 1);
      case 2: return rt::Value(rt::makeDate(2024, 3, 5));
      default: return rt::Value(true);
    }
  }
  bool deleted() const override { return deleted_; }
  // A fixed 7 makes `RECNO() * 2` equal 14.
  long recordNumber() const override { return 7; }
  // Public so a test can flip it between evaluations.
  bool deleted_ = false;

 private:
  const char* names[4] = {"NAME", "N", "D", "OK"};
};

constexpr Expression::Reach kProgram = Expression::Reach::Program;

// Counts calls so that a refused expression can be shown never to have run the procedure, not even
// while compiling.
int plantedCalls = 0;
rt::Value PLANTED(const rt::Args&) {
  ++plantedCalls;
  return rt::Value("planted");
}

}  // namespace

TEST_F(TablesTest, ExpressionsEvaluateAgainstARecord) {
  FakeRecord record;
  // A private variable that only Program reach can name. It makes `N > LIMIT` true because 12.5 >
  // 10.
  rt::declarePrivate("LIMIT", rt::Value(10));
  struct Case {
    std::string source;
    rt::Value expected;
  };
  // `NAME = 'Pe'` is true while `NAME == 'Pe'` is false, so = accepts the padded field starting
  // with the right side and == does not.
  const std::vector<Case> cases = {
      {"UPPER(name)", rt::Value(std::string("PE\xD1" "A      "))},
      {"LEFT(NAME, 2) + 'x'", rt::Value("Pex")},
      {"SUBSTR(NAME, 3, 2)", rt::Value("\xF1" "a")},
      {"ALLTRIM(NAME)", rt::Value("Pe\xF1" "a")},
      {"STR(N)", rt::Value(" 12.5")},
      {"STR(N, 8, 2)", rt::Value("   12.50")},
      {"DTOS(D)", rt::Value("20240305")},
      {"DTOS(D) + UPPER(NAME)", rt::Value(std::string("20240305PE\xD1" "A      "))},
      {"N > LIMIT .AND. OK", rt::Value(true)},
      {"N > 20 .OR. .NOT. OK", rt::Value(false)},
      {"!OK", rt::Value(false)},
      {"NAME = 'Pe'", rt::Value(true)},
      {"NAME == 'Pe'", rt::Value(false)},
      {"NAME != 'Pa'", rt::Value(true)},
      {"'Pa' < NAME", rt::Value(true)},
      {"DELETED()", rt::Value(false)},
      {"RECNO() * 2", rt::Value(14)},
      {"(N + 0.5) = 13", rt::Value(true)},
      {"FIELD->OK", rt::Value(true)},
  };
  // The type letter is checked first, so a wrong type fails before the value comparison picks its
  // branch.
  for (const Case& c : cases) {
    rt::Value got = Expression(c.source, record, kProgram).eval(record);
    ASSERT_EQ(got.typeLetter(), c.expected.typeLetter()) << c.source;
    switch (got.type()) {
      case rt::Type::Text: EXPECT_EQ(got.text(), c.expected.text()) << c.source; break;
      case rt::Type::Number: EXPECT_DOUBLE_EQ(got.num(), c.expected.num()) << c.source; break;
      // The default branch covers the logical results; no case here expects a date.
      default: EXPECT_EQ(got.logical(), c.expected.logical()) << c.source;
    }
  }
  record.deleted_ = true;
  // Changing the record alone changes the result of a fresh expression, so DELETED() reads the
  // record it is given.
  EXPECT_TRUE(Expression("DELETED()", record, kProgram).holds(record));
}

TEST_F(TablesTest, BadExpressionsAreErrors) {
  FakeRecord record;
  // The empty source, a missing closing parenthesis, a missing operand and too few arguments are
  // all refused at construction, before any eval.
  for (std::string bad : {"UPPER(", "NAME +", "'open", "NOSUCHFN(1)", "LEFT(NAME)", "1 2", "FIELD->NOPE", "((((" , ""})
    expectError([&] { Expression(bad, record, kProgram); }, "expression", rt::GenCode::Argument);
  // Type clashes are found only when evaluating, so construction succeeds here.
  expectError([&] { Expression("N + NAME", record, kProgram).eval(record); }, "mismatched types", rt::GenCode::Argument);
  expectError([&] { Expression("NAME", record, kProgram).holds(record); }, "not logical", rt::GenCode::Argument);
  // An unknown name under Program reach compiles and fails only at eval, with NoVar rather than
  // Argument.
  expectError([&] { Expression("UNKNOWNVAR", record, kProgram).eval(record); }, "Variable does not exist", rt::GenCode::NoVar);
  // A hundred thousand open parentheses must be refused with a nesting error rather than by
  // exhausting the stack.
  std::string deep(100000, '(');
  expectError([&] { Expression(deep, record, kProgram); }, "nested too deeply", rt::GenCode::Argument);
  // Prefix operators nest as deeply as parentheses and meet the same limit.
  expectError([&] { Expression(std::string(100000, '!') + "OK", record, kProgram); }, "nested too deeply", rt::GenCode::Argument);
}

// Numbers that no integer holds: a count beyond any text takes the whole
// text (or none, negative); a date moved beyond the calendar is an error.
TEST_F(TablesTest, HugeNumbersInExpressionsAreClampedOrRefused) {
  FakeRecord record;
  // 120 nines, beyond any integer type.
  const std::string huge(120, '9');
  // The cube of `huge` overflows a double to infinity, and infinity times zero is NaN. LEFT with
  // NaN therefore yields "".
  const std::string nan = "(" + huge + " * " + huge + " * " + huge + " * 0)";
  const std::string name = "Pe\xF1" "a      ";
  // Counts are clamped to the text: SUBSTR from a hugely negative start with length 2 gives "Pe",
  // as if it started at 1. A start beyond the end gives "".
  const std::vector<std::pair<std::string, std::string>> texts = {
      {"LEFT(NAME, " + huge + ")", name},
      {"RIGHT(NAME, " + huge + ")", name},
      {"LEFT(NAME, -" + huge + ")", ""},
      {"SUBSTR(NAME, 2, " + huge + ")", name.substr(1)},
      {"SUBSTR(NAME, -" + huge + ", 2)", "Pe"},
      {"SUBSTR(NAME, " + huge + ")", ""},
      {"LEFT(NAME, " + nan + ")", ""},
      {"DTOS(D - 65) + DTOS(D + 1000)", "2023123120261130"},
  };
  for (const auto& [source, expected] : texts) EXPECT_EQ(Expression(source, record, kProgram).eval(record).text(), expected) << source;
  // Day counts that move D off the calendar are refused whether they are huge, NaN or merely
  // large.
  for (const std::string& bad : std::vector<std::string>{"DTOS(D - " + huge + ")", "D + " + huge, "D - " + huge + " * " + huge + " * " + huge,
                                 "D + " + nan, "D + 3000000", "DTOS(D - 2000000)", "D - 2460375"})
    expectError([&] { Expression(bad, record, kProgram).eval(record); }, "date out of range", rt::GenCode::Argument);
  expectError([&] { Expression("STR(N, " + huge + ")", record, kProgram).eval(record); }, "width out of range", rt::GenCode::Argument);
}

// However long a chain of operators, compiling, evaluating and freeing it
// take a bounded stack.
TEST_F(TablesTest, LongChainsOfOperatorsAreNoDangerToTheStack) {
  FakeRecord record;
  // 30000 terms, far more than the nesting limit allows as nesting, so chains must not be compiled
  // as deep recursion.
  const int terms = 30000;
  auto chain = [&](const std::string& first, const std::string& next) {
    std::string source = first;
    source.reserve(first.size() + terms * next.size());
    // Starts at 1 because `first` is already the first term.
    for (int i = 1; i < terms; ++i) source += next;
    return source;
  };
  const std::string name = "Pe\xF1" "a      ";
  // 30000 copies of the 10-byte field.
  EXPECT_EQ(Expression(chain("NAME", " + NAME"), record, kProgram).eval(record).text().size(), terms * name.size());
  EXPECT_EQ(Expression(chain("NAME", "+ 'x'"), record, kProgram).eval(record).text(), name + std::string(terms - 1, 'x'));
  EXPECT_DOUBLE_EQ(Expression(chain("N", " - 0.5 + 0.5"), record, kProgram).eval(record).num(), 12.5);
  EXPECT_DOUBLE_EQ(Expression(chain("N", " * 1 / 1"), record, kProgram).eval(record).num(), 12.5);
  EXPECT_TRUE(Expression(chain("OK", " .AND. N = 12.5"), record, kProgram).holds(record));
  EXPECT_FALSE(Expression(chain(".F.", " .OR. NAME == 'x'"), record, kProgram).holds(record));
  EXPECT_TRUE(Expression(chain("N > 1", " .AND. OK .OR. .F."), record, kProgram).holds(record));
  // Each term mixes function calls with operators. Only the first term's text, plus the start of
  // the next, is compared.
  EXPECT_EQ(Expression(chain("DTOS(D)", " + UPPER(LEFT(NAME, 2)) + STR(N - N)"), record, kProgram).eval(record).text().substr(0, 12), "20240305PE  ");
  // A long chain that fails to compile, or to evaluate, is freed as well.
  for (const std::string& bad : {chain("NAME", " + NAME") + " +", chain("NAME", " + NAME") + " + )", chain("N", " + N") + " + NAME"}) {
    // The three sources fail in different ways: a trailing operator, a stray parenthesis, and a
    // number added to text at the very end. Each must still raise Argument.
    try {
      Expression(bad, record, kProgram).eval(record);
      ADD_FAILURE() << "no error";
    } catch (const rt::Error& error) {
      // The description is cut to 100 characters to keep the failure message short.
      EXPECT_EQ(error.genCode, rt::GenCode::Argument) << error.description.substr(0, 100);
    }
  }
}

// An expression of a file reaches the record and the language alone: no
// memory variable, no procedure of the run time, however it is named or
// nested; the program's own expressions reach both.
TEST_F(TablesTest, ExpressionsOfFilesReachOnlyTheRecordAndTheLanguage) {
  FakeRecord record;
  // Registered globally so that Program reach could call it, which is what Record reach must
  // refuse.
  rt::registerProcedure("PLANTED", PLANTED);
  plantedCalls = 0;
  rt::declarePrivate("LIMIT", rt::Value(10));
  struct Case {
    std::string source;
    std::string refusal;  // "" when a file's expression may hold it
  };
  const std::vector<Case> cases = {
      {"UPPER(LEFT(NAME, 2)) + DTOS(D) + STR(N * 2, 6, 1) + RIGHT(SUBSTR(ALLTRIM(NAME), 1), 1)", ""},
      {"DELETED() .OR. RECNO() > 3 .AND. !OK .OR. FIELD->N # 2 .AND. 'e' $ LOWER(TRIM(LTRIM(RTRIM(NAME))))", ""},
      {"PLANTED()", "unknown function PLANTED"},
      {"planted()", "unknown function PLANTED"},
      {"NAME + UPPER(PLANTED())", "unknown function PLANTED"},
      {"OK .OR. PLANTED() = 'x'", "unknown function PLANTED"},
      {"N > LIMIT", "no field LIMIT"},
      {"STR(N + LIMIT)", "no field LIMIT"},
  };
  for (const Case& c : cases) {
    // Under Program reach every case, PLANTED and LIMIT included, evaluates without error.
    EXPECT_NO_THROW(Expression(c.source, record, kProgram).eval(record)) << c.source;
    if (c.refusal.empty()) {
      EXPECT_NO_THROW(Expression(c.source, record, Expression::Reach::Record).eval(record)) << c.source;
      continue;
    }
    plantedCalls = 0;
    // Only construction is attempted: the refusal must come from compiling, before anything runs.
    // The name is reported upper-cased whatever case it was written in.
    expectError([&] { Expression(c.source, record, Expression::Reach::Record); }, c.refusal, rt::GenCode::Argument);
    EXPECT_EQ(plantedCalls, 0) << c.source;
  }
}
