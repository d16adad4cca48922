#include "tables/index_file.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <map>

#include "runtime/dates.h"
#include "tables/collation.h"
#include "tables/file_names.h"
#include "tables/index_schema.h"
#include "tables/table_error.h"

namespace tables {

namespace {

// Doubles as 8 bytes whose unsigned order is the numbers' order.
std::string orderedDouble(double d) {
  if (d == 0) d = 0;  // -0 and 0 are one key
  uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  bits = (bits & 0x8000000000000000ull) ? ~bits : bits | 0x8000000000000000ull;
  std::string out(8, '\0');
  for (size_t i = 0; i < 8; ++i) out[i] = char(bits >> (56 - 8 * i) & 0xFF);
  return out;
}

// A statement prepared for one use and finalized however the use ends.
class Query {
 public:
  Query(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
      sqlite3_finalize(stmt_);
      stmt_ = nullptr;
    }
  }
  ~Query() { sqlite3_finalize(stmt_); }
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;
  explicit operator bool() const { return stmt_ != nullptr; }
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

// The tags of the index files this process read, by path, with the file's
// version and generation when they were read. A tag is defined only with a
// new generation, so a file found at the same version and generation holds
// the same tags; another file under the name differs in its version.
struct KnownTags {
  std::string version;
  int64_t generation = 0;
  std::vector<IndexFile::Tag> tags;
  bool rollbackJournal = false;  // found keeping no write-ahead log
};

std::map<std::string, KnownTags>& knownTagsByPath() {
  static std::map<std::string, KnownTags> known;
  return known;
}

// Whether tags of the file at `path` as of `version` are known, of any
// generation.
bool knowsVersion(const std::string& path, const std::string& version) {
  auto found = knownTagsByPath().find(path);
  return !version.empty() && found != knownTagsByPath().end() && found->second.version == version;
}

// The tags of the file at `path` when known for `version` and `generation`.
const std::vector<IndexFile::Tag>* knownTags(const std::string& path, const std::string& version, int64_t generation) {
  auto found = knownTagsByPath().find(path);
  if (version.empty() || found == knownTagsByPath().end()) return nullptr;
  const KnownTags& known = found->second;
  return known.version == version && known.generation == generation ? &known.tags : nullptr;
}

// Keeps `tags` for `path`; an empty `version` (a file this open made, or
// tags found damaged) keeps nothing.
void rememberTags(const std::string& path, const std::string& version, int64_t generation,
                  const std::vector<IndexFile::Tag>& tags) {
  std::map<std::string, KnownTags>& known = knownTagsByPath();
  if (version.empty()) {
    known.erase(path);
    return;
  }
  constexpr size_t kMostFiles = 256;  // a process that opens ever new files keeps a bounded list
  if (known.size() >= kMostFiles && known.count(path) == 0) known.clear();
  known[path] = KnownTags{version, generation, tags};
}

// A read transaction over the statements of an open, ended however the
// open ends; a statement that fails ends it too, which the end allows.
class OpeningRead {
 public:
  explicit OpeningRead(sqlite3* db) : db_(db) { sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr); }
  ~OpeningRead() {
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  }
  OpeningRead(const OpeningRead&) = delete;
  OpeningRead& operator=(const OpeningRead&) = delete;

 private:
  sqlite3* db_;
};

// Whether the file system of `path` has no room left for data or for a new
// file: SQLite reports a journal it cannot make as a file it cannot open.
bool diskFull(const std::string& path) {
  struct statvfs fs;
  return ::statvfs(path.c_str(), &fs) == 0 && (fs.f_bavail == 0 || fs.f_favail == 0);
}

// SQLite's busy handler: another connection holds a lock that this one
// needs, for the span of one index transaction. A short fixed pause, where
// SQLite's own handler pauses ever longer, gives a reader its turn even
// while another computer writes without a break. Writers of a shared table
// take their turns on an engine lock first (kIndexByte), so a wait here is
// for a reader or one commit; half a minute of them is no wait but a hang.
int waitBriefly(void*, int tries) {
  constexpr int kPauseMicroseconds = 500;
  constexpr int kMostTries = 30 * 1000000 / kPauseMicroseconds;
  if (tries >= kMostTries) return 0;
  struct timespec pause = {0, kPauseMicroseconds * 1000};
  ::nanosleep(&pause, nullptr);
  return 1;
}

}  // namespace

