// Damaged tables, memo files and indexes: a run-time error that names the
// file, never a crash, a hang or a write to the file.
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "child_process.h"
#include "tables/memo_file.h"
#include "tables_fixture.h"

using namespace tables;

namespace {

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty string.
std::string readAll(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the file with exactly `bytes`, in binary so no newline is translated: how each case
// plants its damaged copy.
void writeAll(const std::string& name, const std::string& bytes) { std::ofstream(name, std::ios::binary) << bytes; }

// Runs `sql` on index file `name` as any SQLite user could, past the
// engine's checks.
void damageIndex(const std::string& name, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(name.c_str(), &db), SQLITE_OK);
  char* why = nullptr;
  // sqlite3_exec runs every statement of `sql` in turn, so one call may rename, create, copy and
  // drop; on failure the message shows SQLite's reason and the statements.
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &why), SQLITE_OK) << (why ? why : "") << "\n" << sql;
  sqlite3_free(why);
  sqlite3_close(db);
}

// The same table without its NOT NULL constraints, so that damage can put
// NULL where the engine never writes one; a table of another definition than
// the engine's.
std::string withoutConstraints(const std::string& table, const std::string& columns) {
  // SELECT * copies by position, so `columns` must list the old table's columns in the same order.
  return "ALTER TABLE " + table + " RENAME TO old; CREATE TABLE " + table + "(" + columns + "); INSERT INTO " + table +
         " SELECT * FROM old; DROP TABLE old;";
}

// Runs `sql` on index file `name` while `table` is declared without its NOT
// NULL constraints, then declares it as it was: NULL where the engine never
// writes one, in a file whose schema is still the engine's.
void damageUnconstrained(const std::string& name, const std::string& table, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(name.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  // The table's CREATE statement as stored in the schema; the ASSERT below needs the table to
  // exist.
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_schema WHERE name = ?1", -1, &stmt, nullptr), SQLITE_OK);
  sqlite3_bind_text(stmt, 1, table.c_str(), -1, SQLITE_TRANSIENT);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  const std::string declared = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  auto declare = [&](const std::string& statement) {
    std::string quoted;
    // Doubles each single quote so the statement can sit inside an SQL string literal.
    for (char c : statement) quoted += c == '\'' ? std::string("''") : std::string(1, c);
    // writable_schema lets the stored CREATE text be rewritten in place, without rebuilding the
    // table or its rows.
    damageIndex(name, "PRAGMA writable_schema = ON; UPDATE sqlite_schema SET sql = '" + quoted + "' WHERE name = '" + table + "'");
  };
  std::string loose = declared;
  // Erases every " NOT NULL", nine characters each time, until none is left: "name TEXT NOT NULL
  // UNIQUE" becomes "name TEXT UNIQUE".
  for (size_t at; (at = loose.find(" NOT NULL")) != std::string::npos;) loose.erase(at, 9);
  declare(loose);
  damageIndex(name, sql);
  // Putting the original text back leaves the NULLs in rows whose declared schema again forbids
  // them.
  declare(declared);
}

// Overwrites patch.size() bytes from `at` instead of inserting, so the length stays the same while
// the patch fits inside.
std::string patched(std::string bytes, size_t at, const std::string& patch) { return bytes.replace(at, patch.size(), patch); }

}  // namespace

class DamagedFilesTest : public TablesTest {
 protected:
  // A table of three records, closed, so that good_ holds its sound bytes; every case damages a
  // copy of those.
  void SetUp() override {
    TablesTest::SetUp();
    makePeople("people", {"Ana", "Bea", "Cid"});
    DBCLOSEALL();
    good_ = readAll("people.dbf");
  }
  // Table notes with one record whose memo is "hello", closed.
  static void makeNotes() {
    // The memo text goes to block 1 of notes.dbt, block 0 holding the file's header.
    DBCREATE("notes", structure({field("NOTE", "M", 10)}));
    ASSERT_TRUE(DBUSEAREA(true, "notes", "", false));
    ASSERT_TRUE(DBAPPEND());
    fieldPut("NOTE", rt::Value("hello"));
    DBCLOSEAREA();
  }
  std::string good_;
};

