/*
 * Tests the run-time text and number functions. STR and STRZERO right-align numbers, round halves
 * away from zero, and fill the whole width with asterisks when the number does not fit. ROUND uses
 * the same rule and leaves numbers it cannot scale unchanged. VAL parsing, trimming, the =
 * comparison, Windows-1252 case pairs, substrings and padding, count clamping, TRANSFORM's @X
 * picture, emptiness by type and wrong-type errors are each checked against fixed results.
 */
#include "runtime/text.h"

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "runtime/settings.h"
#include "support/runtime_fixture.h"

namespace {

class TextTest : public RuntimeTest {};

struct StrCase {
  double number;
  int width;
  int decimals;
  const char* expected;
};

TEST_F(TextTest, StrRightAlignsRoundsHalvesAwayAndFillsWithAsterisks) {
  // 1.005 * 100 is stored just below 100.5, yet STR gives 101, so rounding tolerates an error in
  // the last digits. -20123456786 needs 12 characters and so fills its 11 with asterisks, while
  // the positive number fits exactly.
  const StrCase cases[] = {
      {1.005 * 100, 14, 0, "           101"},  // short of a half only in its last digits
      {-5, 11, 0, "         -5"},
      {-20123456786.0, 11, 0, "***********"},  // the sign does not fit
      {20123456786.0, 11, 0, "20123456786"},
      {0, 11, 0, "          0"},
      {2.5, 3, 0, "  3"},
      {-2.5, 3, 0, " -3"},
      {2.4999, 3, 0, "  2"},
      {-0.4, 3, 0, "  0"},
      {0.5, 5, 2, " 0.50"},
      {2.675, 6, 2, "  2.68"},
      {-1.25, 6, 1, "  -1.3"},
      {123456, 5, 0, "*****"},
      {999999999999.99, 14, 0, " 1000000000000"},
      {454454000454.0, 14, 0, "  454454000454"},
      {12.345, 8, 2, "   12.35"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(rt::STR(c.number, c.width, c.decimals), c.expected) << c.number << " " << c.width << " " << c.decimals;
}

TEST_F(TextTest, NumbersTooLargeToScaleStayAsTheyAreInsteadOfTurningInfinite) {
  // Scaling 1e300 by ten to the tenth would overflow, so ROUND returns the input unchanged. STR
  // cannot fit it with ten decimals in 50 places, and 400 decimals exceed any width, so both give
  // asterisks.
  EXPECT_EQ(rt::ROUND(1e300, 10), 1e300);
  EXPECT_EQ(rt::ROUND(-1e300, 10), -1e300);
  EXPECT_EQ(rt::ROUND(0, 400), 0);
  EXPECT_EQ(rt::STR(1e300, 50, 10), std::string(50, '*'));
  EXPECT_EQ(rt::STR(0, 10, 400), std::string(10, '*'));
}

// Below about 1e-294 the fifteen-digit step needs a power of ten beyond a
// double: such numbers wrote "nan" and rounded to no number at all.
TEST_F(TextTest, NumbersFarBelowTheirLastPlaceAreZero) {
  const StrCase cases[] = {
      {1e-300, 10, 0, "         0"},
      {-1e-300, 10, 2, "      0.00"},
      {1e-295 * 100, 14, 0, "             0"},
      {4.9e-324, 8, 4, "  0.0000"},  // the smallest double there is
      {1e-290, 6, 3, " 0.000"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(rt::STR(c.number, c.width, c.decimals), c.expected) << c.number << " " << c.width << " " << c.decimals;
  // Decimals of -400 or -320 round at a place far above the number, which gives 0.
  for (const auto& [number, decimals] : std::vector<std::pair<double, int>>{
           {1e-300, 2}, {-1e-300, 0}, {4.9e-324, 10}, {5, -400}, {-123.0, -320}})
    EXPECT_EQ(rt::ROUND(number, decimals), 0) << number << " " << decimals;
}

TEST_F(TextTest, StrOfValueUsesItsOwnWidthAndDecimals) {
  // A plain integer value prints in width 10. number(3.14159, 6, 3) carries width 6 and 3
  // decimals, so it prints 3.142 with one leading blank.
  EXPECT_EQ(rt::STR(rt::Value(42)), "        42");
  EXPECT_EQ(rt::STR(rt::Value::number(3.14159, 6, 3)), " 3.142");
}

TEST_F(TextTest, StrZeroPutsZerosAfterTheSign) {
  EXPECT_EQ(rt::STRZERO(42, 5), "00042");
  // The sign takes the first place, so -5 in width 5 gets three zeros.
  EXPECT_EQ(rt::STRZERO(-5, 5), "-0005");
  EXPECT_EQ(rt::STRZERO(2048, 4), "2048");
  EXPECT_EQ(rt::STRZERO(512, 4), "0512");
  EXPECT_EQ(rt::STRZERO(123456, 4), "****");
}

TEST_F(TextTest, RoundUsesTheSameHalfRule) {
  EXPECT_DOUBLE_EQ(rt::ROUND(1.005, 2), 1.01);
  EXPECT_DOUBLE_EQ(rt::ROUND(-1.005, 2), -1.01);
  // -2 decimals rounds to hundreds, so 1234.5 gives 1200.
  EXPECT_DOUBLE_EQ(rt::ROUND(1234.5, -2), 1200);
  EXPECT_DOUBLE_EQ(rt::ROUND(0.125, 2), 0.13);
}

struct ValCase {
  const char* text;
  double number;
  int decimals;
};

TEST_F(TextTest, ValReadsSignDigitsAndOneFraction) {
  // VAL stops at the first character that cannot continue the number, so the comma gives 12 and
  // the second dot leaves 1.2. Leading blanks and control characters are skipped, but a blank
  // after the sign gives 0. decimals counts the fraction digits read, trailing zeros included, so
  // -12.50 has 2.
  const ValCase cases[] = {
      {"12,5", 12, 0},     {"abc", 0, 0},        {"", 0, 0},          {"  \t\r\n-12.50x", -12.5, 2},
      {"+7", 7, 0},        {"1.2.3", 1.2, 1},    {".5", 0.5, 1},      {"20123456786", 20123456786.0, 0},
      {"- 5", 0, 0},       {"0042", 42, 0},
  };
  for (const auto& c : cases) {
    rt::Value v = rt::VAL(c.text);
    EXPECT_DOUBLE_EQ(v.num(), c.number) << '"' << c.text << '"';
    EXPECT_EQ(v.decimals(), c.decimals) << '"' << c.text << '"';
  }
}

TEST_F(TextTest, TrimmingRemovesBlanksAndLeadingControlCharacters) {
  EXPECT_EQ(rt::ALLTRIM(" \t\r\n abc  "), "abc");
  // ALLTRIM drops control characters only at the start; at the end it drops blanks alone, so the
  // tab stays.
  EXPECT_EQ(rt::ALLTRIM("abc\t"), "abc\t");  // only blanks go at the end
  EXPECT_EQ(rt::LTRIM("\n x "), "x ");
  EXPECT_EQ(rt::RTRIM(" x \n"), " x \n");
  EXPECT_EQ(rt::RTRIM(" x  "), " x");
  EXPECT_TRUE(rt::isEmptyText(" \t\r\n"));
  EXPECT_TRUE(rt::isEmptyText(""));
  EXPECT_FALSE(rt::isEmptyText(" . "));
}

struct CompareCase {
  const char* left;
  const char* right;
  bool equal;
};

TEST_F(TextTest, EqualsComparesAsFarAsTheRightHandTextReaches) {
  // The left text is compared only as far as the right text reaches, with case kept. An empty
  // right side equals anything, and an empty left side against "A" is false.
  const CompareCase cases[] = {
      {"ABC", "AB", true}, {"AB", "ABC", false}, {"ABC", "", true}, {"", "", true},
      {"", "A", false},    {"abc", "AB", false}, {"AB ", "AB", true},
  };
  for (const auto& c : cases) EXPECT_EQ(rt::textEquals(c.left, c.right), c.equal) << c.left << " = " << c.right;
}

TEST_F(TextTest, CaseFollowsWindows1252Pairs) {
  // Ó, Ñ, Á, Š, Œ, Ž, Ÿ and their small letters; × and ÷ have no pair.
  EXPECT_EQ(rt::LOWER("\xD3\xD1\xC1\x8A\x8C\x8E\x9FZ"), "\xF3\xF1\xE1\x9A\x9C\x9E\xFFz");
  EXPECT_EQ(rt::UPPER("\xF3\xF1\xE1\x9A\x9C\x9E\xFFz"), "\xD3\xD1\xC1\x8A\x8C\x8E\x9FZ");
  EXPECT_EQ(rt::LOWER("\xD7\xDF"), "\xD7\xDF");
  EXPECT_EQ(rt::UPPER("\xF7\xDF"), "\xF7\xDF");
  // A byte with no case pair passes through UPPER unchanged while the letters around it change.
  EXPECT_EQ(rt::UPPER("n\xBA 1"), "N\xBA 1");
}

TEST_F(TextTest, SubstringsAndPadding) {
  // The start is 1-based and 0 acts as 1. A negative start counts from the end, so -5 in a
  // ten-character text is position 6. A start past the end, or a negative length, gives empty
  // text.
  EXPECT_EQ(rt::SUBSTR("HOLA MUNDO", 6), "MUNDO");
  EXPECT_EQ(rt::SUBSTR("HOLA MUNDO", 0, 4), "HOLA");
  EXPECT_EQ(rt::SUBSTR("HOLA MUNDO", -5, 3), "MUN");
  EXPECT_EQ(rt::SUBSTR("HOLA", 9, 2), "");
  EXPECT_EQ(rt::SUBSTR("HOLA", 2, -1), "");
  EXPECT_EQ(rt::LEFT("HOLA", 9), "HOLA");
  EXPECT_EQ(rt::RIGHT("HOLA", 2), "LA");
  EXPECT_EQ(rt::PADR("AB", 4), "AB  ");
  EXPECT_EQ(rt::PADR("ABCDEF", 4), "ABCD");
  EXPECT_EQ(rt::PADL("7", 3, '0'), "007");
  EXPECT_EQ(rt::SPACE(3), "   ");
  EXPECT_EQ(rt::SPACE(-1), "");
  EXPECT_EQ(rt::REPLICATE("ab", 3), "ababab");
  // AT gives a 1-based position, and 0 both when the text is not found and when the needle is
  // empty.
  EXPECT_EQ(rt::AT("MUN", "HOLA MUNDO"), 6u);
  EXPECT_EQ(rt::AT("", "HOLA"), 0u);
  EXPECT_EQ(rt::AT("X", "HOLA"), 0u);
}

TEST_F(TextTest, CountsBeyondALongAreTheNearestOne) {
  // wholeCount cuts toward zero, clamps huge values to beyond half a long's range, and maps NaN to
  // 0. The clamped counts still work as LEFT and SUBSTR arguments. wholeInt clamps to plus or
  // minus INT_MAX.
  const long most = std::numeric_limits<long>::max() / 2;
  EXPECT_EQ(rt::wholeCount(7.9), 7);
  EXPECT_EQ(rt::wholeCount(-7.9), -7);
  EXPECT_GT(rt::wholeCount(1e120), most);
  EXPECT_GT(rt::wholeCount(HUGE_VAL), most);
  EXPECT_LT(rt::wholeCount(-1e120), -most);
  EXPECT_EQ(rt::wholeCount(std::nan("")), 0);
  EXPECT_EQ(rt::LEFT("HOLA", rt::wholeCount(1e120)), "HOLA");
  EXPECT_EQ(rt::SUBSTR("HOLA", rt::wholeCount(-1e120), rt::wholeCount(1e120)), "HOLA");
  const int mostInt = std::numeric_limits<int>::max();
  EXPECT_EQ(rt::wholeInt(-7.9), -7);
  EXPECT_EQ(rt::wholeInt(1e300), mostInt);
  EXPECT_EQ(rt::wholeInt(-3e9), -mostInt);
  EXPECT_EQ(rt::wholeInt(std::nan("")), 0);
}

TEST_F(TextTest, TransformWithCreditDebitPicture) {
  // A negative number under @X prints its magnitude followed by DB, and a positive one stays
  // right-aligned in width 10. Text passes through unchanged, and logicals print as T or F.
  EXPECT_EQ(rt::LTRIM(rt::TRANSFORM(rt::Value(-5), "@X")), "5 DB");
  EXPECT_EQ(rt::TRANSFORM(rt::Value(5), "@X"), "         5");
  EXPECT_EQ(rt::TRANSFORM(rt::Value("texto "), "@X"), "texto ");
  EXPECT_EQ(rt::TRANSFORM(rt::Value(true), "@X"), "T");
  EXPECT_EQ(rt::TRANSFORM(rt::Value(false), "@X"), "F");
}

TEST_F(TextTest, EmptinessByType) {
  // Blank text, zero, false, the empty date and an empty array all count as empty; -1 and
  // non-blank text do not.
  EXPECT_TRUE(rt::Value().empty());
  EXPECT_TRUE(rt::Value(" \t").empty());
  EXPECT_TRUE(rt::Value(0).empty());
  EXPECT_TRUE(rt::Value(false).empty());
  EXPECT_TRUE(rt::Value(rt::Date{}).empty());
  EXPECT_TRUE(rt::Value::array().empty());
  EXPECT_FALSE(rt::Value("x").empty());
  EXPECT_FALSE(rt::Value(-1).empty());
}

TEST_F(TextTest, WrongArgumentTypeIsRuntimeError) {
  // STR given text, and text() asked of a number, both end the program at the boundary.
  EXPECT_THROW(rt::guarded("TEST", [] { rt::STR(rt::Value("12")); }), rt::ProcessEnded);
  EXPECT_THROW(rt::guarded("TEST", [] { rt::Value(3).text("UPPER"); }), rt::ProcessEnded);
}

}  // namespace
