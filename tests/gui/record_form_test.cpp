// The table editor's record form as its user reads it: a logical field in
// the browse's words, which it also takes back, and a form never narrower
// than its own title.
#include <QPushButton>
#include <QTableView>

#include "gui/table_editor.h"
#include "people_table.h"
#include "runtime/settings.h"
#include "support/window_driver.h"

namespace {

class RecordFormTest : public PeopleTableTest {
 protected:
  static void click(const std::string& window, const std::string& button) {
    for (QPushButton* candidate : widget(window)->findChildren<QPushButton*>())
      if (candidate->objectName().compare(QString::fromStdString(button), Qt::CaseInsensitive) == 0)
        return candidate->click();
    ADD_FAILURE() << "no button " << button;
  }
  static QString browseCell(int row, const char* header) {
    auto* view = dynamic_cast<QTableView*>(widget("ABM2", "Browse"));
    for (int column = 0; column < view->model()->columnCount(); ++column)
      if (view->model()->headerData(column, Qt::Horizontal).toString().compare(header, Qt::CaseInsensitive) == 0)
        return view->model()->index(row, column).data().toString();
    return {};
  }

  WindowDriver driver;
};

TEST_F(RecordFormTest, ALogicalReadsAsInTheBrowseAndIsTakenBackInThoseWords) {
  struct Case {
    const char* language;
    bool stored;
    const char* typed;  // UTF-8
    bool written;
  };
  const Case cases[] = {
      {"ES", false, "Sí", true},
      {"ES", true, "no", false},
      {"EN", false, "Yes", true},
      {"EN", true, "No", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.language) + " " + c.typed);
    rt::settings().language = c.language;
    tables::DBGOTO(1);
    ASSERT_TRUE(tables::RLOCK());
    tables::fieldPut("ACTIVE", rt::Value(c.stored));
    tables::DBUNLOCK();
    tables::DBGOTO(1);
    QString inBrowse, inForm;
    driver.when("ABM2", [&] {
      inBrowse = browseCell(0, "ACTIVE");
      click("ABM2", "Edit");
    });
    driver.when("ABM2_RECORD", [&] {
      QLineEdit* box = textBox("ABM2_RECORD", "ACTIVE");
      inForm = box->text();
      box->setText(QString::fromUtf8(c.typed));
      click("ABM2_RECORD", "OK");
    });
    driver.when("ABM2", [] { click("ABM2", "Exit"); });
    gui::tableEditor("people");
    EXPECT_TRUE(driver.done());
    EXPECT_FALSE(inForm.isEmpty());
    EXPECT_EQ(inForm, inBrowse);
    EXPECT_TRUE(boxes.empty()) << "the form refused " << c.typed;
    boxes.clear();
    tables::DBGOTO(1);
    EXPECT_EQ(tables::fieldGet("ACTIVE").logical(), c.written);
  }
}

TEST_F(RecordFormTest, ANarrowFormIsAtLeastAsWideAsItsTitle) {
  // One narrow field: the boxes alone would make a form narrower than its
  // caption bar's title beside the window's icon and close box.
  rt::settings().language = "ES";
  tables::DBCREATE("tiny", rt::Value::array({field("A", "L", 1)}));
  ASSERT_TRUE(tables::DBUSEAREA(true, "tiny", "TINY", true));
  ASSERT_TRUE(tables::DBAPPEND());
  tables::DBUNLOCK();
  int formWidth = 0;
  QString title;
  driver.when("ABM2", [] { click("ABM2", "Edit"); });
  driver.when("ABM2_RECORD", [&] {
    formWidth = widget("ABM2_RECORD")->frameGeometry().width();
    title = widget("ABM2_RECORD")->windowTitle();
    click("ABM2_RECORD", "Cancel");
  });
  driver.when("ABM2", [] { click("ABM2", "Exit"); });
  gui::tableEditor("tiny");
  EXPECT_TRUE(driver.done());
  // The title in bold beside an icon and three caption buttons of at
  // least 24 pixels each, as a common desktop theme draws them.
  QFont bold = QApplication::font();
  bold.setBold(true);
  EXPECT_GE(formWidth, QFontMetrics(bold).horizontalAdvance(title) + 4 * 24) << title.toStdString();
}

}  // namespace