TEST_F(DamagedFilesTest, DamagedTableHeadersAreErrorsNamingTheFile) {
  struct Case {
    std::string what;
    std::function<std::string(std::string)> damage;
    std::string error;
  };
  // Offsets follow the dBase header: record count at 4, header length at 8, record length at 10,
  // then 32-byte field descriptors from 32 with the type at 11 and the length at 16.
  const std::vector<Case> cases = {
      {"empty file", [](std::string) { return std::string(); }, "header truncated"},
      {"cut in the header", [](std::string b) { return b.substr(0, 40); }, "header longer than the file"},
      {"unknown version", [](std::string b) { return patched(b, 0, "\x30"); }, "unknown version byte"},
      {"count beyond the file", [](std::string b) { return patched(b, 4, "\x50"); }, "record count exceeds the file size"},
      {"huge count", [](std::string b) { return patched(b, 7, "\x7F"); }, "record count exceeds the file size"},
      {"records cut", [](std::string b) { return b.substr(0, b.size() - 40); }, "record count exceeds the file size"},
      {"unknown field type", [](std::string b) { return patched(b, 32 + 11, "X"); }, "unknown field type X"},
      {"field too long", [](std::string b) { return patched(b, 32 + 16, "\xFF"); }, "text field length"},
      {"record length disagrees", [](std::string b) { return patched(b, 10, "\x05"); }, "record length disagrees"},
      {"header length too small", [](std::string b) { return patched(b, 8, std::string("\x10\0", 2)); }, "header length too small"},
      {"no terminator", [](std::string b) { return patched(b, 32 + 3 * 32, "A"); }, "field descriptors"},
      {"field without a name", [](std::string b) { return patched(b, 32, std::string(1, '\0')); }, "field without a name"},
  };
  for (const Case& c : cases) {
    // Each case begins again from good_, so one case's damage does not carry into the next.
    std::string bytes = c.damage(good_);
    writeAll("people.dbf", bytes);
    try {
      DBUSEAREA(true, "people", "", true);
      // Reached only when the open did not throw.
      ADD_FAILURE() << c.what << ": opened";
    } catch (const rt::Error& error) {
      EXPECT_NE(error.description.find(c.error), std::string::npos) << c.what << ": " << error.description;
      EXPECT_NE(error.description.find("people.dbf"), std::string::npos) << c.what << ": " << error.description;
      EXPECT_EQ(error.genCode, rt::GenCode::Corruption) << c.what;
    }
    EXPECT_FALSE(USED()) << c.what;
    // The open must leave the damaged file byte for byte as it was.
    EXPECT_EQ(readAll("people.dbf"), bytes) << c.what << ": the file must not be written";
  }
}

TEST_F(DamagedFilesTest, AWholeTableBeyondTheEnginesRecordLimitIsRefused) {
  DBCREATE("big", structure({field("F", "C", 1)}));
  // Just the header: 32 bytes, one field descriptor of 32 and its one-byte terminator, 65 bytes in
  // all, with no record after it.
  const std::string header = readAll("big.dbf").substr(0, 32 + 32 + 1);
  struct Case {
    uint32_t records;
    bool opens;
  };
  // The limit lies between the first two counts; the last is the largest a four-byte count can
  // hold.
  const std::vector<Case> cases = {{999999999, true}, {1000000000, false}, {1500000000, false}, {4294967295, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.records);
    std::string count(4, '\0');
    // The count is stored little-endian, so 1000000000 is written as the bytes 00 CA 9A 3B.
    for (size_t i = 0; i < 4; ++i) count[i] = char(c.records >> (8 * i) & 0xFF);
    const std::string bytes = patched(header, 4, count);
    writeAll("big.dbf", bytes);
    // Each record takes two bytes, its deletion flag and the one-character field: 999999999
    // records make a file of 65 + 1999999998 bytes, which resize_file extends without writing
    // them.
    const uint64_t size = bytes.size() + uint64_t(c.records) * 2;  // sparse: every record in place
    std::filesystem::resize_file("big.dbf", size);
    if (c.opens) {
      ASSERT_TRUE(DBUSEAREA(true, "big", "", false));
      EXPECT_EQ(LASTREC(), long(c.records));
      DBGOBOTTOM();
      EXPECT_EQ(RECNO(), long(c.records));
      EXPECT_FALSE(EOF_());
      DBCLOSEAREA();
      continue;
    }
    try {
      DBUSEAREA(true, "big", "", false);
      ADD_FAILURE() << "opened";
    } catch (const rt::Error& error) {
      EXPECT_NE(error.description.find("Too many records in table file (" + std::to_string(c.records)), std::string::npos)
          << error.description;
      EXPECT_EQ(error.fileName, "big.dbf");
      EXPECT_EQ(error.genCode, rt::GenCode::Open);
    }
    EXPECT_FALSE(USED());
    // Both the size and the leading bytes are compared, since a write could change either one.
    EXPECT_EQ(std::filesystem::file_size("big.dbf"), size) << "nothing written";
    std::string head(bytes.size(), '\0');
    std::ifstream("big.dbf", std::ios::binary).read(head.data(), std::streamsize(head.size()));
    EXPECT_EQ(head, bytes) << "nothing written";
  }
}

