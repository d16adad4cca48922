#include "gui/table_browse.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include "gui/application.h"
#include "people_table.h"
#include "runtime/settings.h"
#include "support/manual_timers.h"
#include "support/throwing_handler.h"
#include "support/typed_letter.h"
#include "support/window_driver.h"

namespace {

class TableBrowseTest : public PeopleTableTest {
 protected:
  void SetUp() override {
    PeopleTableTest::SetUp();
    gui::defineWindow({.name = "main", .kind = gui::WindowKind::Main});
    gui::endWindow();
    gui::activateWindow({"main"}, true);
  }

  // Defines window "list" with browse "rows" over PEOPLE (NAME, AGE) and
  // shows it without waiting.
  void showBrowse(std::optional<bool> sync = {}) {
    gui::defineWindow({.name = "list", .width = 400, .height = 300});
    gui::defineBrowse({.name = "rows", .width = 380, .height = 250, .workArea = "people",
                       .columns = {{"Name", "NAME", 120}, {"Age", "AGE", 60}}, .sync = sync,
                       .onChoose = [this] { ++chosen; }, .onHeaderClick = [this] { ++headerClicks; }});
    gui::endWindow();
    gui::activateWindow({"list"}, true);
  }
  // The browse of the shown window "list" (a released one may linger until
  // Qt deletes it).
  static QTableView* rows() {
    QWidget* window = WindowDriver::shownWindow("list");
    return window ? window->findChild<QTableView*>("rows") : nullptr;
  }
  // What the browse shows in a cell, and beside a row.
  static QString cell(int row, int column) { return rows()->model()->index(row, column).data().toString(); }
  static QString mark(int row) { return rows()->model()->headerData(row, Qt::Vertical).toString(); }
  static void highlightRow(int row) { rows()->setCurrentIndex(rows()->model()->index(row, 0)); }
  static long peopleRecno() {
    const int current = tables::SELECT();
    tables::DBSELECTAREA("PEOPLE");
    const long recno = tables::EOF_() ? 0 : tables::RECNO();
    tables::DBSELECTAREA(current);
    return recno;
  }

