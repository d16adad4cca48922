/*
 * Drives the table editor end to end. Each test queues user steps on a WindowDriver for the browse
 * window ABM2, its record form ABM2_RECORD and its prompt ABM2_ASK. It then calls
 * gui::tableEditor, which waits in its modal loops while those steps click and type. Afterwards it
 * checks the stored rows, the record and table locks, and the message boxes gathered in `boxes`.
 * Steps run in the order queued, so each driver.when must name the window the editor shows next,
 * or the run stalls with steps left over.
 */
#include "gui/table_editor.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTableView>

#include "gui/table_browse.h"
#include "people_table.h"
#include "runtime/settings.h"
#include "host/host.h"
#include "support/throwing_handler.h"
#include "support/window_driver.h"

namespace {

class TableEditorTest : public PeopleTableTest {
 protected:
  // The button of that name (a field's box may carry the same name).
  static void click(const std::string& window, const std::string& button) {
    // Only push buttons are searched, and the last case-insensitive match wins. A field's
    // QLineEdit named like a button, such as OK in the clash test, can therefore never be clicked
    // by mistake.
    QPushButton* pushButton = nullptr;
    for (QPushButton* candidate : widget(window)->findChildren<QPushButton*>())
      if (candidate->objectName().compare(QString::fromStdString(button), Qt::CaseInsensitive) == 0)
        pushButton = candidate;
    // ASSERT_NE in a void helper returns early, so a missing button fails the test and nothing is
    // clicked.
    ASSERT_NE(pushButton, nullptr) << button;
    pushButton->click();
  }
  static void type(const std::string& field, const std::string& text) {
    QLineEdit* box = textBox("ABM2_RECORD", field);
    // A field with no box fails here instead of crashing on a null pointer.
    ASSERT_NE(box, nullptr) << field;
    box->setText(QString::fromStdString(text));
  }
  // Takes a record number, while cell() takes a zero-based row. Unfiltered, record 2 sits at row
  // 1, which is why the edit test reads cell(1, 1) for record 2's Age.
  static void highlight(long recno) { gui::browseGoTo("ABM2", "Browse", recno); }
  static QTableView* browse() { return dynamic_cast<QTableView*>(widget("ABM2", "Browse")); }
  static QString cell(int row, int column) { return browse()->model()->index(row, column).data().toString(); }

  // Runs the editor on PEOPLE; `driver`'s steps play the user and must
  // end by leaving the editor.
  void runEditor(const std::string& title = "") {
    gui::tableEditor("people", title);
    // False when the editor returned before some queued step found its window shown.
    EXPECT_TRUE(driver.done());
    // The editor must leave PEOPLE current on return, even when the test selected another area
    // beforehand.
    EXPECT_EQ(tables::ALIAS(), "PEOPLE");
  }

  // NOTES (NAME C10, NOTE memo) with one row whose note has two lines,
  // open shared and current.
  static void openNotes() {
    tables::DBCREATE("notes", rt::Value::array({field("NAME", "C", 10), field("NOTE", "M", 10)}));
    ASSERT_TRUE(tables::DBUSEAREA(true, "notes", "NOTES", true));
    ASSERT_TRUE(tables::DBAPPEND());
    // DBAPPEND leaves the new row current, so fieldPut writes into it. DBUNLOCK then frees that
    // row so the editor can lock it when it edits.
    tables::fieldPut("NOTE", rt::Value("first line\r\nsecond line"));
    tables::DBUNLOCK();
  }

