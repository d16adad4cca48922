// Bringing a table up to a wanted structure: when nothing changes, when the
// table is created, and a rebuild that carries every record (memos
// included) into the new table and keeps the old one as the backup, also
// when another process is in the way of a rename.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>

#include "QZVLIBOO/locks.h"
#include "QZVLIBOO/structure.h"
#include "QZVLIBOO/tables.h"
#include "host/host.h"
#include "os/file_ops.h"
#include "os/files.h"
#include "table_fixture.h"
#include "tables/child_process.h"

namespace {

using Structure = std::vector<std::vector<std::string>>;  // name, type, length, decimals
using Records = std::vector<std::vector<std::string>>;    // field values as text, "*" first when deleted

rt::Value structureValue(const Structure& fields) {
  rt::Value rows = rt::Value::array();
  for (const auto& f : fields)
    rows.arr().push_back(rt::Value::array(
        {rt::Value(f[0]), rt::Value(f[1]), rt::Value(std::stoi(f[2])), rt::Value(std::stoi(f[3]))}));
  return rows;
}

std::string asText(const rt::Value& value) {
  if (value.isNumber()) return rt::ALLTRIM(rt::STR(value));
  if (value.isLogical()) return value.logical() ? "T" : "F";
  return rt::RTRIM(value.text());
}

const Structure kClients = {{"CODE", "N", "5", "0"}, {"NAME", "C", "10", "0"}, {"NOTES", "M", "10", "0"}};

class StructureTest : public TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    qzv::registerStructureProcedures();
    rt::declarePublic("DE88", rt::Value(""));
    rt::declarePublic("ADBF", rt::Value());
    rt::declarePublic("NACTUAL", rt::Value(-1));
  }
  void TearDown() override {
    qzv::registerStructureProcedures();
    TableTest::TearDown();
  }

  static void want(const Structure& fields) { rt::assign("ADBF", structureValue(fields)); }

  // Creates `file` with `fields` and `records` (values as text, "*" first
  // for a deleted record); the current work area stays as it was.
  static void makeTable(const std::string& file, const Structure& fields, const Records& records) {
    tables::DBCREATE(file, structureValue(fields));
    inOwnArea(file, [&] {
      for (const auto& record : records) {
        ASSERT_TRUE(tables::DBAPPEND());
        size_t first = !record.empty() && record[0] == "*" ? 1 : 0;
        for (size_t i = first; i < record.size(); ++i) {
          const std::string& type = fields[i - first][1];
          rt::Value value = type == "N" ? rt::VAL(record[i]) : rt::Value(record[i]);
          tables::FIELDPUT(int(i - first + 1), value);
        }
        if (first) tables::DBDELETE();
      }
    });
  }

  static void inOwnArea(const std::string& file, const std::function<void()>& work) {
    const int current = tables::SELECT();
    ASSERT_TRUE(tables::DBUSEAREA(true, file, "LOOK", false));
    work();
    tables::DBCLOSEAREA();
    tables::DBSELECTAREA(current);
  }

  static Structure structureOf(const std::string& file) {
    Structure found;
    inOwnArea(file, [&] {
      const rt::Value structure = tables::DBSTRUCT();
      for (const rt::Value& row : structure.arr())
        found.push_back({row.arr()[0].text(), row.arr()[1].text(), asText(row.arr()[2]), asText(row.arr()[3])});
    });
    return found;
  }

  // Every record, deleted ones included and marked "*".
  static Records recordsOf(const std::string& file) {
    Records found;
    const bool hiding = rt::settings().deleted;
    rt::settings().deleted = false;
    inOwnArea(file, [&] {
      for (tables::DBGOTOP(); !tables::EOF_(); tables::DBSKIP(1)) {
        std::vector<std::string> record;
        if (tables::DELETED()) record.push_back("*");
        for (int i = 1; i <= tables::FCOUNT(); ++i) record.push_back(asText(tables::FIELDGET(i)));
        found.push_back(record);
      }
    });
    rt::settings().deleted = hiding;
    return found;
  }

  static std::string bytesOf(const std::string& file) {
    std::string bytes;
    EXPECT_TRUE(os::readFile(file, bytes)) << file;
    return bytes;
  }

  static void actuestruc(const std::string& name) { qzv::ACTUESTRUC({rt::Value(name)}); }
  static double counted() { return rt::findVar("NACTUAL")->num(); }
  static bool exists(const std::string& file) { return os::fileExists(file); }
};