char keyTypeOf(const rt::Value& value, const std::string& fileName) {
  switch (value.type()) {
    case rt::Type::Text: return 'C';
    case rt::Type::Number: return 'N';
    case rt::Type::Date: return 'D';
    case rt::Type::Logical: return 'L';
    default: throw tableError(rt::GenCode::Argument, std::string("Key of type ") + value.typeLetter() + " cannot be indexed", fileName);
  }
}

std::string encodeKey(const rt::Value& value, char type, const std::string& fileName) {
  if (keyTypeOf(value, fileName) != type)
    throw tableError(rt::GenCode::Argument, std::string("Key type mismatch: order keys are of type ") + type + ", not " + value.typeLetter(), fileName);
  switch (type) {
    case 'C': return collationKey(value.text());
    case 'N': return orderedDouble(value.num());
    case 'D': return orderedDouble(double(value.date().julian));
    default: return value.logical() ? "T" : "F";
  }
}

bool IndexState::names(const std::string& fileNumber) const {
  size_t colon = identity.rfind(':');
  return (colon == std::string::npos ? identity : identity.substr(colon + 1)) == fileNumber;
}

IndexFile::Found IndexFile::find(const std::string& name) {
  Found found;
  found.path = exactDiskPath(name);
  struct stat st;
  found.exists = ::stat(found.path.c_str(), &st) == 0;
  if (!found.exists && errno == ENOENT) {
    found.path = diskPath(name);
    found.exists = ::stat(found.path.c_str(), &st) == 0;
  }
  if (!found.exists) return found;
  found.regular = S_ISREG(st.st_mode);
  found.size = int64_t(st.st_size);
  found.version = std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + ":" + std::to_string(st.st_ctim.tv_sec) +
                  "." + std::to_string(st.st_ctim.tv_nsec);
  return found;
}

std::unique_ptr<IndexFile> IndexFile::openIfPresent(const std::string& name, Use use) {
  Found found = find(name);
  if (!found.exists || !found.regular) return nullptr;
  return std::unique_ptr<IndexFile>(new IndexFile(name, found, false, use));
}

IndexFile::IndexFile(const std::string& name, bool create, Use use) : IndexFile(name, find(name), create, use) {}

IndexFile::IndexFile(const std::string& name, const Found& found, bool create, Use use)
    : name_(name), path_(found.path) {
  const bool exists = found.exists;
  if (!exists && !create) throw tableError(rt::GenCode::Open, "Index file not found", name);
  if (exists && !found.regular) throw tableError(rt::GenCode::Open, "Not an index file", name);
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
  // SQLite's "unix-excl" file system layer takes one lock that other
  // processes cannot share on the first read, held until the last
  // connection of this process closes, and then locks within the process.
  const char* vfs = use == Use::Exclusive ? "unix-excl" : nullptr;
  if (sqlite3_open_v2(path_.c_str(), &db_, flags, vfs) != SQLITE_OK) {
    std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw tableError(rt::GenCode::Open, "Cannot open index file (" + why + ")", name);
  }
  defendIndexConnection(db_);
  // An index that cannot be kept current is not opened: checked before the
  // first read, which would leave journal files beside another user's index.
  if (sqlite3_db_readonly(db_, "main") == 1) {
    sqlite3_close(db_);
    db_ = nullptr;
    throw tableError(rt::GenCode::Open, "Cannot open index file (not writable)", name);
  }
  try {
    sqlite3_busy_handler(db_, waitBriefly, nullptr);
    const OpenBound bound(db_);
    // A new file takes SQLite's rollback journal: unlike a write-ahead log
    // it needs no memory shared between the processes, so it works from
    // every computer of a shared folder.
    if (!exists || (create && found.size == 0)) exec(indexSchemaSql().c_str());
    else version_ = found.version;
    {
      // One read of the file for its schema, state and tags: each statement
      // on its own would take and drop the file's lock and check that its
      // cache is current again.
      OpeningRead read(db_);
      // A file this process read sound before, unchanged since, is not looked at again.
      if (!knowsVersion(path_, version_) && !checkIndexSchema(db_, name_)) fail("not an index file");
      load();
    }
    // A file made by an older engine keeps a write-ahead log, which other
    // computers cannot share; it changes to the rollback journal when this
    // process has the table to itself, its log written back first.
    if (use == Use::Exclusive && !version_.empty()) leaveWriteAheadLog();
  } catch (...) {
    for (auto& list : statements_)
      for (sqlite3_stmt* s : list) sqlite3_finalize(s);
    sqlite3_close(db_);
    db_ = nullptr;
    throw;
  }
}

