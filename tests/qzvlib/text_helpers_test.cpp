/*
 * Checks three text procedures: FT_AT3 finds the position of the nth occurrence of one text in
 * another, TOMAMEDIO takes a numbered field between separators, and AGREGASEP ends a folder with a
 * backslash. TOMAMEDIO reads a logical LDEBUG, which the fixture declares false. When LDEBUG is
 * true it shows its input and its result in boxes. TomamedioTrace starts the toolkit once per
 * suite and opens an active main window. A WindowDriver then closes up to two boxes, noting their
 * title and text lines.
 */
#include "QZVLIBOO/text_helpers.h"

#include "gui/application.h"
#include "gui/message_box.h"
#include "gui/properties.h"
#include "gui/windows.h"
#include "support/temp_folder.h"
#include "tables/tables.h"
#include "throwing_runtime.h"
#include "support/toolkit_start.h"
#include "support/window_driver.h"

namespace {

class TextHelpersTest : public ThrowingRuntimeTest {
 protected:
  void SetUp() override {
    ThrowingRuntimeTest::SetUp();
    // TOMAMEDIO fails when LDEBUG is missing or not logical, so every test starts with it declared
    // and false.
    rt::declarePublic("LDEBUG", false);
  }

  // The position comes back as a number; 0 means no occurrence.
  static long at3(const rt::Args& args) { return long(qzv::FT_AT3(args).num()); }
  static std::string field(const std::string& text, const std::string& separator, double index) {
    return qzv::TOMAMEDIO({text, separator, index}).text();
  }
};

// ---- FT_AT3 ---------------------------------------------------------------

struct At3Case {
  const char* what;
  rt::Args args;
  long position;
};

TEST_F(TextHelpersTest, At3FindsTheNthOccurrence) {
  // Overlapping matches count: "aa" occurs in "aaa" at 1 and 2, so the second is at 2. Asking for
  // the third, or for the fifth "x" in "axbx", gives the last one found. 2.7 counts as 2 whole
  // occurrences. A false fourth argument ignores case, pairing Windows-1252 capitals with their
  // small letters but not pairs found only in code page 850. A count of 0, a negative count or an
  // empty text gives 0.
  const At3Case cases[] = {
      {"first by default", {"b", "abcb"}, 2},
      {"second", {"b", "abcb", 2}, 4},
      {"overlapping occurrences count", {"aa", "aaa", 2}, 2},
      {"third overlapping one is missing", {"aa", "aaa", 3}, 2},
      {"the last one found when fewer", {"x", "axbx", 5}, 4},
      {"absent", {"x", "abc"}, 0},
      {"empty search text", {"", "abc"}, 0},
      {"empty target", {"a", ""}, 0},
      {"occurrence 0", {"a", "abc", 0}, 0},
      {"negative occurrence", {"a", "abc", -1}, 0},
      {"fraction counts whole occurrences", {"a", "aaa", 2.7}, 2},
      {"NIL takes the defaults", {"b", "abcb", rt::Value(), rt::Value()}, 2},
      {"not case-sensitive, first", {"x", "aXbxc", 1, false}, 2},
      {"not case-sensitive, second", {"x", "aXbxc", 2, false}, 4},
      {"case-sensitive, first", {"x", "aXbxc", 1, true}, 4},
      {"case-sensitive by default", {"x", "aXbxc"}, 4},
      {"Windows-1252 pairs without case", {"\xf1", "A\xd1" "B", 1, false}, 2},
      {"no code page 850 pair", {"\x89", "A\xd3" "B", 1, false}, 0},
  };
  for (const At3Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(at3(c.args), c.position);
  }
}

// ---- TOMAMEDIO ------------------------------------------------------------

struct FieldCase {
  const char* text;
  const char* separator;
  double index;
  const char* field;
};

TEST_F(TextHelpersTest, TomamedioTakesTheFieldBetweenSeparators) {
  // Fields are numbered from 0. An index below 0 or past the last field gives an empty text, and
  // adjacent separators give an empty field. The separator matches without regard to case, and an
  // empty separator gives an empty field.
  const FieldCase cases[] = {
      {"a,b,c", ",", 0, "a"},       {"a,b,c", ",", 1, "b"},     {"a,b,c", ",", 2, "c"},
      {"a,b,c", ",", 3, ""},        {"a,b,c", ",", -1, ""},     {"a,b,c", ",", -5, ""},
      {"a,,c", ",", 1, ""},         {"a,,c", ",", 2, "c"},      {",b", ",", 0, ""},
      {"a,", ",", 1, ""},           {"plain", ",", 0, "plain"}, {"plain", ",", 1, ""},
      {"", ",", 0, ""},             {"1x2X3", "x", 0, "1"},     {"1x2X3", "x", 1, "2"},
      {"1x2X3", "x", 2, "3"},       {"uno;dos", ";", 1, "dos"}, {"a||b", "||", 0, "a|"},
      {"a||b", "||", 1, "b"},       {"a||b", "||", 2, ""},      {"a,b", "", 0, ""},
      {"a|||b", "||", 0, "a|"},     {"a|||b", "||", 1, ""},     {"a|||b", "||", 2, "b"}, 
      {"long field,x", ",", 0, "long field"},
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " by " + c.separator + " at " + std::to_string(c.index));
    EXPECT_EQ(field(c.text, c.separator, c.index), c.field);
  }
}