const Records kClientRecords = {{"1", "ANA", "first note"}, {"2", "BETO", ""}, {"3", "CARLA", "third\r\nnote"}};

TEST_F(StructureTest, WantedFieldsThatAreAllThereChangeNothing) {
  const std::vector<std::pair<const char*, Structure>> cases = {
      {"same", kClients},
      {"other order", {{"NOTES", "M", "10", "0"}, {"NAME", "C", "10", "0"}, {"CODE", "N", "5", "0"}}},
      {"small letters and blanks", {{" code ", "n ", "5", "0"}, {"name", " c", "10", "0"}}},
      {"table has more fields", {{"NAME", "C", "10", "0"}}},
      {"no wanted field", {}},
  };
  for (const auto& [label, fields] : cases) {
    SCOPED_TRACE(label);
    makeTable("clients", kClients, kClientRecords);
    makeTable("mine", {{"X", "C", "1", "0"}}, {});
    ASSERT_TRUE(tables::DBUSEAREA(true, "mine", "MINE", true));
    const std::string before = bytesOf("clients.dbf");
    want(fields);
    actuestruc(" clients ");
    EXPECT_EQ(bytesOf("clients.dbf"), before);
    EXPECT_FALSE(exists("clients.BAK"));
    EXPECT_FALSE(exists("clients.nue"));
    EXPECT_EQ(tables::SELECT("MINE"), 1) << "the caller's tables stay open";
    EXPECT_FALSE(tables::USED()) << "the free work area that read the structure is current";
    EXPECT_TRUE(boxes.empty());
    tables::DBCLOSEALL();
    tables::DBSELECTAREA(1);
  }
}