void IndexFile::setWriteSettings() {
  // The journal is emptied, never deleted: a second computer's client may
  // still hold the name of a deleted journal in its cache and fail to make
  // the next one. Nothing is synced: the journal makes the index whole
  // again after a process dies at any point, its writes being in the
  // system's hands; after a power cut the index, like the table, whose
  // writes are not synced either, may have to be made again from the
  // table. Set on the first write, so that opens for reading skip it; a
  // file that still keeps a write-ahead log (an older engine's, open in
  // shared use) keeps it.
  if (!keepsWriteAheadLog()) exec("PRAGMA main.journal_mode=TRUNCATE");
  exec("PRAGMA synchronous=OFF");
  writeSettingsSet_ = true;
}

bool IndexFile::keepsWriteAheadLog() {
  Query query(db_, "PRAGMA main.journal_mode");
  if (!query || sqlite3_step(query.get()) != SQLITE_ROW) fail("cannot read its journal mode");
  const unsigned char* mode = sqlite3_column_text(query.get(), 0);
  return mode != nullptr && std::strcmp(reinterpret_cast<const char*>(mode), "wal") == 0;
}

void IndexFile::leaveWriteAheadLog() {
  // A file found without a log keeps none until it changes: only an older
  // engine's program makes one, and its first write changes the version.
  auto known = knownTagsByPath().find(path_);
  const bool sameFile = known != knownTagsByPath().end() && known->second.version == version_;
  if (sameFile && known->second.rollbackJournal) return;
  if (keepsWriteAheadLog()) exec("PRAGMA main.journal_mode=TRUNCATE");
  else if (sameFile) known->second.rollbackJournal = true;
}

IndexFile::~IndexFile() {
  for (auto& list : statements_)
    for (sqlite3_stmt* s : list) sqlite3_finalize(s);
  for (sqlite3_stmt* s : fileStatements_) sqlite3_finalize(s);
  sqlite3_close(db_);
}

void IndexFile::fail(const std::string& what) {
  int code = sqlite3_errcode(db_);
  if (code == SQLITE_FULL || sqlite3_system_errno(db_) == ENOSPC ||
      (((code & 0xFF) == SQLITE_CANTOPEN || (code & 0xFF) == SQLITE_IOERR) && diskFull(path_)))
    throw tableError(rt::GenCode::Write, "Index file error (" + what + ": disk full)", name_);
  // An interrupted read is one the open's bound stopped (index_schema.h).
  bool damaged = code == SQLITE_NOTADB || code == SQLITE_CORRUPT || code == SQLITE_ERROR || code == SQLITE_INTERRUPT;
  throw tableError(damaged ? rt::GenCode::Corruption : rt::GenCode::Read,
                   (damaged ? "Damaged index file (" : "Index file error (") + what + ": " + sqlite3_errmsg(db_) + ")", name_);
}

void IndexFile::exec(const char* sql) {
  if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail("cannot read or write");
}

bool IndexFile::reloadIfRedefined() {
  sqlite3_stmt* stmt = fileStatement(kGeneration);
  int rc = sqlite3_step(stmt);
  int64_t generation = rc == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : generation_;
  sqlite3_reset(stmt);
  if (rc != SQLITE_ROW) fail("cannot read its state");
  if (generation == generation_) return false;
  for (auto& list : statements_)
    for (sqlite3_stmt*& tagStatement : list) {
      sqlite3_finalize(tagStatement);
      tagStatement = nullptr;
    }
  load();
  return true;
}

std::string IndexFile::textColumn(sqlite3_stmt* stmt, int column, const std::string& what) {
  const unsigned char* text = sqlite3_column_text(stmt, column);
  if (text == nullptr) throw tableError(rt::GenCode::Corruption, "Damaged index file (no " + what + ")", name_);
  return std::string(reinterpret_cast<const char*>(text), size_t(sqlite3_column_bytes(stmt, column)));
}

void IndexFile::readState(sqlite3_stmt* stmt) {
  state_.records = sqlite3_column_int64(stmt, 0);
  state_.layout = textColumn(stmt, 1, "table layout");
  state_.identity = textColumn(stmt, 2, "table identity");
}

