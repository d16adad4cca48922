/*
 * Checks how the current record moves through a table: in natural order, with the deleted setting,
 * with filters, with LOCATE and CONTINUE, with host blocks as conditions, and across thousands of
 * records read in bulk. Each test builds its table with makePeople and checks the record numbers
 * that visitForward and visitBackward walk through, along with the BOF and EOF states at the ends.
 */
#include "tables_fixture.h"

using namespace tables;

TEST_F(TablesTest, NavigationInNaturalOrder) {
  makePeople("people", {"Ana", "Bea", "Cid"});
  EXPECT_EQ(visitForward(), (std::vector<long>{1, 2, 3}));
  EXPECT_EQ(visitBackward(), (std::vector<long>{3, 2, 1}));
  DBGOTOP();
  // Skipping back from the first record sets BOF but keeps the record at 1.
  DBSKIP(-1);
  EXPECT_TRUE(BOF_());
  EXPECT_EQ(RECNO(), 1);
  DBGOBOTTOM();
  // Skipping past the last record lands on LASTREC()+1, here 4, with EOF set.
  DBSKIP();
  EXPECT_TRUE(EOF_());
  EXPECT_EQ(RECNO(), 4);
  // The end position reads as a blank record: NAME is 20 spaces and AMOUNT is 0.
  EXPECT_EQ(fieldGet("NAME").text(), std::string(20, ' ')) << "at the end the record reads blank";
  EXPECT_EQ(fieldGet("AMOUNT").num(), 0);
  // A skip back from the end returns to the last real record.
  DBSKIP(-1);
  EXPECT_EQ(RECNO(), 3);
}

TEST_F(TablesTest, DeletedRecordsAreHiddenWhileTheSettingIsOn) {
  makePeople("people", {"Ana", "Bea", "Cid", "Dan"});
  for (long r : {1L, 3L}) {
    DBGOTO(r);
    DBDELETE();
  }
  EXPECT_EQ(visitForward(), (std::vector<long>{1, 2, 3, 4}));
  // With the setting on, the deleted records 1 and 3 drop out of both walks.
  rt::settings().deleted = true;
  EXPECT_EQ(visitForward(), (std::vector<long>{2, 4}));
  EXPECT_EQ(visitBackward(), (std::vector<long>{4, 2}));
  DBGOTO(3);
  EXPECT_EQ(RECNO(), 3) << "DBGOTO reaches a hidden record";
  EXPECT_TRUE(DELETED());
  // Once recalled, record 3 shows again despite the setting.
  DBRECALL();
  EXPECT_EQ(visitForward(), (std::vector<long>{2, 3, 4}));
}

TEST_F(TablesTest, GotoZeroOrPastTheEndLeavesTheTableAtItsEnd) {
  makePeople("people", {"Ana", "Bea"});
  // Zero, one past the last, far past and negative all land on the end position, LASTREC()+1 = 3
  // for two records.
  for (long r : {0L, 3L, 99L, -1L}) {
    DBGOTO(r);
    EXPECT_TRUE(EOF_()) << r;
    EXPECT_EQ(RECNO(), 3) << r;
  }
}

TEST_F(TablesTest, AnEmptyTableIsAtBothEnds) {
  // With no records the top is the end: EOF and BOF both hold and RECNO is 0+1.
  makePeople("people", {});
  DBGOTOP();
  EXPECT_TRUE(EOF_());
  EXPECT_TRUE(BOF_());
  EXPECT_EQ(RECNO(), 1);
  EXPECT_EQ(LASTREC(), 0);
}

