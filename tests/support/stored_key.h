// Writing an index file's tag row as anyone holding SQLite can, past the
// engine: how a test makes the index a user might receive from someone else.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

// Gives tag `tag` (capitals) of index file `cdx` the key expression `key`.
inline void storeKey(const std::string& cdx, const std::string& tag, const std::string& key) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(cdx.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "UPDATE tags SET expr = ?1 WHERE name = ?2", -1, &stmt, nullptr), SQLITE_OK);
  sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(stmt, 2, tag.c_str(), -1, SQLITE_TRANSIENT);
  EXPECT_EQ(sqlite3_step(stmt), SQLITE_DONE);
  EXPECT_EQ(sqlite3_changes(db), 1) << tag;
  sqlite3_finalize(stmt);
  sqlite3_close(db);
}
