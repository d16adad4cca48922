// A compound index file (".cdx"): several named orders (tags) of one table,
// each with its key expression and its keys, stored as an SQLite database.
//
// Keys are bytes that compare with memcmp in the order the tag wants (texts
// in the collation of collation.h, numbers and dates as ordered binary), so
// each tag is one table of (key, record number) pairs in SQLite's B-tree.
// A state row says how many records of which table the keys cover; the
// engine compares it with the table when it opens the file and after
// another process appended, and catches up or rebuilds.
//
// Every query reads the file as it is now: what another process committed is
// seen by the next query. The file keeps SQLite's rollback journal, whose
// locks are byte-range locks on the file itself: another computer sharing
// the folder takes them at the file server as a process here does, and its
// client makes its cache agree with the file when it is granted one. No
// memory is shared between the processes (a write-ahead log would need
// that), and reading creates no file, so a full disk stops only writes. The one thing an open may take from memory is the
// list of tags, kept from an earlier open of the same file (same device,
// inode and change time) at the same tag generation, which every tag
// definition changes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/value.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tables {

// Key bytes of `value` for a tag of key type `type` (C, N, D or L). A value
// of another type is a run-time error.
std::string encodeKey(const rt::Value& value, char type, const std::string& fileName);

// The key type letter of a key value (C, N, D, L); other types are a
// run-time error.
char keyTypeOf(const rt::Value& value, const std::string& fileName);

struct IndexEntry {
  std::string key;
  uint32_t recno = 0;
};

struct IndexState {
  int64_t records = -1;  // -1: never filled
  std::string layout;    // the table's field layout signature
  // The table file's inode number, the same from every computer of a
  // shared folder; files of older engines hold "device:inode", whose device
  // differs from one computer to the next.
  std::string identity;
  // Whether the identity names the table file with inode `fileNumber`.
  bool names(const std::string& fileNumber) const;
};

class IndexFile {
 public:
  struct Tag {
    int64_t id = 0;
    std::string name;  // capitals
    std::string expression;
    char keyType = 'C';
  };

  // Who may use the file while it is open: other processes too (`Shared`),
  // or this process alone (`Exclusive`), as while it holds the index's
  // table exclusively. An exclusive file keeps other processes out of it
  // until it is closed and shares its state with this process's other
  // connections only, which makes opening, reading and closing it cheaper.
  enum class Use { Shared, Exclusive };

  // Opens index file `name` (found without regard to case) for `use`; with
  // `create`, a missing file is made empty. A missing file (without
  // `create`), one this process may not write or one that is not such an
  // index (see index_schema.h: nothing but the engine's own tables) is a
  // run-time error naming it, and leaves no file behind.
  IndexFile(const std::string& name, bool create, Use use = Use::Shared);
  // As the constructor without `create`, except that when no regular file
  // has the name the result is nullptr rather than an error.
  static std::unique_ptr<IndexFile> openIfPresent(const std::string& name, Use use);
  ~IndexFile();
  IndexFile(const IndexFile&) = delete;
  IndexFile& operator=(const IndexFile&) = delete;

  const std::string& name() const { return name_; }
  const std::string& path() const { return path_; }
  const std::vector<Tag>& tags() const { return tags_; }
  const IndexState& state() const { return state_; }
  // Whether records were marked pending when the file was opened.
  bool hadPending() const { return hadPending_; }
  // Re-reads the state row (another process may have changed it); a
  // missing or damaged row is a run-time error naming the file.
  const IndexState& refreshState();
  // Reads the tags again when another user defined or replaced one since
  // they were read; true when it did, and the keys must be compiled anew.
  bool reloadIfRedefined();
  // The tags as read are damaged (a key that does not compile): the next
  // open of the file reads them again rather than taking them as known.
  void forgetTags();

  // A write transaction; every change below happens inside one.
  class Transaction {
   public:
    explicit Transaction(IndexFile& file);
    ~Transaction();  // rolls back unless committed
    void commit();

