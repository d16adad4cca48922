// The open index files of one work area, their orders and the controlling
// one, and the protocol that keeps their keys true to the table, also when a
// process dies in the middle of a write:
//
// - A changed record's keys change first, with the record marked pending in
//   the same index transaction (beforeWrite); the record is written after
//   (written). The mark goes in the area's next index transaction or at its
//   commit (settle). A process that dies between the two leaves the mark,
//   and whoever opens the index next makes that record's keys again from the
//   table: a live writer holds the record's lock, a dead one holds nothing.
// - An append puts the new record's keys and the new count into open index
//   transactions (beforeAppend), the table then gets the record and its
//   count, and only then do the transactions commit (PendingAppend::
//   appended). A process that dies before that commit leaves indexes that
//   cover fewer records than the table; the next open, or the next reader
//   that finds them behind, catches them up (reconcile).
// - An index whose state names another table file or another layout is
//   made again from the table.
// In a shared table every catch-up and repair runs under the table's header
// lock, so that it never races an append, and every write of the indexes in
// a turn (WriteTurn), so that the writers of every computer take turns in
// the order they came.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tables/dbf_file.h"
#include "tables/expression.h"
#include "tables/index_file.h"
#include "tables/memo_file.h"
#include "tables/record_image.h"

namespace tables {

class IndexSet {
 public:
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
    // The scopes the work area set on its tags, by tag name, so that another
    // user's new tag, which renumbers the orders, leaves each scope on its
    // own tag.
    std::map<std::string, Scope> scopes;
    std::vector<std::unique_ptr<Expression>> keys;  // one per tag
    // Records whose key change this area committed before writing them;
    // settled in the next transaction or at commit.
    std::vector<uint32_t> ownPending;
  };
  // How the keys of one record change when it is written: per tag, the old
  // and the new key.
  struct KeyChanges {
    std::vector<std::pair<std::string, std::string>> keys;
    bool any = false;
  };
  struct OrderRef {
    OpenIndex* index;
    size_t tag;
  };

  // The indexes of table `dbf` (named `tableFile`, its memos in `memo`, or
  // nullptr), opened shared or exclusive as the table is. The table file and
  // memo file must outlive the set.
  IndexSet(DbfFile& dbf, MemoFile* memo, std::string tableFile, bool shared);

  // ---- Index files and orders

  // When index file `file` is open already: the first order controls if no
  // order did, and the result is true. False otherwise, changing nothing.
  bool focusIfOpen(const std::string& file);
  // Opens index file `file` after those open; when no order controlled, its
  // first order controls. An index behind the table is caught up, one of
  // another table or layout made again, and records a dead writer left
  // pending get their keys made again, all before this returns. A missing
  // or damaged file, or a key that does not compile, is a run-time error
  // that leaves the set as it was.
  void open(const std::string& file);
  // As open(), except that when no regular file has the name the result is
  // false, the set unchanged.
  bool openIfPresent(const std::string& file);
  // Closes every index file; natural order follows.
  void clear();
  // Creates (or replaces) tag `tag` with key `keyExpr` in index file `file`
  // (created when missing, opened when not open), fills it from the table
  // and makes it the controlling order. An invalid tag name, a key that
  // does not compile or whose value has no key type is a run-time error.
  void createOrder(const std::string& file, const std::string& tag, const std::string& keyExpr);

  // The controlling order, 0 for natural order.
  int order() const { return order_; }
  // ORDSETFOCUS: by name (any case; empty: natural order) or number (0 or
  // NIL: natural order). False, with natural order controlling, when no
  // such order exists.
  bool setOrder(const rt::Value& nameOrNumber);
  int orderCount() const;
  // Name and key expression of order `order` (1-based); "" when none.
  std::string orderName(int order) const;
  std::string orderKey(int order) const;
  // Where order `order` lives; none for natural order or a number past the
  // last order.
  std::optional<OrderRef> orderRef(int order) const;
  // Where the controlling order lives; none in natural order.
  std::optional<OrderRef> controlling() const { return orderRef(order_); }
  // The key of `image` in tag `tag` of `index`.
  std::string keyOf(const OpenIndex& index, size_t tag, const RecordImage& image) const;