TEST_F(StructureTest, AnyFieldDifferentStartsARebuildThatCarriesTheRecords) {
  struct Case {
    const char* label;
    Structure wanted;
    Records expected;
  };
  const Case cases[] = {
      {"wider text",
       {{"CODE", "N", "5", "0"}, {"NAME", "C", "20", "0"}, {"NOTES", "M", "10", "0"}},
       kClientRecords},
      {"other decimals",
       {{"CODE", "N", "5", "1"}, {"NAME", "C", "10", "0"}, {"NOTES", "M", "10", "0"}},
       {{"1.0", "ANA", "first note"}, {"2.0", "BETO", ""}, {"3.0", "CARLA", "third\r\nnote"}}},
      {"new field, one dropped, narrower text",
       {{"CODE", "N", "5", "0"}, {"NAME", "C", "3", "0"}, {"CITY", "C", "8", "0"}},
       {{"1", "ANA", ""}, {"2", "BET", ""}, {"3", "CAR", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    makeTable("clients", kClients, kClientRecords);
    makeTable("mine", {{"X", "C", "1", "0"}}, {});
    ASSERT_TRUE(tables::DBUSEAREA(true, "mine", "MINE", true));
    want(c.wanted);
    actuestruc("clients");

    Structure expectedStructure = c.wanted;
    for (auto& f : expectedStructure) f[1] = rt::UPPER(f[1]);
    EXPECT_EQ(structureOf("clients.dbf"), expectedStructure);
    EXPECT_EQ(recordsOf("clients.dbf"), c.expected);
    EXPECT_EQ(counted(), 3);
    EXPECT_FALSE(exists("clients.nue"));
    EXPECT_FALSE(exists("clients_NUE.nue"));
    EXPECT_EQ(tables::SELECT("MINE"), 0) << "a rebuild closes every table";
    EXPECT_EQ(tables::SELECT(), 1);
    EXPECT_TRUE(boxes.empty());

    // The backup is the old table, memos kept beside it, restorable as a pair.
    ASSERT_EQ(os::fileRename("clients.BAK", "restored.dbf"), 0);
    ASSERT_EQ(os::fileRename("clients.TBK", "restored.dbt"), 0);
    EXPECT_EQ(structureOf("restored.dbf"), kClients);
    EXPECT_EQ(recordsOf("restored.dbf"), kClientRecords);
    os::fileErase("restored.dbf");
    os::fileErase("restored.dbt");
  }
}

// After a rebuild the index fits the new table: a tag on a dropped field
// is gone (the old index file stays beside the backup), the others hold
// the new records; the next call and a normal open both work. A damaged
// index stops neither.
TEST_F(StructureTest, RebuildGivesTheTableAnIndexThatFitsIt) {
  makeTable("clients", {{"CODE", "N", "5", "0"}, {"NAME", "C", "10", "0"}}, {{"2", "BETO"}, {"1", "ANA"}});
  makeIndex("clients", "clients.cdx", "NAME", "NAME");
  makeIndex("clients", "clients.cdx", "BYCODE", "STR(CODE,6)");
  const std::string before = bytesOf("clients.cdx");
  want({{"CODE", "N", "6", "0"}});
  actuestruc("clients");
  actuestruc("clients");
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(bytesOf("clients.CBK"), before);
  inOwnArea("clients", [] {
    EXPECT_EQ(tables::ORDCOUNT(), 1);
    EXPECT_EQ(tables::ORDNAME(1), "BYCODE");
    tables::DBSETORDER(1);
    tables::DBGOTOP();
    EXPECT_EQ(tables::fieldGet("CODE").num(), 1);
    EXPECT_TRUE(tables::DBSEEK(rt::Value("     2")));
  });

  std::string damaged = bytesOf("clients.cdx");
  damaged.replace(0, 16, "not an index....");
  ASSERT_TRUE(os::memoWrit("clients.cdx", damaged));
  want({{"CODE", "N", "7", "0"}});
  actuestruc("clients");
  actuestruc("clients");
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(structureOf("clients.dbf"), (Structure{{"CODE", "N", "7", "0"}}));
  EXPECT_EQ(recordsOf("clients.dbf"), (Records{{"2"}, {"1"}}));
}

TEST_F(StructureTest, RebuildReplacesAnEarlierBackupWithTheTableAsItWasJustBefore) {
  const Structure first = {{"CODE", "N", "5", "0"}, {"NAME", "C", "10", "0"}};
  const Structure second = {{"CODE", "N", "5", "0"}, {"NAME", "C", "12", "0"}};
  makeTable("clients", first, {{"1", "ANA"}});
  want(second);
  actuestruc("clients");
  inOwnArea("clients", [] {
    ASSERT_TRUE(tables::DBAPPEND());
    tables::fieldPut("CODE", rt::Value(2));
  });
  want({{"CODE", "N", "7", "0"}, {"NAME", "C", "12", "0"}});
  actuestruc("clients");

  ASSERT_EQ(os::fileRename("clients.BAK", "previous.dbf"), 0);
  EXPECT_EQ(structureOf("previous.dbf"), second);
  EXPECT_EQ(recordsOf("previous.dbf"), (Records{{"1", "ANA"}, {"2", ""}}));
}

TEST_F(StructureTest, DeletedRecordsFollowTheDeletedSetting) {
  const Structure fields = {{"CODE", "N", "5", "0"}};
  const Records records = {{"1"}, {"*", "2"}, {"3"}};
  struct Case {
    bool hideDeleted;
    Records expected;
    double counted;
  };
  for (const Case& c : {Case{true, {{"1"}, {"3"}}, 2}, Case{false, {{"1"}, {"*", "2"}, {"3"}}, 3}}) {
    SCOPED_TRACE(c.hideDeleted);
    os::fileErase("clients.BAK");
    makeTable("clients", fields, records);
    rt::settings().deleted = c.hideDeleted;
    want({{"CODE", "N", "6", "0"}});
    actuestruc("clients");
    EXPECT_EQ(recordsOf("clients.dbf"), c.expected);
    EXPECT_EQ(counted(), c.counted);
    EXPECT_EQ(recordsOf("clients.BAK"), records) << "the backup keeps every record";
  }
}

TEST_F(StructureTest, EmptyTableRebuildsEmpty) {
  makeTable("clients", kClients, {});
  want({{"CODE", "N", "8", "0"}});
  actuestruc("clients");
  EXPECT_EQ(structureOf("clients.dbf"), (Structure{{"CODE", "N", "8", "0"}}));
  EXPECT_TRUE(recordsOf("clients.dbf").empty());
  EXPECT_EQ(counted(), 0);
}

TEST_F(StructureTest, MissingTableIsCreatedEmptyWithoutCopyOrBackup) {
  std::filesystem::create_directory("data");
  rt::assign("DE88", rt::Value("data\\"));
  makeTable("mine", {{"X", "C", "1", "0"}}, {});
  ASSERT_TRUE(tables::DBUSEAREA(true, "mine", "MINE", true));
  want(kClients);
  actuestruc("clients");
  EXPECT_EQ(structureOf("data/clients.dbf"), kClients);
  EXPECT_TRUE(recordsOf("data/clients.dbf").empty());
  EXPECT_FALSE(exists("data/clients.BAK"));
  EXPECT_FALSE(exists("data/clients.nue"));
  EXPECT_EQ(counted(), -1) << "no copy ran";
  EXPECT_EQ(tables::ALIAS(), "MINE") << "the caller's table stays open and current";
  EXPECT_TRUE(othersCanShare("data/clients.dbf")) << "the new table is not left open";
}

TEST_F(StructureTest, RebuildInTheHostsDataFolderSetsItsNames) {
  std::filesystem::create_directory("data");
  rt::assign("DE88", rt::Value("data\\"));
  rt::release("NACTUAL");
  makeTable("data/clients", {{"CODE", "N", "5", "0"}}, {{"1"}});
  want({{"CODE", "N", "6", "0"}});
  qzv::ACTUESTRUC({rt::Value("clients")});
  EXPECT_EQ(structureOf("data/clients.dbf"), (Structure{{"CODE", "N", "6", "0"}}));
  EXPECT_TRUE(exists("data/clients.BAK"));
  EXPECT_FALSE(rt::isVisible("NACTUAL")) << "the count of a call is its own";
}

TEST_F(StructureTest, TableHeldExclusiveByAnotherUserChangesNothing) {
  makeTable("clients", kClients, kClientRecords);
  const std::string before = bytesOf("clients.dbf");
  ChildProcess other([](ChildProcess& self) {
    if (!tables::DBUSEAREA(true, "clients", "OTHER", false)) throw std::runtime_error("not opened");
    self.tellParent();
    self.awaitParent();
  });
  other.awaitChild();
  want({{"NAME", "C", "30", "0"}});
  actuestruc("clients");
  other.tellChild();
  EXPECT_EQ(other.join(), 0) << other.report();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].kind, gui::MessageBoxKind::Exclamation);
  EXPECT_EQ(boxes[0].text, "ERROR APERTURA clients.DBF");
  EXPECT_EQ(bytesOf("clients.dbf"), before);
  EXPECT_FALSE(exists("clients.nue"));
}

// Another process has the table open: the rebuild does not start, since
// that process would go on writing to the old file. The user is asked as
// for any table held by another user, and declining ends the call.
TEST_F(StructureTest, TableInUseByAnotherProcessIsNotRebuilt) {
  makeTable("clients", kClients, kClientRecords);
  const std::string before = bytesOf("clients.dbf");
  ChildProcess other([](ChildProcess& self) {
    if (!tables::DBUSEAREA(true, "clients", "OTHER", true)) throw std::runtime_error("not opened");
    self.tellParent();
    self.awaitParent();
  });
  other.awaitChild();
  answer = [](const gui::MessageBoxRecord&) { return gui::Answer::No; };
  want({{"CODE", "N", "5", "0"}, {"NAME", "C", "20", "0"}});
  actuestruc("clients");
  other.tellChild();
  EXPECT_EQ(other.join(), 0) << other.report();

  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].kind, gui::MessageBoxKind::YesNo);
  EXPECT_EQ(boxes[0].text, "Archivo CLIENTS.DBF Bloqueado por otro usuario, Reintenta (S/N)?");
  EXPECT_EQ(boxes[1].kind, gui::MessageBoxKind::Exclamation);
  EXPECT_EQ(boxes[1].text, "ERROR APERTURA clients.DBF");
  EXPECT_EQ(bytesOf("clients.dbf"), before);
  EXPECT_FALSE(exists("clients.BAK"));
  EXPECT_FALSE(exists("clients.nue"));
}