TEST_F(DamagedFilesTest, ALongerFileThanItsCountOpens) {
  // A process that died after writing a record but before the count.
  writeAll("people.dbf", good_ + std::string(41, 'z'));
  // The count in the header decides: the 41 extra bytes do not add a record.
  ASSERT_TRUE(DBUSEAREA(true, "people", "", true));
  EXPECT_EQ(LASTREC(), 3);
}

TEST_F(DamagedFilesTest, DamagedMemosAreErrorsNamingTheFile) {
  makeNotes();

  // Five bytes are too short for a memo header.
  writeAll("notes.dbt", "short");
  expectError([] { DBUSEAREA(true, "notes", "", true); }, "notes.dbt", rt::GenCode::Corruption);
  std::filesystem::remove("notes.dbt");
  expectError([] { DBUSEAREA(true, "notes", "", true); }, "Memo file not found", rt::GenCode::Open);

  DBCREATE("other", structure({field("NOTE", "M", 10)}));
  // A memo file with no memo in it, so the record's pointer to block 1 lies past its end.
  std::filesystem::copy_file("other.dbt", "notes.dbt");
  ASSERT_TRUE(DBUSEAREA(true, "notes", "", true));
  expectError([] { fieldGet("NOTE"); }, "block 1 beyond its end", rt::GenCode::Corruption);
  DBCLOSEAREA();

  std::string table = readAll("notes.dbf");
  // The record's ten-byte memo pointer, just before the file's last byte, becomes a block number
  // with a letter in it.
  table.replace(table.size() - 11, 10, "      12x4");
  writeAll("notes.dbf", table);
  ASSERT_TRUE(DBUSEAREA(true, "notes", "", true));
  expectError([] { fieldGet("NOTE"); }, "memo field NOTE", rt::GenCode::Corruption);
}

TEST_F(DamagedFilesTest, AnIndexOfAnotherKindIsAnError) {
  // An empty index file next to the table makes the open itself fail.
  writeAll("people.cdx", "");
  expectError([] { DBUSEAREA(true, "people", "", true); }, "people.cdx", rt::GenCode::Corruption);
  std::filesystem::remove("people.cdx");
  DBUSEAREA(true, "people", "", false);
  ORDCREATE("people", "name", "NAME");
  DBCLOSEAREA();
  std::string index = readAll("people.cdx");
  // Cut to the 100 bytes of SQLite's file header, so no page of the schema remains.
  writeAll("people.cdx", index.substr(0, 100));
  expectError([] { DBUSEAREA(true, "people", "", true); }, "people.cdx", rt::GenCode::Corruption);
}

