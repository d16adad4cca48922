// The index set's promise on its own, over real table and index files and
// without a work area: whatever step of a write or an append a process
// stops at, the next open finds keys that match the table.
#include "tables/index_set.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "host/host.h"
#include "os/file_ops.h"
#include "support/runtime_fixture.h"
#include "support/temp_folder.h"
#include "tables/dbf_layout.h"
#include "tables/field_codec.h"

namespace tables {
namespace {

// A table of one key field, CODE C(6), with an index "people.cdx" whose tag
// CODE orders by it.
class IndexSetTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    makeTable();
  }

  // Records "A", "B", "C", and the index made from them; what an earlier
  // case left goes first.
  static void makeTable() {
    std::filesystem::remove(kIndex);
    makeTable({"A", "B", "C"});
    DbfFile dbf(kTable);
    IndexSet set(dbf, nullptr, kTable, true);
    set.createOrder(kIndex, "CODE", "CODE");
  }
  static void makeTable(const std::vector<std::string>& codes) {
    std::filesystem::remove(kTable);
    DbfFile::create(kTable, makeLayout({FieldDesc{.name = "CODE", .type = 'C', .length = 6}}, kTable));
    DbfFile dbf(kTable);
    for (const std::string& code : codes) dbf.appendRecord(record(dbf, code));
  }

  static std::string record(const DbfFile& dbf, const std::string& code) {
    std::string bytes = blankRecord(dbf.layout());
    encodeField(dbf.layout().fields[0], rt::Value(code), bytes, nullptr, kTable);
    return bytes;
  }

  static RecordImage image(const DbfFile& dbf, const std::string& code, uint32_t recno) {
    RecordImage image(dbf.layout(), nullptr, kTable);
    image.bytes() = record(dbf, code);
    image.setRecordNumber(recno);
    return image;
  }

  // The record numbers of the tag in key order, and the records still marked
  // pending, read straight from the index file.
  static std::vector<uint32_t> keyOrder() {
    IndexFile file(kIndex, false);
    std::vector<uint32_t> order;
    for (auto entry = file.first(0); entry; entry = file.after(0, entry->key, entry->recno)) order.push_back(entry->recno);
    return order;
  }
  static std::vector<uint32_t> pending() { return IndexFile(kIndex, false).pendingRecords(); }

  // Opens the index as the next user of the table does.
  static void reopen() {
    DbfFile dbf(kTable);
    IndexSet set(dbf, nullptr, kTable, true);
    set.open(kIndex);
  }

  static constexpr const char* kTable = "people.dbf";
  static constexpr const char* kIndex = "people.cdx";

 private:
  TempFolder folder_;
};

struct StopCase {
  const char* stop;  // the last step the writer took
  int steps;         // 1: keys in; 2: the record written too; 3: settled
  std::vector<uint32_t> order;
};

TEST_F(IndexSetTest, AChangedRecordsKeysMatchTheTableWhereverItsWriterStopped) {
  // Record 2 changes from "B" to "Z".
  const StopCase cases[] = {
      {"keys in, record not written", 1, {1, 2, 3}},
      {"record written, mark not settled", 2, {1, 3, 2}},
      {"mark settled", 3, {1, 3, 2}},
  };
  for (const StopCase& c : cases) {
    makeTable();
    {
      DbfFile dbf(kTable);
      IndexSet set(dbf, nullptr, kTable, true);
      set.open(kIndex);
      auto changes = set.keyChanges(image(dbf, "B", 2), image(dbf, "Z", 2));
      EXPECT_TRUE(set.beforeWrite(2, changes)) << c.stop;
      EXPECT_EQ(keyOrder(), (std::vector<uint32_t>{1, 3, 2})) << c.stop << ": the keys go in first";
      EXPECT_EQ(pending(), std::vector<uint32_t>{2}) << c.stop << ": under a pending mark";
      if (c.steps >= 2) {
        dbf.writeRecord(2, record(dbf, "Z"));
        set.written(2, changes);
      }
      if (c.steps >= 3) {
        set.settle();
        EXPECT_TRUE(pending().empty()) << c.stop;
      }
    }  // the writer stops here
    reopen();
    EXPECT_EQ(keyOrder(), c.order) << c.stop;
    EXPECT_TRUE(pending().empty()) << c.stop;
  }
}

// Stops every write to the files, as a full disk does.
class NoSpace : public os::FileOps {
 public:
  ssize_t write(int, const void*, size_t, off_t) override {
    errno = ENOSPC;
    return -1;
  }
};

TEST_F(IndexSetTest, AnAppendsKeysCommitOnlyAfterTheTableHoldsTheRecord) {
  struct AppendCase {
    const char* stop;
    std::function<void(DbfFile&, IndexSet::PendingAppend&)> step;
    std::vector<uint32_t> orderBeforeReopen;
    std::vector<uint32_t> orderAfterReopen;
  };
  const AppendCase cases[] = {
      {"the table's write failed",
       [](DbfFile& dbf, IndexSet::PendingAppend&) {
         NoSpace full;
         host::Override failing({.fileOps = &full});
         EXPECT_THROW(dbf.appendRecord(record(dbf, "0")), rt::Error);
       },
       {1, 2, 3},
       {1, 2, 3}},
      {"the table holds the record, the keys never committed",
       [](DbfFile& dbf, IndexSet::PendingAppend&) { dbf.appendRecord(record(dbf, "0")); },
       {1, 2, 3},
       {4, 1, 2, 3}},
      {"appended",
       [](DbfFile& dbf, IndexSet::PendingAppend& pending) {
         dbf.appendRecord(record(dbf, "0"));
         pending.appended();
       },
       {4, 1, 2, 3},
       {4, 1, 2, 3}},
  };
  for (const AppendCase& c : cases) {
    makeTable();
    {
      DbfFile dbf(kTable);
      IndexSet set(dbf, nullptr, kTable, true);
      set.open(kIndex);
      set.reconcileAll(dbf.refreshCount());
      IndexSet::PendingAppend pending = set.beforeAppend(4, image(dbf, "0", 4), 0, nullptr);
      c.step(dbf, pending);
    }  // the appender stops here; what did not commit rolls back
    EXPECT_EQ(keyOrder(), c.orderBeforeReopen) << c.stop;
    reopen();
    EXPECT_EQ(keyOrder(), c.orderAfterReopen) << c.stop;
    EXPECT_EQ(DbfFile(kTable).refreshCount(), c.orderAfterReopen.size()) << c.stop;
  }
}

TEST_F(IndexSetTest, AnotherUsersAppendIsCaughtUpWhenAReaderFindsTheIndexBehind) {
  DbfFile dbf(kTable);
  IndexSet set(dbf, nullptr, kTable, true);
  set.open(kIndex);
  {
    DbfFile other(kTable);  // another user, appending without the index
    other.appendRecord(record(other, "0"));
  }
  EXPECT_EQ(keyOrder(), (std::vector<uint32_t>{1, 2, 3}));
  set.reconcileIfStale();
  EXPECT_EQ(keyOrder(), (std::vector<uint32_t>{4, 1, 2, 3}));
}

TEST_F(IndexSetTest, AnIndexOfAnotherTableIsMadeAgainFromThisOne) {
  // A table of the same name made anew, with more records than the index
  // covers; the old file stays open, so that the new one cannot get its
  // identity.
  DbfFile previous(kTable);
  makeTable({"Y", "X", "W", "V"});
  reopen();
  EXPECT_EQ(keyOrder(), (std::vector<uint32_t>{4, 3, 2, 1}));
}

}  // namespace
}  // namespace tables
