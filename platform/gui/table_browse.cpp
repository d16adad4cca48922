#include "gui/table_browse.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTableView>
#include <chrono>

#include "gui/application.h"
#include "gui/browse_model.h"
#include "gui/browse_search.h"
#include "gui/event_guard.h"
#include "gui/qt_text.h"
#include "gui/widgets.h"
#include "gui/window_state.h"
#include "runtime/clock.h"
#include "runtime/text.h"
#include "tables/tables.h"

namespace gui {

namespace {

class TableBrowse : public QTableView {
 public:
  TableBrowse(const BrowseSpec& definition, QWidget* parent)
      : QTableView(parent), spec_(definition), model_(new BrowseModel(definition, this)) {
    setModel(model_);
    for (int i = 0; i < int(definition.columns.size()); ++i) setColumnWidth(i, definition.columns[size_t(i)].width);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setWordWrap(false);
    setToolTip(toQt(definition.tooltip));
    verticalHeader()->setVisible(definition.recordNumbers);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionsClickable(true);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int) { runGuarded(spec_.onHeaderClick); });
    connect(this, &QTableView::doubleClicked, this, [this](const QModelIndex&) { runGuarded(spec_.onChoose); });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex& previous) {
              if (current.row() != previous.row() && !reading_) runGuarded([this] { follow(); });
            });
  }

  // Rows as high as the font needs, once the font is set.
  void fitRows() {
    const int height = fontMetrics().height() + 6;
    verticalHeader()->setMinimumSectionSize(height);
    verticalHeader()->setDefaultSectionSize(height);
  }

  void read(std::function<bool()> rowFilter, bool keepHighlight) {
    const long highlighted = record();
    bool atEnd = false;
    long standing = 0;
    {
      InWorkArea area(spec_.workArea);
      atEnd = tables::EOF_();
      standing = tables::RECNO();
    }
    reading_ = true;
    model_->reload(std::move(rowFilter));
    const long wanted = keepHighlight && highlighted != 0 ? highlighted : (atEnd ? 0 : standing);
    int row = model_->rowOf(wanted);
    if (row < 0 && model_->rowCount() > 0) row = 0;
    if (row >= 0) setCurrentRow(row);
    reading_ = false;
    if (row >= 0) follow();
  }

  void recordChanged(long recno) {
    const long highlighted = record();
    reading_ = true;
    model_->recordChanged(recno);
    int row = model_->rowOf(highlighted);
    if (row < 0 && model_->rowCount() > 0) row = std::max(0, std::min(currentIndex().row(), model_->rowCount() - 1));
    if (row >= 0) setCurrentRow(row);
    reading_ = false;
    if (row >= 0) follow();
  }

  long record() const { return model_->recordAt(currentIndex().row()); }

  void highlight(long recno) {
    int row = model_->rowOf(recno);
    if (row >= 0) setCurrentRow(row);
  }

  std::string currentField() const { return model_->columnField(std::max(0, currentIndex().column())); }

  std::vector<long> records() { return model_->allRecords(); }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      runGuarded(spec_.onChoose);
      return;
    }
    QTableView::keyPressEvent(event);
  }

  // Ctrl+End and Ctrl+Home start the rows again at the order's ends rather
  // than reading every row between; a move up from the first rows known
  // reads the rows above them first.
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override {
    const bool toEnd = modifiers & Qt::ControlModifier;
    const int column = std::max(0, currentIndex().column());
    if (action == MoveEnd && toEnd) {
      runGuarded([this] { model_->showEnd(); });
      rowsChanged();
      return model_->index(model_->rowCount() - 1, column);
    }
    if (action == MoveHome && toEnd && model_->canReadBack()) {
      runGuarded([this] { model_->reload(model_->rowFilter()); });
      rowsChanged();
      return model_->index(0, column);
    }
    if ((action == MoveUp || action == MovePageUp) && currentIndex().row() < pageRows())
      runGuarded([this] { readBack(); });
    return QTableView::moveCursor(action, modifiers);
  }

  void scrollContentsBy(int dx, int dy) override {
    QTableView::scrollContentsBy(dx, dy);
    if (dy > 0 && verticalScrollBar()->value() == verticalScrollBar()->minimum() && model_->canReadBack())
      QMetaObject::invokeMethod(this, [this] { runGuarded([this] { readBack(); }); }, Qt::QueuedConnection);
  }

  // Letters typed within the keyboard interval of one another make one
  // text; the highlight goes to the first row whose column of the order
  // (else the current column) begins with it. The interval runs from key
  // press to key press, as they reach the browse.
  void keyboardSearch(const QString& typed) override {
    if (model_->rowCount() == 0 || typed.isEmpty()) return;
    const auto now = rt::clock().steadyNow();
    const bool goOn = !search_.empty() && lastKey_ &&
                      now - *lastKey_ <= std::chrono::milliseconds(QApplication::keyboardInputInterval());
    search_ = (goOn ? search_ : std::string()) + fromQt(typed);
    lastKey_ = now;
    int column = model_->orderColumn();
    if (column < 0) column = std::max(0, currentIndex().column());
    runGuarded([&] {
      const long found = firstRowBeginning({.workArea = spec_.workArea, .field = model_->columnField(column),
                                            .typed = search_, .highlighted = record(),
                                            .rowFilter = model_->rowFilter()});
      if (found == 0) return;
      const int row = model_->rowOf(found);
      if (row >= 0) setCurrentRow(row, column);
    });
  }

 private:
  void setCurrentRow(int row, int column = -1) {
    const QModelIndex at = model_->index(row, column >= 0 ? column : std::max(0, currentIndex().column()));
    selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    rowsChanged();
    scrollTo(at);
  }

  // Other rows came in: the scroll bars take them in now, so that the row
  // moved to is brought into the viewport they leave. Their record numbers
  // may widen the left header and so bring a horizontal scroll bar, which
  // Qt shows only once the events waiting are handled: the highlighted row
  // is brought whole into view again then.
  void rowsChanged() {
    doItemsLayout();
    QMetaObject::invokeMethod(this, [this] { scrollTo(currentIndex()); }, Qt::QueuedConnection);
  }

  // Rows a page holds.
  int pageRows() const { return std::max(1, viewport()->height() / std::max(1, rowHeight(0))); }

  // The rows above the first known ones come in; what the viewport shows
  // stays where it was.
  void readBack() {
    const int top = std::max(0, rowAt(0));
    const int added = model_->readBack();
    if (added == 0) return;
    doItemsLayout();
    scrollTo(model_->index(top + added, std::max(0, columnAt(0))), PositionAtTop);
  }

  // The table stands on the highlighted row while synchronisation is on.
  void follow() {
    if (!spec_.sync.value_or(browseSync())) return;
    long recno = record();
    if (recno == 0) return;
    InWorkArea area(spec_.workArea);
    tables::DBGOTO(recno);
  }

  BrowseSpec spec_;
  BrowseModel* model_;
  bool reading_ = false;
  std::string search_;
  std::optional<std::chrono::steady_clock::time_point> lastKey_;
};