  // Its timer starts with the fixture and polls every 5 ms for the window of the step at the head
  // of the queue.
  WindowDriver driver;
};

TEST_F(TableEditorTest, AddWritesTheNewRowUnderAnAppendAndReleasesItsLock) {
  driver.when("ABM2", [] { click("ABM2", "New"); });
  driver.when("ABM2_RECORD", [] {
    // A new row starts blank.
    EXPECT_EQ(textBox("ABM2_RECORD", "NAME")->text(), "");
    type("NAME", "DIEGO");
    type("AGE", "52");
    type("BORN", "03/15/99");
    type("ACTIVE", "T");
    click("ABM2_RECORD", "OK");
  });
  driver.when("ABM2", [] {
    // Three rows exist before the add, so the new one is the fourth and the highlight moves onto
    // it.
    EXPECT_EQ(browse()->model()->rowCount(), 4);
    EXPECT_EQ(gui::browseRecord("ABM2", "Browse"), 4);
    click("ABM2", "Exit");
  });
  runEditor();
  ASSERT_EQ(tables::LASTREC(), 4);
  // Character fields come back padded with blanks to their width: DIEGO plus five blanks fills
  // ten.
  EXPECT_EQ(peopleField(4, "NAME").text(), "DIEGO     ");
  EXPECT_EQ(peopleField(4, "AGE").num(), 52);
  // 03/15/99 is read month first, and the two-digit year lands in 1999, stored as 19990315.
  EXPECT_EQ(rt::DTOS(peopleField(4, "BORN").date()), "19990315");
  EXPECT_TRUE(peopleField(4, "ACTIVE").logical());
  openAsOtherUser("OTHER");
  tables::DBSELECTAREA("OTHER");
  tables::DBGOTO(4);
  // A second work area opened as another user can lock record 4 only if the editor released the
  // lock it took for the append.
  EXPECT_TRUE(tables::RLOCK()) << "the editor kept the new row locked";
}

TEST_F(TableEditorTest, EditChangesOnlyTheFieldsTypedIn) {
  driver.when("ABM2", [] {
    highlight(2);
    click("ABM2", "Edit");
  });
  driver.when("ABM2_RECORD", [] {
    EXPECT_EQ(textBox("ABM2_RECORD", "NAME")->text(), "BETO");
    EXPECT_EQ(textBox("ABM2_RECORD", "AGE")->text(), "41");
    type("AGE", "42");
    click("ABM2_RECORD", "OK");
  });
  driver.when("ABM2", [] {
    // Row 1, column 1 is record 2's Age; the column is trimmed because numbers are shown padded.
    EXPECT_EQ(cell(1, 1).trimmed(), "42");
    click("ABM2", "Exit");
  });
  runEditor();
  EXPECT_EQ(peopleField(2, "AGE").num(), 42);
  EXPECT_EQ(peopleField(2, "NAME").text(), "BETO      ");
  // Record 1 keeps its age of 30, so the edit touched only the highlighted row.
  EXPECT_EQ(peopleField(1, "AGE").num(), 30);
}

TEST_F(TableEditorTest, AValueThatDoesNotFitItsFieldIsRefusedAndTheFormStays) {
  driver.when("ABM2", [] {
    highlight(1);
    click("ABM2", "Edit");
  });
  driver.when("ABM2_RECORD", [this] {
    // Each value is refused in turn. The form stays defined and an exclamation box names the
    // field's caption. The box is emptied before the next pair, so each refusal comes from one
    // field alone.
    for (const auto& [field, bad] : {std::pair{"RATE", "123.45"}, {"AGE", "4x"}, {"BORN", "13/45/20"}, {"ACTIVE", "Q"}}) {
      type(field, bad);
      click("ABM2_RECORD", "OK");
      EXPECT_TRUE(gui::isWindowDefined("ABM2_RECORD")) << field << " " << bad;
      ASSERT_FALSE(boxes.empty());
      EXPECT_EQ(boxes.back().kind, gui::MessageBoxKind::Exclamation);
      EXPECT_EQ(boxes.back().text, std::string("Invalid value in ") + gui::fieldCaption(field));
      type(field, "");
    }
    // A negative whole number fits AGE and is accepted, which closes the form.
    type("AGE", "-9");
    click("ABM2_RECORD", "OK");
  });
  driver.when("ABM2", [] { click("ABM2", "Exit"); });
  runEditor();
  EXPECT_EQ(peopleField(1, "AGE").num(), -9);
  // ACTIVE was left blank by the loop, and a blank logical box is stored as false.
  EXPECT_FALSE(peopleField(1, "ACTIVE").logical());
}

TEST_F(TableEditorTest, CancelChangesNothing) {
  driver.when("ABM2", [] { click("ABM2", "New"); });
  driver.when("ABM2_RECORD", [] {
    type("NAME", "NADIE");
    click("ABM2_RECORD", "Cancel");
  });
  driver.when("ABM2", [] {
    highlight(3);
    click("ABM2", "Edit");
  });
  driver.when("ABM2_RECORD", [] {
    type("NAME", "OTRA");
    click("ABM2_RECORD", "Cancel");
  });
  driver.when("ABM2", [] { click("ABM2", "Exit"); });
  runEditor();
  // Neither the cancelled add nor the cancelled edit changed the table: there are still three rows
  // and CARLA is unchanged.
  EXPECT_EQ(tables::LASTREC(), 3);
  EXPECT_EQ(peopleField(3, "NAME").text(), "CARLA     ");
}

TEST_F(TableEditorTest, DeleteMarksTheRowOnlyWhenConfirmed) {
  for (gui::Answer answer : {gui::Answer::No, gui::Answer::Yes}) {
    // The reply the confirmation box will get. The loop runs the editor twice, first answering No
    // and then Yes.
    answers = {answer};
    driver.when("ABM2", [] {
      highlight(2);
      click("ABM2", "Delete");
      click("ABM2", "Exit");
    });
    runEditor();
    // Deleting only marks the row: its data and its record number stay.
    EXPECT_EQ(peopleField(2, "NAME").text(), "BETO      ");
    tables::DBGOTO(2);
    // The mark is set only after Yes, so the first pass also proves No left the row unmarked.
    EXPECT_EQ(tables::DELETED(), answer == gui::Answer::Yes);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text, "Delete this record?");
  }
}

