#include "gui/browse_model.h"

#include <algorithm>

#include "gui/event_guard.h"
#include "gui/logical_words.h"
#include "gui/qt_text.h"
#include "runtime/error.h"
#include "runtime/settings.h"
#include "runtime/text.h"
#include "tables/tables.h"

namespace gui {

namespace {

// Rows read at a time as the view scrolls on.
constexpr int kStep = 256;
// Rows whose texts are kept; a screenful or two is what a view asks for.
constexpr size_t kKeptRows = 2048;

// Keeps the record pointer of the current work area where it stood.
class KeepPosition {
 public:
  KeepPosition() : atEnd_(tables::EOF_()), standing_(tables::RECNO()) {}
  ~KeepPosition() { tables::DBGOTO(atEnd_ ? tables::LASTREC() + 1 : standing_); }
  KeepPosition(const KeepPosition&) = delete;
  KeepPosition& operator=(const KeepPosition&) = delete;

 private:
  bool atEnd_;
  long standing_;
};

// What a cell shows of a field: a number as the run time writes it, an
// empty date as nothing, a logical as a word of the interface's language,
// a memo's first line.
QString cellText(const rt::Value& value) {
  if (value.isDate() && value.date().empty()) return {};
  if (value.isLogical()) return toQt(logicalWord(value.logical()));
  std::string text = rt::TRANSFORM(value, "");
  return toQt(text.substr(0, text.find_first_of("\r\n")));
}

// Where `word` stands in `text` as a whole name, npos when it does not.
size_t namePosition(const std::string& text, const std::string& word) {
  auto isNameChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    const size_t end = at + word.size();
    if ((at == 0 || !isNameChar(text[at - 1])) && (end == text.size() || !isNameChar(text[end]))) return at;
  }
  return std::string::npos;
}

}  // namespace

InWorkArea::InWorkArea(const std::string& alias) : caller_(tables::SELECT()) { tables::DBSELECTAREA(alias); }
InWorkArea::~InWorkArea() { tables::DBSELECTAREA(caller_); }

BrowseModel::BrowseModel(const BrowseSpec& definition, QObject* parent)
    : QAbstractTableModel(parent), spec_(definition) {
  if (tables::SELECT(spec_.workArea) == 0) rt::argumentError("TOBROWSE", "work area " + spec_.workArea + " not open");
  InWorkArea area(spec_.workArea);
  const rt::Value structure = tables::DBSTRUCT();
  for (const BrowseColumn& column : spec_.columns) {
    const int pos = tables::FIELDPOS(column.field);
    if (pos == 0) rt::argumentError("TOBROWSE", "no field " + column.field + " in " + spec_.workArea);
    fields_.push_back(pos);
    types_.push_back(structure.arr("TOBROWSE")[size_t(pos - 1)].arr("TOBROWSE")[1].text().at(0));
  }
}

void BrowseModel::reload(std::function<bool()> rowFilter) {
  beginResetModel();
  rowFilter_ = std::move(rowFilter);
  rows_.clear();
  records_.clear();
  complete_ = false;
  {
    InWorkArea area(spec_.workArea);
    direct_ = !rowFilter_ && tables::INDEXORD() == 0 && !tables::hasFilter() && !rt::settings().deleted;
    count_ = direct_ ? tables::LASTREC() : 0;
  }
  if (!direct_) readOn(kStep, false);
  endResetModel();
}

long BrowseModel::nextShown(long recno) const {
  if (recno == 0) tables::DBGOTOP();
  else {
    tables::DBGOTO(recno);
    tables::DBSKIP(1);
  }
  while (!tables::EOF_() && rowFilter_ && !rowFilter_()) tables::DBSKIP(1);
  return tables::EOF_() ? 0 : tables::RECNO();
}

void BrowseModel::readOn(int count, bool announce) {
  if (direct_ || complete_) return;
  std::vector<long> found;
  {
    InWorkArea area(spec_.workArea);
    KeepPosition position;
    long recno = records_.empty() ? 0 : records_.back();
    while (int(found.size()) < count) {
      recno = nextShown(recno);
      if (recno == 0) {
        complete_ = true;
        break;
      }
      found.push_back(recno);
    }
  }
  if (found.empty()) return;
  const int first = int(records_.size());
  if (announce) beginInsertRows({}, first, first + int(found.size()) - 1);
  records_.insert(records_.end(), found.begin(), found.end());
  if (announce) endInsertRows();
}