TEST_F(DamagedFilesTest, AMemoFileWhoseNextFreeBlockLiesFarPastItsEndIsAnError) {
  makeNotes();
  const std::string table = readAll("notes.dbf");
  // Two blocks of 512 bytes; the first four bytes of block 0 give the next free block,
  // little-endian.
  const std::string memos = readAll("notes.dbt");  // blocks 0 and 1
  auto withNextFree = [&](uint32_t next) {
    std::string bytes = memos;
    for (int i = 0; i < 4; ++i) bytes[size_t(i)] = char(next >> (8 * i) & 0xFF);
    return bytes;
  };
  struct Case {
    uint32_t nextFree;
    bool damaged;
  };
  // 3 and 40 lie past the file's two blocks but are taken as they are; 40000 and beyond are
  // damage.
  const std::vector<Case> cases = {{3, false}, {40, false}, {40000, true}, {0x7FFFFFFF, true}, {0xFFFFFFFF, true}};
  for (const Case& c : cases) {
    const std::string bytes = withNextFree(c.nextFree);
    // The table is rewritten each time, since a sound case moves the record's pointer to a new
    // block.
    writeAll("notes.dbf", table);
    writeAll("notes.dbt", bytes);
    ASSERT_TRUE(DBUSEAREA(true, "notes", "", false));
    if (c.damaged) {
      expectError([] { fieldPut("NOTE", rt::Value("new")); }, "Damaged memo file (next free block", rt::GenCode::Corruption);
      // Called a second time to check that the message also names the file.
      expectError([] { fieldPut("NOTE", rt::Value("new")); }, "notes.dbt", rt::GenCode::Corruption);
      ASSERT_EQ(std::filesystem::file_size("notes.dbt"), bytes.size()) << c.nextFree << ": nothing written";
      EXPECT_EQ(readAll("notes.dbt"), bytes) << c.nextFree << ": nothing written";
      // After the refused write the record still shows its old memo.
      EXPECT_EQ(fieldGet("NOTE").text(), "hello") << c.nextFree;
    } else {
      fieldPut("NOTE", rt::Value("new"));
      DBCOMMIT();
      // The new memo fills one block at the next free one: for 40 the file grows to 41 * 512 =
      // 20992 bytes.
      EXPECT_EQ(std::filesystem::file_size("notes.dbt"), uint64_t(c.nextFree + 1) * 512) << c.nextFree;
      EXPECT_EQ(fieldGet("NOTE").text(), "new") << c.nextFree;
    }
    DBCLOSEAREA();
  }
}

