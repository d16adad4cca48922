// The index's journal: a rollback journal that needs no memory shared
// between processes and no file to read, and the files older engines left
// with a write-ahead log.
#include <sqlite3.h>
#include <sys/mount.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "child_process.h"
#include "support/throwing_handler.h"
#include "tables_fixture.h"

using namespace tables;

namespace {

// The journal mode stored in index file `name`: "wal" for a write-ahead
// log, which is kept in the file; any rollback journal reads as "delete".
std::string journalMode(const std::string& name) {
  // Opens read-only and asks SQLite for the mode; if the open, the prepare or the step fails,
  // `mode` stays empty, so a comparison fails instead of crashing. Finalizing and closing null
  // handles are no-ops in SQLite.
  sqlite3* db = nullptr;
  sqlite3_stmt* stmt = nullptr;
  std::string mode;
  if (sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
    mode = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return mode;
}

// Turns a made index into the write-ahead-log kind. The mode is kept in the file, so every later
// open sees it. Results go unchecked here; the caller checks them with journalMode.
void setWriteAheadLog(const std::string& name) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

std::vector<std::string> codesInOrder() {
  std::vector<std::string> codes;
  // Walks from the top to the end in the controlling order and trims the blanks that pad CODE.
  for (DBGOTOP(); !EOF_(); DBSKIP()) codes.push_back(rt::RTRIM(fieldGet("CODE").text()));
  return codes;
}

}  // namespace

using IndexJournalTest = TablesTest;

TEST_F(IndexJournalTest, AnIndexIsMadeWithARollbackJournalAndReadingLeavesNoFileBehind) {
  makePeople("people", {"Ana", "Bea"});
  ORDCREATE("people", "code", "CODE");
  DBCLOSEALL();
  EXPECT_EQ(journalMode("people.cdx"), "delete");
  // Removes any journal the creation left, so that the check at the end sees only the side files
  // the reading open made.
  std::filesystem::remove("people.cdx-journal");
  ASSERT_TRUE(DBUSEAREA(true, "people", "", true));
  ASSERT_TRUE(ORDSETFOCUS(rt::Value("code")));
  EXPECT_TRUE(DBSEEK(rt::Value("000002")));
  DBCLOSEALL();
  // The rollback journal, the write-ahead log and the log's shared-memory file: none may be left
  // after a shared read.
  for (const char* side : {"-journal", "-wal", "-shm"})
    EXPECT_FALSE(std::filesystem::exists(std::string("people.cdx") + side)) << side;
}

TEST_F(IndexJournalTest, AnOlderIndexWithAWriteAheadLogIsConvertedByAnExclusiveOpenWithNothingLost) {
  makePeople("people", {"Ana", "Bea"});
  ORDCREATE("people", "code", "CODE");
  DBCLOSEALL();
  setWriteAheadLog("people.cdx");
  ASSERT_EQ(journalMode("people.cdx"), "wal");
  // Another program of the older kind appends and dies with its last keys
  // still in the log, never written back to the file.
  ChildProcess older([](ChildProcess&) {
    // Exit codes 5 and 6 tell which step failed. `_exit` runs no destructors or atexit handlers,
    // so the table is never closed and SQLite never moves the log back into the file.
    if (!DBUSEAREA(true, "people", "", true)) ::_exit(5);
    for (const char* code : {"000003", "000004"}) {
      if (!DBAPPEND()) ::_exit(6);
      fieldPut("CODE", rt::Value(code));
      DBUNLOCK();
    }
    ::_exit(0);
  });
  ASSERT_EQ(older.join(), 0);
  // The log file still being there shows that the child's keys exist only in the log.
  ASSERT_TRUE(std::filesystem::exists("people.cdx-wal"));

  ASSERT_TRUE(DBUSEAREA(true, "people", "", true));
  EXPECT_EQ(journalMode("people.cdx"), "wal") << "a shared open leaves the log to the others who may use it";
  DBCLOSEALL();
  // The last argument false makes this open exclusive. The test expects it to bring the log's keys
  // into the file and then switch the journal.
  ASSERT_TRUE(DBUSEAREA(true, "people", "", false));
  ASSERT_TRUE(ORDSETFOCUS(rt::Value("code")));
  // Codes 000003 and 000004 can only have come from the child's log.
  EXPECT_EQ(codesInOrder(), (std::vector<std::string>{"000001", "000002", "000003", "000004"}));
  DBCLOSEALL();
  EXPECT_EQ(journalMode("people.cdx"), "delete");
  EXPECT_FALSE(std::filesystem::exists("people.cdx-wal"));
  ASSERT_TRUE(DBUSEAREA(true, "people", "", true));
  ASSERT_TRUE(ORDSETFOCUS(rt::Value("code")));
  EXPECT_TRUE(DBSEEK(rt::Value("000004")));
  // After the conversion a shared open still finds the child's key, on record 4.
  EXPECT_EQ(RECNO(), 4);
}

TEST_F(IndexJournalTest, OnAFullDiskAnIndexIsReadAndAWriteSaysTheDiskIsFull) {
  std::filesystem::create_directory("disk");
  // 256 KiB and 8 inodes, so that the filler below can use up both the space and the file slots.
  // Mounting needs the super-user.
  if (::mount("tmpfs", "disk", "tmpfs", 0, "size=256k,nr_inodes=8") != 0)
    GTEST_SKIP() << "no small file system can be mounted here (needs the super-user)";
  // Detaches the mount on every way out of the test, failed assertions included. MNT_DETACH works
  // even while the table is still open.
  struct Unmount {
    ~Unmount() { ::umount2("disk", MNT_DETACH); }
  } unmount;
  makePeople("disk/people", {"Ana", "Bea", "Eva"});
  ORDCREATE("disk/people", "code", "CODE");
  DBCLOSEALL();
  std::filesystem::remove("disk/people.cdx-journal");
  {
    // Every block and every inode taken.
    std::ofstream filler("disk/filler", std::ios::binary);
    std::string block(4096, 'x');
    // Writes 4096-byte blocks until a write fails, which means the free blocks are gone.
    while (filler.write(block.data(), std::streamsize(block.size()))) {
    }
  }
  // Makes empty files until one cannot be made or 16 exist, taking the inodes that are left.
  for (int n = 0; std::ofstream("disk/f" + std::to_string(n)).good() && n < 16; ++n) {
  }

  ASSERT_TRUE(DBUSEAREA(true, "disk/people", "", true));
  ASSERT_TRUE(ORDSETFOCUS(rt::Value("code")));
  EXPECT_TRUE(DBSEEK(rt::Value("000003"))) << "reading needs no file made";
  // From here on, run-time errors are thrown, so the test can catch the one the commit raises.
  ThrowingErrorHandler throwing;
  ASSERT_TRUE(RLOCK());
  // A new CODE changes the record's key, so the commit must write to the index on a disk with no
  // room.
  fieldPut("CODE", rt::Value("000009"));
  try {
    DBCOMMIT();
    FAIL() << "a key written on a full disk";
  } catch (const rt::Error& error) {
    EXPECT_NE(error.description.find("disk full"), std::string::npos) << error.description;
  }
}
