// Shared use between processes: conflicting opens, locks and appends, many
// processes appending and updating at once, and a process killed in the
// middle of its appends.
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "child_process.h"
#include "tables/dbf_file.h"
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

  // Lets more time pass than a scan serves records read ahead.
  static void waitPastReadAheadFreshness() {
    auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < 5 * DbfFile::kReadAheadFreshness) ::usleep(1000);
  }

  // Fills the table with records 1 to `count`, each with its number in SEQ.
  static void fillInOrder(int count) {
    ASSERT_TRUE(DBUSEAREA(true, "shared", "", false));
    for (int seq = 1; seq <= count; ++seq) {
      ASSERT_TRUE(DBAPPEND());
      fieldPut("SEQ", rt::Value(seq));
    }
    DBCLOSEAREA();
  }

  // Tries again, backing off, until the append is granted.
  static void appendWithRetry() { retryUntilGranted("an append", [] { return DBAPPEND(); }); }

  // Checks, with the table opened shared or exclusive, that the header
  // count matches the records on disk and that every record's key is in
  // every tag, once; returns the record count.
  long checkConsistent(bool shared = true) {
    EXPECT_TRUE(DBUSEAREA(true, "shared", "", shared));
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
  EXPECT_EQ(holder.join(), 0) << holder.report();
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
        const std::string worker = std::to_string(w), number = std::to_string(seq);
        fieldPut("NAME", rt::Value("W" + worker + " N" + number));
        if (seq % 10 == 0) {
          // Rename an earlier record of this worker: a key change under a
          // record lock, while the others keep appending.
          if (!DBSEEK(rt::Value(seqKey(w, seq / 2)))) throw 2;
          retryUntilGranted("a record lock", [] { return RLOCK(); });
          fieldPut("NAME", rt::Value("RENAMED " + std::to_string(w) + " " + std::to_string(seq / 2)));
          DBUNLOCK();
        }
      }
      DBCLOSEAREA();
    }));
  }
  for (auto& worker : workers) EXPECT_EQ(worker->join(), 0) << worker->report();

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

// The appender has the table shared in some rounds and exclusive in the
// others (where its index keeps no shared memory), and the check opens it
// the other way.
TEST_F(SharedUseTest, AProcessKilledWhileAppendingLeavesAConsistentTable) {
  long before = 0;
  for (int round = 0; round < 6; ++round) {
    const bool shared = round % 2 == 0;
    ChildProcess appender([round, shared](ChildProcess& self) {
      if (!DBUSEAREA(true, "shared", "", shared)) throw 1;
      for (int seq = round * 1000000 + 1;; ++seq) {
        appendWithRetry();
        fieldPut("WORKER", rt::Value(9));
        fieldPut("SEQ", rt::Value(seq));
        const std::string number = std::to_string(seq);
        fieldPut("NAME", rt::Value("K" + number));
        DBCOMMIT();
        if (seq == round * 1000000 + 200) self.tellParent();
      }
    });
    appender.awaitChild();
    // No condition to wait on: each round lets the appender run on for a
    // different few milliseconds, so the kill falls at other points of a write.
    ::usleep(useconds_t(1000 * (round * 7 % 11)));
    appender.kill();
    EXPECT_EQ(appender.join(), -1);
    long count = checkConsistent(!shared);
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
        const std::string number = std::to_string(seq);
        fieldPut("NAME", rt::Value("A" + number));
      }
      DBCLOSEAREA();
    }));
  }
  for (auto& appender : appenders) EXPECT_EQ(appender->join(), 0) << appender->report();
  std::ofstream("appenders-done") << "";
  for (auto& opener : openers) EXPECT_EQ(opener->join(), 0) << "an opener met an error" << opener->report();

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
    std::string head(1, rewritten ? 'R' : 'W');
    head += std::to_string(worker);
    head += " S";
    head += std::to_string(seq);
    head += ' ';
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
          retryUntilGranted("a record lock", [] { return RLOCK(); });
          fieldPut("NOTE", rt::Value(memo(w, seq / 2, true)));
          DBUNLOCK();
        }
      }
      DBCLOSEAREA();
    }));
  }
  for (auto& writer : writers) EXPECT_EQ(writer->join(), 0) << writer->report();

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