// Another user has the table open when the rebuild starts and adds a tag
// before letting it go: the rebuild takes the tags as they are once it
// holds the table, so the new table's index has that tag too.
TEST_F(StructureTest, ATagAddedWhileTheRebuildWaitedForTheTableIsKept) {
  makeTable("clients", {{"CODE", "N", "5", "0"}, {"NAME", "C", "10", "0"}}, {{"2", "BETO"}, {"1", "ANA"}});
  makeIndex("clients", "clients.cdx", "NAME", "NAME");
  ChildProcess other([](ChildProcess& self) {
    if (!tables::DBUSEAREA(true, "clients", "OTHER", true)) throw std::runtime_error("not opened");
    self.tellParent();
    self.awaitParent();
    tables::ORDCREATE("clients.cdx", "BYCODE", "STR(CODE,6)");
    tables::DBCLOSEAREA();
  });
  other.awaitChild();
  answer = [&other](const gui::MessageBoxRecord&) {
    other.tellChild();
    EXPECT_EQ(other.join(), 0) << other.report();
    return gui::Answer::Yes;
  };
  want({{"CODE", "N", "6", "0"}, {"NAME", "C", "10", "0"}});
  actuestruc("clients");

  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].kind, gui::MessageBoxKind::YesNo);
  EXPECT_EQ(structureOf("clients.dbf"), (Structure{{"CODE", "N", "6", "0"}, {"NAME", "C", "10", "0"}}));
  inOwnArea("clients", [] {
    ASSERT_EQ(tables::ORDCOUNT(), 2);
    EXPECT_EQ(tables::ORDNAME(1), "NAME");
    EXPECT_EQ(tables::ORDNAME(2), "BYCODE");
    tables::DBSETORDER(2);
    EXPECT_TRUE(tables::DBSEEK(rt::Value("     2")));
    EXPECT_EQ(tables::fieldGet("NAME").text(), "BETO      ");
  });
}

