/*
 * Exercises the code-table routines VALTABGXXX, DES_TABG and EDITARBASES against a "tabg" table
 * that SetUp builds with nine rows and three orders. valTabg arms a WindowDriver so that when the
 * "tabgen" pick window opens, its rows are recorded and a lambda acts as the user. The lambda's
 * default is a click on Button_1. After each call, tabgRecord and tabgOrder check where "tabg" was
 * left, and ALIAS checks that the caller's work area is current again. EditTablesTest adds a DE88
 * private and two data folders. It answers the file dialog through a host override that logs each
 * request and returns `chosen`.
 */
#include "QZVLIBOO/code_tables.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <filesystem>
#include <optional>

#include "gui/application.h"
#include "gui/file_dialog.h"
#include "gui/properties.h"
#include "gui/table_browse.h"
#include "host/host.h"
#include "support/manual_timers.h"
#include "support/typed_letter.h"
#include "support/window_driver.h"
#include "runtime/settings.h"
#include "table_fixture.h"
#include "support/toolkit_start.h"

namespace {

// The hosts' general code tables "tabg" with its three orders, open shared
// and current; OTHER (one of TableTest's tables) is open as well.
class CodeTablesTest : public TableTest {
 protected:
  // Starts the toolkit once for the whole suite, before any SetUp builds windows.
  static void SetUpTestSuite() {
    startToolkit("code_tables_tests");
  }

  // The rows are appended in order, so their record numbers are: 1 PAI AR ARGENTINA, 2 PAI UY
  // URUGUAY, 3 PAI five blanks BLANCO, 4 PAI " X" ESPACIO X, 5 IVA 1 RESPONSABLE INSCRIPTO, 6 IVA
  // 0 CERO, 7 MON AB, 8 MON US DOL, 9 PAX ZZ.
  void SetUp() override {
    TableTest::SetUp();
    // Browse synchronisation is on for every test; only TheTableStandsOnTheRowLastHighlighted
    // turns it off for one of its rounds.
    gui::setBrowseSync(true);
    auto field = [](const char* name, const char* type, int length) {
      return rt::Value::array({rt::Value(name), rt::Value(type), rt::Value(length), rt::Value(0)});
    };
    tables::DBCREATE("tabg", rt::Value::array({field("TABLA", "C", 3), field("CODIGOA", "C", 5),
                                                 field("CODIGON", "N", 5), field("DESCRIP", "C", 30)}));
    ASSERT_TRUE(tables::DBUSEAREA(true, "tabg", "tabg", false));
    struct Row {
      const char* table;
      const char* textCode;
      int numericCode;
      const char* description;
    };
    const Row rows[] = {{"PAI", "AR", 0, "ARGENTINA"},      {"PAI", "UY", 0, "URUGUAY"},
                        {"PAI", "     ", 0, "BLANCO"},      {"PAI", " X", 0, "ESPACIO X"},
                        {"IVA", "", 1, "RESPONSABLE INSCRIPTO"}, {"IVA", "", 0, "CERO"},
                        {"MON", "AB", 0, "MONEDA AB"},      {"MON", "US", 0, "DOL"},
                        {"PAX", "ZZ", 0, "OTRO PAIS"}};
    for (const Row& row : rows) {
      tables::DBAPPEND();
      tables::fieldPut("TABLA", rt::Value(row.table));
      tables::fieldPut("CODIGOA", rt::Value(row.textCode));
      tables::fieldPut("CODIGON", rt::Value(row.numericCode));
      tables::fieldPut("DESCRIP", rt::Value(row.description));
    }
    tables::ORDCREATE("tabg", "tabg_coa", "TABLA+CODIGOA");
    // CODIGON enters the key as STR(...,5), so a number needs six digits or more, such as 100000,
    // to overflow the five places.
    tables::ORDCREATE("tabg", "tabg_con", "TABLA+STR(CODIGON,5)");
    // tabg_alf orders by table and then description, which is why the pick lists show PAI as 1, 3,
    // 4, 2 (ARGENTINA, BLANCO, ESPACIO X, URUGUAY).
    tables::ORDCREATE("tabg", "tabg_alf", "TABLA+DESCRIP");
    tables::DBCLOSEAREA();
    ASSERT_TRUE(tables::DBUSEAREA(true, "tabg", "tabg", true));
    // OTHER is opened last, so it is the current area every test expects to find again after a
    // call.
    makeTable("other", {{1, "UNO"}});
    ASSERT_TRUE(tables::DBUSEAREA(true, "other", "OTHER", true));
  }

