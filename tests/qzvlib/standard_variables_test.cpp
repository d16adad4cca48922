/*
 * Tests DEFPUBLIC, which sets a fixed group of variables to their starting values. It writes to a
 * caller's private where one exists and otherwise declares a public. TempVariable saves and unsets
 * every spelling of TEMP when built, and puts them back when destroyed, so each test controls the
 * temporary folder alone. The fixture's TempFolder is the current folder that CFOLDER must show.
 * One test covers a second call, which resets every variable except the user name.
 */
#include "QZVLIBOO/standard_variables.h"

#include <stdlib.h>

#include <optional>
#include <string>
#include <vector>

#include "gui/gui_fixture.h"
#include "os/files.h"
#include "support/temp_folder.h"

namespace {

// The expected CTBASE value, split into adjacent literals so that a hex escape does not absorb the
// following letters that are hex digits, such as the d after the first escape.
const char kBanner[] = "QUERNAL - M\xF3" "dulo Contabilidad Trevin Murva Consultor\xED" "a Inform\xE1tica";

// TEMP as a test wants it, in any spelling of the name; the test program's
// own environment comes back afterwards.
class TempVariable {
 public:
  // Saves each spelling's value, or nothing if it is unset, then unsets it, so every test starts
  // with no TEMP at all.
  TempVariable() {
    for (const char* name : kNames) {
      const char* value = ::getenv(name);
      saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
      ::unsetenv(name);
    }
  }
  // Restores each spelling in the order of kNames: the saved value, or unset when there was none.
  ~TempVariable() {
    for (size_t k = 0; k < saved_.size(); ++k) {
      if (saved_[k]) ::setenv(kNames[k], saved_[k]->c_str(), 1);
      else ::unsetenv(kNames[k]);
    }
  }
  // Overwrites any current value.
  void set(const char* name, const std::string& value) { ::setenv(name, value.c_str(), 1); }
  void clear() {
    for (const char* name : kNames) ::unsetenv(name);
  }

