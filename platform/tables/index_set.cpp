/*
 * Keeps a work area's open index files true to its table and numbers their orders. attach compiles
 * each tag's key and, when an index is behind, belongs to another table or layout, or carries
 * pending marks, runs reconcile and repairPending before the file joins indexes_. Orders are
 * numbered across the files in the order they were attached, and across the tags in file order,
 * and orderRef maps a 1-based number to a file and a tag. Every change of index data runs inside a
 * WriteTurn and an IndexFile::Transaction. turns_ counts the nested turns, so only the outermost
 * takes and drops kIndexByte.
 */
#include "tables/index_set.h"

#include "runtime/memvars.h"
#include "runtime/text.h"
#include "tables/file_names.h"
#include "tables/locks.h"
#include "tables/table_error.h"

namespace tables {

IndexSet::IndexSet(DbfFile& dbf, MemoFile* memo, std::string tableFile, bool shared)
    : dbf_(dbf), memo_(memo), file_(std::move(tableFile)), shared_(shared) {}

RecordImage IndexSet::blankImage() const { return RecordImage(dbf_.layout(), memo_, file_); }

IndexSet::WriteTurn::WriteTurn(IndexSet& set) : set_(set) {
  // Only the outermost turn of a shared table waits for the index byte. When waitLock throws,
  // turns_ is not incremented, and the destructor of a constructor that threw never runs, so the
  // count stays balanced.
  if (set_.shared_ && set_.turns_ == 0) waitLock(set_.dbf_.fd(), kIndexByte, 1, LockMode::Exclusive, set_.file_);
  ++set_.turns_;
}

IndexSet::WriteTurn::~WriteTurn() {
  // The byte goes only when the last nested turn ends; a set opened exclusive never locks it.
  if (--set_.turns_ == 0 && set_.shared_) unlock(set_.dbf_.fd(), kIndexByte, 1);
}

IndexFile::Use IndexSet::indexUse() const {
  // No other process opens a table held exclusive, nor so its indexes.
  return shared_ ? IndexFile::Use::Shared : IndexFile::Use::Exclusive;
}

// ---- Index files and orders -------------------------------------------------

void IndexSet::compileKeys(OpenIndex& index) const {
  // The blank image gives the compiler the table's fields, and Reach::Record keeps every key to
  // the record alone.
  const RecordImage layout = blankImage();
  index.keys.clear();
  for (const IndexFile::Tag& tag : index.file->tags()) {
    try {
      index.keys.push_back(std::make_unique<Expression>(tag.expression, layout, Expression::Reach::Record));
    } catch (const rt::Error& error) {
      // Every tag was written with a key that compiled here, reaching the
      // record alone: the file is at fault (or was made to call what a key
      // may not), and the user must learn which file and which tag.
      index.file->forgetTags();
      throw tableError(rt::GenCode::Corruption, "Damaged index file (tag " + tag.name + ": " + error.description + ")",
                       index.file->name());
    }
  }
}

bool IndexSet::focusIfOpen(const std::string& file) {
  // Paths are compared as diskPath gives them, so two spellings of one file match.
  if (indexes_.empty()) return false;
  std::string path = diskPath(file);
  for (const auto& open : indexes_)
    if (open->file->path() == path) {
      // Order 1 is the first tag of the first open file, not necessarily a tag of `file`, and only
      // natural order is replaced.
      if (order_ == 0 && orderCount() > 0) order_ = 1;
      return true;
    }
  return false;
}

void IndexSet::open(const std::string& file) { attach(std::make_unique<IndexFile>(file, false, indexUse())); }

bool IndexSet::openIfPresent(const std::string& file) {
  std::unique_ptr<IndexFile> found = IndexFile::openIfPresent(file, indexUse());
  if (!found) return false;
  attach(std::move(found));
  return true;
}

void IndexSet::attach(std::unique_ptr<IndexFile> file) {
  auto index = std::make_unique<OpenIndex>();
  index->file = std::move(file);
  compileKeys(*index);
  // The usual case, an index that matches its table, costs no lock. The
  // count is the one last read: appends of other users since are taken in
  // by the next reader that finds the index behind (reconcileIfStale), as
  // are those that follow the open.
  const IndexState& state = index->file->state();
  // Current means three things: the same record count as the table, the same layout signature, and
  // a state that names this table's file number.
  bool current = state.records == int64_t(dbf_.recordCount()) && state.layout == dbf_.layout().signature() &&
                 state.names(dbf_.fileNumber());
  // An index with pending marks is checked even when current; reconcile then returns at once and
  // only repairPending works.
  if (!current || index->file->hadPending()) {
    std::optional<HeaderLock> lock;
    // The header lock lives to the end of this block, so no append of another user lands between
    // the catch-up and the repair.
    if (shared_) lock.emplace(dbf_.fd(), file_);
    reconcile(*index);
    repairPending(*index);
  }
  bool hadOrders = orderCount() > 0;
  indexes_.push_back(std::move(index));
  // hadOrders keeps a natural order the user chose. For example, with no tags open and order_ 0,
  // attaching a file with three tags sets order_ to 1; had orders existed already, order_ would
  // stay 0.
  if (order_ == 0 && !hadOrders && orderCount() > 0) order_ = 1;
}

void IndexSet::clear() {
  indexes_.clear();
  order_ = 0;
}

void IndexSet::createOrder(const std::string& file, const std::string& tagName, const std::string& keyExpr) {
  // For example, " cust " becomes "CUST"; the name must be valid and at most 10 characters.
  std::string name = rt::UPPER(rt::ALLTRIM(tagName));
  if (!rt::isValidName(name) || name.size() > 10)
    throw tableError(rt::GenCode::Argument, "Invalid order name \"" + tagName + "\"", file);
  RecordImage image = blankImage();
  // Keys travel with the file to other users and programs: made from the
  // record alone, they are data to every one of them.
  Expression key(keyExpr, image, Expression::Reach::Record);
  std::string path = diskPath(file);
  OpenIndex* index = nullptr;
  for (const auto& open : indexes_)
    if (open->file->path() == path) index = open.get();
  if (!index) {
    auto fresh = std::make_unique<OpenIndex>();
    fresh->file = std::make_unique<IndexFile>(file, true, indexUse());
    compileKeys(*fresh);
    indexes_.push_back(std::move(fresh));
    index = indexes_.back().get();
  }
  std::optional<HeaderLock> lock;
  if (shared_) lock.emplace(dbf_.fd(), file_);
  // The count is read under the header lock, so no append slips in between the count and the fill.
  uint32_t count = dbf_.refreshCount();
  // The key type comes from the first record, or a blank one.
  if (count > 0) dbf_.readRecord(1, image.bytes(), DbfFile::Access::Random);
  image.setRecordNumber(1);
  char keyType = keyTypeOf(key.eval(image), file);
  // The existing tags are brought up to `count` first, so the state the file holds matches the
  // records the new tag is filled with.
  reconcile(*index);
  {
    WriteTurn turn(*this);
    IndexFile::Transaction txn(*index->file);
    size_t tag = index->file->defineTag(name, keyExpr, keyType);
    // keyOf takes each compiled key by its tag's position, and defineTag may add a tag or replace
    // one, so every key is compiled again.
    compileKeys(*index);
    dbf_.dropReadAhead();  // keys of the records as they are now
    for (uint32_t r = 1; r <= count; ++r) {
      dbf_.readRecord(r, image.bytes(), DbfFile::Access::Sequential);
      image.setRecordNumber(r);
      index->file->insert(tag, keyOf(*index, tag, image), r);
    }
    txn.commit();
  }
  index->scopes.erase(name);  // a tag made anew starts unscoped
  // The new order's number is the count of tags in earlier files plus its position plus one. For
  // example, with files of 2 and 3 tags, tag 1 of the second file is order 2 + 1 + 1 = 4.
  int number = 0;
  for (const auto& open : indexes_) {
    if (open.get() == index) {
      for (size_t t = 0; t < open->file->tags().size(); ++t)
        if (open->file->tags()[t].name == name) order_ = number + int(t) + 1;
      break;
    }
    number += int(open->file->tags().size());
  }
}

int IndexSet::orderCount() const {
  int n = 0;
  for (const auto& index : indexes_) n += int(index->file->tags().size());
  return n;
}

std::optional<IndexSet::OrderRef> IndexSet::orderRef(int order) const {
  if (order <= 0) return std::nullopt;
  int number = 0;
  for (const auto& index : indexes_) {
    int size = int(index->file->tags().size());
    // For example, with files of 2 and 3 tags, order 4 passes the first file (4 > 2), then falls
    // in the second, as tag 4 - 2 - 1 = 1.
    if (order <= number + size) return OrderRef{index.get(), size_t(order - number - 1)};
    number += size;
  }
  return std::nullopt;
}

bool IndexSet::setOrder(const rt::Value& nameOrNumber) {
  if (nameOrNumber.isNil()) {
    order_ = 0;
    return true;
  }
  if (nameOrNumber.isNumber()) {
    long order = rt::wholeCount(nameOrNumber.num());
    // A negative number fails, because orderRef refuses any order of 0 or below, and natural order
    // follows.
    bool exists = order == 0 || (order <= orderCount() && orderRef(int(order)).has_value());
    order_ = exists ? int(order) : 0;
    return exists;
  }
  std::string name = rt::UPPER(rt::ALLTRIM(nameOrNumber.text("ORDSETFOCUS")));
  if (name.empty()) {
    order_ = 0;
    return true;
  }
  // createOrder stores names in upper case. When two files have a tag of the same name, the lower
  // order number wins.
  for (int order = 1; order <= orderCount(); ++order)
    if (orderName(order) == name) {
      order_ = order;
      return true;
    }
  order_ = 0;
  return false;
}

std::string IndexSet::orderName(int order) const {
  auto ref = orderRef(order);
  return ref ? ref->index->file->tags()[ref->tag].name : "";
}

std::string IndexSet::orderKey(int order) const {
  auto ref = orderRef(order);
  return ref ? ref->index->file->tags()[ref->tag].expression : "";
}

std::string IndexSet::keyOf(const OpenIndex& index, size_t tag, const RecordImage& image) const {
  return encodeKey(index.keys[tag]->eval(image), index.file->tags()[tag].keyType, index.file->name());
}

// ---- Keeping the keys true to the table -------------------------------------

void IndexSet::reconcile(OpenIndex& index) {
  IndexFile& file = *index.file;
  uint32_t count = dbf_.refreshCount();
  const IndexState& state = file.refreshState();
  bool sameTable = state.layout == dbf_.layout().signature() && state.names(dbf_.fileNumber());
  // The state is read again from the file, since another user may have caught it up or rebuilt it.
  if (sameTable && state.records == int64_t(count)) return;
  WriteTurn turn(*this);
  IndexFile::Transaction txn(file);
  // Only appends are caught up here. For example, with 8 records in the state and 10 in the table,
  // records 9 and 10 are inserted. Another table, another layout, a negative count, or more
  // records than the table means every tag is rebuilt.
  if (sameTable && state.records >= 0 && state.records < int64_t(count)) {
    insertKeys(index, uint32_t(state.records) + 1, count);
  } else {
    for (size_t t = 0; t < file.tags().size(); ++t) file.clearTag(t);
    insertKeys(index, 1, count);
  }
  // The new state commits with the keys, so a crash before the commit leaves the old state, and
  // the next reconcile does the work again.
  file.writeState({int64_t(count), dbf_.layout().signature(), dbf_.fileNumber()});
  txn.commit();
}

void IndexSet::repairPending(OpenIndex& index) {
  std::vector<uint32_t> stale;
  for (uint32_t recno : index.file->pendingRecords()) {
    // A live writer holds the record (or the table); a dead one held nothing.
    if (shared_ && !tryLock(dbf_.fd(), kRecordBase + off_t(recno), 1, LockMode::Exclusive, file_)) continue;
    if (shared_) unlock(dbf_.fd(), kRecordBase + off_t(recno), 1);
    stale.push_back(recno);
  }
  if (stale.empty()) return;
  uint32_t count = dbf_.refreshCount();
  RecordImage image = blankImage();
  WriteTurn turn(*this);
  IndexFile::Transaction txn(*index.file);
  for (uint32_t recno : stale) {
    // Every key of the record goes first. Only a record the table still holds gets its keys back,
    // so an append that never reached the table loses its keys.
    for (size_t t = 0; t < index.file->tags().size(); ++t) index.file->removeRecord(t, recno);
    if (recno <= count) {
      dbf_.readRecord(recno, image.bytes(), DbfFile::Access::Random);
      image.setRecordNumber(recno);
      for (size_t t = 0; t < index.file->tags().size(); ++t) index.file->insert(t, keyOf(index, t, image), recno);
    }
    index.file->clearPending(recno);
  }
  txn.commit();
}

void IndexSet::settlePending(OpenIndex& index) {
  for (uint32_t recno : index.ownPending) index.file->clearPending(recno);
  index.ownPending.clear();
}

void IndexSet::settle() {
  for (auto& index : indexes_) {
    // An index with no marks of its own takes no turn and opens no transaction.
    if (index->ownPending.empty()) continue;
    WriteTurn turn(*this);
    IndexFile::Transaction txn(*index->file);
    settlePending(*index);
    txn.commit();
  }
}

void IndexSet::insertKeys(OpenIndex& index, uint32_t from, uint32_t to) {
  RecordImage image = blankImage();
  // Dropping the read-ahead makes the sequential reads below see the table's current bytes, not
  // bytes buffered earlier.
  dbf_.dropReadAhead();  // keys of the records as they are now
  for (uint32_t r = from; r <= to; ++r) {
    dbf_.readRecord(r, image.bytes(), DbfFile::Access::Sequential);
    image.setRecordNumber(r);
    for (size_t t = 0; t < index.file->tags().size(); ++t) index.file->insert(t, keyOf(index, t, image), r);
  }
}

void IndexSet::reconcileIfStale() {
  if (!shared_ || indexes_.empty()) return;
  uint32_t count = dbf_.refreshCount();
  for (auto& index : indexes_) {
    // The cached state is checked first, then the state read from the file, and only an index
    // still behind takes the header lock; reconcile reads the state again under the lock, so a
    // catch-up by another reader makes it return at once.
    if (index->file->state().records == int64_t(count)) continue;
    if (index->file->refreshState().records == int64_t(count)) continue;
    HeaderLock lock(dbf_.fd(), file_);
    reconcile(*index);
  }
}

void IndexSet::reconcileAll(uint32_t count) {
  for (auto& index : indexes_)
    if (index->file->state().records != int64_t(count) && index->file->refreshState().records != int64_t(count))
      reconcile(*index);
}

bool IndexSet::followTagDefinitions() {
  bool changed = false;
  for (auto& index : indexes_)
    if (index->file->reloadIfRedefined()) {
      compileKeys(*index);
      changed = true;
      // A redefined tag list may be shorter, so an order number that no longer exists falls back
      // to natural order.
      if (order_ > orderCount()) order_ = 0;
    }
  return changed;
}

std::vector<IndexSet::KeyChanges> IndexSet::keyChanges(const RecordImage& before, const RecordImage& after) const {
  // The entries follow indexes_ by position, and beforeWrite, written and beforeAppend index them
  // the same way, so the set of open indexes must not change in between.
  std::vector<KeyChanges> all(indexes_.size());
  for (size_t i = 0; i < indexes_.size(); ++i) {
    const OpenIndex& index = *indexes_[i];
    for (size_t t = 0; t < index.keys.size(); ++t) {
      all[i].keys.emplace_back(keyOf(index, t, before), keyOf(index, t, after));
      all[i].any = all[i].any || all[i].keys.back().first != all[i].keys.back().second;
    }
  }
  return all;
}

void IndexSet::applyKeyChanges(OpenIndex& index, const KeyChanges& changes, uint32_t recno) {
  // The mark commits in the caller's transaction along with the key moves, so a crash leaves both
  // or neither.
  index.file->markPending(recno);
  for (size_t t = 0; t < changes.keys.size(); ++t) {
    const auto& [oldKey, newKey] = changes.keys[t];
    if (oldKey == newKey) continue;
    index.file->remove(t, oldKey, recno);
    index.file->insert(t, newKey, recno);
  }
}

bool IndexSet::beforeWrite(uint32_t recno, const std::vector<KeyChanges>& changes) {
  bool any = false;
  for (size_t i = 0; i < indexes_.size(); ++i) {
    if (!changes[i].any) continue;
    WriteTurn turn(*this);
    IndexFile::Transaction txn(*indexes_[i]->file);
    // The area's earlier marks are settled in the same transaction that sets the new one.
    settlePending(*indexes_[i]);
    applyKeyChanges(*indexes_[i], changes[i], recno);
    txn.commit();
    any = true;
  }
  return any;
}

void IndexSet::written(uint32_t recno, const std::vector<KeyChanges>& changes) {
  // Only indexes whose keys changed carry a mark to settle.
  for (size_t i = 0; i < indexes_.size(); ++i)
    if (changes[i].any) indexes_[i]->ownPending.push_back(recno);
}

IndexSet::PendingAppend IndexSet::beforeAppend(uint32_t recno, const RecordImage& fresh, uint32_t leftRecno,
                                               const std::vector<KeyChanges>* leftChanges) {
  PendingAppend pending;
  // One turn covers every index and is held until appended() resets it. The deque keeps each
  // Transaction in place as more are added.
  if (!indexes_.empty()) pending.turn_ = std::make_unique<WriteTurn>(*this);
  for (size_t i = 0; i < indexes_.size(); ++i) {
    OpenIndex& index = *indexes_[i];
    pending.transactions_.emplace_back(*index.file);
    settlePending(index);
    if (leftChanges && (*leftChanges)[i].any) applyKeyChanges(index, (*leftChanges)[i], leftRecno);
    for (size_t t = 0; t < index.keys.size(); ++t) index.file->insert(t, keyOf(index, t, fresh), recno);
    // The new record's number is the table's new count.
    index.file->writeState({int64_t(recno), dbf_.layout().signature(), dbf_.fileNumber()});
  }
  return pending;
}

void IndexSet::PendingAppend::appended() {
  // The turn is released only after every index has committed, so no other writer sees the indexes
  // half committed.
  for (IndexFile::Transaction& transaction : transactions_) transaction.commit();
  turn_.reset();
}

}  // namespace tables