  int chosen = 0;
  int headerClicks = 0;
};

TEST_F(TableBrowseTest, TheTableFollowsTheHighlightOnlyWhileSynchronisationIsOn) {
  struct Case {
    bool toolkitSync;
    std::optional<bool> ownSync;
    long expected;
  };
  const Case cases[] = {{true, {}, 3}, {false, {}, 1}, {false, true, 3}, {true, false, 1}};
  for (const Case& c : cases) {
    gui::setBrowseSync(c.toolkitSync);
    tables::DBSELECTAREA("PEOPLE");
    tables::DBGOTOP();
    // The host's current work area is not the browsed one.
    tables::DBSELECTAREA(0);
    const int hostArea = tables::SELECT();
    showBrowse(c.ownSync);
    highlightRow(2);
    EXPECT_EQ(gui::browseRecord("list", "rows"), 3);
    EXPECT_EQ(peopleRecno(), c.expected) << c.toolkitSync << " " << c.ownSync.value_or(false);
    EXPECT_EQ(tables::SELECT(), hostArea);
    gui::releaseWindow("list");
  }
  gui::setBrowseSync(false);
}

TEST_F(TableBrowseTest, TheHighlightStartsOnTheTablesRecordElseOnTheFirstRow) {
  gui::setBrowseSync(true);
  tables::DBGOTO(2);
  showBrowse();
  EXPECT_EQ(rows()->currentIndex().row(), 1);
  gui::releaseWindow("list");
  tables::DBSELECTAREA("PEOPLE");
  tables::DBGOTO(99);  // end of file
  showBrowse();
  EXPECT_EQ(rows()->currentIndex().row(), 0);
  EXPECT_EQ(peopleRecno(), 1);
  gui::setBrowseSync(false);
}

TEST_F(TableBrowseTest, RowsFollowTheOrderItsScopeTheFilterAndTheDeletedSetting) {
  tables::ORDCREATE("people", "AGE", "STR(AGE,3)");
  tables::DBGOTO(1);
  ASSERT_TRUE(tables::RLOCK());
  tables::DBDELETE();
  tables::DBUNLOCK();
  showBrowse();
  EXPECT_EQ(gui::browseRecords("list", "rows"), (std::vector<long>{3, 1, 2}));
  EXPECT_EQ(mark(1), "1*");
  EXPECT_EQ(cell(0, 0), "CARLA     ");
  EXPECT_EQ(cell(0, 1), " 25");
  rt::settings().deleted = true;
  gui::refreshBrowse("list", "rows");
  EXPECT_EQ(gui::browseRecords("list", "rows"), (std::vector<long>{3, 2}));
  gui::refreshBrowse("list", "rows", [] { return tables::fieldGet("AGE").num() > 30; });
  EXPECT_EQ(gui::browseRecords("list", "rows"), (std::vector<long>{2}));
  rt::settings().deleted = false;
  tables::ORDSCOPE(tables::ScopeLimit::Top, rt::Value(" 26"));
  tables::ORDSCOPE(tables::ScopeLimit::Bottom, rt::Value(" 41"));
  gui::refreshBrowse("list", "rows");
  EXPECT_EQ(gui::browseRecords("list", "rows"), (std::vector<long>{1, 2}));
  EXPECT_EQ(cell(0, 0), "ANA       ");
}

TEST_F(TableBrowseTest, AnEmptyBrowseLeavesTheTableAtItsEnd) {
  gui::setBrowseSync(true);
  tables::DBSETFILTER(rt::Value::block([](const rt::Args&) { return rt::Value(false); }));
  tables::DBGOTOP();
  showBrowse();
  EXPECT_EQ(rows()->model()->rowCount(), 0);
  EXPECT_EQ(gui::browseRecord("list", "rows"), 0);
  EXPECT_EQ(peopleRecno(), 0);
  gui::setBrowseSync(false);
}

TEST_F(TableBrowseTest, EnterAndDoubleClickChooseAndAHeaderClickRunsItsAction) {
  showBrowse();
  QTest::keyClick(rows(), Qt::Key_Return);
  QWidget* cell = rows()->viewport();
  const QPoint second = rows()->visualRect(rows()->model()->index(1, 0)).center();
  QTest::mouseClick(cell, Qt::LeftButton, {}, second);
  QTest::mouseDClick(cell, Qt::LeftButton, {}, second);
  EXPECT_EQ(chosen, 2);
  rows()->horizontalHeader()->sectionClicked(0);
  EXPECT_EQ(headerClicks, 1);
}

TEST_F(TableBrowseTest, AColumnOfNoFieldOrAWorkAreaNotOpenIsARunTimeError) {
  ThrowingErrorHandler throwing;
  const std::pair<std::string, std::string> cases[] = {{"people", "NOFIELD"}, {"nowhere", "NAME"}};
  for (const auto& [area, field] : cases) {
    gui::defineWindow({.name = "bad", .width = 400, .height = 300});
    EXPECT_THROW(gui::defineBrowse({.name = "rows", .workArea = area, .columns = {{"X", field, 50}}}), rt::Error)
        << area << " " << field;
    gui::endWindow();
    gui::releaseWindow("bad");
  }
}

TEST_F(TableBrowseTest, CellsShowNumbersRightAlignedEmptyDatesEmptyAndLogicalsInTheInterfacesLanguage) {
  struct Case {
    const char* language;
    const char* yes;
  };
  tables::DBGOTO(2);
  ASSERT_TRUE(tables::RLOCK());
  tables::fieldPut("ACTIVE", rt::Value(true));
  tables::DBUNLOCK();
  for (const Case& c : {Case{"EN", "Yes"}, Case{"ES", "S\u00ED"}}) {
    rt::settings().language = c.language;
    gui::defineWindow({.name = "list", .width = 400, .height = 300});
    gui::defineBrowse({.name = "rows", .width = 380, .height = 250, .workArea = "people",
                       .columns = {{"Age", "AGE", 60}, {"Born", "BORN", 80}, {"Active", "ACTIVE", 60}}});
    gui::endWindow();
    gui::activateWindow({"list"}, true);
    const QAbstractItemModel* model = rows()->model();
    EXPECT_EQ(model->index(0, 0).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
              Qt::AlignRight);
    EXPECT_EQ(model->index(0, 2).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
              Qt::AlignLeft);
    EXPECT_EQ(cell(0, 1), "");
    EXPECT_EQ(cell(1, 2), QString::fromUtf8(c.yes)) << c.language;
    EXPECT_EQ(cell(0, 2), "No") << c.language;
    gui::releaseWindow("list");
  }
}

// A browse over many rows reads the rows it shows, not the table: what a
// row condition is asked tells how many records were read.
class LargeBrowseTest : public TableBrowseTest {
 protected:
  static constexpr long kRows = 3000;