 private:
  // In a case-sensitive environment these are three separate variables, and the tests set each of
  // them.
  static constexpr const char* kNames[] = {"TEMP", "temp", "Temp"};
  std::vector<std::optional<std::string>> saved_;
};

class StandardVariablesTest : public GuiTest {
 protected:
  TempVariable temp;
  // Members are built in order, so temp comes before folder.
  TempFolder folder;
};

// Assumes the variable is visible.
std::string textOf(const char* name) { return rt::findVar(name)->text(); }

TEST_F(StandardVariablesTest, MakesTheStandardPublicsWithTheirValues) {
  temp.set("TEMP", "c:\\temp");
  qzv::DEFPUBLIC({});
  struct Case {
    const char* name;
    rt::Value value;
  };
  // CUSERNAME starts as a logical false and the two sizes come from the desktop. The rest are
  // texts.
  const Case cases[] = {
      {"CHLP", ""},
      {"CNIVELU", "0"},
      {"CUSERNAME", false},
      {"COS", ""},
      {"CFILTEMP", "C:\\TEMP\\"},
      {"NWIDTHX", gui::desktopWidth()},
      {"NHEIGHTY", gui::desktopHeight()},
      {"CFOLDER", os::currentFolder()},
      {"CSTATUSBAR", ""},
      {"CEMPRE_SEL", "NOMBRE EMPRESA"},
      {"CTBASE", kBanner},
      {"CPANTAMAIN", "main"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(rt::isPublic(c.name));
    const rt::Value value = *rt::findVar(c.name);
    // Types must match first, so a text "0" cannot pass for a number.
    ASSERT_EQ(value.type(), c.value.type());
    if (value.isText()) {
      EXPECT_EQ(value.text(), c.value.text());
    }
    if (value.isNumber()) {
      EXPECT_EQ(value.num(), c.value.num());
    }
    if (value.isLogical()) {
      EXPECT_EQ(value.logical(), c.value.logical());
    }
  }
  EXPECT_GT(rt::findVar("NWIDTHX")->num(), 0);
  // The current folder is the fixture's temporary folder.
  EXPECT_EQ(textOf("CFOLDER"), folder.path().string());
}

TEST_F(StandardVariablesTest, TemporaryFolderIsTempInCapitalsWithABackslash) {
  struct Case {
    const char* what;
    const char* name;  // nullptr: unset
    std::string value;
    std::string expected;
  };
  // The value is upper-cased and a backslash is always appended, even after one already there. An
  // empty or unset TEMP leaves a lone backslash.
  const Case cases[] = {
      {"drive folder", "TEMP", "c:\\temp", "C:\\TEMP\\"},
      {"trailing backslash kept", "TEMP", "c:\\temp\\", "C:\\TEMP\\\\"},
      {"name in small letters", "temp", "/tmp/x", "/TMP/X\\"},
      {"name in mixed case", "Temp", "d:\\t", "D:\\T\\"},
      {"Windows-1252 capitals", "TEMP", "c:\\a\xC3\xB1o\\\xC3\xA9", "C:\\A\xD1O\\\xC9\\"},
      {"empty", "TEMP", "", "\\"},
      {"unset", nullptr, "", "\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Leaves only this case's spelling set.
    temp.clear();
    if (c.name) temp.set(c.name, c.value);
    qzv::DEFPUBLIC({});
    EXPECT_EQ(textOf("CFILTEMP"), c.expected);
  }
}

TEST_F(StandardVariablesTest, ACallersPrivateReceivesTheValueAndNoPublicIsMade) {
  {
    // The HOST frame is the caller whose privates DEFPUBLIC writes to.
    rt::Frame caller("HOST");
    rt::declarePrivate("CEMPRE_SEL", rt::Value("MI EMPRESA"));
    rt::declarePrivate("CUSERNAME", rt::Value("ANA"));
    qzv::DEFPUBLIC({});
    // The caller's CEMPRE_SEL is reset to its default but stays private, while its CUSERNAME keeps
    // the caller's value.
    EXPECT_EQ(textOf("CEMPRE_SEL"), "NOMBRE EMPRESA");
    EXPECT_FALSE(rt::isPublic("CEMPRE_SEL"));
    EXPECT_EQ(textOf("CUSERNAME"), "ANA");
    EXPECT_FALSE(rt::isPublic("CUSERNAME"));
    EXPECT_TRUE(rt::isPublic("CHLP"));
  }
  // Leaving the frame releases the privates, and no public of those names was made, so neither is
  // visible. CHLP, which was made public, remains.
  EXPECT_FALSE(rt::isVisible("CEMPRE_SEL"));
  EXPECT_FALSE(rt::isVisible("CUSERNAME"));
  EXPECT_TRUE(rt::isVisible("CHLP"));
}

TEST_F(StandardVariablesTest, ASecondCallResetsAllButTheUserName) {
  rt::declarePublic("CUSERNAME", rt::Value("ANA"));
  qzv::DEFPUBLIC({});
  EXPECT_EQ(textOf("CUSERNAME"), "ANA");
  const char* changed[] = {"CHLP", "CNIVELU", "COS", "CFILTEMP", "CFOLDER", "CSTATUSBAR", "CEMPRE_SEL", "CTBASE", "CPANTAMAIN"};
  for (const char* name : changed) rt::assign(name, rt::Value("cambiado"));
  rt::assign("NWIDTHX", rt::Value(1));
  rt::assign("CUSERNAME", rt::Value("LUIS"));
  // The second call returns every variable except CUSERNAME to its default. CFILTEMP is a lone
  // backslash because the fixture cleared TEMP.
  qzv::DEFPUBLIC({});
  EXPECT_EQ(textOf("CUSERNAME"), "LUIS");
  EXPECT_EQ(textOf("CHLP"), "");
  EXPECT_EQ(textOf("CNIVELU"), "0");
  EXPECT_EQ(textOf("CFILTEMP"), "\\");
  EXPECT_EQ(textOf("CEMPRE_SEL"), "NOMBRE EMPRESA");
  EXPECT_EQ(textOf("CTBASE"), kBanner);
  EXPECT_EQ(textOf("CPANTAMAIN"), "main");
  EXPECT_EQ(rt::findVar("NWIDTHX")->num(), gui::desktopWidth());
}

}  // namespace
