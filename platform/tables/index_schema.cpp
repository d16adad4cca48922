#include "tables/index_schema.h"

#include <sqlite3.h>

#include "tables/table_error.h"

namespace tables {

namespace {

// A table of the file: its name and what follows the name in the statement
// that makes it.
struct TableDefinition {
  const char* name;
  const char* columns;
};

const TableDefinition kTables[] = {
    {"tags", "(id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, expr TEXT NOT NULL, keytype TEXT NOT NULL)"},
    {"state",
     "(id INTEGER PRIMARY KEY CHECK(id = 1), records INTEGER NOT NULL, layout TEXT NOT NULL, identity TEXT NOT NULL,"
     " generation INTEGER NOT NULL)"},
    {"pending", "(recno INTEGER PRIMARY KEY)"},
};
constexpr size_t kTableCount = sizeof kTables / sizeof kTables[0];

const char* const kKeysPrefix = "keys_";
const char* const kKeysColumns = "(key BLOB NOT NULL, recno INTEGER NOT NULL, PRIMARY KEY(key, recno)) WITHOUT ROWID";

// The index SQLite makes for the tags' unique names; it has no statement.
const char* const kTagNamesIndex = "sqlite_autoindex_tags_1";

std::string creating(const std::string& name, const char* columns) {
  return "CREATE TABLE IF NOT EXISTS " + name + columns;
}

// The statement as SQLite keeps it in the schema: without "IF NOT EXISTS".
std::string kept(const std::string& name, const char* columns) { return "CREATE TABLE " + name + columns; }

// Whether `name` is that of a keys table as keysTableSql() names it.
bool isKeysTable(const std::string& name) {
  const std::string prefix = kKeysPrefix;
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0 || name[prefix.size()] == '0')
    return false;
  return name.find_first_not_of("0123456789", prefix.size()) == std::string::npos;
}

// Values longer than this are refused, read or written: far longer than the
// key of any record, short enough that no read of a value exhausts memory.
constexpr int kLongestValue = 64 * 1024 * 1024;

// Every this many virtual-machine steps the progress handler is called. An
// open of a sound index takes some ten steps for each of its tags and of its
// schema's tables: a budget of a million is spent only by a file with more
// than a hundred thousand tags, which no sound index holds.
constexpr int kStepsPerCall = 1000;
constexpr int64_t kMostCallsOfAnOpen = 1000;

int stopWhenSpent(void* calls) { return ++*static_cast<int64_t*>(calls) > kMostCallsOfAnOpen ? 1 : 0; }

std::string columnText(sqlite3_stmt* stmt, int column) {
  const unsigned char* text = sqlite3_column_text(stmt, column);
  return text ? std::string(reinterpret_cast<const char*>(text), size_t(sqlite3_column_bytes(stmt, column))) : "";
}

}  // namespace

const std::string& indexSchemaSql() {
  static const std::string sql = [] {
    std::string all;
    for (const TableDefinition& table : kTables) all += creating(table.name, table.columns) + ";";
    return all + "INSERT OR IGNORE INTO state VALUES(1, -1, '', '', 0);";
  }();
  return sql;
}

std::string keysTableSql(int64_t id) { return creating(kKeysPrefix + std::to_string(id), kKeysColumns); }

void defendIndexConnection(sqlite3* db) {
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
  // The engine's own statements are short and flat; only a file's schema
  // could bring longer or deeper ones.
  sqlite3_limit(db, SQLITE_LIMIT_LENGTH, kLongestValue);
  sqlite3_limit(db, SQLITE_LIMIT_SQL_LENGTH, 100000);
  sqlite3_limit(db, SQLITE_LIMIT_COLUMN, 100);
  sqlite3_limit(db, SQLITE_LIMIT_EXPR_DEPTH, 20);
  sqlite3_limit(db, SQLITE_LIMIT_COMPOUND_SELECT, 3);
  sqlite3_limit(db, SQLITE_LIMIT_VDBE_OP, 25000);
  sqlite3_limit(db, SQLITE_LIMIT_FUNCTION_ARG, 8);
  sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
  sqlite3_limit(db, SQLITE_LIMIT_LIKE_PATTERN_LENGTH, 50);
  sqlite3_limit(db, SQLITE_LIMIT_VARIABLE_NUMBER, 10);
  sqlite3_limit(db, SQLITE_LIMIT_TRIGGER_DEPTH, 1);
}

bool checkIndexSchema(sqlite3* db, const std::string& fileName) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT type, name, tbl_name, sql FROM sqlite_schema", -1, &stmt, nullptr) != SQLITE_OK)
    return false;
  bool found[kTableCount] = {};
  std::string foreign;
  int rc = SQLITE_DONE;
  while (foreign.empty() && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const std::string type = columnText(stmt, 0);
    const std::string name = columnText(stmt, 1);
    const std::string table = columnText(stmt, 2);
    const std::string sql = columnText(stmt, 3);
    const bool noStatement = sqlite3_column_type(stmt, 3) == SQLITE_NULL;
    bool ours = false;
    if (type == "table" && table == name) {
      for (size_t i = 0; i < kTableCount; ++i)
        if (name == kTables[i].name) ours = found[i] = sql == kept(name, kTables[i].columns);
      if (isKeysTable(name)) ours = sql == kept(name, kKeysColumns);
    } else if (type == "index") {
      ours = name == kTagNamesIndex && table == "tags" && noStatement;
    }
    if (!ours) foreign = type + " " + name;
  }
  sqlite3_finalize(stmt);
  if (!foreign.empty()) throw tableError(rt::GenCode::Corruption, "Damaged index file (foreign " + foreign + ")", fileName);
  if (rc != SQLITE_DONE) return false;
  for (size_t i = 0; i < kTableCount; ++i)
    if (!found[i])
      throw tableError(rt::GenCode::Corruption, std::string("Damaged index file (no table ") + kTables[i].name + ")",
                       fileName);
  return true;
}

OpenBound::OpenBound(sqlite3* db) : db_(db) { sqlite3_progress_handler(db_, kStepsPerCall, stopWhenSpent, &calls_); }

OpenBound::~OpenBound() { sqlite3_progress_handler(db_, 0, nullptr, nullptr); }

}  // namespace tables
