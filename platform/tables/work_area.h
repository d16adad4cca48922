// One work area's open table: its files, its position, its orders, filter
// and locks. The workspace (workspace.h) keeps the numbered work areas, and
// the public operations (tables.cpp) go to the current one.
//
// What a work area promises: a changed record reaches the table file, and
// then its keys every open tag, before the area moves to another record,
// commits, unlocks or closes; an append writes the record before the count
// and the keys after both, under the table's header lock.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tables/dbf_file.h"
#include "tables/expression.h"
#include "tables/index_file.h"
#include "tables/memo_file.h"
#include "tables/record_image.h"
#include "tables/tables.h"

namespace tables {

// Thrown by WorkArea::open when another user's use refuses the open.
struct OpenRefused {};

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
  // OpenRefused when another user's use refuses it, or when by the time the
  // open was granted the name had been given to another file (a table
  // replaced by a rebuild: the caller's retry then opens the new one); a
  // run-time error for every other failure.
  WorkArea(const std::string& file, std::string alias, bool shared);
  ~WorkArea();

  const std::string& alias() const { return alias_; }
  const std::string& fileName() const { return file_; }
  const DbfLayout& layout() const { return dbf_->layout(); }
  const RecordImage& record() const { return current_; }
  bool shared() const { return shared_; }

  // Indexes and orders.
  void openIndex(const std::string& file);
  void clearIndexes();
  void createOrder(const std::string& file, const std::string& tag, const std::string& keyExpr);
  bool setOrder(const rt::Value& nameOrNumber);
  int order() const { return order_; }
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
  // DBCOMMIT, unlocking and closing do.
  void commit();
  // commit(), then waits until the table and memo files are on the disk.
  void commitToDisk();

  // Locks and appends.
  bool lockFile();
  bool lockRecord();
  void unlockAll();
  // One append try; false when another user's lock refused it (the caller
  // raises the refusal).
  bool append();

 private:
  // One limit of a scope: as the host gave it (NIL: no limit) and as key
  // bytes of its order.
  struct ScopeEdge {
    rt::Value value;
    std::string key;
  };
  struct Scope {
    ScopeEdge top;
    ScopeEdge bottom;
    bool belowTop(const std::string& key) const { return !top.value.isNil() && key < top.key; }
    bool aboveBottom(const std::string& key) const {
      return !bottom.value.isNil() && key.compare(0, bottom.key.size(), bottom.key) > 0;
    }
  };
  struct OpenIndex {
    std::unique_ptr<IndexFile> file;
    // The scopes of its tags, by tag name, so that another user's new tag,
    // which renumbers the orders, leaves each scope on its own tag.
    std::map<std::string, Scope> scopes;
    std::vector<std::unique_ptr<Expression>> keys;  // one per tag
    // Records whose key change this area committed before writing them;
    // settled in the next transaction or at commit.
    std::vector<uint32_t> ownPending;
  };
  // How the keys of the current record change when it is written: per
  // tag, the old and the new key.
  struct KeyChanges {
    std::vector<std::pair<std::string, std::string>> keys;
    bool any = false;
  };
  struct OrderRef {
    OpenIndex* index;
    size_t tag;
  };

  std::optional<OrderRef> orderRef(int order) const;
  // How this area's index files are used: as its table is.
  IndexFile::Use indexUse() const;
  // Compiles the key of every tag; one that does not compile is a run-time
  // error naming the index file and the tag.
  void compileKeys(OpenIndex& index);
  // Makes record `recno` current, read as `access` says.
  void load(uint32_t recno, DbfFile::Access access);
  void setEof();
  bool visible() const;
  bool canWrite() const;
  void requireWrite() const;
  std::string keyOf(const OpenIndex& index, size_t tag, const RecordImage& image) const;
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
  // Brings `index` up to the table: catches up appends it missed, rebuilds
  // it when it belongs to another table layout. Needs the header lock in a
  // shared table.
  void reconcile(OpenIndex& index);
  void reconcileIfStale();
  // Makes again the keys of records that a dead process left half written.
  void repairPending(OpenIndex& index);
  // Inside a transaction: the own pending records are complete.
  void settlePending(OpenIndex& index);
  // Another user may have added or replaced a tag of an open index: its
  // keys must be kept too. Checked before every write of keys.
  void followTagDefinitions();
  // The key changes of the dirty current record, one entry per open index.
  std::vector<KeyChanges> keyChanges();
  // Inside a transaction: marks `recno` pending and moves its keys.
  void applyKeyChanges(OpenIndex& index, const KeyChanges& changes, uint32_t recno);
  void insertKeys(OpenIndex& index, uint32_t from, uint32_t to);
  void releaseRecordLocks(uint32_t except);
  void updateReadAhead();

  std::string file_;
  std::string alias_;
  bool shared_;
  std::unique_ptr<DbfFile> dbf_;
  std::unique_ptr<MemoFile> memo_;
  RecordImage current_;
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
  std::vector<std::unique_ptr<OpenIndex>> indexes_;
  int order_ = 0;
  std::unique_ptr<CompiledCondition> filter_;
  std::unique_ptr<CompiledCondition> locate_;
  std::set<uint32_t> recordLocks_;
  bool fileLock_ = false;
};

}  // namespace tables
