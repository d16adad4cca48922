/*
 * Tests the file-open dialog that gui::getFile shows: a host responder answering in its place, the
 * title, folder and filters the real dialog opens with, dates in the interface's language, columns
 * wide enough for their text, a chosen file returned as its full path, and Qt's own labels in the
 * interface's language. withDialog runs getFile while a WindowDriver hands the dialog to a
 * callback that answers it. Each test works in a temporary folder that is also the working
 * directory, which getFile must leave unchanged.
 */
#include "gui/file_dialog.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>
#include <filesystem>
#include <fstream>

#include "gui_fixture.h"
#include "host/host.h"
#include "runtime/settings.h"
#include "support/process_until.h"
#include "support/temp_folder.h"
#include "support/window_driver.h"

namespace {

class FileDialogTest : public GuiTest {
 protected:
  // Shows the real dialog and lets `act` answer it once it is up and takes
  // keys; a dialog that refuses the answer fails the test at the driver's
  // deadline instead of keeping it waiting.
  static std::string withDialog(const gui::FileDialogRequest& request, std::function<void(QFileDialog&)> act) {
    // The driver is armed before getFile, since getFile does not return until the dialog is
    // answered.
    WindowDriver driver;
    driver.whenDialog<QFileDialog>(std::move(act));
    const std::string chosen = gui::getFile(request);
    // done() stays false when no QFileDialog appeared for the driver to answer.
    EXPECT_TRUE(driver.done()) << "no dialog shown";
    return chosen;
  }