IndexFile::Tag IndexFile::readTag(sqlite3_stmt* stmt) {
  Tag tag;
  tag.id = sqlite3_column_int64(stmt, 0);
  tag.name = textColumn(stmt, 1, "tag name");
  tag.expression = textColumn(stmt, 2, "key expression of tag " + tag.name);
  const char* type = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3));
  tag.keyType = type && *type ? *type : 'C';
  if (std::strchr("CNDL", tag.keyType) == nullptr)
    throw tableError(rt::GenCode::Corruption, "Damaged index file (tag " + tag.name + ")", name_);
  return tag;
}

void IndexFile::load() {
  // Compiling a query costs more on an open than running it, the more so
  // the more columns it has. A file whose tags this process knows needs its
  // state row only; any other is read with one query, one read of the file,
  // whose state row is the one whose last column (whether records are
  // pending) is not NULL. Each column is read through a unary + (which
  // changes no value): a result column that is an expression spares the
  // compile the lookup of its table and declared type, which this SQLite
  // keeps for every column read as such, a tenth of the query's cost.
  const bool knownFile = knowsVersion(path_, version_);
  const char* sql =
      knownFile ? "SELECT +records, +layout, +identity, +generation, EXISTS(SELECT 1 FROM pending) FROM state"
                : "SELECT +records, +layout, +identity, +generation, EXISTS(SELECT 1 FROM pending) FROM state"
                  " UNION ALL SELECT +id, +name, +expr, +keytype, NULL FROM tags";
  Query query(db_, sql);
  if (!query) fail("not an index file");
  sqlite3_stmt* stmt = query.get();
  tags_.clear();
  int rc;
  bool any = false;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    if (sqlite3_column_type(stmt, 4) == SQLITE_NULL) {
      tags_.push_back(readTag(stmt));
      continue;
    }
    any = true;
    readState(stmt);
    generation_ = sqlite3_column_int64(stmt, 3);
    hadPending_ = sqlite3_column_int(stmt, 4) != 0;
  }
  if (rc != SQLITE_DONE) fail("cannot read its tags");
  if (!any) throw tableError(rt::GenCode::Corruption, "Damaged index file (no state)", name_);
  if (knownFile) {
    const std::vector<Tag>* known = knownTags(path_, version_, generation_);
    if (known) tags_ = *known;
    else readTags();
  } else {
    sortTags();
  }
  statements_.assign(tags_.size(), std::vector<sqlite3_stmt*>(kStatementCount, nullptr));
}

void IndexFile::readTags() {
  Query query(db_, "SELECT +id, +name, +expr, +keytype FROM tags");  // + as in load()
  if (!query) fail("not an index file");
  int rc;
  while ((rc = sqlite3_step(query.get())) == SQLITE_ROW) tags_.push_back(readTag(query.get()));
  if (rc != SQLITE_DONE) fail("cannot read its tags");
  sortTags();
}

void IndexFile::sortTags() {
  // Orders are numbered in the order their tags were defined.
  std::sort(tags_.begin(), tags_.end(), [](const Tag& a, const Tag& b) { return a.id < b.id; });
  rememberTags(path_, version_, generation_, tags_);
}

void IndexFile::forgetTags() { rememberTags(path_, "", 0, {}); }

const IndexState& IndexFile::refreshState() {
  Query query(db_, "SELECT records, layout, identity FROM state");
  if (!query) fail("cannot read its state");
  int rc = sqlite3_step(query.get());
  if (rc == SQLITE_ROW) readState(query.get());
  else if (rc == SQLITE_DONE) throw tableError(rt::GenCode::Corruption, "Damaged index file (no state)", name_);
  else fail("cannot read its state");
  return state_;
}