TableBrowse& existingBrowse(const std::string& window, const std::string& control, const char* operation) {
  WindowState& state = existingWindow(window, operation);
  if (state.widget)
    for (auto* table : state.widget->findChildren<QTableView*>()) {
      auto* browse = dynamic_cast<TableBrowse*>(table);
      if (browse && upperName(fromQt(browse->objectName())) == upperName(control)) return *browse;
    }
  toolkitError("Browse " + control + " of " + window + " not defined", operation);
}

}  // namespace

void defineBrowse(const BrowseSpec& definition) {
  auto& window = windowUnderDefinitionState();
  if (!window) toolkitError("No window under definition", "TOBROWSE");
  if (rt::ALLTRIM(definition.name).empty()) toolkitError("Control without a name", "TOBROWSE");
  if (window->control(definition.name) || window->widget->findChild<QWidget*>(toQt(definition.name)))
    toolkitError("Control " + definition.name + " of " + window->definition.name + " already defined", "TOBROWSE");
  auto* browse = new TableBrowse(definition, window->widget);
  browse->setObjectName(toQt(definition.name));
  browse->setGeometry(definition.col, definition.row, definition.width, definition.height);
  browse->setFont(toQt(definition.font, window->widget->font()));
  browse->fitRows();
  QPalette palette = browse->palette();
  if (definition.fontColor) palette.setColor(QPalette::Text, toQt(*definition.fontColor));
  if (definition.backColor) palette.setColor(QPalette::Base, toQt(*definition.backColor));
  browse->setPalette(palette);
  browse->show();
  browse->read({}, false);
}

void refreshBrowse(const std::string& window, const std::string& control, std::function<bool()> rowFilter) {
  existingBrowse(window, control, "REFRESH").read(std::move(rowFilter), true);
}

void refreshBrowseRecord(const std::string& window, const std::string& control, long recno) {
  existingBrowse(window, control, "REFRESH").recordChanged(recno);
}

long browseRecord(const std::string& window, const std::string& control) {
  return existingBrowse(window, control, "VALUE").record();
}

void browseGoTo(const std::string& window, const std::string& control, long recno) {
  existingBrowse(window, control, "VALUE").highlight(recno);
}

std::string browseCurrentField(const std::string& window, const std::string& control) {
  return existingBrowse(window, control, "VALUE").currentField();
}

std::vector<long> browseRecords(const std::string& window, const std::string& control) {
  return existingBrowse(window, control, "VALUE").records();
}

}  // namespace gui