TEST_F(TextHelpersTest, TomamedioNeedsLdebug) {
  // With LDEBUG released the call fails for a missing variable; a text in LDEBUG fails as an
  // argument error instead.
  rt::release("LDEBUG");
  try {
    field("a,b", ",", 0);
    ADD_FAILURE() << "no error without LDEBUG";
  } catch (const rt::Error& error) {
    EXPECT_EQ(error.genCode, rt::GenCode::NoVar) << error.message();
  }
  rt::declarePublic("LDEBUG", "yes");
  try {
    field("a,b", ",", 0);
    ADD_FAILURE() << "no error for a text in LDEBUG";
  } catch (const rt::Error& error) {
    EXPECT_EQ(error.genCode, rt::GenCode::Argument) << error.message();
  }
}

// ---- AGREGASEP ------------------------------------------------------------

TEST_F(TextHelpersTest, AgregasepEndsAFolderWithABackslash) {
  // No argument, NIL, or only spaces, tabs and line ends give an empty text. A folder already
  // ending in a backslash keeps just one. A forward slash does not count as a separator, so
  // "datos/" still gets a backslash.
  const std::pair<rt::Args, const char*> cases[] = {
      {{}, ""},
      {{rt::Value()}, ""},
      {{""}, ""},
      {{"   "}, ""},
      {{"\t\r\n "}, ""},
      {{"C:\\DATOS"}, "C:\\DATOS\\"},
      {{"C:\\DATOS\\"}, "C:\\DATOS\\"},
      {{"C:"}, "C:\\"},
      {{"\\"}, "\\"},
      {{"datos/"}, "datos/\\"},
  };
  for (const auto& [args, expected] : cases) {
    SCOPED_TRACE(expected);
    EXPECT_EQ(qzv::AGREGASEP(args).text(), expected);
  }
}

// ---- Errors and registration ----------------------------------------------

TEST_F(TextHelpersTest, WrongArgumentTypesAreArgumentErrors) {
  // FT_AT3 wants two texts, then a number, then a logical. TOMAMEDIO wants a text, a text
  // separator and a number, all three given. AGREGASEP wants a text or NIL.
  const std::pair<rt::Procedure, rt::Args> cases[] = {
      {qzv::FT_AT3, {}},
      {qzv::FT_AT3, {"a"}},
      {qzv::FT_AT3, {1, "abc"}},
      {qzv::FT_AT3, {"a", "abc", "2"}},
      {qzv::FT_AT3, {"a", "abc", 1, 1}},
      {qzv::TOMAMEDIO, {"a,b", ","}},
      {qzv::TOMAMEDIO, {"a,b", 44, 0}},
      {qzv::TOMAMEDIO, {rt::Value(), ",", 0}},
      {qzv::AGREGASEP, {5}},
  };
  for (const auto& [procedure, args] : cases) expectArgumentError(procedure, args);
}

TEST_F(TextHelpersTest, AreCalledByName) {
  // Registered names are found whatever case the call is written in.
  qzv::registerTextHelperProcedures();
  EXPECT_EQ(rt::call("ft_at3", {"b", "abcb", 2}).num(), 4);
  EXPECT_EQ(rt::call("TomaMedio", {"a;b", ";", 1}).text(), "b");
  EXPECT_EQ(rt::call("AGREGASEP", {"C:"}).text(), "C:\\");
}

// ---- TOMAMEDIO's trace boxes ----------------------------------------------

// A box of the library as the user saw it.
struct TraceBox {
  std::string title;
  std::vector<std::string> lines;
};

