// Shared use between processes: conflicting opens, locks and appends, many
// processes appending and updating at once, and a process killed in the
// middle of its appends.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "child_process.h"
#include "tables_fixture.h"

using namespace tables;

class SharedUseTest : public TablesTest {
 protected:
  void SetUp() override {
    TablesTest::SetUp();
    DBCREATE("shared", structure({field("WORKER", "N", 2), field("SEQ", "N", 8), field("NAME", "C", 20)}));
    ASSERT_TRUE(DBUSEAREA(true, "shared", "", false));
    ORDCREATE("shared", "seq", "STR(WORKER, 2) + STR(SEQ, 8)");
    ORDCREATE("shared", "name", "UPPER(NAME)");
    DBCLOSEALL();
  }

  static std::string seqKey(int worker, int seq) { return rt::STR(worker, 2) + rt::STR(seq, 8); }

  // One try after another until the append is granted.
  static void appendWithRetry() {
    while (!DBAPPEND()) {
    }
  }

  // Checks that the header count matches the records on disk and that every
  // record's key is in every tag, once; returns the record count.
  long checkConsistent() {
    EXPECT_TRUE(DBUSEAREA(true, "shared", "", true));
    long count = LASTREC();
    struct stat st;
    EXPECT_EQ(::stat("shared.dbf", &st), 0);
    const long recordLength = 1 + 2 + 8 + 20;
    const long headerLength = 32 + 3 * 32 + 1;
    EXPECT_GE(st.st_size, headerLength + count * recordLength) << "the count covers only records on disk";
    for (const char* tag : {"seq", "name"}) {
      EXPECT_TRUE(ORDSETFOCUS(rt::Value(tag)));
      long keys = 0;
      for (DBGOTOP(); !EOF_(); DBSKIP()) ++keys;
      EXPECT_EQ(keys, count) << tag;
    }
    // Every record is found under its key in each tag; equal keys (blank
    // records that a killed process appended) are searched through.
    struct TagKey {
      const char* tag;
      std::function<std::string()> key;
    };
    const std::vector<TagKey> tags = {
        {"seq", [] { return seqKey(int(fieldGet("WORKER").num()), int(fieldGet("SEQ").num())); }},
        {"name", [] { return rt::UPPER(fieldGet("NAME").text()); }},
    };
    for (const TagKey& tag : tags) {
      ORDSETFOCUS(rt::Value(tag.tag));
      for (long r = 1; r <= count; ++r) {
        DBGOTO(r);
        std::string key = tag.key();
        bool found = DBSEEK(rt::Value(key));
        while (found && RECNO() != r && !EOF_() && tag.key() == key) DBSKIP();
        if (!found || RECNO() != r) {
          ADD_FAILURE() << "record " << r << " is not under its key in tag " << tag.tag;
          break;
        }
      }
    }
    DBCLOSEAREA();
    return count;
  }
};

TEST_F(SharedUseTest, OpensLocksAndAppendsOfTwoProcessesRefuseEachOther) {
  ChildProcess holder([](ChildProcess& self) {
    if (!DBUSEAREA(true, "shared", "", false)) throw 1;
    self.tellParent();  // exclusive
    self.awaitParent();
    DBCLOSEAREA();
    if (!DBUSEAREA(true, "shared", "", true)) throw 1;
    if (!DBAPPEND()) throw 1;
    self.tellParent();  // shared, record 1 appended and locked
    self.awaitParent();
    DBUNLOCK();
    if (!FLOCK()) throw 1;
    self.tellParent();  // table locked
    self.awaitParent();
  });
  holder.awaitChild();
  EXPECT_FALSE(DBUSEAREA(true, "shared", "", true));
  EXPECT_TRUE(rt::netErr());
  EXPECT_FALSE(DBUSEAREA(true, "shared", "", false));
  holder.tellChild();

  holder.awaitChild();
  EXPECT_FALSE(DBUSEAREA(true, "shared", "", false)) << "exclusive while another process has it shared";
  ASSERT_TRUE(DBUSEAREA(true, "shared", "", true));
  EXPECT_FALSE(rt::netErr());
  DBGOTO(1);
  EXPECT_FALSE(RLOCK()) << "the other process's new record is locked";
  EXPECT_FALSE(FLOCK());
  EXPECT_TRUE(DBAPPEND()) << "appending is not refused by a record lock";
  EXPECT_EQ(RECNO(), 2);
  DBUNLOCK();
  holder.tellChild();

  holder.awaitChild();
  DBGOTO(2);
  EXPECT_FALSE(RLOCK());
  EXPECT_FALSE(DBAPPEND());
  EXPECT_TRUE(rt::netErr());
  EXPECT_EQ(LASTREC(), 2);
  holder.tellChild();
  EXPECT_EQ(holder.join(), 0);
  EXPECT_TRUE(FLOCK()) << "the lock went with the process";
  EXPECT_TRUE(DBAPPEND());
  EXPECT_EQ(LASTREC(), 3);
}