ChildProcess* holderOfTheWorkFile = nullptr;

// Counts as VEREGIS does and, on the first record, has the other process
// open the work file, which the copy is filling.
rt::Value veregisThatLetsTheWorkFileBeOpened(const rt::Args& args) {
  if (holderOfTheWorkFile) {
    holderOfTheWorkFile->tellChild();
    holderOfTheWorkFile->awaitChild();
    holderOfTheWorkFile = nullptr;
  }
  return qzv::VEREGIS(args);
}

// The rebuild holds its work file for itself: another process cannot open
// it halfway through the copy, and the rebuild ends with the new table.
ChildProcess* otherUser = nullptr;

// Counts as VEREGIS does and, on the last record, has another user try to
// change the first record, which the copy has passed.
rt::Value veregisThatLetsAnotherUserIn(const rt::Args& args) {
  if (otherUser && rt::findVar("NACTUAL")->num() == 2) {
    otherUser->tellChild();
    otherUser->awaitChild();
    otherUser = nullptr;
  }
  return qzv::VEREGIS(args);
}

// Another user changes a record while the rebuild copies: the rebuild holds
// the table, so the change waits for the new table and is kept there
// rather than going to the old file behind the copy.
TEST_F(StructureTest, AChangeOfAnotherUserDuringTheCopyIsKept) {
  makeTable("clients", {{"CODE", "N", "5", "0"}, {"NAME", "C", "10", "0"}}, {{"1", "ANA"}, {"2", "BETO"}, {"3", "CARLA"}});
  ChildProcess other([](ChildProcess& self) {
    auto change = [] {
      if (!tables::DBUSEAREA(true, "clients", "OTHER", true)) return false;
      if (!tables::RLOCK()) throw std::runtime_error("record not locked");
      tables::fieldPut("NAME", rt::Value("CHANGED"));
      tables::DBCLOSEAREA();
      return true;
    };
    self.awaitParent();
    const bool changed = change();
    self.tellParent();
    self.awaitParent();
    if (!changed && !change()) throw std::runtime_error("not opened after the rebuild");
  });
  otherUser = &other;
  rt::registerProcedure("VEREGIS", veregisThatLetsAnotherUserIn);
  want({{"CODE", "N", "6", "0"}, {"NAME", "C", "10", "0"}});
  actuestruc("clients");
  other.tellChild();
  EXPECT_EQ(other.join(), 0) << other.report();

  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(structureOf("clients.dbf"), (Structure{{"CODE", "N", "6", "0"}, {"NAME", "C", "10", "0"}}));
  EXPECT_EQ(recordsOf("clients.dbf"), (Records{{"1", "CHANGED"}, {"2", "BETO"}, {"3", "CARLA"}}));
}