TEST_F(TableEditorTest, ARecordAnotherUserHoldsIsNeitherEditedNorDeleted) {
  openAsOtherUser("OTHER");
  tables::DBSELECTAREA("OTHER");
  tables::DBGOTO(1);
  // The other work area holds record 1's lock while the editor runs.
  ASSERT_TRUE(tables::RLOCK());
  tables::DBSELECTAREA("PEOPLE");
  driver.when("ABM2", [] {
    highlight(1);
    click("ABM2", "Edit");
    // Edit is refused before the form opens, because the editor cannot lock the row.
    EXPECT_FALSE(gui::isWindowDefined("ABM2_RECORD"));
    click("ABM2", "Delete");
    click("ABM2", "Exit");
  });
  runEditor();
  std::vector<std::string> refusals;
  for (const auto& box : boxes)
    if (box.kind == gui::MessageBoxKind::Exclamation) refusals.push_back(box.text);
  // One refusal for Edit and one for Delete, with the same text; the Delete confirmation is never
  // asked.
  EXPECT_EQ(refusals, (std::vector<std::string>{"The record is locked by another user",
                                                "The record is locked by another user"}));
  tables::DBGOTO(1);
  EXPECT_FALSE(tables::DELETED());
}

TEST_F(TableEditorTest, AnAppendRefusedByAnotherUsersTableLockAddsNothing) {
  openAsOtherUser("OTHER");
  tables::DBSELECTAREA("OTHER");
  // A table lock held elsewhere lets the form be filled but makes the append fail on OK.
  ASSERT_TRUE(tables::FLOCK());
  tables::DBSELECTAREA("PEOPLE");
  driver.when("ABM2", [] { click("ABM2", "New"); });
  driver.when("ABM2_RECORD", [] {
    type("NAME", "DIEGO");
    click("ABM2_RECORD", "OK");
  });
  driver.when("ABM2", [] { click("ABM2", "Exit"); });
  runEditor();
  // The refused append leaves the table at three rows.
  EXPECT_EQ(tables::LASTREC(), 3);
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().text, "Cannot add: the table is locked by another user");
}