TEST_F(SharedUseTest, ProcessesAppendingAndUpdatingAtOnceLoseNothing) {
  constexpr int kWorkers = 3;
  constexpr int kAppends = 10000;
  std::vector<std::unique_ptr<ChildProcess>> workers;
  for (int w = 1; w <= kWorkers; ++w) {
    workers.push_back(std::make_unique<ChildProcess>([w](ChildProcess&) {
      if (!DBUSEAREA(true, "shared", "", true)) throw 1;
      ORDSETFOCUS(rt::Value("seq"));
      for (int seq = 1; seq <= kAppends; ++seq) {
        appendWithRetry();
        fieldPut("WORKER", rt::Value(w));
        fieldPut("SEQ", rt::Value(seq));
        fieldPut("NAME", rt::Value("W" + std::to_string(w) + " N" + std::to_string(seq)));
        if (seq % 10 == 0) {
          // Rename an earlier record of this worker: a key change under a
          // record lock, while the others keep appending.
          if (!DBSEEK(rt::Value(seqKey(w, seq / 2)))) throw 2;
          while (!RLOCK()) {
          }
          fieldPut("NAME", rt::Value("RENAMED " + std::to_string(w) + " " + std::to_string(seq / 2)));
          DBUNLOCK();
        }
      }
      DBCLOSEAREA();
    }));
  }
  for (auto& worker : workers) EXPECT_EQ(worker->join(), 0);

  EXPECT_EQ(checkConsistent(), kWorkers * kAppends);
  ASSERT_TRUE(DBUSEAREA(true, "shared", "", true));
  std::map<int, std::set<int>> seen;
  int renamed = 0;
  for (DBGOTOP(); !EOF_(); DBSKIP()) {
    seen[int(fieldGet("WORKER").num())].insert(int(fieldGet("SEQ").num()));
    renamed += fieldGet("NAME").text().rfind("RENAMED", 0) == 0;
  }
  for (int w = 1; w <= kWorkers; ++w) EXPECT_EQ(seen[w].size(), size_t(kAppends)) << "worker " << w;
  EXPECT_EQ(renamed, kWorkers * kAppends / 10);
  ORDSETFOCUS(rt::Value("name"));
  EXPECT_TRUE(DBSEEK(rt::Value("RENAMED 2 500 ")));
  EXPECT_EQ(fieldGet("SEQ").num(), 500);
}

TEST_F(SharedUseTest, AProcessKilledWhileAppendingLeavesAConsistentTable) {
  long before = 0;
  for (int round = 0; round < 5; ++round) {
    ChildProcess appender([round](ChildProcess& self) {
      if (!DBUSEAREA(true, "shared", "", true)) throw 1;
      for (int seq = round * 1000000 + 1;; ++seq) {
        appendWithRetry();
        fieldPut("WORKER", rt::Value(9));
        fieldPut("SEQ", rt::Value(seq));
        fieldPut("NAME", rt::Value("K" + std::to_string(seq)));
        DBCOMMIT();
        if (seq == round * 1000000 + 200) self.tellParent();
      }
    });
    appender.awaitChild();
    ::usleep(useconds_t(1000 * (round * 7 % 11)));
    appender.kill();
    EXPECT_EQ(appender.join(), -1);
    long count = checkConsistent();
    EXPECT_GE(count, before + 200);
    before = count;
  }
}