  // Synchronisation is switched off and leftover windows are released before the base fixture
  // closes the tables.
  void TearDown() override {
    gui::setBrowseSync(false);
    gui::resetWindows();
    TableTest::TearDown();
  }

  // rows stays empty when no list opens, so tests can compare it with {} directly.
  struct Pick {
    bool result = false;
    bool listShown = false;
    std::vector<long> rows;  // the records the list showed
  };

  // VALTABGXXX with `args`; when the pick list opens, its rows are noted
  // and `inList` plays the user (by default a click on "&Salir").
  static Pick valTabg(const rt::Args& args, std::function<void()> inList = {}) {
    Pick pick;
    WindowDriver driver;
    driver.when("tabgen", [&pick, inList] {
      pick.listShown = true;
      // The rows are read before inList acts, so they show the list as it first opened.
      pick.rows = gui::browseRecords("tabgen", "browse_1");
      if (inList) inList();
      else qobject_cast<QPushButton*>(shown("Button_1"))->click();
    });
    pick.result = qzv::VALTABGXXX(args).logical();
    return pick;
  }

  static QWidget* shown(const char* control) {
    return WindowDriver::shownWindow("tabgen")->findChild<QWidget*>(control);
  }

  // The record of "tabg", 0 at its end; the current work area stays.
  static long tabgRecord() {
    const int current = tables::SELECT();
    tables::DBSELECTAREA("tabg");
    const long recno = tables::EOF_() ? 0 : tables::RECNO();
    tables::DBSELECTAREA(current);
    return recno;
  }
  static std::string tabgOrder() {
    const int current = tables::SELECT();
    tables::DBSELECTAREA("tabg");
    std::string order = tables::ORDNAME();
    tables::DBSELECTAREA(current);
    return order;
  }
};

TEST_F(CodeTablesTest, ACodeIsAcceptedOnlyWhenFoundAndNotBlankFirstOrZero) {
  struct Case {
    const char* what;
    rt::Args args;
    bool listShown;
    std::vector<long> rows;
    long recordAfter;
    const char* orderAfter;
  };
  // Whenever a list opens, the user exits with Salir and the result is still true; the table then
  // stands on the first listed row (8, 6 or 1) or at its end (0) for an empty list, under
  // TABG_ALF.
  const Case cases[] = {
      {"text code found", {"PAI", "AR"}, false, {}, 1, "TABG_COA"},
      {"numeric code found", {"IVA", 1}, false, {}, 5, "TABG_CON"},
      {"no code: five blanks sought and found", {"PAI"}, false, {}, 3, "TABG_COA"},
      {"no code and no blank code", {"MON"}, true, {8, 7}, 8, "TABG_ALF"},
      {"five blanks", {"PAI", "     "}, true, {1, 3, 4, 2}, 1, "TABG_ALF"},
      {"leading blank", {"PAI", " X"}, true, {1, 3, 4, 2}, 1, "TABG_ALF"},
      {"the number 0", {"IVA", 0}, true, {6, 5}, 6, "TABG_ALF"},
      {"a number of six digits", {"IVA", 100000}, true, {6, 5}, 6, "TABG_ALF"},
      {"a shorter code is padded", {"MON", "A"}, true, {8, 7}, 8, "TABG_ALF"},
      {"a shorter table code shows every table it begins", {"PA", "AR"}, true, {1, 3, 4, 2, 9}, 1, "TABG_ALF"},
      {"a table without rows", {"ZZZ", "AR"}, true, {}, 0, "TABG_ALF"},
  };
  // The cases run one after another without resetting "tabg", so each call starts from the
  // position and order the previous one left.
  for (const Case& c : cases) {
    Pick pick = valTabg(c.args);
    EXPECT_TRUE(pick.result) << c.what;
    EXPECT_EQ(pick.listShown, c.listShown) << c.what;
    EXPECT_EQ(pick.rows, c.rows) << c.what;
    EXPECT_EQ(tabgRecord(), c.recordAfter) << c.what;
    EXPECT_EQ(tabgOrder(), c.orderAfter) << c.what;
    EXPECT_EQ(tables::ALIAS(), "OTHER") << c.what;
  }
  // None of the accepted or listed codes raises a message box.
  EXPECT_TRUE(boxes.empty());
}

// tabg is put on TABG_ALF at record 4 beforehand, so the checks show that a refused call leaves
// both untouched.
TEST_F(CodeTablesTest, ABlankTableCodeIsRefusedWithAWarningAndNothingMoves) {
  tables::DBSELECTAREA("tabg");
  tables::ORDSETFOCUS("tabg_alf");
  tables::DBGOTO(4);
  tables::DBSELECTAREA("OTHER");
  // A blank table code, an empty one, no arguments at all, and a nil table with a code are each
  // refused.
  const rt::Args cases[] = {{"   "}, {""}, {}, {rt::Value(), "AR"}};
  for (const rt::Args& args : cases) {
    boxes.clear();
    Pick pick = valTabg(args);
    EXPECT_FALSE(pick.result);
    EXPECT_FALSE(pick.listShown);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, gui::MessageBoxKind::Exclamation);
    EXPECT_EQ(boxes[0].text, "FALTA CODIGO DE TABLA...");
    EXPECT_EQ(boxes[0].title, "");
    EXPECT_EQ(tables::ALIAS(), "OTHER");
    EXPECT_EQ(tabgRecord(), 4);
    EXPECT_EQ(tabgOrder(), "TABG_ALF");
  }
}