TEST_F(TableEditorTest, EveryFieldIsShownUnderACaptionFormedFromItsName) {
  driver.when("ABM2", [] {
    QStringList headers;
    for (int i = 0; i < browse()->model()->columnCount(); ++i)
      headers << browse()->model()->headerData(i, Qt::Horizontal).toString();
    // Captions come from gui::fieldCaption, one per field in structure order.
    EXPECT_EQ(headers, (QStringList{"Name", "Age", "Born", "Active", "Rate"}));
    // With no title given, the window title is the alias as it was passed.
    EXPECT_EQ(gui::getProperty("ABM2", "", "title").text(), "people");
    click("ABM2", "Exit");
  });
  runEditor();
}

TEST_F(TableEditorTest, CaptionsAndTitlesFollowTheLanguageSetting) {
  // The setting is read when the editor builds its window, so it must be set before runEditor.
  rt::settings().language = "ES";
  driver.when("ABM2", [] {
    EXPECT_EQ(gui::getProperty("ABM2", "", "title").text(), "Parametros del Sistema");
    // The ampersand marks the caption's keyboard accelerator.
    EXPECT_EQ(gui::getProperty("ABM2", "New", "caption").text(), "&Nuevo");
    EXPECT_EQ(gui::getProperty("ABM2", "Exit", "caption").text(), "&Salir");
    click("ABM2", "Exit");
  });
  runEditor("Parametros del Sistema");
}

TEST_F(TableEditorTest, FindGoesToTheNextRowWhoseColumnBeginsWithTheText) {
  driver.when("ABM2", [] {
    // Find searches in the current column, here column 0 (Name), starting from the current row.
    browse()->setCurrentIndex(browse()->model()->index(0, 0));
    click("ABM2", "Find");
  });
  driver.when("ABM2_ASK", [] {
    // The match ignores case: "car" finds CARLA, record 3.
    textBox("ABM2_ASK", "Text")->setText("car");
    click("ABM2_ASK", "OK");
  });
  driver.when("ABM2", [] {
    EXPECT_EQ(gui::browseRecord("ABM2", "Browse"), 3);
    click("ABM2", "Find");
  });
  driver.when("ABM2_ASK", [] {
    textBox("ABM2_ASK", "Text")->setText("zz");
    click("ABM2_ASK", "OK");
  });
  driver.when("ABM2", [this] {
    // A failed search leaves the highlight where it was and reports Not found.
    EXPECT_EQ(gui::browseRecord("ABM2", "Browse"), 3);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text, "Not found");
    click("ABM2", "Exit");
  });
  runEditor();
}

TEST_F(TableEditorTest, FilterShowsTheRowsWhoseColumnContainsTheTextAndPrintListsThem) {
  std::string printed;
  // The override replaces the host's listing printer for this test's scope, capturing the title
  // and the text.
  host::Override printer({.listingPrinter = [&printed](const std::string& title, const std::string& listing) {
    printed = title + "|" + listing;
  }});
  driver.when("ABM2", [] {
    browse()->setCurrentIndex(browse()->model()->index(0, 0));
    click("ABM2", "Filter");
  });
  driver.when("ABM2_ASK", [] {
    textBox("ABM2_ASK", "Text")->setText("a");
    click("ABM2_ASK", "OK");
  });
  driver.when("ABM2", [] {
    // "a" anywhere in Name keeps ANA and CARLA and hides BETO.
    EXPECT_EQ(gui::browseRecords("ABM2", "Browse"), (std::vector<long>{1, 3}));
    // Print lists only the rows the filter shows.
    click("ABM2", "Print");
    click("ABM2", "Filter");
  });
  // OK on an empty prompt removes the filter, and all three rows return.
  driver.when("ABM2_ASK", [] { click("ABM2_ASK", "OK"); });
  driver.when("ABM2", [] {
    EXPECT_EQ(gui::browseRecords("ABM2", "Browse"), (std::vector<long>{1, 2, 3}));
    click("ABM2", "Exit");
  });
  runEditor();
  // Each column is as wide as its widest caption or value, with one blank between columns. Name is
  // 5 wide (CARLA), so "ANA" is followed by three blanks. Born, empty in every row, still takes
  // the width of its caption.
  EXPECT_EQ(printed,
            "people|"
            "Name  Age Born Active Rate\n"
            "ANA   30       F      0.00\n"
            "CARLA 25       F      0.00\n");
}

