/*
 * Tests of a work area's orders over the table "people", which SetUp fills with nine names and
 * gives three tags. They cover choosing an order by name or number, the Spanish order of keys,
 * exact and soft seeks, numeric keys, and keys that follow edits, appends and deletes. Other cases
 * reopen the table, open it in two areas, or change it from a child process. They check that an
 * index catches up with appends it missed, is made again for a table made anew, and names itself
 * when damaged. They also check that the next seek or open sees another user's records and tags.
 */
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "child_process.h"
#include "tables_fixture.h"

using namespace tables;

namespace {

// Each order's name and key expression.
std::vector<std::string> orders() {
  std::vector<std::string> all;
  // Each entry is like "NAME=UPPER(NAME)", so a single comparison checks each order's name, its
  // key expression and its position.
  for (int order = 1; order <= ORDCOUNT(); ++order) all.push_back(ORDNAME(order) + "=" + ORDKEY(order));
  return all;
}

// The whole file as raw bytes; empty when the file cannot be opened.
std::string readAll(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> namesInOrder() {
  std::vector<std::string> names;
  // Trims the padding so that names compare as they were put.
  for (DBGOTOP(); !EOF_(); DBSKIP()) names.push_back(rt::RTRIM(fieldGet("NAME").text()));
  return names;
}

}  // namespace

class IndexTest : public TablesTest {
 protected:
  void SetUp() override {
    TablesTest::SetUp();
    // Windows-1252: Ñ is D1, ñ F1, Á C1, é E9.
    makePeople("people", {"Oscar", "\xC1lvaro", "Nu\xF1o", "Zoe", "Ana", "Nora", "\xD1oqui", "Pe\xE9rez", "Ozzy"});
    // Each new order takes control, so after SetUp order 3, "amount", controls.
    ORDCREATE("people", "name", "UPPER(NAME)");
    ORDCREATE("people", "code", "CODE");
    ORDCREATE("people", "amount", "AMOUNT");
  }
};

TEST_F(IndexTest, OrdersAreSelectedByNameOrNumber) {
  EXPECT_EQ(ORDCOUNT(), 3);
  EXPECT_EQ(INDEXORD(), 3) << "a new order controls";
  // Names are matched without regard to case: "Name" finds NAME.
  EXPECT_TRUE(ORDSETFOCUS(rt::Value("Name")));
  EXPECT_EQ(INDEXORD(), 1);
  EXPECT_EQ(ORDNAME(), "NAME");
  EXPECT_EQ(ORDKEY(), "UPPER(NAME)");
  EXPECT_TRUE(ORDSETFOCUS(rt::Value(2)));
  EXPECT_EQ(ORDNAME(), "CODE");
  EXPECT_TRUE(ORDSETFOCUS(rt::Value(0)));
  EXPECT_EQ(INDEXORD(), 0);
  EXPECT_FALSE(ORDSETFOCUS(rt::Value("nothing")));
  EXPECT_EQ(INDEXORD(), 0);
  EXPECT_FALSE(ORDSETFOCUS(rt::Value(7)));
  // An out-of-range number fails and leaves natural order. 4294967297 is 2^32+1, so cutting it to
  // 32 bits would give order 1; the case proves that does not happen.
  for (double beyond : {1e30, -1e30, 4294967297.0}) {
    ORDSETFOCUS(rt::Value(2));
    EXPECT_FALSE(ORDSETFOCUS(rt::Value(beyond))) << beyond;
    EXPECT_EQ(INDEXORD(), 0);
  }
  DBSETORDER(3);
  EXPECT_EQ(INDEXORD(), 3);
}

TEST_F(IndexTest, KeysFollowTheSpanishOrder) {
  ORDSETFOCUS(rt::Value("name"));
  // Keys are UPPER(NAME). Á sorts with A, after "ANA". Ñ sorts as its own letter after N, so
  // "NUÑO" comes before "ÑOQUI".
  EXPECT_EQ(namesInOrder(), (std::vector<std::string>{"Ana", "\xC1lvaro", "Nora", "Nu\xF1o", "\xD1oqui", "Oscar", "Ozzy",
                                                      "Pe\xE9rez", "Zoe"}));
}

TEST_F(IndexTest, SeekMatchesTheBeginningOfAKey) {
  ORDSETFOCUS(rt::Value("name"));
  struct Case {
    std::string key;
    bool soft;
    bool found;
    std::string landsOn;  // "" for end of file
  };
  // "NO" matches the first key that begins with it, Nora. "NOX" fails, and the soft seek lands on
  // the next greater key, "NUÑO". "ZZZ" lies past the last key, so it ends at end of file. ""
  // matches every key, so it lands on Ana. "ana" fails because the keys are upper case.
  const std::vector<Case> cases = {
      {"NORA", false, true, "Nora"},       {"NO", false, true, "Nora"},     {"OZ", false, true, "Ozzy"},
      {"\xD1", false, true, "\xD1oqui"},  {"NOX", false, false, ""},      {"NOX", true, false, "Nu\xF1o"},
      {"ZZZ", true, false, ""},            {"", false, true, "Ana"},       {"ana", false, false, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DBSEEK(rt::Value(c.key), c.soft), c.found) << c.key;
    EXPECT_EQ(FOUND(), c.found) << c.key;
    if (c.landsOn.empty()) EXPECT_TRUE(EOF_()) << c.key;
    else EXPECT_EQ(rt::RTRIM(fieldGet("NAME").text()), c.landsOn) << c.key;
  }
}

TEST_F(IndexTest, SeekFollowsTheSettingsWhenNotTold) {
  ORDSETFOCUS(rt::Value("name"));
  // With no soft argument, DBSEEK takes softSeek from the settings. With `exact` on, a prefix such
  // as "NO" no longer matches.
  rt::settings().softSeek = true;
  EXPECT_FALSE(DBSEEK(rt::Value("NOX")));
  EXPECT_FALSE(EOF_());
  rt::settings().softSeek = false;
  rt::settings().exact = true;
  EXPECT_FALSE(DBSEEK(rt::Value("NO")));
  EXPECT_TRUE(DBSEEK(rt::Value("NORA")));
}

TEST_F(IndexTest, NumericKeysSeekAndOrderAsNumbers) {
  ORDSETFOCUS(rt::Value("amount"));
  EXPECT_TRUE(DBSEEK(rt::Value(13.5)));
  EXPECT_EQ(RECNO(), 9);
  EXPECT_FALSE(DBSEEK(rt::Value(2)));
  // A character key in a numeric order is an argument error, not a miss.
  expectError([] { DBSEEK(rt::Value("1")); }, "Key type mismatch", rt::GenCode::Argument);
  // The last key in amount order belongs to record 9; one step back is record 8.
  DBGOBOTTOM();
  EXPECT_EQ(RECNO(), 9);
  DBSKIP(-1);
  EXPECT_EQ(RECNO(), 8);
}

TEST_F(IndexTest, SeekWithoutControllingOrderIsAnError) {
  ORDSETFOCUS(rt::Value(0));
  expectError([] { DBSEEK(rt::Value("A")); }, "No controlling order", rt::GenCode::NoTable);
}

TEST_F(IndexTest, KeysFollowChangesAppendsAndDeletes) {
  ORDSETFOCUS(rt::Value("name"));
  ASSERT_TRUE(DBSEEK(rt::Value("ZOE")));
  fieldPut("NAME", rt::Value("Abel"));
  // The test relies on DBSKIP(0) to write the pending change, so that the seeks below see the new
  // key.
  DBSKIP(0);
  EXPECT_FALSE(DBSEEK(rt::Value("ZOE")));
  EXPECT_TRUE(DBSEEK(rt::Value("ABEL")));
  ASSERT_TRUE(DBAPPEND());
  fieldPut("NAME", rt::Value("Mario"));
  DBCOMMIT();
  EXPECT_TRUE(DBSEEK(rt::Value("MARIO")));
  // Nine records already exist, so the append is record 10.
  EXPECT_EQ(RECNO(), 10);
  // With `deleted` on, a deleted record is hidden from seeks and from the walk. That leaves Abel,
  // formerly Zoe, first.
  rt::settings().deleted = true;
  DBDELETE();
  DBGOTOP();
  EXPECT_FALSE(DBSEEK(rt::Value("MARIO"))) << "a hidden deleted record is not found";
  EXPECT_EQ(namesInOrder().front(), "Abel");

  // What was written is in the file: reopen and seek again.
  DBCLOSEALL();
  ASSERT_TRUE(DBUSEAREA(true, "people", "", true));
  EXPECT_EQ(INDEXORD(), 0) << "the automatic opening leaves natural order";
  ASSERT_TRUE(ORDSETFOCUS(rt::Value("name")));
  EXPECT_TRUE(DBSEEK(rt::Value("ABEL")));
  // Turning `deleted` off finds Mario again: the delete was written, and the record was only
  // hidden.
  rt::settings().deleted = false;
  EXPECT_TRUE(DBSEEK(rt::Value("MARIO")));
}

TEST_F(IndexTest, WithoutAutomaticOpeningTheIndexIsOpenedByName) {
  DBCLOSEALL();
  rt::settings().autoOpen = false;
  ASSERT_TRUE(DBUSEAREA(true, "PEOPLE", "", true));
  EXPECT_EQ(ORDCOUNT(), 0);
  // Index names match whatever their case, and with or without the extension, as the next call
  // shows.
  DBSETINDEX("People.CDX");
  EXPECT_EQ(ORDCOUNT(), 3);
  EXPECT_EQ(INDEXORD(), 1) << "the first order of the first index controls";
  DBSETINDEX("people");
  EXPECT_EQ(ORDCOUNT(), 3) << "the same file is not opened twice";
  DBCLEARINDEX();
  EXPECT_EQ(ORDCOUNT(), 0);
  EXPECT_EQ(INDEXORD(), 0);
}

TEST_F(IndexTest, AnIndexThatMissedAppendsCatchesUpWhenOpened) {
  DBCLOSEALL();
  rt::settings().autoOpen = false;
  // An exclusive open with automatic opening off, so the append of record 10 bypasses the index.
  ASSERT_TRUE(DBUSEAREA(true, "people", "", false));
  ASSERT_TRUE(DBAPPEND());
  fieldPut("NAME", rt::Value("Late"));
  DBCLOSEAREA();
  ASSERT_TRUE(DBUSEAREA(true, "people", "", true));
  // Opening the index must catch up with the record it missed.
  DBSETINDEX("people");
  EXPECT_TRUE(DBSEEK(rt::Value("LATE")));
  EXPECT_EQ(RECNO(), 10);
}

TEST_F(IndexTest, AnIndexOfARebuiltTableIsRebuiltWhenOpened) {
  DBCLOSEALL();
  // The table is made anew with the same name and a different layout.
  std::filesystem::remove("people.dbf");
  // The old people.cdx stays, built for the nine-record table; this one has a longer NAME and only
  // two records.
  DBCREATE("people", structure({field("NAME", "C", 12), field("CODE", "C", 6), field("AMOUNT", "N", 12, 2)}));
  ASSERT_TRUE(DBUSEAREA(true, "people", "", false));
  for (const char* name : {"Xavier", "Bruno"}) {
    ASSERT_TRUE(DBAPPEND());
    fieldPut("NAME", rt::Value(name));
  }
  ORDSETFOCUS(rt::Value("name"));
  // Only the new records appear, in key order, so the index was rebuilt, not reused.
  EXPECT_EQ(namesInOrder(), (std::vector<std::string>{"Bruno", "Xavier"}));
  EXPECT_FALSE(DBSEEK(rt::Value("OSCAR")));
}

TEST_F(IndexTest, ADamagedIndexFileIsAnErrorNamingIt) {
  DBCLOSEALL();
  {
    std::FILE* f = std::fopen("people.cdx", "wb");
    std::fputs("this is not an index file at all, only some text that fills a page", f);
    std::fclose(f);
  }
  // The open fails as corruption, and the message names the index file.
  expectError([] { DBUSEAREA(true, "people", "", true); }, "people.cdx", rt::GenCode::Corruption);
}

TEST_F(IndexTest, AnotherUsersChangesAreSeenByTheNextSeek) {
  DBCLOSEALL();
  // Two shared areas over the same files; only area two gets a controlling order.
  ASSERT_TRUE(DBUSEAREA(true, "people", "one", true));
  ASSERT_TRUE(DBUSEAREA(true, "people", "two", true));
  ORDSETFOCUS(rt::Value("name"));
  EXPECT_FALSE(DBSEEK(rt::Value("NEWCOMER")));

  DBSELECTAREA("one");
  ASSERT_TRUE(DBAPPEND());
  fieldPut("NAME", rt::Value("Newcomer"));
  DBCOMMIT();
  DBSELECTAREA("two");
  // Area two finds one's commit without reopening.
  EXPECT_TRUE(DBSEEK(rt::Value("NEWCOMER")));
  EXPECT_EQ(RECNO(), 10);

  DBSELECTAREA("one");
  DBGOTO(1);
  ASSERT_TRUE(RLOCK());
  fieldPut("NAME", rt::Value("Renamed"));
  // The unlock is what writes the change; two's seek must then drop the old key and find the new
  // one.
  DBUNLOCK();
  DBSELECTAREA("two");
  EXPECT_FALSE(DBSEEK(rt::Value("OSCAR")));
  EXPECT_TRUE(DBSEEK(rt::Value("RENAMED")));
  EXPECT_EQ(RECNO(), 1);
  EXPECT_EQ(rt::RTRIM(fieldGet("NAME").text()), "Renamed");
}

TEST_F(IndexTest, ATagAddedByAnotherUserIsKeptByEveryWriter) {
  DBCLOSEALL();
  ASSERT_TRUE(DBUSEAREA(true, "people", "one", true));
  ASSERT_TRUE(DBUSEAREA(true, "people", "two", true));
  DBSELECTAREA("one");
  // Area two opened before this tag existed, yet its append and its change below must keep it up
  // to date.
  ORDCREATE("people", "tail", "RIGHT(ALLTRIM(NAME), 2)");

  DBSELECTAREA("two");
  ASSERT_TRUE(DBAPPEND());
  fieldPut("NAME", rt::Value("Nuevo Registro QZ"));
  DBGOTO(1);
  ASSERT_TRUE(RLOCK());
  fieldPut("NAME", rt::Value("Oscar XY"));
  DBUNLOCK();

  DBSELECTAREA("one");
  ASSERT_TRUE(ORDSETFOCUS(rt::Value("tail")));
  // RIGHT(ALLTRIM("Nuevo Registro QZ"), 2) is "QZ", and "Oscar XY" gives "XY". The old key of
  // "Oscar" was "ar".
  EXPECT_TRUE(DBSEEK(rt::Value("QZ")));
  EXPECT_EQ(RECNO(), 10);
  EXPECT_TRUE(DBSEEK(rt::Value("XY")));
  EXPECT_EQ(RECNO(), 1);
  EXPECT_FALSE(DBSEEK(rt::Value("ar"))) << "the old key of record 1 is gone";
}

// An open takes the tags of an index this process read before as known
// while the file and its tag generation are the same; whatever another
// process did to the tags, or to the file, the next open sees it.
TEST_F(IndexTest, TagsAnotherProcessChangedAreSeenOnTheNextOpen) {
  // Deletes the index, then opens exclusively and makes just the given tags.
  const auto remake = [](const std::vector<std::pair<std::string, std::string>>& tags) {
    DBCLOSEALL();
    std::filesystem::remove("people.cdx");
    ASSERT_TRUE(DBUSEAREA(true, "people", "", false));
    for (const auto& [tag, key] : tags) ORDCREATE("people", tag, key);
    DBCLOSEALL();
  };
  // In the other process, which reports a failure by throwing.
  const auto use = [](bool shared) {
    if (!DBUSEAREA(true, "people", "", shared)) throw std::runtime_error("the table did not open");
  };
  remake({{"name", "UPPER(NAME)"}});
  // The bytes of an index with only the NAME tag, written back over the file in the last case.
  const std::string nameOnly = readAll("people.cdx");
  struct Case {
    std::string what;
    std::function<void()> change;  // by another process, which then keeps the table open
    std::vector<std::string> orders;
  };
  // A redefined tag keeps its place with the new key, and an added tag comes last. A new file
  // brings its own tag order, and an older copy brings just its one tag.
  const std::vector<Case> cases = {
      {"a tag redefined",
       [&use] {
         use(true);
         ORDCREATE("people", "code", "UPPER(NAME)");
       },
       {"NAME=UPPER(NAME)", "CODE=UPPER(NAME)", "AMOUNT=AMOUNT"}},
      {"a tag added",
       [&use] {
         use(true);
         ORDCREATE("people", "tail", "RIGHT(NAME, 2)");
       },
       {"NAME=UPPER(NAME)", "CODE=CODE", "AMOUNT=AMOUNT", "TAIL=RIGHT(NAME, 2)"}},
      {"another index file under the name",
       [&use] {
         std::filesystem::remove("people.cdx");
         use(true);
         ORDCREATE("people", "amount", "AMOUNT");
         ORDCREATE("people", "code", "CODE");
         ORDCREATE("people", "name", "NAME");
       },
       {"AMOUNT=AMOUNT", "CODE=CODE", "NAME=NAME"}},
      {"an older copy written over the file", [&nameOnly] { std::ofstream("people.cdx", std::ios::binary) << nameOnly; },
       {"NAME=UPPER(NAME)"}},
  };
  for (const Case& c : cases) {
    remake({{"name", "UPPER(NAME)"}, {"code", "CODE"}, {"amount", "AMOUNT"}});
    // This process reads the three tags first, so that the next open could take them as already
    // known.
    ASSERT_TRUE(DBUSEAREA(true, "people", "", true));
    EXPECT_EQ(orders(), (std::vector<std::string>{"NAME=UPPER(NAME)", "CODE=CODE", "AMOUNT=AMOUNT"})) << c.what;
    DBCLOSEALL();
    // The other process keeps the table open, as other users do, while
    // this one opens it again.
    ChildProcess other([&c](ChildProcess& self) {
      c.change();
      self.tellParent();
      self.awaitParent();
      DBCLOSEALL();
    });
    other.awaitChild();
    // Reopens while the child still holds the table.
    EXPECT_TRUE(DBUSEAREA(true, "people", "", true)) << c.what;
    EXPECT_EQ(orders(), c.orders) << c.what;
    DBCLOSEALL();
    other.tellChild();
    // A failure the child threw shows in its report.
    ASSERT_EQ(other.join(), 0) << c.what << ": " << other.report();
  }
}