TEST_F(DamagedFilesTest, AMemoWithoutItsEndMarkIsReadNoFurtherThanTheLongestMemo) {
  makeNotes();
  // "hello" starts block 1 at byte 512; the two bytes after it, its end mark, become "xx".
  const std::string unended = patched(readAll("notes.dbt"), 512 + 5, "xx");  // the end mark overwritten
  struct Case {
    const char* what;
    uint64_t fileSize;
    std::string text;  // empty: damage
  };
  const std::vector<Case> cases = {
      {"the file ends at the memo's block", 1024, "helloxx" + std::string(505, '\0')},
      {"the file ends with the longest memo", 512 + kMaxMemoLength, "helloxx" + std::string(kMaxMemoLength - 7, '\0')},
      {"a sparse tail one byte longer", 512 + kMaxMemoLength + 1, ""},
      {"a sparse tail of gigabytes", uint64_t(6) << 30, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeAll("notes.dbt", unended);
    std::filesystem::resize_file("notes.dbt", c.fileSize);
    ASSERT_TRUE(DBUSEAREA(true, "notes", "", true));
    if (c.text.empty()) {
      expectError([] { fieldGet("NOTE"); }, "Damaged memo file (memo at block 1 longer than", rt::GenCode::Corruption);
      // A second read, to check the file the error names.
      try {
        fieldGet("NOTE");
      } catch (const rt::Error& error) {
        EXPECT_EQ(error.fileName, "notes.dbt");
      }
      // The read must not have cut or grown the memo file.
      EXPECT_EQ(std::filesystem::file_size("notes.dbt"), c.fileSize) << "nothing written";
    } else {
      EXPECT_EQ(fieldGet("NOTE").text(), c.text);
    }
    DBCLOSEAREA();
  }
}

TEST_F(DamagedFilesTest, TheLongestMemoIsWrittenAndReadAndALongerOneRefused) {
  DBCREATE("notes", structure({field("NOTE", "M", 10)}));
  ASSERT_TRUE(DBUSEAREA(true, "notes", "", false));
  ASSERT_TRUE(DBAPPEND());
  // Exactly kMaxMemoLength bytes, the most a memo may hold.
  const std::string longest(kMaxMemoLength, 'a');
  fieldPut("NOTE", rt::Value(longest));
  DBCOMMIT();
  EXPECT_EQ(fieldGet("NOTE").text(), longest);
  const uint64_t size = std::filesystem::file_size("notes.dbt");
  expectError([] { fieldPut("NOTE", rt::Value(std::string(kMaxMemoLength + 1, 'b'))); }, "Memo too long",
              rt::GenCode::Write);
  // Commits first, so any write the refused memo made would show in the file's size.
  DBCOMMIT();
  EXPECT_EQ(std::filesystem::file_size("notes.dbt"), size) << "nothing written";
  // The refused memo leaves the longest one in place.
  EXPECT_EQ(fieldGet("NOTE").text(), longest);
}

TEST_F(DamagedFilesTest, NullsAndBadKeysInAnIndexAreErrorsNamingTheFileAndTag) {
  ASSERT_TRUE(DBUSEAREA(true, "people", "", false));
  ORDCREATE("people", "name", "NAME");
  ORDCREATE("people", "code", "CODE");
  DBCLOSEAREA();
  const std::string good = readAll("people.cdx");
  struct Case {
    std::string unconstrained;  // the table declared without NOT NULL while `sql` runs, if any
    std::string sql;
    std::string error;
  };
  // Cases that put NULL go through damageUnconstrained, since the declared NOT NULL would refuse
  // the UPDATE; the others run their SQL as it stands.
  const std::vector<Case> cases = {
      {"state", "UPDATE state SET layout = NULL", "no table layout"},
      {"state", "UPDATE state SET identity = NULL", "no table identity"},
      {"tags", "UPDATE tags SET name = NULL WHERE name = 'CODE'", "no tag name"},
      {"tags", "UPDATE tags SET expr = NULL WHERE name = 'CODE'", "no key expression of tag CODE"},
      {"", "UPDATE tags SET expr = 'UPPER(CODE' WHERE name = 'CODE'", "tag CODE: Syntax error"},
      {"", "UPDATE tags SET expr = 'NOSUCHFUNCTION(CODE)' WHERE name = 'NAME'", "tag NAME: Syntax error"},
      {"", "DELETE FROM state", "no state"},
  };
  for (const Case& c : cases) {
    writeAll("people.cdx", good);
    if (c.unconstrained.empty()) damageIndex("people.cdx", c.sql);
    else damageUnconstrained("people.cdx", c.unconstrained, c.sql);
    // The first open checks the message and code, the second the file the error names.
    expectError([] { DBUSEAREA(true, "people", "", true); }, c.error, rt::GenCode::Corruption);
    try {
      DBUSEAREA(true, "people", "", true);
    } catch (const rt::Error& error) {
      EXPECT_EQ(error.fileName, "people.cdx") << c.sql;
    }
    EXPECT_FALSE(USED()) << c.sql;
  }
}

TEST_F(DamagedFilesTest, AnIndexIsTakenOnlyWithTheEnginesOwnSchema) {
  ASSERT_TRUE(DBUSEAREA(true, "people", "", false));
  ORDCREATE("people", "name", "NAME");
  DBCLOSEAREA();
  const std::string good = readAll("people.cdx");
  // A recursive query with no end of its own: the views built on it either never yield a row or
  // never stop.
  const std::string endless = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) ";
  struct Case {
    std::string what;
    std::string sql;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"a state view that never yields a row",
       "DROP TABLE state; CREATE VIEW state(id, records, layout, identity, generation) AS " + endless +
           "SELECT i, i, '', '', 0 FROM n WHERE i < 0",
       "foreign view state"},
      {"a tags view without end",
       "DROP TABLE tags; CREATE VIEW tags(id, name, expr, keytype) AS " + endless + "SELECT i, 'T' || i, 'NAME', 'C' FROM n",
       "foreign view tags"},
      {"a tag expression of megabytes computed on every read",
       "ALTER TABLE tags RENAME TO old; CREATE TABLE tags(id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE,"
       " expr TEXT AS (printf('%.*c', 50000000, 'x')), keytype TEXT NOT NULL);"
       " INSERT INTO tags(id, name, keytype) SELECT id, name, keytype FROM old; DROP TABLE old;",
       "foreign table tags"},
      {"a trigger on the state", "CREATE TRIGGER wipe AFTER UPDATE ON state BEGIN DELETE FROM keys_1; END",
       "foreign trigger wipe"},
      {"an index of its own", "CREATE INDEX lengths ON tags(length(expr))", "foreign index lengths"},
      {"a table of its own", "CREATE TABLE extra(x)", "foreign table extra"},
      {"a state of another definition",
       withoutConstraints("state", "id INTEGER PRIMARY KEY, records INTEGER, layout TEXT, identity TEXT, generation INTEGER"),
       "foreign table state"},
      {"no pending table", "DROP TABLE pending", "no table pending"},
      {"more tags than any sound index holds, in the engine's schema",
       "WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < 200000)"
       " INSERT INTO tags SELECT i, 'T' || i, 'NAME', 'C' FROM n",
       "cannot read its tags: interrupted"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeAll("people.cdx", good);
    // Opened before: a file known to this process is looked at again once changed.
    ASSERT_TRUE(DBUSEAREA(true, "people", "", true));
    DBCLOSEAREA();
    damageIndex("people.cdx", c.sql);
    // The damaged bytes, kept to check that the open wrote nothing.
    const std::string hostile = readAll("people.cdx");
    // In a process of its own, which a hang or an exhausted memory would end
    // without ending the tests.
    ChildProcess opener([&c](ChildProcess&) {
      ::alarm(60);
      try {
        DBUSEAREA(true, "people", "", true);
      } catch (const rt::Error& error) {
        // Writes the error's description, file, code and whether an area is in use, in brackets,
        // to the child's standard error, where report() collects them after join.
        std::fprintf(stderr, "[%s] [%s] [%d] [%d]\n", error.description.c_str(), error.fileName.c_str(), int(error.genCode),
                     int(USED()));
        return;
      }
      // Opening without an error is thrown as check 1, so the child ends with code 1.
      throw 1;
    });
    EXPECT_EQ(opener.join(), 0) << opener.report();
    // The child's line when the open was refused as expected: the description with this case's
    // reason and the file, the file name, the Corruption code, and no area in use.
    const std::string expected = "[Damaged index file (" + c.error + "): people.cdx] [people.cdx] [" +
                                 std::to_string(int(rt::GenCode::Corruption)) + "] [0]";
    EXPECT_NE(opener.report().find(expected), std::string::npos) << opener.report();
    EXPECT_EQ(readAll("people.cdx"), hostile) << "nothing written";
  }
}

TEST_F(DamagedFilesTest, AStateRowDamagedWhileOpenIsAnErrorNamingTheFile) {
  ASSERT_TRUE(DBUSEAREA(true, "people", "", true));
  ORDCREATE("people", "name", "NAME");
  // A second area on the same table and index, ordered by the name tag.
  ASSERT_TRUE(DBUSEAREA(true, "people", "other", true));
  ORDSETFOCUS(rt::Value("name"));
  DBSELECTAREA("people");
  ASSERT_TRUE(DBAPPEND());  // the other area's state is now behind and is read again
  DBCOMMIT();
  // withoutConstraints drops the NOT NULL so that layout can be set to NULL while the table is
  // open in both areas.
  damageIndex("people.cdx", withoutConstraints("state", "id INTEGER PRIMARY KEY, records INTEGER, layout TEXT, identity TEXT,"
                                                         " generation INTEGER") + "UPDATE state SET layout = NULL");
  DBSELECTAREA("other");
  // The other area reads the state again on its next move and finds it damaged.
  expectError([] { DBGOTOP(); }, "(no table layout): people.cdx", rt::GenCode::Corruption);
}