TEST_F(SharedUseTest, OpeningWhileOthersAppendFindsNoDamageAndLosesNothing) {
  constexpr int kAppenders = 4;
  constexpr int kOpeners = 4;
  constexpr int kAppends = 1500;
  // Openers open and close the table over and over until the appenders are
  // done; each open must succeed and never see the count go back.
  std::vector<std::unique_ptr<ChildProcess>> openers;
  for (int o = 0; o < kOpeners; ++o) {
    openers.push_back(std::make_unique<ChildProcess>([](ChildProcess& self) {
      long seen = 0;
      for (bool first = true; first || !std::filesystem::exists("appenders-done"); first = false) {
        if (!DBUSEAREA(true, "shared", "", true)) throw 1;
        if (LASTREC() < seen) throw 2;
        seen = LASTREC();
        DBGOBOTTOM();
        DBCLOSEAREA();
        if (first) self.tellParent();
      }
    }));
    openers.back()->awaitChild();
  }
  std::vector<std::unique_ptr<ChildProcess>> appenders;
  for (int w = 1; w <= kAppenders; ++w) {
    appenders.push_back(std::make_unique<ChildProcess>([w](ChildProcess&) {
      if (!DBUSEAREA(true, "shared", "", true)) throw 1;
      for (int seq = 1; seq <= kAppends; ++seq) {
        appendWithRetry();
        fieldPut("WORKER", rt::Value(w));
        fieldPut("SEQ", rt::Value(seq));
        fieldPut("NAME", rt::Value("A" + std::to_string(seq)));
      }
      DBCLOSEAREA();
    }));
  }
  for (auto& appender : appenders) EXPECT_EQ(appender->join(), 0);
  std::ofstream("appenders-done") << "";
  for (auto& opener : openers) EXPECT_EQ(opener->join(), 0) << "an opener met an error";

  EXPECT_EQ(checkConsistent(), kAppenders * kAppends);
  ASSERT_TRUE(DBUSEAREA(true, "shared", "", true));
  std::map<int, std::set<int>> seen;
  for (DBGOTOP(); !EOF_(); DBSKIP()) seen[int(fieldGet("WORKER").num())].insert(int(fieldGet("SEQ").num()));
  for (int w = 1; w <= kAppenders; ++w) EXPECT_EQ(seen[w].size(), size_t(kAppends)) << "appender " << w;
}

TEST_F(SharedUseTest, ProcessesWritingMemosAtOnceLoseNone) {
  DBCREATE("memos", structure({field("WORKER", "N", 2), field("SEQ", "N", 6), field("NOTE", "M", 10)}));
  constexpr int kWriters = 3;
  constexpr int kAppends = 1000;
  // Memos of many lengths, across block boundaries; every tenth append
  // rewrites an earlier memo of the same writer under a record lock.
  auto memo = [](int worker, int seq, bool rewritten) {
    std::string head = (rewritten ? "R" : "W") + std::to_string(worker) + " S" + std::to_string(seq) + " ";
    return head + std::string(size_t(seq * 37 % 1500), char('a' + seq % 26));
  };
  std::vector<std::unique_ptr<ChildProcess>> writers;
  for (int w = 1; w <= kWriters; ++w) {
    writers.push_back(std::make_unique<ChildProcess>([w, &memo](ChildProcess&) {
      if (!DBUSEAREA(true, "memos", "", true)) throw 1;
      std::map<int, long> recnoOf;
      for (int seq = 1; seq <= kAppends; ++seq) {
        appendWithRetry();
        recnoOf[seq] = RECNO();
        fieldPut("WORKER", rt::Value(w));
        fieldPut("SEQ", rt::Value(seq));
        fieldPut("NOTE", rt::Value(memo(w, seq, false)));
        if (seq % 10 == 0) {
          DBGOTO(recnoOf[seq / 2]);
          while (!RLOCK()) {
          }
          fieldPut("NOTE", rt::Value(memo(w, seq / 2, true)));
          DBUNLOCK();
        }
      }
      DBCLOSEAREA();
    }));
  }
  for (auto& writer : writers) EXPECT_EQ(writer->join(), 0);

  ASSERT_TRUE(DBUSEAREA(true, "memos", "", true));
  EXPECT_EQ(LASTREC(), kWriters * kAppends);
  int wrong = 0;
  for (DBGOTOP(); !EOF_(); DBSKIP()) {
    int worker = int(fieldGet("WORKER").num());
    int seq = int(fieldGet("SEQ").num());
    bool rewritten = seq % 5 == 0 && seq <= kAppends / 2;
    if (fieldGet("NOTE").text() != memo(worker, seq, rewritten) && ++wrong <= 5)
      ADD_FAILURE() << "record " << RECNO() << " (writer " << worker << ", " << seq << ") holds another memo";
  }
  EXPECT_EQ(wrong, 0);
}