// Area 0 selects a free area, and after both calls TABG stays current instead of the caller's
// empty area being selected again.
TEST_F(CodeTablesTest, TheCodeTablesStayCurrentWhenTheCallersWorkAreaWasFree) {
  tables::DBSELECTAREA(0);
  EXPECT_TRUE(valTabg({"PAI", "AR"}).result);
  EXPECT_EQ(tables::ALIAS(), "TABG");
  tables::DBSELECTAREA(0);
  // Only the first nine characters are compared, since DES_TABG pads the description to its
  // default length.
  EXPECT_EQ(qzv::DES_TABG({"PAI", "AR"}).text().substr(0, 9), "ARGENTINA");
  EXPECT_EQ(tables::ALIAS(), "TABG");
}

TEST_F(CodeTablesTest, TheTableStandsOnTheRowLastHighlightedOnlyWithSynchronisationOn) {
  // Record 4 is highlighted and Return pressed. With sync on, the table stays on 4; with sync off
  // it is on 1, the first row listed by description.
  for (bool sync : {true, false}) {
    gui::setBrowseSync(sync);
    Pick pick = valTabg({"PAI", "ZZ"}, [] {
      gui::browseGoTo("tabgen", "browse_1", 4);
      QTest::keyClick(shown("browse_1"), Qt::Key_Return);
    });
    EXPECT_TRUE(pick.result);
    EXPECT_FALSE(gui::isWindowDefined("tabgen"));
    EXPECT_EQ(tabgRecord(), sync ? 4 : 1) << sync;
  }
}