TEST_F(TableEditorTest, AMemoIsNotRewrittenWhenOnlyAnotherFieldIsEdited) {
  openNotes();
  driver.when("ABM2", [] { click("ABM2", "Edit"); });
  driver.when("ABM2_RECORD", [] {
    type("NAME", "RENAMED");
    click("ABM2_RECORD", "OK");
  });
  driver.when("ABM2", [] { click("ABM2", "Exit"); });
  gui::tableEditor("notes");
  EXPECT_TRUE(driver.done());
  tables::DBGOTO(1);
  EXPECT_EQ(tables::fieldGet("NAME").text(), "RENAMED   ");
  // The untouched memo keeps its CR LF line break byte for byte.
  EXPECT_EQ(tables::fieldGet("NOTE").text(), "first line\r\nsecond line");
}

// A floating field (F) holds a number as a numeric one (N) does, and the
// editor treats it so: shown right-aligned, edited and checked as a number.
TEST_F(TableEditorTest, AFloatingFieldIsShownEditedAndCheckedAsANumber) {
  tables::DBCREATE("weights", rt::Value::array({field("NAME", "C", 10), field("WEIGHT", "F", 7, 2)}));
  ASSERT_TRUE(tables::DBUSEAREA(true, "weights", "WEIGHTS", true));
  ASSERT_TRUE(tables::DBAPPEND());
  // Written while the append still holds the new row; DBUNLOCK then frees it for the editor.
  tables::fieldPut("WEIGHT", rt::Value(12.5));
  tables::DBUNLOCK();
  driver.when("ABM2", [] {
    // Only the horizontal bits of the alignment are compared, so a vertical flag cannot hide a
    // left-aligned number.
    EXPECT_EQ(browse()->model()->index(0, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>() &
                  Qt::AlignHorizontal_Mask,
              Qt::AlignRight);
    click("ABM2", "Edit");
  });
  driver.when("ABM2_RECORD", [this] {
    // Shown with the field's two decimals: 12.5 appears as 12.50.
    EXPECT_EQ(textBox("ABM2_RECORD", "WEIGHT")->text(), "12.50");
    // "12345.6" with two decimals needs 8 characters, more than the width of 7. "4x" and "1.2.3"
    // are not numbers.
    for (const char* bad : {"4x", "12345.6", "1.2.3"}) {
      type("WEIGHT", bad);
      click("ABM2_RECORD", "OK");
      EXPECT_TRUE(gui::isWindowDefined("ABM2_RECORD")) << bad;
      ASSERT_FALSE(boxes.empty()) << bad;
      EXPECT_EQ(boxes.back().text, std::string("Invalid value in ") + gui::fieldCaption("WEIGHT")) << bad;
      // Cleared each round, so the empty check after the run proves that -3.25 raised no box.
      boxes.clear();
    }
    type("WEIGHT", "-3.25");
    click("ABM2_RECORD", "OK");
  });
  driver.when("ABM2", [] {
    EXPECT_EQ(cell(0, 1).trimmed(), "-3.25");
    click("ABM2", "Exit");
  });
  gui::tableEditor("weights");
  EXPECT_TRUE(driver.done());
  EXPECT_TRUE(boxes.empty());
  tables::DBGOTO(1);
  EXPECT_TRUE(tables::fieldGet("WEIGHT").isNumber());
  EXPECT_EQ(tables::fieldGet("WEIGHT").num(), -3.25);
}

TEST_F(TableEditorTest, AnEmptyTableTakesItsFirstRowAndOffersNothingToEditOrDelete) {
  tables::DBCREATE("empty", rt::Value::array({field("CODE", "C", 4)}));
  ASSERT_TRUE(tables::DBUSEAREA(true, "empty", "EMPTY", true));
  driver.when("ABM2", [] {
    // With no rows, Edit and Delete do nothing and raise no box, which the boxes.empty() check
    // below confirms.
    click("ABM2", "Edit");
    click("ABM2", "Delete");
    EXPECT_FALSE(gui::isWindowDefined("ABM2_RECORD"));
    click("ABM2", "New");
  });
  driver.when("ABM2_RECORD", [] {
    type("CODE", "A1");
    click("ABM2_RECORD", "OK");
  });
  driver.when("ABM2", [] { click("ABM2", "Exit"); });
  gui::tableEditor("empty");
  EXPECT_TRUE(driver.done());
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(tables::ALIAS(), "EMPTY");
  ASSERT_EQ(tables::LASTREC(), 1);
  tables::DBGOTO(1);
  // A1 padded to the field width of 4.
  EXPECT_EQ(tables::fieldGet("CODE").text(), "A1  ");
}

TEST_F(TableEditorTest, EscapeLeavesTheEditorWithTheTableCurrentAgain) {
  // Leaves no table selected, so the editor itself must make PEOPLE current again.
  tables::DBSELECTAREA(0);
  driver.when("ABM2", [] { QTest::keyClick(widget("ABM2"), Qt::Key_Escape); });
  runEditor();
}

TEST_F(TableEditorTest, AnAliasThatIsNotOpenIsARunTimeErrorBeforeAnyWindow) {
  // Turns the run-time error into an rt::Error exception that the catch below can inspect.
  ThrowingErrorHandler throwing;
  try {
    gui::tableEditor("nowhere");
    ADD_FAILURE() << "no run-time error";
  } catch (const rt::Error& error) {
    EXPECT_EQ(error.genCode, rt::GenCode::NoAlias);
  }
  // The alias is checked before the editor defines any window.
  EXPECT_FALSE(gui::isWindowDefined("ABM2"));
}

TEST_F(TableEditorTest, FieldsNamedLikeTheFormsOwnControlsAreEditedLikeAnyOther) {
  // Field names equal to the form's own control names must not collide with the OK and Cancel
  // buttons.
  tables::DBCREATE("clash", rt::Value::array({field("OK", "C", 4), field("CANCEL", "C", 4), field("X", "C", 4),
                                               field("LABEL_X", "C", 4)}));
  ASSERT_TRUE(tables::DBUSEAREA(true, "clash", "CLASH", true));
  driver.when("ABM2", [] { click("ABM2", "New"); });
  driver.when("ABM2_RECORD", [] {
    for (const char* name : {"OK", "CANCEL", "X", "LABEL_X"}) type(name, std::string("v") + name);
    click("ABM2_RECORD", "OK");
  });
  driver.when("ABM2", [] { click("ABM2", "Edit"); });
  driver.when("ABM2_RECORD", [] {
    // "vLABEL_X" is cut to the field width of 4.
    EXPECT_EQ(textBox("ABM2_RECORD", "LABEL_X")->text(), "vLAB");
    type("CANCEL", "w");
    click("ABM2_RECORD", "OK");
  });
  driver.when("ABM2", [] { click("ABM2", "Exit"); });
  gui::tableEditor("clash");
  EXPECT_TRUE(driver.done());
  ASSERT_EQ(tables::LASTREC(), 1);
  tables::DBGOTO(1);
  EXPECT_EQ(tables::fieldGet("OK").text(), "vOK ");
  EXPECT_EQ(tables::fieldGet("CANCEL").text(), "w   ");
  EXPECT_EQ(tables::fieldGet("X").text(), "vX  ");
  EXPECT_EQ(tables::fieldGet("LABEL_X").text(), "vLAB");
}

// Sixty fields are far more than a screen holds: the form stays on the
// screen, and Enter walks every field into view and accepts on the last.
TEST_F(TableEditorTest, TheRecordFormFitsItsScreenAndEnterWalksItsFields) {
  std::vector<rt::Value> structure;
  for (int i = 1; i <= 60; ++i)
    structure.push_back(field(QString("FIELD_%1").arg(i, 2, 10, QChar('0')).toStdString().c_str(), "C", 20));
  tables::DBCREATE("wide", rt::Value::array(structure));
  ASSERT_TRUE(tables::DBUSEAREA(true, "wide", "WIDE", true));
  driver.when("ABM2", [] { click("ABM2", "New"); });
  driver.when("ABM2_RECORD", [] {
    QWidget* form = widget("ABM2_RECORD");
    // The form must be sized or scrolled to fit the screen's available area, frame included.
    EXPECT_TRUE(form->screen()->availableGeometry().contains(form->frameGeometry())) << form->frameGeometry().width();
    for (int i = 1; i <= 60; ++i) {
      const QString name = QString("FIELD_%1").arg(i, 2, 10, QChar('0'));
      QWidget* focus = QApplication::focusWidget();
      ASSERT_NE(focus, nullptr);
      // Focus starts on the first field, and each Return moves it to the next in order.
      ASSERT_EQ(focus->objectName(), name);
      // A nonempty visible region means the form scrolled the focused field into view.
      EXPECT_FALSE(focus->visibleRegion().isEmpty()) << name.toStdString();
      QTest::keyClicks(focus, QString("v%1").arg(i));
      // Return on FIELD_60 accepts the form, which ends this step.
      QTest::keyClick(focus, Qt::Key_Return);
    }
  });
  driver.when("ABM2", [] { click("ABM2", "Exit"); });
  gui::tableEditor("wide");
  EXPECT_TRUE(driver.done());
  ASSERT_EQ(tables::LASTREC(), 1);
  tables::DBGOTO(1);
  EXPECT_EQ(rt::RTRIM(tables::fieldGet("FIELD_01").text()), "v1");
  EXPECT_EQ(rt::RTRIM(tables::fieldGet("FIELD_60").text()), "v60");
}

TEST_F(TableEditorTest, AMemoIsEditedInAMultiLineBox) {
  openNotes();
  driver.when("ABM2", [] { click("ABM2", "Edit"); });
  driver.when("ABM2_RECORD", [] {
    auto* note = qobject_cast<QPlainTextEdit*>(widget("ABM2_RECORD", "NOTE"));
    ASSERT_NE(note, nullptr);
    // The stored CR LF splits the memo into two blocks.
    EXPECT_EQ(note->document()->blockCount(), 2);
    note->setFocus();
    note->moveCursor(QTextCursor::End);
    // In a memo, Return adds a line instead of accepting the form, as the isWindowDefined check
    // below shows.
    QTest::keyClick(note, Qt::Key_Return);
    QTest::keyClicks(note, "third");
    EXPECT_TRUE(gui::isWindowDefined("ABM2_RECORD"));
    click("ABM2_RECORD", "OK");
  });
  driver.when("ABM2", [] { click("ABM2", "Exit"); });
  gui::tableEditor("notes");
  EXPECT_TRUE(driver.done());
  tables::DBGOTO(1);
  // The new line is stored with the same CR LF separator as the existing ones.
  EXPECT_EQ(tables::fieldGet("NOTE").text(), "first line\r\nsecond line\r\nthird");
}

TEST(FieldCaption, IsTheNameWithBlanksForUnderscoresAndOneCapital) {
  const std::pair<std::string, std::string> cases[] = {
      {"NAME", "Name"}, {"FEC_ALTA", "Fec alta"}, {"\xD1" "ANDU", "\xD1" "andu"}, {"\xC1REA_2", "\xC1rea 2"}, {"", ""}};
  for (const auto& [name, caption] : cases) EXPECT_EQ(gui::fieldCaption(name), caption) << name;
}

}  // namespace