  void SetUp() override {
    TableBrowseTest::SetUp();
    for (long i = 0; i < kRows - 3; ++i) {
      ASSERT_TRUE(tables::DBAPPEND());
      tables::fieldPut("NAME", rt::Value("ROW" + std::to_string(i)));
      tables::fieldPut("AGE", rt::Value(int(i % 100)));
    }
    tables::DBUNLOCK();
    tables::DBGOTOP();
  }

  void showCounted() {
    gui::defineWindow({.name = "list", .width = 400, .height = 300});
    gui::defineBrowse({.name = "rows", .width = 380, .height = 250, .workArea = "people",
                       .columns = {{"Name", "NAME", 120}, {"Age", "AGE", 60}}});
    gui::endWindow();
    gui::activateWindow({"list"}, true);
    gui::refreshBrowse("list", "rows", [this] {
      ++asked;
      return true;
    });
  }

  long asked = 0;
};

TEST_F(LargeBrowseTest, OpeningAndChangingARowReadOnlyWhatIsShown) {
  showCounted();
  EXPECT_LT(asked, kRows / 4);
  EXPECT_LT(rows()->model()->rowCount(), kRows);
  // A changed row is read again alone.
  tables::DBGOTO(2);
  ASSERT_TRUE(tables::RLOCK());
  tables::fieldPut("AGE", rt::Value(99));
  tables::DBUNLOCK();
  const long before = asked;
  gui::refreshBrowseRecord("list", "rows", 2);
  EXPECT_LT(asked - before, 5);
  EXPECT_EQ(cell(1, 1), " 99");
  // A deleted row goes alone while deleted records are hidden.
  rt::settings().deleted = true;
  tables::DBGOTO(3);
  ASSERT_TRUE(tables::RLOCK());
  tables::DBDELETE();
  tables::DBUNLOCK();
  gui::refreshBrowseRecord("list", "rows", 3);
  EXPECT_EQ(rows()->model()->index(2, 0).data().toString().trimmed(), "ROW0");
}

TEST_F(LargeBrowseTest, TheEndKeyReachesTheLastRowAndAnAppendedRowAppears) {
  showCounted();
  rows()->setFocus();
  QTest::keyClick(rows(), Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(gui::browseRecord("list", "rows"), kRows);
  ASSERT_TRUE(tables::DBAPPEND());
  tables::fieldPut("NAME", rt::Value("LAST"));
  tables::DBUNLOCK();
  gui::refreshBrowseRecord("list", "rows", kRows + 1);
  gui::browseGoTo("list", "rows", kRows + 1);
  EXPECT_EQ(gui::browseRecord("list", "rows"), kRows + 1);
  EXPECT_EQ(gui::browseRecords("list", "rows").size(), size_t(kRows + 1));
}

// The row of the highlight lies whole inside the browse's viewport.
bool highlightShownWhole(const QTableView& view) {
  return view.viewport()->rect().contains(view.visualRect(view.currentIndex()));
}

// Under an index order, Ctrl+End goes to the order's last row and Ctrl+Home
// back to its first without reading the rows between; moving or scrolling
// up from the last rows brings the rows above them in.
TEST_F(LargeBrowseTest, TheEndsOfAnOrderAreReachedWithoutReadingTheRowsBetween) {
  tables::ORDCREATE("people", "NAME", "NAME");
  std::vector<long> order;
  for (tables::DBGOTOP(); !tables::EOF_(); tables::DBSKIP(1)) order.push_back(tables::RECNO());
  tables::DBGOTOP();
  ASSERT_EQ(order.size(), size_t(kRows));
  showCounted();
  rows()->setFocus();
  long before = asked;
  QTest::keyClick(rows(), Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(gui::browseRecord("list", "rows"), order.back());
  EXPECT_TRUE(highlightShownWhole(*rows()));
  EXPECT_LT(asked - before, kRows / 4);
  for (int i = 0; i < 300; ++i) QTest::keyClick(rows(), Qt::Key_Up);
  EXPECT_EQ(gui::browseRecord("list", "rows"), order[order.size() - 301]);
  EXPECT_TRUE(highlightShownWhole(*rows()));
  QTest::keyClick(rows(), Qt::Key_End, Qt::ControlModifier);
  const int known = rows()->model()->rowCount();
  rows()->verticalScrollBar()->setValue(rows()->verticalScrollBar()->minimum());
  QCoreApplication::processEvents();
  EXPECT_GT(rows()->model()->rowCount(), known);
  EXPECT_EQ(gui::browseRecord("list", "rows"), order.back());
  before = asked;
  QTest::keyClick(rows(), Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(gui::browseRecord("list", "rows"), order.front());
  EXPECT_LT(asked - before, kRows / 4);
  EXPECT_EQ(gui::browseRecords("list", "rows"), order);
}

// The record numbers of the last rows are wider than those of the first:
// the column is as wide as leaves no room for the wider ones, so the
// horizontal scroll bar comes only with them, and still the last row,
// reached with Ctrl+End, is shown whole above it.
TEST_F(LargeBrowseTest, EndShowsTheLastRowWholeAboveAScrollBarThatComesWithIt) {
  tables::DBSETFILTER("AGE >= 0");
  showCounted();
  const int room = rows()->viewport()->width();
  gui::releaseWindow("list");
  gui::defineWindow({.name = "list", .width = 400, .height = 300});
  gui::defineBrowse({.name = "rows", .width = 380, .height = 250, .workArea = "people",
                     .columns = {{"Name", "NAME", room - 61}, {"Age", "AGE", 60}}});
  gui::endWindow();
  gui::activateWindow({"list"}, true);
  ASSERT_FALSE(rows()->horizontalScrollBar()->isVisible());
  rows()->setFocus();
  QTest::keyClick(rows(), Qt::Key_End, Qt::ControlModifier);
  QCoreApplication::processEvents();
  EXPECT_EQ(gui::browseRecord("list", "rows"), kRows);
  EXPECT_TRUE(rows()->horizontalScrollBar()->isVisible());
  EXPECT_TRUE(highlightShownWhole(*rows()));
}

// Typing over an order whose key holds the column: NAME, among ANA, BETO,
// CARLA, NUÑEZ, ÑANDU, ROW0..ROW2996, VALLA, Válvula, Viga, vaso.
class TypedSearchTest : public LargeBrowseTest {
 protected:
  void SetUp() override {
    LargeBrowseTest::SetUp();
    for (const char* name : {"V\xE1lvula", "VALLA", "vaso", "Viga", "\xD1" "ANDU", "NU\xD1" "EZ"}) {
      ASSERT_TRUE(tables::DBAPPEND());
      tables::fieldPut("NAME", rt::Value(name));
    }
    tables::DBUNLOCK();
    tables::ORDCREATE("people", "NAME", "NAME");
    tables::DBGOTOP();
  }

  // The NAME of the highlighted row, without trailing blanks.
  static std::string highlightedName() {
    return rt::RTRIM(peopleField(gui::browseRecord("list", "rows"), "NAME").text());
  }

  // Types `text` (Windows-1252) into the browse, the clock moving `gap`
  // after each letter.
  void type(const std::string& text, std::chrono::milliseconds gap) {
    for (char letter : text) {
      typeLetter(rows(), letter);
      time.clock.advance(gap);
    }
  }

  ManualTime time;
};

TEST_F(TypedSearchTest, LettersLandOnTheFirstRowWhoseKeyBeginsWithThemThroughTheIndex) {
  using std::chrono::milliseconds;
  const milliseconds apart(QApplication::keyboardInputInterval() + 1);
  struct Case {
    const char* typed;
    milliseconds gap;
    const char* name;
  };
  const Case cases[] = {
      {"V\xE1l", milliseconds(50), "V\xE1lvula"},
      // The first row that begins with it, also from a row that does.
      {"v", milliseconds(50), "VALLA"},
      {"val", milliseconds(50), "VALLA"},
      {"VAS", milliseconds(50), "vaso"},
      {"\xF1", milliseconds(50), "\xD1" "ANDU"},
      {"nu\xF1", milliseconds(50), "NU\xD1" "EZ"},
      {"row999", milliseconds(50), "ROW999"},
      // Letters further apart than the interval are texts of their own.
      {"rb", apart, "BETO"},
      // Nothing begins with it: the highlight stays.
      {"bx", milliseconds(50), "BETO"},
  };
  showCounted();
  rows()->setFocus();
  for (const Case& c : cases) {
    time.clock.advance(apart);
    const long before = asked;
    type(c.typed, c.gap);
    EXPECT_EQ(highlightedName(), c.name) << c.typed;
    EXPECT_TRUE(highlightShownWhole(*rows())) << c.typed;
    EXPECT_LT(asked - before, kRows / 4) << c.typed;
  }
}

}  // namespace
