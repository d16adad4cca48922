/*
 * Feeds a Qt table view the rows of one work area, reading records through the table engine only
 * when the view asks for them. The constructor resolves each column's field position and type
 * once. reload then picks one of two modes. In direct mode, row r is record r + 1 and the count is
 * LASTREC. Otherwise records_ holds a run of known record numbers: readOn and fetchMore extend it
 * downward, readBack extends it upward, and restartAt rebuilds it around a record. Every read is
 * wrapped in InWorkArea and KeepPosition, and cell texts are cached by record in rows_.
 */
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

// What a cell shows of a field: a number as the run time writes it, an
// empty date as nothing, a logical as a word of the interface's language,
// a memo's first line.
QString cellText(const rt::Value& value) {
  // An empty date shows as a blank cell, not as the run time's text for an empty date.
  if (value.isDate() && value.date().empty()) return {};
  if (value.isLogical()) return toQt(logicalWord(value.logical()));
  std::string text = rt::TRANSFORM(value, "");
  // Only the text up to the first CR or LF is kept, so a memo holding "abc\r\ndef" shows "abc".
  return toQt(text.substr(0, text.find_first_of("\r\n")));
}

// Where `word` stands in `text` as a whole name, npos when it does not.
size_t namePosition(const std::string& text, const std::string& word) {
  auto isNameChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  // A match inside a longer name is skipped and the search goes on. For "NAME" in "SURNAME+NAME",
  // the hit at 3 follows 'R' and is rejected; the hit at 8 follows '+' and ends the text, so 8 is
  // returned.
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    const size_t end = at + word.size();
    if ((at == 0 || !isNameChar(text[at - 1])) && (end == text.size() || !isNameChar(text[end]))) return at;
  }
  return std::string::npos;
}

}  // namespace

// The caller's area number is taken before the switch, and the destructor selects it again.
InWorkArea::InWorkArea(const std::string& alias) : caller_(tables::SELECT()) { tables::DBSELECTAREA(alias); }
InWorkArea::~InWorkArea() { tables::DBSELECTAREA(caller_); }

KeepPosition::KeepPosition() : atEnd_(tables::EOF_()), standing_(tables::RECNO()) {}
// An end-of-file position comes back as one past the last record as counted now, so a record
// appended meanwhile is not landed on.
KeepPosition::~KeepPosition() { tables::DBGOTO(atEnd_ ? tables::LASTREC() + 1 : standing_); }

BrowseModel::BrowseModel(const BrowseSpec& definition, QObject* parent)
    : QAbstractTableModel(parent), spec_(definition) {
  // SELECT returning 0 for the alias is taken to mean the area is not open.
  if (tables::SELECT(spec_.workArea) == 0) rt::argumentError("TOBROWSE", "work area " + spec_.workArea + " not open");
  InWorkArea area(spec_.workArea);
  const rt::Value structure = tables::DBSTRUCT();
  for (const BrowseColumn& column : spec_.columns) {
    const int pos = tables::FIELDPOS(column.field);
    if (pos == 0) rt::argumentError("TOBROWSE", "no field " + column.field + " in " + spec_.workArea);
    fields_.push_back(pos);
    // FIELDPOS is 1-based, hence pos - 1 into DBSTRUCT. The first character of the entry's second
    // element is kept as the type, which data() uses for alignment.
    types_.push_back(structure.arr("TOBROWSE")[size_t(pos - 1)].arr("TOBROWSE")[1].text().at(0));
  }
}

