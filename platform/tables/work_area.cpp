/*
 * Keeps one open table's cursor, pending edit and locks, and drives its index set as records
 * change. Each navigation call first flushes the pending edit. It then reads records through the
 * table file, using the controlling order's index and scope when there is one and natural record
 * order otherwise, and stops only on records that pass the deleted setting and the filter. Edits
 * go into current_, and original_ holds the record as it was read. flush() and append() hand the
 * old and new keys to the index set before the record itself is written. Locks are byte ranges on
 * the table file: an open byte, one byte per record, and an addition byte.
 */
#include "tables/work_area.h"

#include "runtime/settings.h"
#include "runtime/text.h"
#include "tables/collation.h"
#include "tables/file_names.h"
#include "tables/locks.h"
#include "tables/table_error.h"

namespace tables {

// ---- Conditions -------------------------------------------------------------

CompiledCondition::CompiledCondition(const Condition& condition, const RecordView& layout) : text_(condition.text()) {
  // A block is kept and evaluated on each holds(); text is compiled once against the layout; an
  // empty text that is not a block keeps neither.
  if (condition.isBlock()) block_ = condition.block();
  else if (!condition.text().empty()) expression_ = std::make_unique<Expression>(condition.text(), layout, Expression::Reach::Program);
}

bool CompiledCondition::holds(const RecordView& record) const {
  // The constructor fills at most one of expression_ and block_, so the order of these tests does
  // not change the result.
  if (expression_) return expression_->holds(record);
  if (block_.isBlock()) {
    rt::Value result = block_.eval();
    // A block giving anything but a logical throws an argument error that carries the result it
    // gave.
    if (!result.isLogical()) {
      rt::Error error("Argument error, a condition's block must give a logical", "condition", {result});
      error.genCode = rt::GenCode::Argument;
      throw error;
    }
    return result.logical();
  }
  // An empty condition passes every record.
  return true;
}

// ---- Opening and closing ----------------------------------------------------

namespace {

std::unique_ptr<MemoFile> openMemo(const DbfFile& dbf, const std::string& file) {
  // With no memo field in the layout, memo_ stays null, and every later use passes memo_.get() or
  // tests memo_ first.
  if (!dbf.layout().hasMemo()) return nullptr;
  return std::make_unique<MemoFile>(withExtension(file, ".dbt"));
}

}  // namespace

// The members are initialised in declaration order: memo_ reads *dbf_, and current_ and indexes_
// use the layout and memo_, so that order must hold.
WorkArea::WorkArea(const std::string& file, std::string alias, bool shared)
    : file_(file),
      alias_(std::move(alias)),
      shared_(shared),
      dbf_(std::make_unique<DbfFile>(file)),
      memo_(openMemo(*dbf_, file)),
      current_(dbf_->layout(), memo_.get(), file),
      indexes_(*dbf_, memo_.get(), file, shared) {
  // A shared open takes the open byte shared so that other shared opens can also hold it; an
  // exclusive open takes it exclusive, which conflicts with any other open.
  if (!tryLock(dbf_->fd(), kOpenByte, 1, shared ? LockMode::Shared : LockMode::Exclusive, file)) throw openRefused(file);
  // Whoever replaced the file held it exclusive until the new one had the
  // name: a file that lost its name meanwhile is no longer the table.
  if (!dbf_->stillNamed()) throw openRefused(file);
  updateReadAhead();
  // A new area stands at end of file on a blank record; bof_ starts true as well.
  setEof();
}

WorkArea::~WorkArea() = default;

// Recomputed whenever fileLock_ changes, because holding the file lock means no other user can
// write.
void WorkArea::updateReadAhead() { dbf_->setOthersMayWrite(shared_ && !fileLock_); }

// ---- Indexes ----------------------------------------------------------------

void WorkArea::openIndex(const std::string& file) {
  // An index that is already open only gets the focus, so nothing is flushed.
  if (indexes_.focusIfOpen(file)) return;
  // The pending edit's keys go into the indexes as they stand before the set changes.
  flush();
  indexes_.open(file);
}

bool WorkArea::openIndexIfPresent(const std::string& file) {
  if (indexes_.focusIfOpen(file)) return true;
  flush();
  return indexes_.openIfPresent(file);
}

void WorkArea::clearIndexes() {
  flush();
  indexes_.clear();
}

void WorkArea::createOrder(const std::string& file, const std::string& tagName, const std::string& keyExpr) {
  flush();
  indexes_.createOrder(file, tagName, keyExpr);
}

void WorkArea::commit() {
  flush();
  if (shared_) indexes_.settle();
}

void WorkArea::close() {
  flush();
  // Unlike commit(), this settles the indexes in an exclusive table as well.
  indexes_.settle();
}

void WorkArea::commitToDisk() {
  commit();
  dbf_->sync();
  // The memo file is synced only when the table has one.
  if (memo_) memo_->sync();
}

int WorkArea::orderCount() const { return indexes_.orderCount(); }

bool WorkArea::setOrder(const rt::Value& nameOrNumber) {
  flush();
  // The entry key belonged to the old order, so skipping must start again from the record's own
  // key.
  entryKey_.reset();
  return indexes_.setOrder(nameOrNumber);
}

std::string WorkArea::orderName(int order) const { return indexes_.orderName(order); }

std::string WorkArea::orderKey(int order) const { return indexes_.orderKey(order); }

// Computed from the current record's fields, which can differ from the key of the entry the area
// reached it by.
std::string WorkArea::currentKey(const OrderRef& ref) { return indexes_.keyOf(*ref.index, ref.tag, current_); }

// ---- Navigation -------------------------------------------------------------

void WorkArea::load(uint32_t recno, DbfFile::Access access) {
  // Any load forgets the entry key; positionAt() sets it again after a successful load.
  entryKey_.reset();
  dbf_->readRecord(recno, current_.bytes(), access);
  current_.setRecordNumber(recno);
  recno_ = recno;
  eof_ = false;
}

void WorkArea::setEof() {
  // End of file is the record after the last, e.g. 11 in a table of 10 records; original_ is
  // blanked as well.
  recno_ = dbf_->recordCount() + 1;
  current_.bytes() = blankRecord(dbf_->layout());
  original_ = current_.bytes();
  current_.setRecordNumber(recno_);
  eof_ = true;
}

uint32_t WorkArea::liveCount() { return shared_ ? dbf_->refreshCount() : dbf_->recordCount(); }

bool WorkArea::holdsRecord(int64_t recno, uint32_t& known) {
  // The header is read again only for a number beyond the known count. With known = 10 and recno =
  // 12, a refresh that finds 12 records returns true.
  if (shared_ && (recno < 1 || recno > int64_t(known))) known = dbf_->refreshCount();
  return recno >= 1 && recno <= int64_t(known);
}

bool WorkArea::visible() const {
  // Tests the record already loaded into current_; deleted records are hidden only while the
  // deleted setting is on.
  if (rt::settings().deleted && current_.deleted()) return false;
  return !filter_ || filter_->holds(current_);
}

void WorkArea::goTo(long recno) {
  flush();
  found_ = false;
  bof_ = false;
  // Shared tables only grow: a record within the count last read is there.
  uint32_t count = dbf_->recordCount();
  // Zero, negative and too-large numbers all go to end of file.
  if (holdsRecord(recno, count)) load(uint32_t(recno), DbfFile::Access::Random);
  else setEof();
}

void WorkArea::goTop() {
  flush();
  found_ = false;
  bof_ = false;
  if (auto ref = indexes_.controlling()) {
    // Entries that others appended without this index are taken in before the index is read.
    indexes_.reconcileIfStale();
    positionAt(*ref, rangeEnd(*ref, true), true);
  } else if (!loadNextVisible(0)) {
    setEof();
  }
  // An empty table, or an empty range, leaves both BOF and EOF set.
  if (eof_) bof_ = true;
}

void WorkArea::goBottom() {
  flush();
  found_ = false;
  bof_ = false;
  if (auto ref = indexes_.controlling()) {
    indexes_.reconcileIfStale();
    positionAt(*ref, rangeEnd(*ref, false), false);
  } else if (!loadPreviousVisible(uint32_t(lastRec()) + 1)) {
    setEof();
  }
  if (eof_) bof_ = true;
}

namespace {

// The least key above every key that begins with `prefix`; "" when no key
// is (a prefix of 0xFF bytes only).
std::string keysAfterPrefix(std::string prefix) {
  while (!prefix.empty() && static_cast<unsigned char>(prefix.back()) == 0xFF) prefix.pop_back();
  // With the trailing 0xFF bytes gone, raising the last byte gives the next prefix, e.g. "SM"
  // becomes "SN", which sorts above "SMITH".
  if (!prefix.empty()) prefix.back() = char(static_cast<unsigned char>(prefix.back()) + 1);
  return prefix;
}

}  // namespace

const WorkArea::Scope* WorkArea::scopeOf(const OrderRef& ref) const {
  if (ref.index->scopes.empty()) return nullptr;
  // Scopes are kept by tag name in the index's map.
  auto found = ref.index->scopes.find(ref.index->file->tags()[ref.tag].name);
  return found == ref.index->scopes.end() ? nullptr : &found->second;
}

std::optional<IndexEntry> WorkArea::rangeEnd(const OrderRef& ref, bool first) {
  IndexFile& file = *ref.index->file;
  const Scope* scope = scopeOf(ref);
  // A set top gives the first entry at or above its key; a nil top gives the order's first entry.
  if (first) return scope && !scope->top.value.isNil() ? file.atLeast(ref.tag, scope->top.key) : file.first(ref.tag);
  if (!scope || scope->bottom.value.isNil()) return file.last(ref.tag);
  const std::string above = keysAfterPrefix(scope->bottom.key);
  // Stopping before the next prefix keeps every key that begins with the bottom key, so bottom
  // "SM" still reaches "SMITH". An empty result means no key lies past the range, so the order's
  // last entry is used.
  return above.empty() ? file.last(ref.tag) : file.before(ref.tag, above, 0);
}

rt::Value WorkArea::scope(ScopeLimit limit) const {
  auto ref = indexes_.controlling();
  const Scope* scope = ref ? scopeOf(*ref) : nullptr;
  // No controlling order, or no scope on it, gives nil.
  if (!scope) return {};
  return limit == ScopeLimit::Top ? scope->top.value : scope->bottom.value;
}

void WorkArea::setScope(ScopeLimit limit, const rt::Value& value) {
  auto ref = indexes_.controlling();
  if (!ref) throw tableError(rt::GenCode::NoTable, "No controlling order for the scope", file_);
  const IndexFile::Tag& tag = ref->index->file->tags()[ref->tag];
  // A nil edge has an empty key; any other value is encoded with the tag's key type.
  ScopeEdge edge{value, value.isNil() ? "" : encodeKey(value, tag.keyType, ref->index->file->name())};
  Scope& scope = ref->index->scopes[tag.name];
  (limit == ScopeLimit::Top ? scope.top : scope.bottom) = std::move(edge);
  // The scope is removed once both edges are nil, so scopeOf() returns nullptr and the range
  // checks are skipped.
  if (scope.top.value.isNil() && scope.bottom.value.isNil()) ref->index->scopes.erase(tag.name);
}

// Moves to `entry` or, when it is hidden, on in the direction given until a
// visible record; none: end of file (forward) or nothing (backward, false).
// Under a scope, an entry short of the range in the walk's direction leads
// to the range's near end, and one past its far end ends the walk.
bool WorkArea::positionAt(const OrderRef& ref, std::optional<IndexEntry> entry, bool forward) {
  IndexFile& file = *ref.index->file;
  const Scope* scope = scopeOf(ref);
  uint32_t count = dbf_->recordCount();
  while (entry) {
    // A forward walk under top "M" that meets "C" jumps to the first entry at or above "M" instead
    // of stepping through the keys in between.
    if (scope && (forward ? scope->belowTop(entry->key) : scope->aboveBottom(entry->key))) {
      entry = rangeEnd(ref, forward);
      continue;
    }
    // An entry past the far end stops the walk, and the area goes to end of file.
    if (scope && (forward ? scope->aboveBottom(entry->key) : scope->belowTop(entry->key))) break;
    // Entries whose record number lies beyond the table's count are passed over.
    if (holdsRecord(entry->recno, count)) {
      load(entry->recno, DbfFile::Access::Random);
      if (visible()) {
        // The entry key is taken from the index entry, not from the loaded record.
        entryKey_ = entry->key;
        return true;
      }
    }
    // Stepping by both key and record number keeps equal keys in record order.
    entry = forward ? file.after(ref.tag, entry->key, entry->recno) : file.before(ref.tag, entry->key, entry->recno);
  }
  // A failed backward walk also ends at EOF; skipOrdered() restores its starting record itself.
  setEof();
  return false;
}

void WorkArea::skip(long n) {
  flush();
  found_ = false;
  if (n == 0) {
    // skip(0) reads the current record again from the file, taking in other users' changes; at end
    // of file it does nothing.
    if (!eof_) load(recno_, DbfFile::Access::Random);
    return;
  }
  bof_ = false;
  if (auto ref = indexes_.controlling()) skipOrdered(*ref, n);
  else skipNatural(n);
}

uint32_t WorkArea::loadNextVisible(uint32_t after) {
  uint32_t count = dbf_->recordCount();
  for (uint32_t r = after + 1;; ++r) {
    // Another user's appends are taken in once the end is reached, so a
    // scan reads the header once, not once a record.
    if (!holdsRecord(r, count)) return 0;
    load(r, DbfFile::Access::Sequential);
    if (visible()) return r;
  }
}

uint32_t WorkArea::loadPreviousVisible(uint32_t before) {
  for (uint32_t r = before; r > 1;) {
    load(--r, DbfFile::Access::Sequential);
    if (visible()) return r;
  }
  return 0;
}

void WorkArea::skipNatural(long n) {
  if (n > 0) {
    if (eof_) return;
    // Each step searches on from the last visible record found: from 5, with 7 hidden, skip(3)
    // ends on 9.
    for (uint32_t r = recno_; n > 0; --n)
      if ((r = loadNextVisible(r)) == 0) {
        setEof();
        return;
      }
    return;
  }
  // Starting one past the last record lets the first backward step land on the last visible
  // record.
  uint32_t r = eof_ ? uint32_t(lastRec()) + 1 : recno_;
  uint32_t lastVisible = eof_ ? 0 : recno_;
  for (; n < 0; ++n) {
    if ((r = loadPreviousVisible(r)) == 0) {
      // Before the first record: stand on the first visible one, BOF set.
      if (lastVisible != 0) load(lastVisible, DbfFile::Access::Random);
      else goTop();
      bof_ = true;
      return;
    }
    lastVisible = r;
  }
}

void WorkArea::skipOrdered(const OrderRef& ref, long n) {
  IndexFile& file = *ref.index->file;
  if (n > 0) {
    if (eof_) return;
    while (n-- > 0) {
      // After goTo() the entry key is gone, so the record's own key is computed instead.
      std::string key = entryKey_ ? *entryKey_ : currentKey(ref);
      if (!positionAt(ref, file.after(ref.tag, key, recno_), true)) return;
    }
    return;
  }
  // From end of file, moving to the bottom counts as the first backward step; an empty table or
  // range leaves BOF set too.
  if (eof_) {
    goBottom();
    ++n;
    if (eof_) {
      bof_ = true;
      return;
    }
  }
  while (n++ < 0) {
    // The starting record is kept so that a walk past the start can come back to it.
    uint32_t here = recno_;
    std::string key = entryKey_ ? *entryKey_ : currentKey(ref);
    if (!positionAt(ref, file.before(ref.tag, key, here), false)) {
      // positionAt() has set EOF by now; reloading clears it and BOF is set instead.
      load(here, DbfFile::Access::Random);
      bof_ = true;
      return;
    }
  }
}

bool WorkArea::seek(const rt::Value& key, bool soft) {
  flush();
  bof_ = false;
  auto ref = indexes_.controlling();
  if (!ref) throw tableError(rt::GenCode::NoTable, "No controlling order for the seek", file_);
  indexes_.reconcileIfStale();
  const IndexFile::Tag& tag = ref->index->file->tags()[ref->tag];
  std::string wanted = encodeKey(key, tag.keyType, ref->index->file->name());
  // Starts on the first visible entry at or above the wanted key.
  positionAt(*ref, ref->index->file->atLeast(ref->tag, wanted), true);
  found_ = false;
  if (!eof_) {
    std::string here = currentKey(*ref);
    if (tag.keyType == 'C' && rt::settings().exact) {
      std::string padded = wanted;
      // With exact on, the wanted key is padded with the space's rank to the found key's length
      // and must then match it in full: "AB" matches "AB  " but not "ABC ".
      if (padded.size() < here.size()) padded.append(here.size() - padded.size(), char(collationRank(' ')));
      found_ = here == padded;
    } else {
      // Otherwise a character key matches on a prefix, while any other key type must also have the
      // same length.
      found_ = here.compare(0, wanted.size(), wanted) == 0 && (tag.keyType == 'C' || here.size() == wanted.size());
    }
  }
  // A failed hard seek goes to end of file; a soft one stays on the next entry.
  if (!found_ && !soft) setEof();
  return found_;
}

long WorkArea::lastRec() { return long(liveCount()); }

void WorkArea::setFilter(const Condition& condition) {
  if (condition.empty()) filter_.reset();
  else filter_ = std::make_unique<CompiledCondition>(condition, current_);
}

bool WorkArea::locate(const Condition& condition) {
  // Kept in locate_ so that continueLocate() can use the same condition.
  locate_ = std::make_unique<CompiledCondition>(condition, current_);
  goTop();
  while (!eof_) {
    if (locate_->holds(current_)) return found_ = true;
    skip(1);
  }
  return found_ = false;
}

bool WorkArea::continueLocate() {
  // Without an earlier locate(), nothing moves.
  if (!locate_) return found_ = false;
  skip(1);
  while (!eof_) {
    if (locate_->holds(current_)) return found_ = true;
    skip(1);
  }
  return found_ = false;
}

// ---- Records ----------------------------------------------------------------

rt::Value WorkArea::get(int index) const { return current_.fieldValue(index); }

// An exclusive table is always writable; a shared one needs the file lock or a lock on the current
// record.
bool WorkArea::canWrite() const { return !shared_ || fileLock_ || recordLocks_.count(recno_) > 0; }

void WorkArea::requireWrite() const {
  if (!canWrite())
    throw tableError(rt::GenCode::Lock, "Lock required to change record " + std::to_string(recno_), file_);
}

void WorkArea::put(int index, const rt::Value& value) {
  // At end of file the change is dropped without an error.
  if (eof_) return;
  requireWrite();
  // Only the first change since the last flush takes the snapshot, so the old keys are those of
  // the record as it was read.
  if (!dirty_) original_ = current_.bytes();
  encodeField(dbf_->layout().fields[size_t(index)], value, current_.bytes(), memo_.get(), file_);
  dirty_ = true;
}

void WorkArea::setDeleted(bool deleted) {
  if (eof_) return;
  requireWrite();
  if (!dirty_) original_ = current_.bytes();
  // Byte 0 is the deletion flag: '*' marks a deleted record and a space a live one.
  current_.bytes()[0] = deleted ? '*' : ' ';
  dirty_ = true;
}

std::vector<IndexSet::KeyChanges> WorkArea::keyChanges() {
  RecordImage before(dbf_->layout(), memo_.get(), file_);
  // The old keys come from the record as it was read.
  before.bytes() = original_;
  before.setRecordNumber(recno_);
  return indexes_.keyChanges(before, current_);
}

void WorkArea::followTagDefinitions() {
  if (indexes_.followTagDefinitions()) entryKey_.reset();
}

void WorkArea::flush() {
  if (!dirty_) return;
  // Tags are followed before the keys are computed, so any changed tag definitions take effect in
  // these keys.
  followTagDefinitions();
  dirty_ = false;
  // Keys first, under a pending mark, then the record: a process that dies
  // between the two leaves the mark, and the next open makes the keys again.
  std::vector<IndexSet::KeyChanges> changes = keyChanges();
  // beforeWrite() returning true means the entry the area stood on may have moved, so the entry
  // key is dropped.
  if (indexes_.beforeWrite(recno_, changes)) entryKey_.reset();
  dbf_->writeRecord(recno_, current_.bytes());
  indexes_.written(recno_, changes);
}

// ---- Locks and appends ------------------------------------------------------

bool WorkArea::lockFile() {
  if (!shared_) return true;
  flush();
  if (fileLock_) return true;
  // Record locks are given up first; one range starting at kRecordBase then covers every record.
  releaseRecordLocks(0);
  if (!tryLock(dbf_->fd(), kRecordBase, kMaxRecords, LockMode::Exclusive, file_)) return false;
  fileLock_ = true;
  updateReadAhead();
  return true;
}

bool WorkArea::lockRecord() {
  if (!shared_ || fileLock_) return true;
  // There is no record to lock at end of file.
  if (eof_) return false;
  if (recordLocks_.count(recno_)) return true;
  if (!tryLock(dbf_->fd(), kRecordBase + off_t(recno_), 1, LockMode::Exclusive, file_)) return false;
  recordLocks_.insert(recno_);
  // Another user may have changed the record before we held it.
  if (!dirty_) load(recno_, DbfFile::Access::Random);
  return true;
}

bool WorkArea::lockAdditions() {
  if (!shared_ || additionLock_) return true;
  additionLock_ = tryLock(dbf_->fd(), kAdditionByte, 1, LockMode::Exclusive, file_);
  return additionLock_;
}

void WorkArea::unlockAdditions() {
  if (!additionLock_) return;
  unlock(dbf_->fd(), kAdditionByte, 1);
  additionLock_ = false;
}

void WorkArea::releaseRecordLocks(uint32_t except) {
  for (uint32_t r : recordLocks_)
    if (r != except) unlock(dbf_->fd(), kRecordBase + off_t(r), 1);
  // Record numbers start at 1, so passing except = 0 releases every lock; except is kept only if
  // it was held.
  bool keep = except != 0 && recordLocks_.count(except);
  recordLocks_.clear();
  if (keep) recordLocks_.insert(except);
}

void WorkArea::unlockAll() {
  // Changes are written before any lock goes.
  commit();
  if (!shared_) return;
  // A single unlock over the whole range frees the file lock and every record lock.
  unlock(dbf_->fd(), kRecordBase, kMaxRecords);
  recordLocks_.clear();
  fileLock_ = false;
  unlockAdditions();
  updateReadAhead();
}

void WorkArea::append() {
  followTagDefinitions();
  std::optional<HeaderLock> header;
  // The header lock is taken only in a shared table.
  if (shared_) header.emplace(dbf_->fd(), file_);
  uint32_t count = dbf_->refreshCount();
  uint32_t recno = count + 1;
  // Record numbers at or above kMaxRecords would fall outside the locked range, so the table is
  // full.
  if (recno >= uint32_t(kMaxRecords)) throw tableError(rt::GenCode::Write, "Table full", file_);
  // The new record's lock, when taken here, goes again if the append fails.
  struct NewRecordLock {
    int fd = -1;
    off_t at = 0;
    ~NewRecordLock() {
      // Runs when the append throws or ends; clearing fd, as on success, keeps the lock.
      if (fd >= 0) unlock(fd, at, 1);
    }
  } newLock;
  if (shared_ && !fileLock_ && !recordLocks_.count(recno)) {
    if (!tryLock(dbf_->fd(), kRecordBase + off_t(recno), 1, LockMode::Exclusive, file_)) {
      // The pending edit is written before the refusal, as the header promises.
      flush();
      throw appendRefused(file_);
    }
    newLock.fd = dbf_->fd();
    newLock.at = kRecordBase + off_t(recno);
  }
  // Every open index first takes in what others appended without it.
  indexes_.reconcileAll(count);

  // The keys go into open index transactions, committed only once the record
  // and the count are written: an append that fails anywhere leaves the
  // table and its indexes as they were, and the record being left keeps its
  // edit. That record joins the transactions, so that one commit serves
  // both; it is written after its keys, as flush() does.
  std::vector<IndexSet::KeyChanges> leftChanges;
  if (dirty_) leftChanges = keyChanges();
  RecordImage fresh(dbf_->layout(), memo_.get(), file_);
  fresh.setRecordNumber(recno);
  // The new record and the record being left share the same pending index transactions.
  IndexSet::PendingAppend pending = indexes_.beforeAppend(recno, fresh, recno_, dirty_ ? &leftChanges : nullptr);
  dbf_->appendRecord(fresh.bytes());
  pending.appended();
  if (dirty_) {
    // The record being left is written after its keys and after the new record.
    dbf_->writeRecord(recno_, current_.bytes());
    dirty_ = false;
    indexes_.written(recno_, leftChanges);
  }
  current_.bytes() = fresh.bytes();
  current_.setRecordNumber(recno);
  if (shared_ && !fileLock_) {
    newLock.fd = -1;
    // Every other record lock goes, so only the new record stays locked.
    releaseRecordLocks(recno);
    recordLocks_.insert(recno);
  }
  recno_ = recno;
  eof_ = false;
  bof_ = false;
  found_ = false;
  // The new record was not reached through an index entry.
  entryKey_.reset();
}

}  // namespace tables