TEST_F(StructureTest, WorkFileIsHeldByTheRebuild) {
  makeTable("clients", {{"CODE", "N", "5", "0"}}, {{"1"}, {"2"}});
  ChildProcess other([](ChildProcess& self) {
    self.awaitParent();
    const bool opened = tables::DBUSEAREA(true, "clients.NUE", "OTHER", true);
    self.tellParent();
    if (opened) throw std::runtime_error("the work file was opened");
  });
  holderOfTheWorkFile = &other;
  rt::registerProcedure("VEREGIS", veregisThatLetsTheWorkFileBeOpened);
  want({{"CODE", "N", "9", "0"}});
  actuestruc("clients");
  EXPECT_EQ(other.join(), 0) << other.report();

  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(structureOf("clients.dbf"), (Structure{{"CODE", "N", "9", "0"}}));
  EXPECT_EQ(recordsOf("clients.BAK"), (Records{{"1"}, {"2"}}));
  EXPECT_FALSE(exists("clients.NUE"));
  EXPECT_EQ(counted(), 2);
}

// Ends the process at its Nth file operation, as a crash would.
class CrashAt : public os::FileOps {
 public:
  explicit CrashAt(int step) : left_(step) {}
  ssize_t write(int fd, const void* data, size_t size, off_t offset) override {
    step();
    return FileOps::write(fd, data, size, offset);
  }
  int sync(int fd) override {
    step();
    return FileOps::sync(fd);
  }
  int rename(const char* from, const char* to) override {
    step();
    return FileOps::rename(from, to);
  }
  int unlink(const char* path) override {
    step();
    return FileOps::unlink(path);
  }
  int link(const char* from, const char* to) override {
    step();
    return FileOps::link(from, to);
  }

 private:
  void step() {
    if (--left_ == 0) ::raise(SIGKILL);
  }
  int left_;
};

void eraseTableFiles(const std::string& base) {
  for (const auto& entry : std::filesystem::directory_iterator("."))
    if (rt::UPPER(entry.path().filename().string()).rfind(rt::UPPER(base), 0) == 0) std::filesystem::remove(entry);
}

// Runs ACTUESTRUC of "clients" in another process killed at its Nth file
// operation, for N = 1, 2, ... until a run ends by itself: `prepare` makes
// the files before each run, `afterwards` looks at them after it.
void killRebuildAtEachStep(const std::function<void()>& prepare, const std::function<void()>& afterwards) {
  int step = 1;
  for (; step < 4000; ++step) {
    SCOPED_TRACE("killed at step " + std::to_string(step));
    eraseTableFiles("clients");
    prepare();
    ChildProcess rebuild([step](ChildProcess&) {
      CrashAt crash(step);
      host::Override crashing({.fileOps = &crash});
      qzv::ACTUESTRUC({rt::Value("clients")});
    });
    const int exitCode = rebuild.join();
    afterwards();
    if (exitCode != -1) {
      EXPECT_EQ(exitCode, 0);
      break;
    }
  }
  EXPECT_GT(step, 20) << "every step of a rebuild was tried";
}