  TempFolder folder;
};

TEST_F(FileDialogTest, AResponderAnswersInsteadOfAPerson) {
  gui::FileDialogRequest seen;
  // While this override is in place getFile returns the responder's string; the request it
  // receives is checked field by field below.
  host::Override responder({.fileDialogResponder = [&seen](const gui::FileDialogRequest& request) {
    seen = request;
    return std::string("C:\\DATOS\\CLIENTES.DBF");
  }});
  EXPECT_EQ(gui::getFile({.title = "T", .types = {{"BASES", "*.DBF"}}, .folder = "x\\"}), "C:\\DATOS\\CLIENTES.DBF");
  EXPECT_EQ(seen.title, "T");
  EXPECT_EQ(seen.folder, "x\\");
  ASSERT_EQ(seen.types.size(), 1u);
  EXPECT_EQ(seen.types[0].second, "*.DBF");
}

TEST_F(FileDialogTest, TheDialogOpensInTheFolderWithItsTypesAndCancelGivesNoFile) {
  // Created as "Datos" but asked for as "datos\\", so the folder must be found whatever its case,
  // with the backslash read as a separator.
  std::filesystem::create_directory("Datos");
  const std::filesystem::path before = std::filesystem::current_path();
  QString title, directory;
  QStringList filters;
  std::string chosen = withDialog({.title = "EDICION", .types = {{"BASES DE DATOS", "*.DBF"}}, .folder = "datos\\"},
                                  [&](QFileDialog& dialog) {
                                    title = dialog.windowTitle();
                                    directory = dialog.directory().absolutePath();
                                    filters = dialog.nameFilters();
                                    dialog.reject();
                                  });
  EXPECT_EQ(chosen, "");
  EXPECT_EQ(title, "EDICION");
  EXPECT_EQ(directory.toStdString(), (before / "Datos").string());
  // A type pair becomes one Qt filter of the form "description (pattern)".
  EXPECT_EQ(filters, QStringList{"BASES DE DATOS (*.DBF)"});
  EXPECT_EQ(std::filesystem::current_path(), before);
}

TEST_F(FileDialogTest, DatesAreInTheInterfacesLanguageAndColumnsFitWhatTheyShow) {
  // Set before the dialog opens so its dates are formatted in Spanish.
  rt::settings().language = "ES";
  std::ofstream("CLIENTES.DBF") << std::string(420, 'x');
  const QDateTime modified(QDate(2023, 12, 17), QTime(10, 30));
  {
    QFile file("CLIENTES.DBF");
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // A fixed modification time makes the expected date known.
    ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
  }
  QString date;
  bool fitting = true;
  withDialog({.title = "T", .types = {{"BASES DE DATOS", "*.DBF"}}}, [&](QFileDialog& dialog) {
    dialog.setDirectory(QString::fromStdString(folder.path().string()));
    auto* view = dialog.findChild<QTreeView*>("treeView");
    ASSERT_NE(view, nullptr);
    dialog.setViewMode(QFileDialog::Detail);
    QModelIndex row;
    // The file model fills rows in later; wait until the first row exists and its date column (3)
    // has text.
    processUntil([&] {
      row = view->model()->index(0, 0, view->rootIndex());
      return row.isValid() && !row.siblingAtColumn(3).data().toString().isEmpty();
    });
    date = row.siblingAtColumn(3).data().toString();
    // Gives the header time to size its sections once the row's data is there.
    processFor(std::chrono::milliseconds(100));
    // Column 0, the name, is skipped; each other column must be wider than its text in the view's
    // font.
    for (int column = 1; column < view->header()->count(); ++column)
      fitting = fitting && view->header()->sectionSize(column) >
                               view->fontMetrics().horizontalAdvance(row.siblingAtColumn(column).data().toString());
    dialog.reject();
  });
  EXPECT_EQ(date, QLocale(QLocale::Spanish).toString(modified, QLocale::ShortFormat));
  EXPECT_TRUE(fitting) << "a column is narrower than what it shows";
}

TEST_F(FileDialogTest, AChosenFileComesBackAsItsPathInWhateverCaseItIsNamed) {
  // Each name is created and then removed, so only one of the two files exists at a time.
  for (const std::string name : {"CLIENTES.DBF", "clientes.dbf"}) {
    std::ofstream(name) << "x";
    const std::string path = (std::filesystem::current_path() / name).string();
    std::string chosen = withDialog({.title = "T", .types = {{"BASES DE DATOS", "*.DBF"}}}, [&](QFileDialog& dialog) {
      dialog.setDirectory(QString::fromStdString(folder.path().string()));
      // As a person types the name into the dialog's name box.
      auto* nameBox = dialog.findChild<QLineEdit*>("fileNameEdit");
      ASSERT_NE(nameBox, nullptr);
      nameBox->setText(QString::fromStdString(name));
      // accept is invoked as a slot through the meta-object, after the name is in the box.
      QMetaObject::invokeMethod(&dialog, "accept");
    });
    // The path keeps the file's own case, upper or lower.
    EXPECT_EQ(chosen, path) << name;
    EXPECT_EQ(std::filesystem::current_path(), folder.path());
    std::filesystem::remove(name);
  }
}

class QtDialogLanguageTest : public FileDialogTest {
 protected:
  // Restores English and reloads the messages so later tests see English dialogs.
  void TearDown() override {
    rt::settings().language = "EN";
    gui::initMessages();
    FileDialogTest::TearDown();
  }
};

// Qt's own words in the toolkit's file dialog: its labels and buttons.
QStringList dialogWords(QFileDialog& dialog) {
  // The words are gathered in label order, then in the button box's order, which the expected
  // lists follow.
  QStringList words;
  for (const char* label : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
    words << dialog.findChild<QLabel*>(label)->text();
  for (QAbstractButton* button : dialog.findChild<QDialogButtonBox*>("buttonBox")->buttons()) words << button->text();
  return words;
}

TEST_F(QtDialogLanguageTest, QtsOwnDialogsSpeakTheLanguageOfTheInterface) {
  const std::pair<const char*, QStringList> cases[] = {
      {"ES", {"Ver en:", "&Nombre de fichero:", "Ficheros de tipo:", "&Abrir", "Cancelar"}},
      {"EN", {"Look in:", "File &name:", "Files of type:", "&Open", "Cancel"}},
  };
  for (const auto& [language, expected] : cases) {
    rt::settings().language = language;
    // Reloaded after each language change so the dialog picks up that language.
    gui::initMessages();
    QStringList words;
    withDialog({.title = "EDICION", .types = {{"BASES DE DATOS", "*.DBF"}}}, [&](QFileDialog& dialog) {
      words = dialogWords(dialog);
      dialog.reject();
    });
    // Joined into strings so a failure prints both lists whole.
    EXPECT_EQ(words.join(" | ").toStdString(), expected.join(" | ").toStdString()) << language;
  }
}

}  // namespace