void BrowseModel::reload(std::function<bool()> rowFilter) {
  beginResetModel();
  rowFilter_ = std::move(rowFilter);
  rows_.clear();
  records_.clear();
  top_ = true;
  complete_ = false;
  {
    InWorkArea area(spec_.workArea);
    // Direct mode needs nothing that could hide or reorder records: no row condition, natural
    // order, no table filter and the deleted setting off.
    direct_ = !rowFilter_ && tables::INDEXORD() == 0 && !tables::hasFilter() && !rt::settings().deleted;
    count_ = direct_ ? tables::LASTREC() : 0;
  }
  // The first step of 256 rows is read silently, because endResetModel announces every row itself.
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

long BrowseModel::previousShown(long recno) const {
  if (recno == 0) tables::DBGOBOTTOM();
  else {
    tables::DBGOTO(recno);
    tables::DBSKIP(-1);
  }
  while (!tables::EOF_() && !tables::BOF_() && rowFilter_ && !rowFilter_()) tables::DBSKIP(-1);
  return tables::EOF_() || tables::BOF_() ? 0 : tables::RECNO();
}

bool BrowseModel::isShown(long recno) const {
  bool shown = false;
  runGuarded([&] {
    InWorkArea area(spec_.workArea);
    KeepPosition position;
    // A record the order, its scope, the filter or the deleted setting
    // hides is not where a step from it and back lands.
    tables::DBGOTO(recno);
    if (tables::EOF_()) return;
    tables::DBSKIP(1);
    tables::DBSKIP(-1);
    shown = !tables::EOF_() && tables::RECNO() == recno && (!rowFilter_ || rowFilter_());
  });
  return shown;
}

void BrowseModel::readOn(int count, bool announce) {
  if (direct_ || complete_) return;
  std::vector<long> found;
  {
    InWorkArea area(spec_.workArea);
    KeepPosition position;
    // Reading continues after the last known record, or from the top when none is known.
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
  // For example, with 3 rows known and 2 found, rows 3 to 4 are announced.
  if (announce) beginInsertRows({}, first, first + int(found.size()) - 1);
  records_.insert(records_.end(), found.begin(), found.end());
  if (announce) endInsertRows();
}

std::vector<long> BrowseModel::readBefore(long recno, int count) {
  std::vector<long> found;
  InWorkArea area(spec_.workArea);
  KeepPosition position;
  while (int(found.size()) < count) {
    recno = previousShown(recno);
    if (recno == 0) {
      top_ = true;
      break;
    }
    found.push_back(recno);
  }
  // The walk collects the nearest record first, so the list is reversed into top-to-bottom order.
  std::reverse(found.begin(), found.end());
  return found;
}

int BrowseModel::readBack() {
  if (!canReadBack()) return 0;
  const std::vector<long> found = readBefore(records_.front(), kStep);
  if (found.empty()) return 0;
  beginInsertRows({}, 0, int(found.size()) - 1);
  records_.insert(records_.begin(), found.begin(), found.end());
  endInsertRows();
  return int(found.size());
}

void BrowseModel::restartAt(long recno) {
  beginResetModel();
  rows_.clear();
  records_.clear();
  top_ = false;
  // Restarting at 0 means the run ends at the bottom, so it is complete and a full step is read
  // backwards. Otherwise 128 rows before and up to 256 after put the record mid-run.
  complete_ = recno == 0;
  const std::vector<long> before = readBefore(recno, recno == 0 ? kStep : kStep / 2);
  records_.assign(before.begin(), before.end());
  if (recno != 0) {
    records_.push_back(recno);
    readOn(kStep, false);
  }
  endResetModel();
}

void BrowseModel::showEnd() {
  if (!direct_) restartAt(0);
}

void BrowseModel::recordChanged(long recno) {
  forget(recno);
  if (direct_) {
    long last = 0;
    {
      InWorkArea area(spec_.workArea);
      last = tables::LASTREC();
    }
    // For example, with count_ 10 and LASTREC now 12, rows 10 to 11 are inserted.
    if (last > count_) {
      beginInsertRows({}, int(count_), int(last) - 1);
      count_ = last;
      endInsertRows();
    }
    // In direct mode record recno is row recno - 1, which is repainted along with its header.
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
    // The first of a run that starts below the top has no neighbour known
    // above it: the run starts again around it, or around the next row
    // when it went.
    if (at == 0 && !top_) {
      const long next = records_.size() > 1 ? records_[1] : 0;
      return restartAt(isShown(recno) ? recno : next);
    }
    const long before = at == 0 ? 0 : records_[size_t(at - 1)];
    const bool hasNext = size_t(at) + 1 < records_.size();
    const long next = hasNext ? records_[size_t(at) + 1] : 0;
    long following = 0;
    bool stays = false;
    {
      InWorkArea area(spec_.workArea);
      KeepPosition position;
      following = nextShown(before);
      // The row stays put when the shown record after its upper neighbour is still recno, and the
      // one after recno is still the known next row.
      stays = following == recno && (!hasNext || nextShown(recno) == next);
    }
    if (stays) {
      emit dataChanged(index(at, 0), index(at, columnCount() - 1));
      emit headerDataChanged(Qt::Vertical, at, at);
      return;
    }
    // The row is removed when its neighbours now meet. It is also removed when it was the last
    // known row of an unfinished run, because the next readOn continues from the row before it.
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
  if (const auto found = std::find(records_.begin(), records_.end(), recno); found != records_.end())
    return int(found - records_.begin());
  // When the run covers the whole order, a record missing from it cannot be shown, so isShown is
  // not asked.
  if ((top_ && complete_) || !isShown(recno)) return -1;
  restartAt(recno);
  return int(std::find(records_.begin(), records_.end(), recno) - records_.begin());
}

std::vector<long> BrowseModel::allRecords() const {
  std::vector<long> every;
  if (direct_) {
    for (long i = 1; i <= count_; ++i) every.push_back(i);
    return every;
  }
  InWorkArea area(spec_.workArea);
  KeepPosition position;
  // Walks the whole order, so the cost grows with the rows shown.
  for (long recno = nextShown(0); recno != 0; recno = nextShown(recno)) every.push_back(recno);
  return every;
}

int BrowseModel::orderColumn() const {
  InWorkArea area(spec_.workArea);
  const std::string key = rt::UPPER(tables::ORDKEY());
  int best = -1;
  size_t bestAt = std::string::npos;
  for (size_t column = 0; column < spec_.columns.size(); ++column) {
    const size_t at = namePosition(key, rt::UPPER(spec_.columns[column].field));
    // The earliest name in the key wins. For "UPPER(NAME)+CITY" with columns CITY and NAME, NAME
    // stands at 6 and CITY at 12, so NAME's column is returned.
    if (at < bestAt) {
      bestAt = at;
      best = int(column);
    }
  }
  return best;
}

const BrowseModel::Row& BrowseModel::row(long recno) const {
  if (auto kept = rows_.find(recno); kept != rows_.end()) return kept->second;
  // The cache is emptied all at once when it reaches 2048 records, never trimmed one by one.
  if (rows_.size() >= kKeptRows) rows_.clear();
  Row& read = rows_[recno];
  runGuarded([&] {
    InWorkArea area(spec_.workArea);
    KeepPosition position;
    tables::DBGOTO(recno);
    read.deleted = tables::DELETED();
    for (int pos : fields_) read.cells.push_back(cellText(tables::FIELDGET(pos)));
  });
  // Pads the cells to one per column, so data() can index any column even when the guarded read
  // stopped early; such a row stays cached.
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
    // Numeric ('N') and float ('F') fields align right; every other type aligns left.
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
  // The vertical header shows the record number, with "*" added when the record is deleted.
  return QString::number(recno) + (row(recno).deleted ? "*" : "");
}

// Direct mode knows every row from the start, so there is nothing more to fetch.
bool BrowseModel::canFetchMore(const QModelIndex& parent) const { return !parent.isValid() && !direct_ && !complete_; }

void BrowseModel::fetchMore(const QModelIndex& parent) {
  if (!parent.isValid()) runGuarded([this] { readOn(kStep); });
}

}  // namespace gui