// A rebuild killed at each of its writes, flushes, renames, deletions and
// links in turn: the next call finishes or undoes it, and then the table,
// its memos and its index are all there and open normally.
TEST_F(StructureTest, ARebuildKilledAtAnyStepLosesNothing) {
  const Structure wanted = {{"CODE", "N", "6", "0"}, {"NAME", "C", "12", "0"}, {"NOTES", "M", "10", "0"}};
  const Records expected = {{"1", "ANA", "first note"}, {"2", "BETO", ""}, {"3", "CARLA", "third\r\nnote"}};
  killRebuildAtEachStep(
      [&] {
        // The earlier backup first: opening it would open the table's index.
        makeTable("clients.BAK", {{"OLD", "C", "3", "0"}}, {{"old"}});
        makeTable("clients", kClients, kClientRecords);
        makeIndex("clients", "clients.cdx", "NAME", "NAME");
        want(wanted);
      },
      [&] {
        actuestruc("clients");
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(structureOf("clients.dbf"), wanted);
        EXPECT_EQ(recordsOf("clients.dbf"), expected);
        inOwnArea("clients", [] {
          tables::ORDSETFOCUS(rt::Value("NAME"));
          EXPECT_TRUE(tables::DBSEEK(rt::Value("CARLA")));
        });
      });
}

// The memo of the record with code `code`, of a length that varies.
std::string noteOf(int code) { return "note of " + std::to_string(code) + std::string(size_t(code * 211 % 900), '.'); }

// A rebuild killed at each of its file changes in turn, and then, before
// any other call of ACTUESTRUC, another program opens the table through
// ABREBASE, reads every memo and appends records, each reported written:
// it gets the files of one generation, and the next rebuild keeps its
// records. The old memo file holds values replaced since, so that its
// blocks lie elsewhere than the copy's and a memo read through the other
// generation's file shows.
TEST_F(StructureTest, AnotherProgramAfterARebuildKilledAtAnyStepGetsOneGenerationAndKeepsItsRecords) {
  const Structure wanted = {{"CODE", "N", "6", "0"}, {"NAME", "C", "12", "0"}, {"NOTES", "M", "10", "0"}};
  constexpr int kRecords = 6;
  constexpr int kAppended = 5;
  answer = [](const gui::MessageBoxRecord&) { return gui::Answer::No; };
  killRebuildAtEachStep(
      [&] {
        Records records;
        for (int code = 1; code <= kRecords; ++code)
          records.push_back({std::to_string(code), "N" + std::to_string(code), std::string(size_t(code * 97 % 700), 'x')});
        makeTable("clients", kClients, records);
        makeIndex("clients", "clients.cdx", "NAME", "NAME");
        inOwnArea("clients", [] {
          for (tables::DBGOTOP(); !tables::EOF_(); tables::DBSKIP(1))
            tables::fieldPut("NOTES", rt::Value(noteOf(int(tables::fieldGet("CODE").num()))));
        });
        want(wanted);
      },
      [&] {
        ChildProcess other([](ChildProcess&) {
          if (!qzv::ABREBASE({rt::Value("clients"), rt::Value("CL")}).logical()) throw std::runtime_error("not opened");
          int read = 0;
          for (tables::DBGOTOP(); !tables::EOF_(); tables::DBSKIP(1), ++read) {
            const int code = int(tables::fieldGet("CODE").num());
            if (tables::fieldGet("NOTES").text() != noteOf(code))
              throw std::runtime_error("the memo of record " + std::to_string(code) + " is another's");
          }
          if (read != kRecords) throw std::runtime_error(std::to_string(read) + " records read");
          for (int code = 1001; code < 1001 + kAppended; ++code) {
            if (!qzv::NAPPEND({}).logical()) throw std::runtime_error("not appended");
            tables::fieldPut("CODE", rt::Value(code));
            tables::fieldPut("NAME", rt::Value("N" + std::to_string(code)));
            tables::fieldPut("NOTES", rt::Value(noteOf(code)));
            tables::DBCOMMIT();
          }
          tables::DBCLOSEAREA();
        });
        EXPECT_EQ(other.join(), 0) << other.report();
        actuestruc("clients");
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(structureOf("clients.dbf"), wanted);
        std::set<int> codes;
        inOwnArea("clients", [&] {
          for (tables::DBGOTOP(); !tables::EOF_(); tables::DBSKIP(1)) {
            const int code = int(tables::fieldGet("CODE").num());
            codes.insert(code);
            EXPECT_EQ(tables::fieldGet("NOTES").text(), noteOf(code)) << "record " << code;
          }
        });
        std::set<int> expected;
        for (int code = 1; code <= kRecords; ++code) expected.insert(code);
        for (int code = 1001; code < 1001 + kAppended; ++code) expected.insert(code);
        EXPECT_EQ(codes, expected);
      });
}

