/*
 * Tests the date functions under the run-time settings. CTOD and DTOC follow the date format and
 * the century switch, with SET EPOCH choosing the century of two-digit years. DTOS and STOD write
 * and read eight-digit year-month-day text, and addDays moves within the calendar. addDays gives
 * no date outside years 1 to 9999, on day 0, or for non-finite input.
 */
#include "runtime/dates.h"

#include <cmath>
#include <cstdint>

#include "runtime/settings.h"
#include "support/runtime_fixture.h"

namespace {

class DatesTest : public RuntimeTest {
 protected:
  // Sets a day-first format with epoch 1930, so the two-digit year 29 reads as 2029 and 30 reads
  // as 1930, as the CTOD cases show.
  void useSpanishDates() {
    rt::SET(rt::kSetDateFormat, rt::Value("dd/mm/yyyy"));
    rt::SET(rt::kSetEpoch, rt::Value(1930));
  }
};

TEST_F(DatesTest, CtodReadsByDateFormatAndRefusesImpossibleDates) {
  useSpanishDates();
  struct Case {
    const char* text;
    const char* dtos;
  } cases[] = {
      {"31/02/2024", "        "}, {"29/02/2024", "20240229"}, {"29/02/2023", "        "},
      {"01/01/29", "20290101"},   {"01/01/30", "19300101"},   {"15/08/2019", "20190815"},
      {"", "        "},           {"  /  /    ", "        "}, {"00/01/2020", "        "},
  };
  // Eight blanks is the DTOS of the empty date. CTOD gives that date for impossible days such as
  // 31 February, 29 February 2023 or day 00, and for blank text.
  for (const auto& c : cases) EXPECT_EQ(rt::DTOS(rt::CTOD(c.text)), c.dtos) << c.text;
}

TEST_F(DatesTest, DtocFollowsFormatAndCentury) {
  rt::Date d = rt::makeDate(2024, 3, 7);
  EXPECT_EQ(rt::DTOC(d), "03/07/24");  // the run time's default format
  useSpanishDates();
  EXPECT_EQ(rt::DTOC(d), "07/03/2024");
  rt::setCentury(false);
  EXPECT_EQ(rt::DTOC(d), "07/03/24");
  EXPECT_EQ(rt::DTOC(rt::Date{}), "  /  /  ");
}

TEST_F(DatesTest, DtosAndStodRoundTrip) {
  rt::Date d = rt::makeDate(1999, 12, 31);
  EXPECT_EQ(rt::DTOS(d), "19991231");
  EXPECT_EQ(rt::STOD("19991231"), d);
  // STOD gives the empty date for seven-digit text and for month 13.
  EXPECT_TRUE(rt::STOD("1999123").empty());
  EXPECT_TRUE(rt::STOD("19991331").empty());
  int y, m, day;
  rt::splitDate(rt::makeDate(1600, 2, 29), y, m, day);
  EXPECT_EQ(y * 10000 + m * 100 + day, 16000229);
}

TEST_F(DatesTest, DatesCompareAsDayNumbers) {
  // julian is a day number, so the gap across the end of February counts 29 February only in 2024.
  EXPECT_EQ(rt::makeDate(2024, 3, 1).julian - rt::makeDate(2024, 2, 28).julian, 2);
  EXPECT_EQ(rt::makeDate(2023, 3, 1).julian - rt::makeDate(2023, 2, 28).julian, 1);
}

TEST_F(DatesTest, DaysAreAddedWithinTheCalendar) {
  const rt::Date day = rt::makeDate(2024, 3, 5);
  struct Case {
    rt::Date from;
    double days;
    const char* dtos;  // nullptr: no such date
  } cases[] = {
      {day, 0.5, "20240306"},        {day, -0.5, "20240304"},
      {day, -65, "20231231"},        {rt::makeDate(9999, 12, 30), 1, "99991231"},
      {rt::makeDate(9999, 12, 31), 1, nullptr},
      {rt::makeDate(1, 1, 2), -1, "00010101"},
      {rt::makeDate(1, 1, 1), -1, nullptr},
      {day, -2000000, nullptr},      // year -3452: no eight-digit text
      {day, -2460375, nullptr},      // day 0, which is the empty date
      {day, 1e30, nullptr},          {day, -1e30, nullptr},
      {day, HUGE_VAL, nullptr},      {day, std::nan(""), nullptr},
      {rt::Date{INT64_MAX}, -1, nullptr},
  };
  // Half days round away from zero: 0.5 reaches the 6th and -0.5 the 4th. Results past 9999-12-31
  // or before 0001-01-01, NaN, infinities and a start at INT64_MAX all give no value.
  for (const auto& c : cases) {
    std::optional<rt::Date> got = rt::addDays(c.from, c.days);
    if (c.dtos) EXPECT_EQ(got ? rt::DTOS(*got) : "none", c.dtos) << c.days;
    else EXPECT_FALSE(got.has_value()) << c.days;
  }
}

// Only the shape is checked here: TIME must be hh:mm:ss and SECONDS must lie within one day.
TEST_F(DatesTest, ClockTexts) {
  std::string t = rt::TIME();
  ASSERT_EQ(t.size(), 8u);
  EXPECT_EQ(t[2], ':');
  EXPECT_EQ(t[5], ':');
  double s = rt::SECONDS();
  EXPECT_GE(s, 0);
  EXPECT_LT(s, 86400);
}

}  // namespace