void BrowseModel::recordChanged(long recno) {
  forget(recno);
  if (direct_) {
    long last = 0;
    {
      InWorkArea area(spec_.workArea);
      last = tables::LASTREC();
    }
    if (last > count_) {
      beginInsertRows({}, int(count_), int(last) - 1);
      count_ = last;
      endInsertRows();
    }
    const int at = int(recno) - 1;
    if (at >= 0 && at < count_) {
      emit dataChanged(index(at, 0), index(at, columnCount() - 1));
      emit headerDataChanged(Qt::Vertical, at, at);
    }
    return;
  }
  const auto known = std::find(records_.begin(), records_.end(), recno);
  if (known != records_.end()) {
    const int at = int(known - records_.begin());
    const long before = at == 0 ? 0 : records_[size_t(at - 1)];
    const bool hasNext = size_t(at) + 1 < records_.size();
    const long next = hasNext ? records_[size_t(at) + 1] : 0;
    long following = 0;
    bool stays = false;
    {
      InWorkArea area(spec_.workArea);
      KeepPosition position;
      following = nextShown(before);
      stays = following == recno && (!hasNext || nextShown(recno) == next);
    }
    if (stays) {
      emit dataChanged(index(at, 0), index(at, columnCount() - 1));
      emit headerDataChanged(Qt::Vertical, at, at);
      return;
    }
    if (following == next || (!hasNext && !complete_)) {
      // Gone from the rows, the others in place.
      beginRemoveRows({}, at, at);
      records_.erase(known);
      endRemoveRows();
      return;
    }
  }
  // New among the rows, or moved by the order: its place is found anew.
  reload(rowFilter_);
}

long BrowseModel::recordAt(int row) const {
  if (row < 0) return 0;
  if (direct_) return row < count_ ? row + 1 : 0;
  return size_t(row) < records_.size() ? records_[size_t(row)] : 0;
}

int BrowseModel::rowOf(long recno) {
  if (recno <= 0) return -1;
  if (direct_) return recno <= count_ ? int(recno) - 1 : -1;
  for (size_t searched = 0;; readOn(kStep)) {
    const auto found = std::find(records_.begin() + long(searched), records_.end(), recno);
    if (found != records_.end()) return int(found - records_.begin());
    searched = records_.size();
    if (complete_) return -1;
  }
}

void BrowseModel::fetchAll() {
  while (!direct_ && !complete_) readOn(kStep * 16);
}

std::vector<long> BrowseModel::allRecords() {
  fetchAll();
  if (!direct_) return records_;
  std::vector<long> every(static_cast<size_t>(count_));
  for (long i = 0; i < count_; ++i) every[size_t(i)] = i + 1;
  return every;
}

int BrowseModel::orderColumn() const {
  InWorkArea area(spec_.workArea);
  const std::string key = rt::UPPER(tables::ORDKEY());
  int best = -1;
  size_t bestAt = std::string::npos;
  for (size_t column = 0; column < spec_.columns.size(); ++column) {
    const size_t at = namePosition(key, rt::UPPER(spec_.columns[column].field));
    if (at < bestAt) {
      bestAt = at;
      best = int(column);
    }
  }
  return best;
}

const BrowseModel::Row& BrowseModel::row(long recno) const {
  if (auto kept = rows_.find(recno); kept != rows_.end()) return kept->second;
  if (rows_.size() >= kKeptRows) rows_.clear();
  Row& read = rows_[recno];
  runGuarded([&] {
    InWorkArea area(spec_.workArea);
    KeepPosition position;
    tables::DBGOTO(recno);
    read.deleted = tables::DELETED();
    for (int pos : fields_) read.cells.push_back(cellText(tables::FIELDGET(pos)));
  });
  read.cells.resize(fields_.size());
  return read;
}

int BrowseModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  return direct_ ? int(count_) : int(records_.size());
}

int BrowseModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(spec_.columns.size());
}

QVariant BrowseModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (role == Qt::TextAlignmentRole) {
    const char type = types_[size_t(index.column())];
    return QVariant::fromValue(Qt::AlignVCenter | (type == 'N' || type == 'F' ? Qt::AlignRight : Qt::AlignLeft));
  }
  if (role != Qt::DisplayRole) return {};
  const long recno = recordAt(index.row());
  return recno == 0 ? QVariant() : row(recno).cells[size_t(index.column())];
}

QVariant BrowseModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
  if (orientation == Qt::Horizontal)
    return section < int(spec_.columns.size()) ? toQt(spec_.columns[size_t(section)].header) : QVariant();
  const long recno = recordAt(section);
  if (recno == 0) return {};
  return QString::number(recno) + (row(recno).deleted ? "*" : "");
}

bool BrowseModel::canFetchMore(const QModelIndex& parent) const { return !parent.isValid() && !direct_ && !complete_; }

void BrowseModel::fetchMore(const QModelIndex& parent) {
  if (!parent.isValid()) runGuarded([this] { readOn(kStep); });
}

}  // namespace gui