TEST_F(TablesTest, FilterAndLocate) {
  makePeople("people", {"Ana", "Bea", "Ana Maria", "Cid"});
  // The filter keeps records whose NAME starts with "Ana", so "Ana Maria" (record 3) passes too.
  DBSETFILTER(Condition("LEFT(NAME, 3) = 'Ana'"));
  // DBFILTER returns the condition's text as it was given.
  EXPECT_EQ(DBFILTER(), "LEFT(NAME, 3) = 'Ana'");
  EXPECT_EQ(visitForward(), (std::vector<long>{1, 3}));
  DBCLEARFILTER();
  EXPECT_EQ(visitForward().size(), 4u);

  // Amounts are 1.5 times the record number (1.5, 3, 4.5, 6), so record 2 is the first above 2,
  // and CONTINUE then finds 3 and 4.
  EXPECT_TRUE(LOCATE(Condition("AMOUNT > 2")));
  EXPECT_EQ(RECNO(), 2);
  EXPECT_TRUE(CONTINUE());
  EXPECT_EQ(RECNO(), 3);
  EXPECT_TRUE(CONTINUE());
  EXPECT_EQ(RECNO(), 4);
  // A CONTINUE that finds nothing more leaves the table at EOF, as does a LOCATE with no match.
  EXPECT_FALSE(CONTINUE());
  EXPECT_TRUE(EOF_());
  EXPECT_FALSE(LOCATE(Condition("NAME = 'Zoe'")));
  EXPECT_TRUE(EOF_());
}

TEST_F(TablesTest, BlocksOfTheHostServeAsConditions) {
  makePeople("people", {"Ana", "Bea", "Cid"});
  int calls = 0;
  rt::Value block = rt::Value::block([&](const rt::Args&) {
    ++calls;
    // CODE holds the record number as six zero-padded digits, so this block hides record 2.
    return rt::Value(rt::read("CODE").text() != "000002");
  });
  DBSETFILTER(Condition(block));
  EXPECT_EQ(visitForward(), (std::vector<long>{1, 3}));
  // Calls are counted only to show that the block itself ran.
  EXPECT_GT(calls, 0);
  DBCLEARFILTER();
  // Record 3, "Cid", is the first NAME starting with C.
  EXPECT_TRUE(LOCATE(Condition(rt::Value::block([](const rt::Args&) { return rt::Value(fieldGet("NAME").text()[0] == 'C'); }))));
  EXPECT_EQ(RECNO(), 3);
}

// With the table to itself (exclusive, or locked) a scan reads many records
// at once: forward, backward, from a goto, after an edit, every record read
// must be the one asked for, as last written.
TEST_F(TablesTest, ScansAcrossReadAheadBuffersReadEachRecordAsWritten) {
  const long count = 5000;  // a few read-ahead buffers' worth
  makePeople("many", std::vector<std::string>(size_t(count), "Someone"));
  DBCLOSEAREA();
  // The exclusive pass runs first; the shared pass also takes the table lock so that it too has
  // the table to itself.
  for (bool shared : {false, true}) {
    SCOPED_TRACE(shared ? "shared, table locked" : "exclusive");
    ASSERT_TRUE(DBUSEAREA(true, "many", "", shared));
    ASSERT_TRUE(FLOCK());
    // Each record's CODE is its own number in six digits, so a record read from the wrong place
    // fails here.
    auto expectRecord = [](long recno) {
      EXPECT_EQ(RECNO(), recno);
      EXPECT_EQ(fieldGet("CODE").text(), rt::STRZERO(recno, 6)) << "record " << recno;
    };
    long expected = 1;
    for (DBGOTOP(); !EOF_(); DBSKIP(), ++expected) {
      expectRecord(expected);
      // The second pass overwrites the first pass's "Edited", so a stale buffered copy of record
      // 2500 would show the old text on the way back.
      if (expected == 2500) fieldPut("NAME", rt::Value(shared ? "Edited twice" : "Edited"));
    }
    // The forward loop ends one past the count, at 5001.
    EXPECT_EQ(expected, count + 1);
    expected = count;
    for (DBGOBOTTOM(); !BOF_(); DBSKIP(-1), --expected) {
      expectRecord(expected);
      if (expected == 2500) {
        EXPECT_EQ(rt::ALLTRIM(fieldGet("NAME").text()), shared ? "Edited twice" : "Edited");
      }
    }
    EXPECT_EQ(expected, 0);
    // Walks back from 3900 to 3000; the loop's last DBSKIP(-1) leaves the table on 2999, where the
    // forward walk to 4000 starts.
    DBGOTO(3900);
    for (long recno = 3900; recno >= 3000; --recno, DBSKIP(-1)) expectRecord(recno);
    for (long recno = 2999; recno <= 4000; ++recno, DBSKIP()) expectRecord(recno);
    DBCLOSEAREA();
  }
}