TEST_F(CodeTablesTest, ThePickWindowIsDefinedAsHostsKnowIt) {
  valTabg({"PAI", "ZZ"}, [] {
    EXPECT_EQ(gui::getProperty("tabgen", "", "title").text(), "Tablas Generales");
    EXPECT_EQ(gui::windowKind("tabgen"), "MODAL");
    EXPECT_EQ(gui::getProperty("tabgen", "Button_1", "caption").text(), "&Salir");
    auto* list = dynamic_cast<QTableView*>(shown("browse_1"));
    ASSERT_NE(list, nullptr);
    // Only the values the test asserts are relied on here, not how the host derives them.
    EXPECT_EQ(list->geometry(), QRect(39, 24, 459, 211));
    EXPECT_EQ(list->model()->headerData(0, Qt::Horizontal).toString(), "CODIGO");
    EXPECT_EQ(list->model()->headerData(1, Qt::Horizontal).toString(), "DESCRIPCION");
    // The first row is ARGENTINA, shown with its code padded to the five places of CODIGOA.
    EXPECT_EQ(list->model()->index(0, 0).data().toString(), "AR   ");
    EXPECT_EQ(list->toolTip(), QString::fromUtf8("Seleccione código"));
    // A header click lists by code where the host keeps no "tabg_calf".
    list->horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(tabgOrder(), "TABG_COA");
    // After the click the list still has only the four PAI rows.
    EXPECT_EQ(gui::browseRecords("tabgen", "browse_1").size(), 4u);
    gui::releaseWindow("tabgen");
  });
}

// The list shows its two columns in rows as high as its font needs, and
// typing seeks in the column of the list's order.
TEST_F(CodeTablesTest, ThePickListShowsItsRowsWholeAndTypingSeeksTheOrdersColumn) {
  valTabg({"PAI", "ZZ"}, [] {
    auto* list = dynamic_cast<QTableView*>(shown("browse_1"));
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->verticalHeader()->isVisible());
    // The row height is at most the font height plus 8 pixels, and at least eight whole rows fit
    // in the viewport.
    EXPECT_LE(list->rowHeight(0), QFontMetrics(list->font()).height() + 8);
    EXPECT_GE(list->viewport()->height() / list->rowHeight(0), 8);
    list->setFocus();
    struct Case {
      const char* typed;
      long record;
    };
    // Rows by description: ARGENTINA 1, BLANCO 3, ESPACIO X 4, URUGUAY 2.
    for (const Case& c : {Case{"e", 4}, Case{"b", 3}, Case{"U", 2}}) {
      // Letters are typed further apart than the keyboard interval, so each typed text is one
      // letter and seeks on its own.
      QTest::keyClicks(list, c.typed, Qt::NoModifier, QApplication::keyboardInputInterval() + 50);
      EXPECT_EQ(gui::browseRecord("tabgen", "browse_1"), c.record) << c.typed;
    }
    gui::releaseWindow("tabgen");
  });
}

// Typing in the pick list of a code table of many rows, among rows of
// another code table, lands on the first row of the list whose description
// begins with what was typed; letters further apart than the keyboard
// interval start a text of their own.
TEST_F(CodeTablesTest, TypingInThePickListLandsOnTheFirstDescriptionBeginningWithIt) {
  // ManualTime replaces the clock, so the gaps between letters come from clock.advance alone and
  // not from real time.
  ManualTime time;
  tables::DBSELECTAREA("tabg");
  auto add = [](const char* table, const std::string& code, const std::string& description) {
    ASSERT_TRUE(tables::DBAPPEND());
    tables::fieldPut("TABLA", rt::Value(table));
    tables::fieldPut("CODIGOA", rt::Value(code));
    tables::fieldPut("DESCRIP", rt::Value(description));
  };
  // The thousand PAI rows are all named Lija Arandela with a seven-digit number, so a seek must
  // get past many rows sharing one prefix.
  for (int n = 0; n < 1000; ++n) add("PAI", rt::STRZERO(n, 5), "Lija Arandela " + rt::STRZERO(n, 7));
  add("PAI", "V1", "V\xE1lvula esf\xE9rica");
  add("PAI", "V2", "VALVULA");
  add("PAI", "V3", "Viga");
  add("PAI", "N1", "\xD1" "and\xFA");
  add("PAI", "N2", "ni\xF1o");
  // This row belongs to MON. The list is for PAI, so a row that would match is outside it and must
  // not be landed on.
  add("MON", "V0", "V\xE1lvula de otra tabla");
  // The appended rows are unlocked before VALTABGXXX opens the list.
  tables::DBUNLOCK();
  using std::chrono::milliseconds;
  // One millisecond over the keyboard interval is enough to start a new search text.
  const milliseconds apart(QApplication::keyboardInputInterval() + 1);
  struct Case {
    const char* typed;
    milliseconds gap;
    const char* description;
  };
  // The last case types n and then v with the interval passed between them, so only "v" seeks,
  // landing where the second case did.
  const Case cases[] = {
      {"V\xE1l", milliseconds(50), "V\xE1lvula esf\xE9rica"},
      // The first row that begins with it, also from a row that does.
      {"v", milliseconds(50), "VALVULA"},
      {"\xF1", milliseconds(50), "\xD1" "and\xFA"},
      {"NI", milliseconds(50), "ni\xF1o"},
      {"lija arandela 0000500", milliseconds(20), "Lija Arandela 0000500"},
      {"nv", apart, "VALVULA"},
  };
  std::vector<std::string> landed;
  valTabg({"PAI", "ZZ"}, [&] {
    QWidget* list = shown("browse_1");
    list->setFocus();
    for (const Case& c : cases) {
      // Advancing the clock by `apart` before each case keeps the previous case's letters out of
      // the new search text.
      time.clock.advance(apart);
      for (const char* letter = c.typed; *letter; ++letter) {
        typeLetter(list, *letter);
        time.clock.advance(c.gap);
      }
      // The highlighted record is read through "tabg" itself; RTRIM drops the padding of DESCRIP.
      tables::DBSELECTAREA("tabg");
      tables::DBGOTO(gui::browseRecord("tabgen", "browse_1"));
      landed.push_back(rt::RTRIM(tables::fieldGet("DESCRIP").text()));
    }
    gui::releaseWindow("tabgen");
  });
  ASSERT_EQ(landed.size(), std::size(cases));
  for (size_t i = 0; i < landed.size(); ++i) EXPECT_EQ(landed[i], cases[i].description) << cases[i].typed;
}

