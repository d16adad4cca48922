#include "gui/file_dialog.h"

#include <QApplication>
#include <QFileDialog>

#include "gui/qt_text.h"
#include "gui/window_state.h"
#include "os/files.h"

namespace gui {

namespace {

FileDialogResponder& responderSlot() {
  static FileDialogResponder installed;
  return installed;
}

// Qt's form of the file types: "BASES DE DATOS (*.DBF)".
QStringList nameFilters(const FileDialogRequest& request) {
  QStringList filters;
  for (const auto& [description, pattern] : request.types)
    filters << toQt(description) + " (" + toQt(pattern) + ")";
  return filters;
}

}  // namespace

FileDialogResponder setFileDialogResponder(FileDialogResponder installed) {
  return std::exchange(responderSlot(), std::move(installed));
}

const FileDialogResponder& fileDialogResponder() { return responderSlot(); }

std::string getFile(const FileDialogRequest& request) {
  if (responderSlot()) return responderSlot()(request);
  requireInitialized("GETFILE");
  // Qt's own dialog, so that patterns match the same way on every desktop;
  // it never changes the working folder.
  QFileDialog dialog(QApplication::activeWindow(), titleToQt(request.title));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setNameFilters(nameFilters(request));
  // Tables are named in any case on disk ("param.dbf" as well as
  // "PARAM.DBF"), as the system finds them.
  dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
  if (!request.folder.empty()) dialog.setDirectory(QString::fromStdString(os::diskPath(request.folder)));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return "";
  return fromQt(dialog.selectedFiles().front());
}

}  // namespace gui