   private:
    IndexFile& file_;
    bool done_ = false;
  };

  void writeState(const IndexState& state);
  // Adds tag `name` or, when it exists, empties it and gives it `expression`;
  // returns its position in tags().
  size_t defineTag(const std::string& name, const std::string& expression, char keyType);
  void clearTag(size_t tag);
  void insert(size_t tag, const std::string& key, uint32_t recno);
  void remove(size_t tag, const std::string& key, uint32_t recno);
  // Removes every key of record `recno` from `tag`, whatever its key; for
  // repairs only (it reads the whole tag).
  void removeRecord(size_t tag, uint32_t recno);

  // Records whose keys were changed before the table's record was written:
  // a record still listed when nobody holds its lock was being written by a
  // process that died, and its keys must be made again from the table.
  void markPending(uint32_t recno);
  void clearPending(uint32_t recno);
  std::vector<uint32_t> pendingRecords();

  std::optional<IndexEntry> first(size_t tag);
  std::optional<IndexEntry> last(size_t tag);
  std::optional<IndexEntry> after(size_t tag, const std::string& key, uint32_t recno);
  std::optional<IndexEntry> before(size_t tag, const std::string& key, uint32_t recno);
  // The first entry whose key is not below `key`.
  std::optional<IndexEntry> atLeast(size_t tag, const std::string& key);

 private:
  enum Statement { kFirst, kLast, kAfter, kBefore, kAtLeast, kInsert, kRemove, kStatementCount };

  // Statements of the file as a whole, prepared once: transactions, marks
  // and the state row are written on every append and change.
  enum FileStatement {
    kBegin, kCommit, kMarkPending, kClearPending, kWriteState, kGeneration, kNextGeneration, kFileStatementCount
  };

  // What a look at the disk found under the name.
  struct Found {
    std::string path;
    bool exists = false;
    bool regular = false;
    int64_t size = 0;
    std::string version;  // device, inode and change time: which file, as last changed
  };
  static Found find(const std::string& name);
  IndexFile(const std::string& name, const Found& found, bool create, Use use);

  sqlite3_stmt* statement(size_t tag, Statement which);
  sqlite3_stmt* fileStatement(FileStatement which);
  // Steps a statement that returns no row and resets it.
  void run(sqlite3_stmt* stmt, const char* what);
  std::optional<IndexEntry> fetch(sqlite3_stmt* stmt);
  void exec(const char* sql);
  [[noreturn]] void fail(const std::string& what);
  // Reads the state row, whether records are pending and the tags, these
  // from an earlier open of the same file at the same generation if any.
  void load();
  // Whether the file keeps a write-ahead log, as older engines made it.
  bool keepsWriteAheadLog();
  // Changes a file kept with a write-ahead log to the rollback journal.
  void leaveWriteAheadLog();
  // The journal and sync settings of this connection's writes.
  void setWriteSettings();
  // Reads the tags after the state row.
  void readTags();
  // Puts the tags in their order and keeps them for later opens.
  void sortTags();
  // The text in `column` of the row `stmt` stands on; NULL, which no sound
  // index holds, is damage named by `what`.
  std::string textColumn(sqlite3_stmt* stmt, int column, const std::string& what);
  // Takes records, layout and identity from the first three columns.
  void readState(sqlite3_stmt* stmt);
  // The tag of the row `stmt` stands on: id, name, expression and key type
  // in the first four columns.
  Tag readTag(sqlite3_stmt* stmt);

  std::string name_;
  std::string path_;
  std::string version_;  // as found on opening; "" for a file this open made
  sqlite3* db_ = nullptr;
  std::vector<Tag> tags_;
  std::vector<std::vector<sqlite3_stmt*>> statements_;
  sqlite3_stmt* fileStatements_[kFileStatementCount] = {};
  IndexState state_;
  bool hadPending_ = false;
  bool writeSettingsSet_ = false;
  // Changes to a value never used before with every tag definition, so
  // that other users, and later opens, notice it.
  int64_t generation_ = 0;
};

}  // namespace tables
