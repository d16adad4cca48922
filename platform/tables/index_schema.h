// What an index file (".cdx") is made of, and how a connection to one is
// kept safe from a file that anyone may have made: index files travel with
// their tables (by mail, on backups, over file servers), so the engine takes
// a file's data and never its code.
//
// SQLite keeps code in a database (views, triggers, generated columns,
// expressions in indexes and constraints) that runs when a query reads the
// tables it stands in for: a view where the engine expects its state table
// can run without end, or yield rows without end. So a connection takes no
// view, trigger or function from the file (defendIndexConnection), the
// file's schema must be exactly the tables this engine makes
// (checkIndexSchema), and the reads of an open are bounded (OpenBound).
#pragma once

#include <cstdint>
#include <string>

struct sqlite3;

namespace tables {

// The statements that make a new index file's tables and its state row.
const std::string& indexSchemaSql();

// The statement that makes the keys table of the tag numbered `id`.
std::string keysTableSql(int64_t id);

// Sets the connection's defences, before it reads anything: defensive mode
// (no deliberate damage to the file), no schema trusted (no function of the
// file's own code that could do more than compute), views and triggers
// ignored, and limits on the size of values, statements and expressions.
void defendIndexConnection(sqlite3* db);

// Reads the file's schema (one query) and throws the "Damaged index file"
// run-time error naming `fileName` unless it holds exactly this engine's
// tables, each made by the statement this engine makes it with, and the
// index SQLite makes for the tags' names: no view, trigger, virtual table,
// index or table of any other kind or definition. False when SQLite could
// not read the schema, its error left on the connection for the caller.
bool checkIndexSchema(sqlite3* db, const std::string& fileName);

// While it lives, the statements run on the connection may take together
// many times the steps that an open of a sound index takes, and no more:
// past them the one running is interrupted (SQLITE_INTERRUPT), which the
// engine takes for a damaged file.
class OpenBound {
 public:
  explicit OpenBound(sqlite3* db);
  ~OpenBound();
  OpenBound(const OpenBound&) = delete;
  OpenBound& operator=(const OpenBound&) = delete;

 private:
  sqlite3* db_;
  int64_t calls_ = 0;  // of the progress handler
};

}  // namespace tables