// A scan reads the header's count once, and again when it reaches the end:
// what another process appended before that moment is scanned too, in every
// road that runs into the end of the table.
TEST_F(SharedUseTest, ScansTakeInWhatAnotherProcessAppendedWhenTheyReachTheEnd) {
  fillInOrder(5);
  // Appends `n` records numbered on from the table's count, each time the
  // parent asks.
  ChildProcess appender([](ChildProcess& self) {
    if (!DBUSEAREA(true, "shared", "", true)) throw 1;
    for (int n : {3, 1, 1, 1, 1}) {
      self.awaitParent();
      for (int i = 0; i < n; ++i) {
        appendWithRetry();
        fieldPut("SEQ", rt::Value(LASTREC()));
        fieldPut("NAME", rt::Value("LATE " + std::to_string(LASTREC())));
      }
      DBUNLOCK();
      self.tellParent();
    }
  });
  auto appendInChild = [&appender] {
    appender.tellChild();
    appender.awaitChild();
  };
  ASSERT_TRUE(DBUSEAREA(true, "shared", "", true));
  DBGOTOP();
  DBSKIP(2);
  ASSERT_EQ(fieldGet("SEQ").num(), 3);
  appendInChild();  // records 6 to 8
  std::vector<int> seen;
  for (DBSKIP(); !EOF_(); DBSKIP()) seen.push_back(int(fieldGet("SEQ").num()));
  EXPECT_EQ(seen, (std::vector<int>{4, 5, 6, 7, 8})) << "a skip past the count read at the start";
  EXPECT_EQ(RECNO(), 9);

  appendInChild();  // record 9
  DBSKIP(-1);
  EXPECT_EQ(RECNO(), 9) << "a step back from the end";

  appendInChild();  // record 10
  DBGOTO(10);
  EXPECT_FALSE(EOF_()) << "a goto past the count read before";
  EXPECT_EQ(fieldGet("SEQ").num(), 10);

  DBSETFILTER(Condition("NAME = 'LATE 11'"));
  DBGOTOP();
  EXPECT_TRUE(EOF_());
  appendInChild();  // record 11, after every record the filter hides
  DBGOTOP();
  EXPECT_EQ(RECNO(), 11) << "a filtered top";
  DBCLEARFILTER();

  ASSERT_TRUE(FLOCK());
  for (DBGOTOP(); !EOF_(); DBSKIP()) {
  }
  DBUNLOCK();
  appendInChild();  // record 12, after a scan through the read-ahead buffer
  DBGOTO(11);
  DBSKIP();
  EXPECT_EQ(RECNO(), 12) << "a skip after the table lock";
  EXPECT_EQ(fieldGet("SEQ").num(), 12);
  EXPECT_EQ(appender.join(), 0) << appender.report();
}

