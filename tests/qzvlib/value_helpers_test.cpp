/*
 * Checks the value helpers ALENG, VALMES, VALORADECUADO, VALORADECUADOSTR, VALORADECUADONUM and
 * FECHASQL. Each is called with tables of argument lists, and the value returned is compared as a
 * number, a logical or a text. Wrong argument types go through expectArgumentError, which expects
 * a run-time argument error. The last test calls each helper again by name after registering them.
 */
#include "QZVLIBOO/value_helpers.h"

#include <limits>

#include "throwing_runtime.h"

namespace {

using ValueHelpersTest = ThrowingRuntimeTest;

std::string text(const rt::Value& value) { return value.text(); }

// ---- ALENG ----------------------------------------------------------------

struct LengthCase {
  const char* what;
  rt::Array elements;
  long count;
};

TEST_F(ValueHelpersTest, AlengCountsLeadingElementsUpToTheFirstNil) {
  // Only NIL stops the count: an empty text, 0, false, an empty date and a nested array each count
  // as elements.
  const LengthCase cases[] = {
      {"empty array", {}, 0},
      {"NIL first", {rt::Value(), rt::Value(1)}, 0},
      {"NIL third", {1, 2, rt::Value(), 4}, 2},
      {"empty values count", {"", 0, false, rt::Value(rt::Date{})}, 4},
      {"no NIL", {"a", rt::Value::array()}, 2},
  };
  for (const LengthCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(qzv::ALENG({rt::Value::array(c.elements)}).num(), c.count);
  }
}

// ---- VALMES ---------------------------------------------------------------

TEST_F(ValueHelpersTest, ValmesAcceptsOneToTwelveFractionsBetweenIncluded) {
  // The bounds 1 and 12 are included and fractions between them pass, so 1.5 is a month while 0.99
  // and 12.5 are not.
  const std::pair<double, bool> cases[] = {{0, false}, {13, false}, {1, true},    {12, true},
                                           {12.5, false}, {1.5, true}, {0.99, false}, {-1, false}};
  for (auto [number, month] : cases) {
    SCOPED_TRACE(number);
    EXPECT_EQ(qzv::VALMES({number}).logical(), month);
  }
}

// ---- VALORADECUADO --------------------------------------------------------

TEST_F(ValueHelpersTest, ValoradecuadoWritesTheNumberTrimmedOrOneBlankForNil) {
  // No argument or NIL writes one blank. Decimals default to 0: -2.5 rounds to "-3", and 2.675 at
  // one decimal gives "2.7". A large whole number is written in full, without an exponent.
  const std::pair<rt::Args, const char*> cases[] = {
      {{}, " "},
      {{rt::Value()}, " "},
      {{3.456, 2}, "3.46"},
      {{-2.5}, "-3"},
      {{7}, "7"},
      {{2.675, 1}, "2.7"},
      {{123456789012.0, 0}, "123456789012"},
  };
  for (const auto& [args, expected] : cases) {
    SCOPED_TRACE(expected);
    EXPECT_EQ(text(qzv::VALORADECUADO(args)), expected);
  }
}

TEST_F(ValueHelpersTest, ValoradecuadoWithExtremeCountsOrNumbersGivesAsterisksNeverNan) {
  const double infinity = std::numeric_limits<double>::infinity();
  const std::string asterisks(50, '*');
  // Results are held to 50 characters. 1.5 at 48 decimals is "1." plus 48 digits, 50 in all. 49
  // decimals would need 51 and give 50 asterisks, as do infinite counts and numbers too wide. A
  // count below 0 is taken as 0, so 1.5 becomes "2".
  const std::pair<rt::Args, std::string> cases[] = {
      {{1.5, 48}, "1.5" + std::string(47, '0')},  // the widest count that fits
      {{1.5, 49}, asterisks},
      {{1.5, 1e6}, asterisks},
      {{1.5, 1e10}, asterisks},
      {{1.5, infinity}, asterisks},
      {{0, 400}, asterisks},
      {{1.5, -1e10}, "2"},  // a count below 0 is no decimals
      {{1.5, -infinity}, "2"},
      {{1e300, 10}, asterisks},
      {{-1e300, 0}, asterisks},
  };
  for (const auto& [args, expected] : cases) {
    SCOPED_TRACE(args[1].num());
    EXPECT_EQ(text(qzv::VALORADECUADO(args)), expected);
  }
  // A NaN count is an argument error rather than asterisks.
  expectArgumentError(qzv::VALORADECUADO, {1.5, std::numeric_limits<double>::quiet_NaN()});
}

// ---- VALORADECUADOSTR -----------------------------------------------------

TEST_F(ValueHelpersTest, ValoradecuadostrWritesEachTypeAsText) {
  // The date format is fixed so the written dates do not depend on the settings in force.
  rt::settings().dateFormat = "dd/mm/yyyy";
  // Numbers lose their fraction toward zero, so -3.7 gives "-3" and -0.5 gives "0". A number made
  // with its own width and decimals keeps those decimals when a second argument is present. Texts
  // are trimmed and uppercased, and logicals give S or N. NIL, arrays and blocks give an empty
  // text, and an empty date gives the format's blanks.
  const std::pair<rt::Args, const char*> cases[] = {
      {{-3.7}, "-3"},
      {{3.7}, "3"},
      {{-0.5}, "0"},
      {{1234567890123.0}, "1234567890123"},  // wider than STR's default width
      {{rt::Value::number(-3.75, 8, 2), 1}, "-3.75"},  // its own width and decimals
      {{rt::Value::number(5, 6, 3), 2}, "5.000"},      // a switch, not a count of decimals
      {{"  ab c  "}, "AB C"},
      {{"\xf1" "and\xfa"}, "\xd1" "AND\xda"},  // ñandú: Windows-1252 capitals
      {{true}, "S"},
      {{false}, "N"},
      {{}, ""},
      {{rt::Value()}, ""},
      {{rt::Value::array({1})}, ""},
      {{rt::Value::block([](const rt::Args&) { return rt::Value(); })}, ""},
      {{rt::makeDate(2024, 3, 9)}, "09/03/2024"},
      {{rt::Value(rt::Date{})}, "  /  /    "},
  };
  for (const auto& [args, expected] : cases) {
    SCOPED_TRACE(expected);
    EXPECT_EQ(text(qzv::VALORADECUADOSTR(args)), expected);
  }
}

// ---- VALORADECUADONUM -----------------------------------------------------

TEST_F(ValueHelpersTest, ValoradecuadonumGivesTheValueOrItsDefault) {
  // NIL or no argument gives the second argument, or 0 when there is none; any other value, even 0
  // or a text, comes back unchanged.
  EXPECT_EQ(qzv::VALORADECUADONUM({}).num(), 0);
  EXPECT_EQ(qzv::VALORADECUADONUM({rt::Value()}).num(), 0);
  EXPECT_EQ(qzv::VALORADECUADONUM({rt::Value(), 5}).num(), 5);
  EXPECT_EQ(qzv::VALORADECUADONUM({0, 5}).num(), 0);
  EXPECT_EQ(text(qzv::VALORADECUADONUM({"abc", 5})), "abc");
  EXPECT_EQ(text(qzv::VALORADECUADONUM({rt::Value(), "x"})), "x");
  const rt::Value array = rt::Value::array({1});
  EXPECT_EQ(qzv::VALORADECUADONUM({array}).arrayRef(), array.arrayRef());  // the same array, not a copy
}

// ---- FECHASQL -------------------------------------------------------------

TEST_F(ValueHelpersTest, FechasqlWritesYearMonthDayWithDashes) {
  EXPECT_EQ(text(qzv::FECHASQL({rt::makeDate(2024, 3, 9)})), "2024-03-09");
  EXPECT_EQ(text(qzv::FECHASQL({rt::makeDate(1999, 12, 31)})), "1999-12-31");
  // An empty date keeps the dashes and writes blanks where the digits would be.
  EXPECT_EQ(text(qzv::FECHASQL({rt::Value(rt::Date{})})), "    -  -  ");
}

TEST_F(ValueHelpersTest, FechasqlWithoutADateWritesToday) {
  // The date is read before and after the call, and either reading is accepted.
  const std::string today = rt::DTOS(rt::DATE());
  const std::string written = text(qzv::FECHASQL({}));
  // Around midnight the day may turn between the two readings.
  const std::string after = rt::DTOS(rt::DATE());
  EXPECT_TRUE(written == today.substr(0, 4) + "-" + today.substr(4, 2) + "-" + today.substr(6, 2) ||
              written == after.substr(0, 4) + "-" + after.substr(4, 2) + "-" + after.substr(6, 2))
      << written;
}

// ---- Errors and registration ----------------------------------------------

TEST_F(ValueHelpersTest, WrongArgumentTypesAreArgumentErrors) {
  // ALENG wants an array and VALMES a number. VALORADECUADO wants numbers in both places,
  // VALORADECUADOSTR a number as its second argument, and FECHASQL a date.
  const std::pair<rt::Procedure, rt::Args> cases[] = {
      {qzv::ALENG, {}},
      {qzv::ALENG, {"abc"}},
      {qzv::VALMES, {}},
      {qzv::VALMES, {"5"}},
      {qzv::VALORADECUADO, {"5"}},
      {qzv::VALORADECUADO, {5, "2"}},
      {qzv::VALORADECUADOSTR, {5, "1"}},
      {qzv::FECHASQL, {"2024-03-09"}},
  };
  for (const auto& [procedure, args] : cases) expectArgumentError(procedure, args);
}

TEST_F(ValueHelpersTest, AreCalledByName) {
  // Each helper is found by name whatever case it is written in.
  qzv::registerValueHelperProcedures();
  EXPECT_EQ(rt::call("aleng", {rt::Value::array({1, 2})}).num(), 2);
  EXPECT_TRUE(rt::call("VALMES", {3}).logical());
  EXPECT_EQ(text(rt::call("ValorAdecuado", {1.5, 1})), "1.5");
  EXPECT_EQ(text(rt::call("VALORADECUADOSTR", {true})), "S");
  EXPECT_EQ(rt::call("VALORADECUADONUM", {}).num(), 0);
  EXPECT_EQ(text(rt::call("FECHASQL", {rt::makeDate(2000, 1, 2)})), "2000-01-02");
}

}  // namespace