// An older rebuild stopped with the table file moved away: the old table
// is the backup, the new one the work file, whose memo file already has the
// table's name. The next call puts the new table in place instead of
// creating an empty one over that memo file.
TEST_F(StructureTest, ATableFileLeftMissingByARebuildIsBroughtBack) {
  makeTable("clients", kClients, kClientRecords);
  ASSERT_EQ(os::fileRename("clients.dbf", "clients.BAK"), 0);
  ASSERT_EQ(os::fileRename("clients.dbt", "clients.TBK"), 0);
  makeTable("clients_NUE.nue", kClients, kClientRecords);
  ASSERT_EQ(os::fileRename("clients_NUE.dbt", "clients.DBT"), 0);
  want(kClients);
  actuestruc("clients");
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(recordsOf("clients.dbf"), kClientRecords);
  EXPECT_EQ(recordsOf("clients.BAK"), kClientRecords);
}

// A wanted structure that creation corrects (a date of width 10, decimals
// on a text field, a fractional width) matches the table creation made of
// it: later calls change nothing and keep the backup.
TEST_F(StructureTest, AStructureThatCreationCorrectsIsMatchedByTheTableItMade) {
  auto row = [](const char* name, const char* type, double length, double decimals) {
    return rt::Value::array({rt::Value(name), rt::Value(type), rt::Value(length), rt::Value(decimals)});
  };
  const rt::Value corrected =
      rt::Value::array({row("DAY", "D", 10, 0), row("NAME", "C", 10, 2), row("CODE", "N", 5.7, 0)});
  for (bool existing : {false, true}) {
    SCOPED_TRACE(existing ? "rebuilt table" : "new table");
    eraseTableFiles("clients");
    if (existing) makeTable("clients", {{"CODE", "N", "5", "0"}}, {{"1"}});
    rt::assign("ADBF", corrected);
    actuestruc("clients");
    const std::string table = bytesOf("clients.dbf");
    rt::assign("NACTUAL", rt::Value(-1));
    actuestruc("clients");
    actuestruc("clients");
    EXPECT_EQ(counted(), -1) << "no copy ran again";
    EXPECT_EQ(bytesOf("clients.dbf"), table);
    EXPECT_EQ(exists("clients.BAK"), existing);
  }
  EXPECT_TRUE(boxes.empty());
}

TEST_F(StructureTest, ValueThatItsNewFieldCannotHoldStopsBeforeAnythingIsRenamed) {
  makeTable("clients", {{"CODE", "N", "5", "0"}}, {{"12345"}});
  makeTable("clients.BAK", {{"OLD", "C", "3", "0"}}, {{"old"}});
  const std::string before = bytesOf("clients.dbf");
  want({{"CODE", "N", "2", "0"}});
  runtimeError([] { actuestruc("clients"); });
  EXPECT_EQ(bytesOf("clients.dbf"), before);
  EXPECT_EQ(recordsOf("clients.BAK"), (Records{{"old"}})) << "the earlier backup is still there";
  EXPECT_TRUE(rt::settings().autoOpen) << "the automatic opening of index files is back on";
}

TEST_F(StructureTest, WantedStructureThatIsNoArrayIsARunTimeErrorThatCreatesNothing) {
  EXPECT_EQ(runtimeError([] { actuestruc("clients"); }).genCode, rt::GenCode::Argument);
  EXPECT_FALSE(exists("clients.dbf"));
}

TEST_F(StructureTest, MissingTableWithNoWantedFieldIsCreationsErrorThatCreatesNothing) {
  want({});
  EXPECT_NE(runtimeError([] { actuestruc("clients"); }).description.find("at least one field"), std::string::npos);
  EXPECT_FALSE(exists("clients.dbf"));
}

TEST_F(StructureTest, VeregisCountsInTheVisibleCount) {
  rt::assign("NACTUAL", rt::Value(4));
  EXPECT_TRUE(qzv::VEREGIS({}).logical());
  EXPECT_EQ(counted(), 5);
  rt::release("NACTUAL");
  EXPECT_EQ(runtimeError([] { qzv::VEREGIS({}); }).genCode, rt::GenCode::Argument);
}

}  // namespace