  // ---- Keeping the keys true to the table

  // Another user may have added or replaced a tag of an open index: its keys
  // are compiled again, and an order number past the last order falls back
  // to natural order. True when any tag changed. Called before every write
  // of keys.
  bool followTagDefinitions();
  // The key changes of a record written from `before` to `after`, one entry
  // per open index.
  std::vector<KeyChanges> keyChanges(const RecordImage& before, const RecordImage& after) const;
  // Before record `recno` is written: each index whose keys change commits
  // them with the record marked pending. True when any key changed.
  bool beforeWrite(uint32_t recno, const std::vector<KeyChanges>& changes);
  // After record `recno` was written: its pending marks are this area's own,
  // to settle.
  void written(uint32_t recno, const std::vector<KeyChanges>& changes);
  // The area's own pending marks go (DBCOMMIT, unlocking, closing).
  void settle();

  // The table's turn at writing its indexes while other users may write
  // them too (a shared table): the engine's index lock, waited for. Turns
  // taken inside one another share the outermost.
  class WriteTurn {
   public:
    explicit WriteTurn(IndexSet& set);
    ~WriteTurn();
    WriteTurn(const WriteTurn&) = delete;
    WriteTurn& operator=(const WriteTurn&) = delete;

   private:
    IndexSet& set_;
  };

  // An append's index side, its transactions open until appended().
  class PendingAppend {
   public:
    // The table holds the new record and its count: the keys commit.
    void appended();

   private:
    friend class IndexSet;
    std::unique_ptr<WriteTurn> turn_;
    std::deque<IndexFile::Transaction> transactions_;
  };
  // Under the table's header lock (the caller's, in a shared table): each
  // index that covers another count than the table's `count` is caught up.
  void reconcileAll(uint32_t count);
  // The keys of new record `recno` (`fresh`) and the count that includes it
  // go into open transactions, one per index; so do the key changes of the
  // record `leftRecno` that the area leaves, when `leftChanges` is given.
  // Nothing is committed: a failure before appended() leaves every index as
  // it was.
  PendingAppend beforeAppend(uint32_t recno, const RecordImage& fresh, uint32_t leftRecno,
                             const std::vector<KeyChanges>* leftChanges);

  // In a shared table, each index that another user's appends left behind
  // is caught up, under the header lock; the usual case, no append, costs
  // no lock.
  void reconcileIfStale();

 private:
  // Every index file opened by this set is opened for the table's own use.
  IndexFile::Use indexUse() const;
  // Adds `file`, just opened, as open() describes.
  void attach(std::unique_ptr<IndexFile> file);
  // Compiles the key of every tag; one that does not compile is a run-time
  // error naming the index file and the tag.
  void compileKeys(OpenIndex& index) const;
  // Brings `index` up to the table: catches up appends it missed, rebuilds
  // it when it belongs to another table layout. Needs the header lock in a
  // shared table.
  void reconcile(OpenIndex& index);
  // Makes again the keys of records that a dead process left half written.
  void repairPending(OpenIndex& index);
  // Inside a transaction: the own pending records are complete.
  void settlePending(OpenIndex& index);
  // Inside a transaction: marks `recno` pending and moves its keys.
  void applyKeyChanges(OpenIndex& index, const KeyChanges& changes, uint32_t recno);
  void insertKeys(OpenIndex& index, uint32_t from, uint32_t to);
  RecordImage blankImage() const;

  DbfFile& dbf_;
  MemoFile* memo_;
  std::string file_;
  bool shared_;
  std::vector<std::unique_ptr<OpenIndex>> indexes_;
  int order_ = 0;
  int turns_ = 0;  // WriteTurns held
};

}  // namespace tables