// A code table whose rows follow those of many others is listed from the
// index range of its own codes, by description and after a header click by
// code; the host's scopes are as it left them once the list is gone.
TEST_F(CodeTablesTest, ThePickListReachesACodeTableAfterManyOthersThroughItsRange) {
  // n even gives MOA and n odd gives AAA, 250 each. In tabg_alf these sort before and around the
  // PAI rows, which sit beyond hundreds of other keys.
  tables::DBSELECTAREA("tabg");
  for (int n = 0; n < 500; ++n) {
    ASSERT_TRUE(tables::DBAPPEND());
    tables::fieldPut("TABLA", rt::Value(n % 2 ? "AAA" : "MOA"));
    const std::string code = rt::STRZERO(n, 5);
    tables::fieldPut("CODIGOA", rt::Value(code));
    tables::fieldPut("DESCRIP", rt::Value("A" + code));
  }
  tables::DBUNLOCK();
  // Saves the current area and controlling order, reads the top and bottom scope of `order`, then
  // restores both. It returns "none" when no top scope is set.
  auto scopeOf = [](const char* order) {
    const int current = tables::SELECT();
    tables::DBSELECTAREA("tabg");
    const int controlling = tables::INDEXORD();
    tables::ORDSETFOCUS(order);
    const std::string scope = tables::ORDSCOPE(tables::ScopeLimit::Top).isNil()
                                  ? "none"
                                  : tables::ORDSCOPE(tables::ScopeLimit::Top).text() + ".." +
                                        tables::ORDSCOPE(tables::ScopeLimit::Bottom).text();
    tables::DBSETORDER(controlling);
    tables::DBSELECTAREA(current);
    return scope;
  };
  // The caller leaves a MON..MON scope on tabg_alf, which the list must replace with PAI..PAI and
  // give back afterwards.
  tables::ORDSETFOCUS("tabg_alf");
  tables::ORDSCOPE(tables::ScopeLimit::Top, rt::Value("MON"));
  tables::ORDSCOPE(tables::ScopeLimit::Bottom, rt::Value("MON"));
  tables::DBSELECTAREA("OTHER");
  std::vector<long> byCode;
  Pick pick = valTabg({"PAI", "ZZ"}, [&] {
    EXPECT_EQ(scopeOf("tabg_alf"), "PAI..PAI");
    dynamic_cast<QTableView*>(shown("browse_1"))->horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(scopeOf("tabg_coa"), "PAI..PAI");
    byCode = gui::browseRecords("tabgen", "browse_1");
    gui::releaseWindow("tabgen");
  });
  // By description: ARGENTINA, BLANCO, ESPACIO X, URUGUAY.
  EXPECT_EQ(pick.rows, (std::vector<long>{1, 3, 4, 2}));
  // By code: five blanks (3), " X" (4), AR (1), UY (2).
  EXPECT_EQ(byCode, (std::vector<long>{3, 4, 1, 2}));
  EXPECT_EQ(tabgRecord(), 1);
  // The order chosen by the header click stays on "tabg" after the window is released.
  EXPECT_EQ(tabgOrder(), "TABG_COA");
  EXPECT_EQ(scopeOf("tabg_alf"), "MON..MON");
  // tabg_coa had no scope before the list, and it has none afterwards.
  EXPECT_EQ(scopeOf("tabg_coa"), "none");
  EXPECT_EQ(tables::ALIAS(), "OTHER");
}

