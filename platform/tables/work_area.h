// One work area's open table: its files, its position (the cursor: loading,
// skipping, seeking), its filter and its locks. Its index files and orders
// live in its IndexSet (index_set.h), which also keeps their keys true to
// the table. The workspace (workspace.h) keeps the numbered work areas, and
// the public operations (tables.cpp) go to the current one.
//
// What a work area promises: a changed record and its keys in every open
// tag reach the files before the area moves to another record, commits,
// unlocks or closes; an append writes the record, its count and its keys
// under the table's header lock. The order of those writes, which lets a
// crash at any point leave indexes that the next open brings back in line
// with the table, is the index set's promise (index_set.h).
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tables/dbf_file.h"
#include "tables/expression.h"
#include "tables/index_file.h"
#include "tables/index_set.h"
#include "tables/memo_file.h"
#include "tables/record_image.h"
#include "tables/scope_limit.h"
#include "tables/condition.h"

namespace tables {

// A filter or a LOCATE condition, compiled for one work area.
class CompiledCondition {
 public:
  CompiledCondition(const Condition& condition, const RecordView& layout);
  // Needs the work area to be current when the condition is a block.
  bool holds(const RecordView& record) const;
  const std::string& text() const { return text_; }

 private:
  std::string text_;
  std::unique_ptr<Expression> expression_;
  rt::Value block_;
};

class WorkArea {
 public:
  // Opens `file` (the name with its extension) shared or exclusive. Throws
  // the refusal of the open (openRefused, table_error.h) when another user's
  // use refuses it, or when by the time the open was granted the name had
  // been given to another file (a table replaced by a rebuild: the caller's
  // retry then opens the new one); a run-time error for every other failure.
  WorkArea(const std::string& file, std::string alias, bool shared);
  ~WorkArea();

  const std::string& alias() const { return alias_; }
  const std::string& fileName() const { return file_; }
  const DbfLayout& layout() const { return dbf_->layout(); }
  const RecordImage& record() const { return current_; }
  bool shared() const { return shared_; }

  // Indexes and orders.
  void openIndex(const std::string& file);
  // As openIndex(), except that a missing file is no error: false.
  bool openIndexIfPresent(const std::string& file);
  void clearIndexes();
  void createOrder(const std::string& file, const std::string& tag, const std::string& keyExpr);
  bool setOrder(const rt::Value& nameOrNumber);
  int order() const { return indexes_.order(); }
  int orderCount() const;
  std::string orderName(int order) const;
  std::string orderKey(int order) const;

  // Navigation.
  void goTop();
  void goBottom();
  void skip(long n);
  void goTo(long recno);
  bool seek(const rt::Value& key, bool soft);
  long recno() const { return long(recno_); }
  long lastRec();
  bool eof() const { return eof_; }
  bool bof() const { return bof_; }
  bool found() const { return found_; }
  rt::Value scope(ScopeLimit limit) const;
  void setScope(ScopeLimit limit, const rt::Value& value);
  void setFilter(const Condition& condition);
  void clearFilter() { filter_.reset(); }
  std::string filterText() const { return filter_ ? filter_->text() : ""; }
  bool filtered() const { return filter_ != nullptr; }
  bool locate(const Condition& condition);
  bool continueLocate();

  // Records.
  rt::Value get(int index) const;  // 0-based
  void put(int index, const rt::Value& value);
  void setDeleted(bool deleted);
  bool deleted() const { return current_.deleted(); }
  void flush();
  // flush(), and the index records that its key changes are complete: what
  // DBCOMMIT and unlocking do. In a table held exclusive, where no other
  // user can take the record for a dead writer's, the record waits until
  // the area's next index write or close().
  void commit();
  // commit(), and every key change recorded complete: what closing does.
  void close();
  // commit(), then waits until the table and memo files are on the disk.
  void commitToDisk();

  // Locks and appends.
  bool lockFile();
  bool lockRecord();
  // One try at the addition lock (locks.h); always granted on a table
  // opened exclusive. Released by unlockAdditions(), unlockAll() and close.
  bool lockAdditions();
  void unlockAdditions();
  void unlockAll();
  // One append try. Throws the refusal (appendRefused, table_error.h) when
  // another user's lock refused it: nothing added, the record where it was
  // and its edit written.
  void append();

 private:
  using Scope = IndexSet::Scope;
  using ScopeEdge = IndexSet::ScopeEdge;
  using OrderRef = IndexSet::OrderRef;

  // Makes record `recno` current, read as `access` says.
  void load(uint32_t recno, DbfFile::Access access);
  void setEof();
  // The record count as it is now: read afresh in a shared table, where
  // others append; the count known otherwise.
  uint32_t liveCount();
  // Whether the table holds record `recno` by the count `known`, which is
  // read afresh first in a shared table when `recno` lies beyond it.
  bool holdsRecord(int64_t recno, uint32_t& known);
  // Another user may have added or replaced a tag: the set compiles its
  // keys again and the area forgets the index entry it stood on.
  void followTagDefinitions();
  // The key changes of the dirty current record, one entry per open index.
  std::vector<IndexSet::KeyChanges> keyChanges();
  bool visible() const;
  bool canWrite() const;
  void requireWrite() const;
  std::string currentKey(const OrderRef& ref);
  // In natural order, the first visible record after `after` (before
  // `before`), made current; 0 when there is none, the area then standing on
  // the last record tried.
  uint32_t loadNextVisible(uint32_t after);
  uint32_t loadPreviousVisible(uint32_t before);
  void skipNatural(long n);
  void skipOrdered(const OrderRef& ref, long n);
  bool positionAt(const OrderRef& ref, std::optional<IndexEntry> entry, bool forward);
  // The scope of the order, nullptr when it has none.
  const Scope* scopeOf(const OrderRef& ref) const;
  // The first (`first`) or the last entry of the order within its scope,
  // found through the index; it may lie beyond the other limit when the
  // range is empty.
  std::optional<IndexEntry> rangeEnd(const OrderRef& ref, bool first);
  void releaseRecordLocks(uint32_t except);
  void updateReadAhead();

  std::string file_;
  std::string alias_;
  bool shared_;
  std::unique_ptr<DbfFile> dbf_;
  std::unique_ptr<MemoFile> memo_;
  RecordImage current_;
  IndexSet indexes_;
  std::string original_;  // while dirty_: the record as read, for its old keys
  bool dirty_ = false;
  uint32_t recno_ = 0;
  bool eof_ = true;
  bool bof_ = true;
  bool found_ = false;
  // The key of the index entry the area stands on, while it stands on one of
  // the controlling order: skipping goes on from the entry, not from the
  // record's key, so a key that does not match its record cannot make the
  // order jump.
  std::optional<std::string> entryKey_;
  std::unique_ptr<CompiledCondition> filter_;
  std::unique_ptr<CompiledCondition> locate_;
  std::set<uint32_t> recordLocks_;
  bool fileLock_ = false;
  bool additionLock_ = false;
};

}  // namespace tables