class TomamedioTrace : public TextHelpersTest {
 protected:
  // Name of the window each trace box opens as.
  static constexpr const char* kBox = "walert";

  static void SetUpTestSuite() {
    // The toolkit is started once for the whole suite, before any SetUp defines a window.
    startToolkit("qzvlib_text_helpers_tests");
  }

  void SetUp() override {
    TextHelpersTest::SetUp();
    rt::declarePublic("LDEBUG", true);
    // A main window is defined and made active before any box appears; TearDown resets every
    // window so each test starts without one.
    gui::defineWindow({.name = "host", .kind = gui::WindowKind::Main});
    gui::endWindow();
    gui::activateWindow({"host"}, true);
  }

  void TearDown() override {
    gui::resetWindows();
    TextHelpersTest::TearDown();
  }

  // TOMAMEDIO with every box it shows noted in `boxes` and closed at once.
  // It shows two at most, its input and its result; a further one would stay
  // open until the driver's deadline fails the test.
  std::string tracedField(const std::string& text, const std::string& separator, double index) {
    WindowDriver driver;
    // Two handlers are set, one for each box TOMAMEDIO shows. Each reads its box and then releases
    // it, so the call can go on.
    for (int shown = 0; shown < 2; ++shown) {
      driver.when(kBox, [this] {
        TraceBox box{gui::getProperty(kBox, "", "TITLE").text(), {}};
        for (const std::string& control : gui::controlNames(kBox))
          if (control.rfind("text", 0) == 0) box.lines.push_back(gui::getProperty(kBox, control, "VALUE").text());
        boxes.push_back(box);
        gui::releaseWindow(kBox);
      });
    }
    return field(text, separator, index);
  }

  std::vector<TraceBox> boxes;
};

TEST_F(TomamedioTrace, ShowsTheInputAndTheResultWhenLdebugIsTrue) {
  EXPECT_EQ(tracedField("a,b,c", ",", 1), "b");
  ASSERT_EQ(boxes.size(), 2u);
  // The input box lists its label, the text, the separator and the index, here 1 written as "01";
  // the result box lists its label and the field.
  EXPECT_EQ(boxes[0].lines, (std::vector<std::string>{"ENTRADA", "a,b,c", ",", "01"}));
  EXPECT_EQ(boxes[1].lines, (std::vector<std::string>{"SALIDA", "b"}));
  EXPECT_EQ(boxes[0].title, "Information...");
  EXPECT_EQ(gui::interactiveClose(), 0);
}

TEST_F(TomamedioTrace, SpeaksSpanishAndSplitsFurtherAtSemicolons) {
  // With the language set to ES the box title changes, while the lines are still split at each
  // ";".
  rt::settings().language = "ES";
  // The index -1 lies before the first field, so the result is empty.
  EXPECT_EQ(tracedField("x;y", ";", -1), "");
  ASSERT_EQ(boxes.size(), 2u);
  // The separator itself cuts its line into two blank ones.
  EXPECT_EQ(boxes[0].lines, (std::vector<std::string>{"ENTRADA", "x", "y", " ", " ", "-1"}));
  EXPECT_EQ(boxes[1].lines, (std::vector<std::string>{"SALIDA", ""}));
  EXPECT_EQ(boxes[0].title, "Informaci\xf3n...");
}

TEST_F(TomamedioTrace, ShowsNothingWhenLdebugIsFalse) {
  rt::declarePublic("LDEBUG", false);
  EXPECT_EQ(tracedField("a,b", ",", 0), "a");
  EXPECT_TRUE(boxes.empty());
}

// An open work area with a logical field LDEBUG holding true wins over the public LDEBUG set to
// false, so both boxes appear. The areas are closed before the count is checked.
TEST_F(TomamedioTrace, AFieldCalledLdebugIsReadInPlaceOfTheVariable) {
  TempFolder folder;
  const rt::Value field = rt::Value::array({"LDEBUG", "L", 1, 0});
  tables::DBCREATE("trace", rt::Value::array({field}));
  ASSERT_TRUE(tables::DBUSEAREA(true, "trace", "TRACE", false));
  tables::DBAPPEND();
  tables::fieldPut("LDEBUG", true);
  rt::declarePublic("LDEBUG", false);
  EXPECT_EQ(tracedField("a,b", ",", 1), "b");
  tables::DBCLOSEALL();
  EXPECT_EQ(boxes.size(), 2u);
}

}  // namespace