TEST_F(CodeTablesTest, DescriptionsAreCutOrFilledToTheLength) {
  struct Case {
    rt::Args args;
    std::string expected;
  };
  // Without a length the text is 100 long: "MONEDA AB" is 9 characters plus 91 blanks. A code not
  // found gives the code, a blank and INEXISTENTE, cut to the length. A numeric code takes five
  // places, with ***** for 100000.
  const Case cases[] = {
      {{"MON", "A"}, "MONEDA AB" + std::string(91, ' ')},
      {{"PAI", "AR", 10}, "ARGENTINA "},
      {{"IVA", 1, 10}, "RESPONSABL"},
      {{"MON", "US", 150}, "DOL" + std::string(100, ' ')},
      {{"IVA", 7}, "    7 INEXISTENTE"},
      {{"MON", "ZZ", 5}, "ZZ IN"},
      {{"IVA", 100000}, "***** INEXISTENTE"},
      {{"IVA", 1, 0}, ""},
      {{"IVA", 1, -3}, ""},
      // Lengths no long holds: the nearest one it holds, not a number 0.
      {{"MON", "US", 1e300}, "DOL" + std::string(100, ' ')},
      {{"MON", "ZZ", 1e300}, "ZZ INEXISTENTE"},
      {{"IVA", 1, -1e300}, ""},
      {{"IVA", 1, std::nan("")}, ""},
  };
  // TABG_ALF is set beforehand, so the check inside the loop shows that DES_TABG restores the
  // order after seeking by code.
  tables::DBSELECTAREA("tabg");
  tables::ORDSETFOCUS("tabg_alf");
  tables::DBSELECTAREA("OTHER");
  for (const Case& c : cases) {
    // The table code is attached to each failure so a failing case can be told apart.
    EXPECT_EQ(qzv::DES_TABG(c.args).text(), c.expected) << c.args[0].text();
    EXPECT_EQ(tabgOrder(), "TABG_ALF");
    EXPECT_EQ(tables::ALIAS(), "OTHER");
  }
}

TEST_F(CodeTablesTest, DescriptionLeavesTheTableOnTheFoundRowOrAtItsEnd) {
  // "U" finds MON's US row (record 8) because the seek matches the start of the key. QQ finds
  // nothing and leaves "tabg" at its end, read as 0.
  qzv::DES_TABG({"MON", "U"});
  EXPECT_EQ(tabgRecord(), 8);
  qzv::DES_TABG({"MON", "QQ"});
  EXPECT_EQ(tabgRecord(), 0);
}

TEST_F(CodeTablesTest, DescriptionSeeksUnderTheFilterLeftByThePickList) {
  // After a PAI list closed with Salir, MON's AB is not found and comes back as "AB INEXISTEN", 12
  // long. After VALTABGXXX finds MON AB directly, it is found again.
  valTabg({"PAI", "ZZ"});
  EXPECT_EQ(qzv::DES_TABG({"MON", "AB", 12}).text(), "AB INEXISTEN");
  EXPECT_TRUE(valTabg({"MON", "AB"}).result);
  EXPECT_EQ(qzv::DES_TABG({"MON", "AB", 12}).text(), "MONEDA AB   ");
}

