#include "gui/table_browse.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QTest>

#include "gui/application.h"
#include "people_table.h"
#include "runtime/settings.h"
#include "window_driver.h"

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
  static QTableWidget* rows() {
    QWidget* window = WindowDriver::shownWindow("list");
    return window ? window->findChild<QTableWidget*>("rows") : nullptr;
  }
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
    rows()->setCurrentCell(2, 0);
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
  EXPECT_EQ(rows()->currentRow(), 1);
  gui::releaseWindow("list");
  tables::DBSELECTAREA("PEOPLE");
  tables::DBGOTO(99);  // end of file
  showBrowse();
  EXPECT_EQ(rows()->currentRow(), 0);
  EXPECT_EQ(peopleRecno(), 1);
  gui::setBrowseSync(false);
}

TEST_F(TableBrowseTest, RowsFollowTheOrderTheFilterAndTheDeletedSetting) {
  tables::ORDCREATE("people", "AGE", "STR(AGE,3)");
  tables::DBGOTO(1);
  ASSERT_TRUE(tables::RLOCK());
  tables::DBDELETE();
  tables::DBUNLOCK();
  showBrowse();
  EXPECT_EQ(gui::browseRecords("list", "rows"), (std::vector<long>{3, 1, 2}));
  EXPECT_EQ(rows()->verticalHeaderItem(1)->text(), "1*");
  EXPECT_EQ(rows()->item(0, 0)->text(), "CARLA     ");
  EXPECT_EQ(rows()->item(0, 1)->text(), " 25");
  rt::settings().deleted = true;
  gui::refreshBrowse("list", "rows");
  EXPECT_EQ(gui::browseRecords("list", "rows"), (std::vector<long>{3, 2}));
  gui::refreshBrowse("list", "rows", [] { return tables::fieldGet("AGE").num() > 30; });
  EXPECT_EQ(gui::browseRecords("list", "rows"), (std::vector<long>{2}));
}

TEST_F(TableBrowseTest, AnEmptyBrowseLeavesTheTableAtItsEnd) {
  gui::setBrowseSync(true);
  tables::DBSETFILTER(rt::Value::block([](const rt::Args&) { return rt::Value(false); }));
  tables::DBGOTOP();
  showBrowse();
  EXPECT_EQ(rows()->rowCount(), 0);
  EXPECT_EQ(gui::browseRecord("list", "rows"), 0);
  EXPECT_EQ(peopleRecno(), 0);
  gui::setBrowseSync(false);
}

TEST_F(TableBrowseTest, EnterAndDoubleClickChooseAndAHeaderClickRunsItsAction) {
  showBrowse();
  QTest::keyClick(rows(), Qt::Key_Return);
  QWidget* cell = rows()->viewport();
  const QPoint second = rows()->visualItemRect(rows()->item(1, 0)).center();
  QTest::mouseClick(cell, Qt::LeftButton, {}, second);
  QTest::mouseDClick(cell, Qt::LeftButton, {}, second);
  EXPECT_EQ(chosen, 2);
  rows()->horizontalHeader()->sectionClicked(0);
  EXPECT_EQ(headerClicks, 1);
}

TEST_F(TableBrowseTest, AColumnOfNoFieldOrAWorkAreaNotOpenIsARunTimeError) {
  rt::setErrorHandler([](const rt::Error& error) -> rt::Settlement { throw error; });
  const std::pair<std::string, std::string> cases[] = {{"people", "NOFIELD"}, {"nowhere", "NAME"}};
  for (const auto& [area, field] : cases) {
    gui::defineWindow({.name = "bad", .width = 400, .height = 300});
    EXPECT_THROW(gui::defineBrowse({.name = "rows", .workArea = area, .columns = {{"X", field, 50}}}), rt::Error)
        << area << " " << field;
    gui::endWindow();
    gui::releaseWindow("bad");
  }
}

}  // namespace
