/*
 * Tests rt::SET, which returns a setting's value from before the call and changes it only when a
 * new value is given. It also checks how the century switch changes the date format, and that
 * unknown settings and wrong values raise errors.
 */
#include "runtime/settings.h"

#include <cmath>

#include "support/runtime_fixture.h"

namespace {

class SettingsTest : public RuntimeTest {};

TEST_F(SettingsTest, SetReturnsTheValueBeforeTheCall) {
  // ON and OFF are read regardless of case. The first call returns the earlier false, and the
  // second returns the true the first call set.
  EXPECT_FALSE(rt::SET(rt::kSetDeleted, rt::Value("ON")).logical());
  EXPECT_TRUE(rt::SET(rt::kSetDeleted, rt::Value("off")).logical());
  EXPECT_FALSE(rt::settings().deleted);
  EXPECT_TRUE(rt::SET(rt::kSetAutoOpen, rt::Value(false)).logical());
  // With no value SET only reads, so AUTOOPEN stays at the false set on the line before.
  EXPECT_FALSE(rt::SET(rt::kSetAutoOpen).logical()) << "NIL only reads";
  // 1900 is the epoch before this call.
  EXPECT_EQ(rt::SET(rt::kSetEpoch, rt::Value(1930)).num(), 1900);
}

// The language is compared exactly with "ES" by its readers, so it is kept
// as given: "es" is not Spanish.
TEST_F(SettingsTest, LanguageIsKeptAsGiven) {
  EXPECT_EQ(rt::SET(rt::kSetLanguage).text(), "EN");
  rt::SET(rt::kSetLanguage, rt::Value("es"));
  EXPECT_EQ(rt::SET(rt::kSetLanguage).text(), "es");
}

TEST_F(SettingsTest, CenturyWidensTheYearOfTheDateFormat) {
  rt::SET(rt::kSetDateFormat, rt::Value("dd/mm/yy"));
  // Century on widens yy to yyyy, and century off narrows it back.
  rt::setCentury(true);
  EXPECT_EQ(rt::settings().dateFormat, "dd/mm/yyyy");
  rt::setCentury(false);
  EXPECT_EQ(rt::settings().dateFormat, "dd/mm/yy");
}

TEST_F(SettingsTest, UnknownSettingOrWrongValueIsRuntimeError) {
  EXPECT_THROW(rt::guarded("TEST", [&] { rt::SET(9999, rt::Value(true)); }), rt::ProcessEnded);
  EXPECT_THROW(rt::guarded("TEST", [&] { rt::SET(rt::kSetDeleted, rt::Value("MAYBE")); }), rt::ProcessEnded);
  EXPECT_THROW(rt::guarded("TEST", [&] { rt::SET(rt::kSetEpoch, rt::Value("1930")); }), rt::ProcessEnded);
  // Non-finite, negative and five-digit years are refused. After every refused call the epoch is
  // still 1900.
  for (double year : {1e30, -1.0, 10000.0, std::nan("")})
    EXPECT_THROW(rt::guarded("TEST", [&] { rt::SET(rt::kSetEpoch, rt::Value(year)); }), rt::ProcessEnded) << year;
  EXPECT_EQ(rt::settings().epoch, 1900);
}

}  // namespace
