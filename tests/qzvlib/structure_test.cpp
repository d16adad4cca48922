// Bringing a table up to a wanted structure: when nothing changes, when the
// table is created, and a rebuild that carries every record (memos
// included) into the new table and keeps the old one as the backup, also
// when another process is in the way of a rename.
#include <gtest/gtest.h>

#include "QZVLIBOO/structure.h"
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

// The table's index file is the table's: the work file, of the same base
// name, never opens it, also when its keys name a field the rebuild drops.
TEST_F(StructureTest, RebuildLeavesTheTablesIndexFileAlone) {
  makeTable("clients", {{"CODE", "N", "5", "0"}, {"NAME", "C", "10", "0"}}, {{"1", "ANA"}, {"2", "BETO"}});
  makeIndex("clients", "clients.cdx", "NAME", "NAME");
  const std::string before = bytesOf("clients.cdx");
  want({{"CODE", "N", "6", "0"}});
  actuestruc("clients");
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(bytesOf("clients.cdx"), before);
  rt::settings().autoOpen = false;  // its key names a field the table no longer has
  EXPECT_EQ(recordsOf("clients.dbf"), (Records{{"1"}, {"2"}}));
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
  EXPECT_EQ(other.join(), 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].kind, gui::MessageBoxKind::Exclamation);
  EXPECT_EQ(boxes[0].text, "ERROR APERTURA clients.DBF");
  EXPECT_EQ(bytesOf("clients.dbf"), before);
  EXPECT_FALSE(exists("clients.nue"));
}

// Another process keeps the old table open through the rebuild: renaming
// it would leave that process writing to the backup.
TEST_F(StructureTest, TableInUseByAnotherProcessIsNotRenamed) {
  makeTable("clients", kClients, kClientRecords);
  makeIndex("clients", "clients.cdx", "NAME", "NAME");
  deleteRecord("clients", 2);
  ChildProcess other([](ChildProcess& self) {
    if (!tables::DBUSEAREA(true, "clients", "OTHER", true)) throw std::runtime_error("not opened");
    self.tellParent();
    self.awaitParent();
  });
  other.awaitChild();
  rt::settings().deleted = true;
  rt::declarePublic("NHANDLE1", rt::Value(0));
  want({{"CODE", "N", "5", "0"}, {"NAME", "C", "20", "0"}});
  actuestruc("clients");
  other.tellChild();
  EXPECT_EQ(other.join(), 0);

  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].kind, gui::MessageBoxKind::Exclamation);
  EXPECT_EQ(boxes[0].text, "NO SE PUEDE RENOMBRAR EL ARCHIVO ORIGINAL.  RESTAURE EL BACKUP!!!");
  EXPECT_EQ(rt::findVar("NHANDLE1")->num(), -1);
  EXPECT_EQ(structureOf("clients.dbf"), kClients);
  EXPECT_EQ(recordsOf("clients.dbf"), (Records{kClientRecords[0], {"*", "2", "BETO", ""}, kClientRecords[2]}));
  EXPECT_FALSE(exists("clients.BAK"));
  EXPECT_EQ(recordsOf("clients.NUE"), (Records{{"1", "ANA"}, {"3", "CARLA"}}));

  rt::settings().deleted = false;
  long inKeyOrder = 0;
  inOwnArea("clients", [&] {
    tables::DBSETINDEX("clients.cdx");
    for (tables::DBGOTOP(); !tables::EOF_(); tables::DBSKIP(1)) ++inKeyOrder;
  });
  EXPECT_EQ(inKeyOrder, 3) << "the work file's keys never went into the table's index";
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

TEST_F(StructureTest, WorkFileInUseByAnotherProcessLeavesTheBackupAndTheWorkFile) {
  makeTable("clients", {{"CODE", "N", "5", "0"}}, {{"1"}, {"2"}});
  ChildProcess other([](ChildProcess& self) {
    self.awaitParent();
    if (!tables::DBUSEAREA(true, "clients.NUE", "OTHER", true)) throw std::runtime_error("not opened");
    self.tellParent();
    self.awaitParent();
  });
  holderOfTheWorkFile = &other;
  rt::registerProcedure("VEREGIS", veregisThatLetsTheWorkFileBeOpened);
  want({{"CODE", "N", "9", "0"}});
  actuestruc("clients");
  other.tellChild();
  EXPECT_EQ(other.join(), 0);

  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "NO SE PUEDE RENOMBRAR EL NUEVO ARCHIVO.  RESTAURE EL BACKUP!!!");
  EXPECT_FALSE(exists("clients.dbf"));
  EXPECT_EQ(recordsOf("clients.BAK"), (Records{{"1"}, {"2"}}));
  EXPECT_EQ(recordsOf("clients.NUE"), (Records{{"1"}, {"2"}}));
  EXPECT_EQ(counted(), 2);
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

TEST_F(StructureTest, VeregisCountsInTheVisibleCount) {
  rt::assign("NACTUAL", rt::Value(4));
  EXPECT_TRUE(qzv::VEREGIS({}).logical());
  EXPECT_EQ(counted(), 5);
  rt::release("NACTUAL");
  EXPECT_EQ(runtimeError([] { qzv::VEREGIS({}); }).genCode, rt::GenCode::Argument);
}

}  // namespace
