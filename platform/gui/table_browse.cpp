#include "gui/table_browse.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTableWidget>

#include "gui/application.h"
#include "gui/event_guard.h"
#include "gui/qt_text.h"
#include "gui/widgets.h"
#include "gui/window_state.h"
#include "runtime/error.h"
#include "runtime/text.h"
#include "tables/tables.h"

namespace gui {

namespace {

// Selects a work area for the life of the object and the caller's again
// afterwards, so that reading the browsed table never changes what the
// host has current.
class InWorkArea {
 public:
  explicit InWorkArea(const std::string& alias) : caller_(tables::SELECT()) { tables::DBSELECTAREA(alias); }
  ~InWorkArea() { tables::DBSELECTAREA(caller_); }
  InWorkArea(const InWorkArea&) = delete;
  InWorkArea& operator=(const InWorkArea&) = delete;

 private:
  int caller_;
};

// What a cell shows of a field: numbers, dates and logicals as the run
// time writes them, a memo's first line.
std::string cellText(const rt::Value& value) {
  std::string text = rt::TRANSFORM(value, "");
  size_t lineEnd = text.find_first_of("\r\n");
  return lineEnd == std::string::npos ? text : text.substr(0, lineEnd);
}

class TableBrowse : public QTableWidget {
 public:
  TableBrowse(const BrowseSpec& definition, QWidget* parent) : QTableWidget(parent), spec_(definition) {
    setColumnCount(int(definition.columns.size()));
    QStringList headers;
    for (const BrowseColumn& column : definition.columns) headers << toQt(column.header);
    setHorizontalHeaderLabels(headers);
    for (int i = 0; i < int(definition.columns.size()); ++i) setColumnWidth(i, definition.columns[size_t(i)].width);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setToolTip(toQt(definition.tooltip));
    horizontalHeader()->setSectionsClickable(true);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int) { runGuarded(spec_.onHeaderClick); });
    connect(this, &QTableWidget::cellDoubleClicked, this, [this](int, int) { runGuarded(spec_.onChoose); });
    connect(this, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
      if (row != previous && !reading_) runGuarded([this] { follow(); });
    });
  }

  void read(std::function<bool()> rowFilter, bool keepHighlight) {
    rowFilter_ = std::move(rowFilter);
    const long highlighted = record();
    InWorkArea area(spec_.workArea);
    const bool atEnd = tables::EOF_();
    const long standing = tables::RECNO();
    std::vector<int> fields;
    for (const BrowseColumn& column : spec_.columns) {
      int pos = tables::FIELDPOS(column.field);
      if (pos == 0) rt::argumentError("TOBROWSE", "no field " + column.field + " in " + spec_.workArea);
      fields.push_back(pos);
    }
    records_.clear();
    std::vector<std::vector<std::string>> cells;
    std::vector<bool> deleted;
    for (tables::DBGOTOP(); !tables::EOF_(); tables::DBSKIP(1)) {
      if (rowFilter_ && !rowFilter_()) continue;
      records_.push_back(tables::RECNO());
      deleted.push_back(tables::DELETED());
      cells.emplace_back();
      for (int pos : fields) cells.back().push_back(cellText(tables::FIELDGET(pos)));
    }
    tables::DBGOTO(atEnd ? tables::LASTREC() + 1 : standing);

    reading_ = true;
    clearContents();
    setRowCount(int(records_.size()));
    QStringList marks;
    for (size_t row = 0; row < records_.size(); ++row) {
      marks << QString::number(records_[row]) + (deleted[row] ? "*" : "");
      for (size_t column = 0; column < cells[row].size(); ++column)
        setItem(int(row), int(column), new QTableWidgetItem(toQt(cells[row][column])));
    }
    setVerticalHeaderLabels(marks);
    const long wanted = keepHighlight && highlighted != 0 ? highlighted : (atEnd ? 0 : standing);
    int row = rowOf(wanted);
    if (row < 0 && !records_.empty()) row = 0;
    if (row >= 0) setCurrentCell(row, std::max(0, currentColumn()));
    reading_ = false;
    if (row >= 0) follow();
  }

  long record() const {
    int row = currentRow();
    return row >= 0 && row < int(records_.size()) ? records_[size_t(row)] : 0;
  }

  void highlight(long recno) {
    int row = rowOf(recno);
    if (row >= 0) setCurrentCell(row, std::max(0, currentColumn()));
  }

  std::string currentField() const {
    int column = std::max(0, currentColumn());
    return column < int(spec_.columns.size()) ? spec_.columns[size_t(column)].field : "";
  }

  const std::vector<long>& records() const { return records_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      runGuarded(spec_.onChoose);
      return;
    }
    QTableWidget::keyPressEvent(event);
  }

 private:
  int rowOf(long recno) const {
    for (size_t row = 0; row < records_.size(); ++row)
      if (records_[row] == recno) return int(row);
    return -1;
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
  std::vector<long> records_;
  std::function<bool()> rowFilter_;
  bool reading_ = false;
};

TableBrowse& existingBrowse(const std::string& window, const std::string& control, const char* operation) {
  WindowState& state = existingWindow(window, operation);
  if (state.widget)
    for (auto* table : state.widget->findChildren<QTableWidget*>()) {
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
  if (tables::SELECT(definition.workArea) == 0) rt::argumentError("TOBROWSE", "work area " + definition.workArea + " not open");
  auto* browse = new TableBrowse(definition, window->widget);
  browse->setObjectName(toQt(definition.name));
  browse->setGeometry(definition.col, definition.row, definition.width, definition.height);
  browse->setFont(toQt(definition.font, window->widget->font()));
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