class EditTablesTest : public CodeTablesTest {
 protected:
  void SetUp() override {
    CodeTablesTest::SetUp();
    rt::declarePrivate("DE88", rt::Value("datos\\"));
    // datos.2019 holds a table of the same name, so a path with a full stop in a folder name can
    // be tested.
    std::filesystem::create_directory("datos");
    std::filesystem::create_directory("datos.2019");
    tables::DBCREATE("datos/clientes", rt::Value::array({rt::Value::array({"NOMBRE", "C", 10, 0})}));
    tables::DBCREATE("datos.2019/clientes", rt::Value::array({rt::Value::array({"NOMBRE", "C", 10, 0})}));
  }

  std::string chosen;
  std::vector<gui::FileDialogRequest> requests;
  // Each dialog request is recorded and answered with whatever `chosen` holds at that moment.
  host::Override responder_{{.fileDialogResponder = [this](const gui::FileDialogRequest& request) {
    requests.push_back(request);
    return chosen;
  }}};
};

// `chosen` is left as it starts, so EDITARBASES returns nil, shows no message and opens no editor.
TEST_F(EditTablesTest, ACancelledDialogChangesNothing) {
  WindowDriver driver;
  bool editorShown = false;
  driver.when("ABM2", [&editorShown] { editorShown = true; });
  EXPECT_TRUE(qzv::EDITARBASES({}).isNil());
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].title, "EDICION BASES DE DATOS");
  EXPECT_EQ(requests[0].folder, "datos\\");
  EXPECT_EQ(requests[0].types, (std::vector<std::pair<std::string, std::string>>{{"BASES DE DATOS", "*.DBF"}}));
  EXPECT_EQ(tables::ALIAS(), "OTHER");
  EXPECT_TRUE(boxes.empty());
  EXPECT_FALSE(editorShown);
}

TEST_F(EditTablesTest, AFullStopInAFolderCutsThePathAndNoEditorIsShown) {
  chosen = (std::filesystem::current_path() / "datos.2019" / "clientes.dbf").string();
  WindowDriver driver;
  bool editorShown = false;
  driver.when("ABM2", [&editorShown] {
    editorShown = true;
    gui::releaseWindow("ABM2");
  });
  qzv::EDITARBASES({});
  // The path is cut at the full stop of datos.2019. The rest is upper-cased and .dbf appended, and
  // that file does not exist, giving one message box.
  const std::string cut = rt::UPPER((std::filesystem::current_path() / "datos").string()) + ".dbf";
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Archivo " + cut + " no encontrado... no puede seguir el programa.");
  EXPECT_FALSE(editorShown);
  EXPECT_NE(tables::SELECT("OTHER"), 0);
}

// Inside the ABM2 handler the chosen table is open under the alias transit, and the window's title
// is that alias.
TEST_F(EditTablesTest, TheChosenTableIsEditedUnderTransitAndClosedAfterwards) {
  chosen = (std::filesystem::current_path() / "datos" / "clientes.dbf").string();
  WindowDriver driver;
  int transitArea = 0;
  driver.when("ABM2", [&transitArea] {
    EXPECT_EQ(gui::getProperty("ABM2", "", "title").text(), "transit");
    transitArea = tables::SELECT("transit");
    qobject_cast<QPushButton*>(WindowDriver::shownWindow("ABM2")->findChild<QWidget*>("Exit"))->click();
  });
  qzv::EDITARBASES({});
  EXPECT_TRUE(driver.done());
  ASSERT_NE(transitArea, 0);
  // After Exit, transit is closed but its area stays selected, so ALIAS is empty, while OTHER is
  // still open.
  EXPECT_EQ(tables::SELECT("transit"), 0);
  EXPECT_EQ(tables::SELECT(), transitArea);
  EXPECT_EQ(tables::ALIAS(), "");
  EXPECT_NE(tables::SELECT("OTHER"), 0);
}

}  // namespace