// Scans running while another process appends as fast as it can: each runs
// from the first record on, without a gap, without an error, and sees at
// least as many records as the one before (a record still being written
// may read as it stood a moment before); once the appender is done and a
// moment has passed, a scan sees every record as written.
TEST_F(SharedUseTest, ScansWhileAnotherProcessAppendsSeeEveryRecord) {
  constexpr int kAppends = 3000;
  ChildProcess appender([](ChildProcess& self) {
    if (!DBUSEAREA(true, "shared", "", true)) throw 1;
    self.tellParent();
    for (int seq = 1; seq <= kAppends; ++seq) {
      appendWithRetry();
      fieldPut("SEQ", rt::Value(LASTREC()));
      DBUNLOCK();
    }
  });
  appender.awaitChild();
  ASSERT_TRUE(DBUSEAREA(true, "shared", "", true));
  DBSETORDER(0);
  long unlike = 0;  // records of the last scan that differ from the final
  auto scan = [&unlike] {
    long expected = 1;
    unlike = 0;
    for (DBGOTOP(); !EOF_(); DBSKIP(), ++expected) {
      EXPECT_EQ(RECNO(), expected);
      if (RECNO() != expected) break;
      unlike += long(fieldGet("SEQ").num()) != expected;
    }
    return expected - 1;
  };
  long scans = 0;
  long last = 0;
  for (; LASTREC() < kAppends; ++scans) {
    long seen = scan();
    EXPECT_GE(seen, last) << "a scan saw fewer records than the one before";
    last = seen;
  }
  EXPECT_EQ(appender.join(), 0) << appender.report();
  EXPECT_GT(scans, 0);
  waitPastReadAheadFreshness();
  EXPECT_EQ(scan(), kAppends);
  EXPECT_EQ(unlike, 0);
}

// A shared scan reads records ahead of itself, but what is read ahead never
// hides a change: one made through another work area of this process shows
// at once, one made by another process once a pause longer than the read
// ahead's freshness has passed, and a lock or DBSKIP(0) reads the record
// afresh.
TEST_F(SharedUseTest, ASharedScanSeesChangesMadeAheadOfIt) {
  // Without an index a write is quick enough to land within the freshness
  // of what the scan read ahead, which is what this test is about.
  std::filesystem::remove("shared.cdx");
  fillInOrder(100);
  // Renames the record the parent names, each time it asks.
  int ask[2];
  ASSERT_EQ(::pipe(ask), 0);
  ChildProcess renamer([&ask](ChildProcess& self) {
    if (!DBUSEAREA(true, "shared", "", true)) throw 1;
    for (int round = 0; round < 3; ++round) {
      int recno = 0;
      if (::read(ask[0], &recno, sizeof recno) != sizeof recno) throw 2;
      DBGOTO(recno);
      retryUntilGranted("a record lock", [] { return RLOCK(); });
      fieldPut("NAME", rt::Value("CHANGED BY CHILD"));
      DBUNLOCK();
      self.tellParent();
    }
  });
  auto renameInChild = [&](int recno) {
    ASSERT_EQ(::write(ask[1], &recno, sizeof recno), ssize_t(sizeof recno));
    renamer.awaitChild();
  };
  auto name = [] { return rt::ALLTRIM(fieldGet("NAME").text()); };

  ASSERT_TRUE(DBUSEAREA(true, "shared", "scan", true));
  ASSERT_TRUE(DBUSEAREA(true, "shared", "other", true));
  DBSELECTAREA("scan");
  DBGOTOP();
  DBSKIP();  // a scan from here on
  DBSELECTAREA("other");
  DBGOTO(10);
  ASSERT_TRUE(RLOCK());
  fieldPut("NAME", rt::Value("CHANGED HERE"));
  DBUNLOCK();
  DBSELECTAREA("scan");
  DBSKIP(8);
  EXPECT_EQ(name(), "CHANGED HERE") << "another work area's change";

  renameInChild(20);
  waitPastReadAheadFreshness();
  DBSKIP(10);
  EXPECT_EQ(RECNO(), 20);
  EXPECT_EQ(name(), "CHANGED BY CHILD") << "another process's change, after a pause";

  DBSKIP();
  renameInChild(21);
  DBSKIP(0);
  EXPECT_EQ(name(), "CHANGED BY CHILD") << "DBSKIP(0)";
  renameInChild(22);
  DBSKIP();
  ASSERT_TRUE(RLOCK());
  EXPECT_EQ(name(), "CHANGED BY CHILD") << "a record lock";
  DBUNLOCK();
  EXPECT_EQ(renamer.join(), 0) << renamer.report();
  ::close(ask[0]);
  ::close(ask[1]);
}