sqlite3_stmt* IndexFile::fileStatement(FileStatement which) {
  sqlite3_stmt*& stmt = fileStatements_[which];
  if (stmt) return stmt;
  static const char* const sql[kFileStatementCount] = {
      "BEGIN IMMEDIATE", "COMMIT", "INSERT OR IGNORE INTO pending VALUES(?1)", "DELETE FROM pending WHERE recno = ?1",
      "UPDATE state SET records = ?1, layout = ?2, identity = ?3", "SELECT generation FROM state",
      "UPDATE state SET generation = ?1"};
  if (sqlite3_prepare_v3(db_, sql[which], -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK)
    fail("cannot write its state");
  return stmt;
}

void IndexFile::run(sqlite3_stmt* stmt, const char* what) {
  int rc = sqlite3_step(stmt);
  sqlite3_reset(stmt);
  if (rc != SQLITE_DONE) fail(what);
}

IndexFile::Transaction::Transaction(IndexFile& file) : file_(file) {
  if (!file_.writeSettingsSet_) file_.setWriteSettings();
  file_.run(file_.fileStatement(kBegin), "cannot write");
}

IndexFile::Transaction::~Transaction() {
  if (!done_) sqlite3_exec(file_.db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

void IndexFile::Transaction::commit() {
  file_.run(file_.fileStatement(kCommit), "cannot write");
  done_ = true;
}

void IndexFile::writeState(const IndexState& state) {
  sqlite3_stmt* stmt = fileStatement(kWriteState);
  sqlite3_bind_int64(stmt, 1, state.records);
  sqlite3_bind_text(stmt, 2, state.layout.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(stmt, 3, state.identity.c_str(), -1, SQLITE_TRANSIENT);
  run(stmt, "cannot write its state");
  state_ = state;
}

size_t IndexFile::defineTag(const std::string& name, const std::string& expression, char keyType) {
  // A random generation, unlike a count, is not repeated by another file
  // that later takes this one's name and inode.
  uint64_t random = 0;
  sqlite3_randomness(sizeof random, &random);
  sqlite3_stmt* next = fileStatement(kNextGeneration);
  sqlite3_bind_int64(next, 1, int64_t(random >> 2));  // well inside the integer range
  run(next, "cannot write a tag");
  generation_ = int64_t(random >> 2);
  for (size_t i = 0; i < tags_.size(); ++i) {
    if (tags_[i].name != name) continue;
    clearTag(i);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, "UPDATE tags SET expr = ?, keytype = ? WHERE id = ?", -1, &stmt, nullptr) != SQLITE_OK) fail("cannot write a tag");
    std::string type(1, keyType);
    sqlite3_bind_text(stmt, 1, expression.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 2, type.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(stmt, 3, tags_[i].id);
    int rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) fail("cannot write a tag");
    tags_[i].expression = expression;
    tags_[i].keyType = keyType;
    return i;
  }
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db_, "INSERT INTO tags(name, expr, keytype) VALUES(?, ?, ?)", -1, &stmt, nullptr) != SQLITE_OK) fail("cannot write a tag");
  std::string type(1, keyType);
  sqlite3_bind_text(stmt, 1, name.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(stmt, 2, expression.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(stmt, 3, type.c_str(), -1, SQLITE_TRANSIENT);
  int rc = sqlite3_step(stmt);
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) fail("cannot write a tag");
  Tag tag{sqlite3_last_insert_rowid(db_), name, expression, keyType};
  exec(keysTableSql(tag.id).c_str());
  tags_.push_back(tag);
  statements_.emplace_back(kStatementCount, nullptr);
  return tags_.size() - 1;
}

void IndexFile::clearTag(size_t tag) {
  std::string sql = "DELETE FROM keys_" + std::to_string(tags_[tag].id);
  exec(sql.c_str());
}

sqlite3_stmt* IndexFile::statement(size_t tag, Statement which) {
  sqlite3_stmt*& stmt = statements_[tag][which];
  if (stmt) {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return stmt;
  }
  std::string table = "keys_" + std::to_string(tags_[tag].id);
  // The first query of an open (a seek, the top) is compiled on it: its
  // columns are read through a unary +, as in load().
  const std::string select = "SELECT +key, +recno FROM " + table;
  std::string sql;
  switch (which) {
    case kFirst: sql = select + " ORDER BY key, recno LIMIT 1"; break;
    case kLast: sql = select + " ORDER BY key DESC, recno DESC LIMIT 1"; break;
    case kAfter: sql = select + " WHERE (key, recno) > (?1, ?2) ORDER BY key, recno LIMIT 1"; break;
    case kBefore: sql = select + " WHERE (key, recno) < (?1, ?2) ORDER BY key DESC, recno DESC LIMIT 1"; break;
    case kAtLeast: sql = select + " WHERE key >= ?1 ORDER BY key, recno LIMIT 1"; break;
    case kInsert: sql = "INSERT OR REPLACE INTO " + table + "(key, recno) VALUES(?1, ?2)"; break;
    case kRemove: sql = "DELETE FROM " + table + " WHERE key = ?1 AND recno = ?2"; break;
    default: break;
  }
  if (sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK)
    fail("tag " + tags_[tag].name);
  return stmt;
}

std::optional<IndexEntry> IndexFile::fetch(sqlite3_stmt* stmt) {
  int rc = sqlite3_step(stmt);
  if (rc == SQLITE_DONE) {
    sqlite3_reset(stmt);
    return std::nullopt;
  }
  if (rc != SQLITE_ROW) fail("cannot read keys");
  IndexEntry entry;
  const void* blob = sqlite3_column_blob(stmt, 0);
  entry.key.assign(static_cast<const char*>(blob), size_t(sqlite3_column_bytes(stmt, 0)));
  int64_t recno = sqlite3_column_int64(stmt, 1);
  sqlite3_reset(stmt);  // no read transaction stays open between calls
  if (recno < 1 || recno > int64_t(UINT32_MAX)) throw tableError(rt::GenCode::Corruption, "Damaged index file (record number)", name_);
  entry.recno = uint32_t(recno);
  return entry;
}

namespace {

void bindKey(sqlite3_stmt* stmt, const std::string& key, uint32_t recno) {
  sqlite3_bind_blob(stmt, 1, key.data(), int(key.size()), SQLITE_STATIC);
  sqlite3_bind_int64(stmt, 2, recno);
}

}  // namespace

void IndexFile::insert(size_t tag, const std::string& key, uint32_t recno) {
  sqlite3_stmt* stmt = statement(tag, kInsert);
  bindKey(stmt, key, recno);
  int rc = sqlite3_step(stmt);
  sqlite3_reset(stmt);
  if (rc != SQLITE_DONE) fail("cannot write keys");
}

void IndexFile::remove(size_t tag, const std::string& key, uint32_t recno) {
  sqlite3_stmt* stmt = statement(tag, kRemove);
  bindKey(stmt, key, recno);
  int rc = sqlite3_step(stmt);
  sqlite3_reset(stmt);
  if (rc != SQLITE_DONE) fail("cannot write keys");
}

void IndexFile::removeRecord(size_t tag, uint32_t recno) {
  std::string sql = "DELETE FROM keys_" + std::to_string(tags_[tag].id) + " WHERE recno = " + std::to_string(recno);
  exec(sql.c_str());
}

void IndexFile::markPending(uint32_t recno) {
  sqlite3_stmt* stmt = fileStatement(kMarkPending);
  sqlite3_bind_int64(stmt, 1, recno);
  run(stmt, "cannot write its state");
}

void IndexFile::clearPending(uint32_t recno) {
  sqlite3_stmt* stmt = fileStatement(kClearPending);
  sqlite3_bind_int64(stmt, 1, recno);
  run(stmt, "cannot write its state");
}

std::vector<uint32_t> IndexFile::pendingRecords() {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT recno FROM pending", -1, &stmt, nullptr) != SQLITE_OK) fail("cannot read its state");
  std::vector<uint32_t> records;
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    int64_t recno = sqlite3_column_int64(stmt, 0);
    if (recno >= 1 && recno <= int64_t(UINT32_MAX)) records.push_back(uint32_t(recno));
  }
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) fail("cannot read its state");
  return records;
}

std::optional<IndexEntry> IndexFile::first(size_t tag) { return fetch(statement(tag, kFirst)); }

std::optional<IndexEntry> IndexFile::last(size_t tag) { return fetch(statement(tag, kLast)); }

std::optional<IndexEntry> IndexFile::after(size_t tag, const std::string& key, uint32_t recno) {
  sqlite3_stmt* stmt = statement(tag, kAfter);
  bindKey(stmt, key, recno);
  return fetch(stmt);
}

std::optional<IndexEntry> IndexFile::before(size_t tag, const std::string& key, uint32_t recno) {
  sqlite3_stmt* stmt = statement(tag, kBefore);
  bindKey(stmt, key, recno);
  return fetch(stmt);
}

std::optional<IndexEntry> IndexFile::atLeast(size_t tag, const std::string& key) {
  sqlite3_stmt* stmt = statement(tag, kAtLeast);
  sqlite3_bind_blob(stmt, 1, key.data(), int(key.size()), SQLITE_STATIC);
  return fetch(stmt);
}

}  // namespace tables
