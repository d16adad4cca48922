#include "gui/file_dialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QTreeView>

#include "gui/qt_text.h"
#include "gui/window_owner.h"
#include "gui/window_state.h"
#include "os/files.h"
#include "runtime/settings.h"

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

// Qt writes the files' dates in the system's language, whatever the
// interface speaks; here they are written in the interface's language.
class DatesInLanguage : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& index, int role) const override {
    auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
    if (!files || index.column() != kDateColumn || role != Qt::DisplayRole) return QIdentityProxyModel::data(index, role);
    const QLocale language(rt::settings().language == "ES" ? QLocale::Spanish : QLocale::English);
    return language.toString(files->lastModified(mapToSource(index)), QLocale::ShortFormat);
  }

  static constexpr int kDateColumn = 3;
};

// The columns after the name (size, type, date) are as wide as what they
// show, as the files arrive.
void fitColumnsToContent(QFileDialog& dialog) {
  auto* view = dialog.findChild<QTreeView*>("treeView");
  if (!view) return;
  for (int column = 1; column < view->header()->count(); ++column)
    view->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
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
  QFileDialog dialog(activeWindow(), titleToQt(request.title));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setNameFilters(nameFilters(request));
  // Tables are named in any case on disk ("param.dbf" as well as
  // "PARAM.DBF"), as the system finds them.
  dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
  dialog.setProxyModel(new DatesInLanguage(&dialog));
  fitColumnsToContent(dialog);
  if (!request.folder.empty()) dialog.setDirectory(QString::fromStdString(os::diskPath(request.folder)));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return "";
  return fromQt(dialog.selectedFiles().front());
}

}  // namespace gui
