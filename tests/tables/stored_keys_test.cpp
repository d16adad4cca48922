// Keys that an index file stores travel with the file to other users: they
// are made again from the record alone and reach no procedure and no memory
// variable of the program that opens the file. The program's own filters
// and LOCATE conditions reach both.
#include <filesystem>

#include "runtime/procedures.h"
#include "support/stored_key.h"
#include "tables_fixture.h"

using namespace tables;

namespace {

namespace fs = std::filesystem;

// A procedure a host might register; counts its calls.
int plantedCalls = 0;
rt::Value PLANTED(const rt::Args&) {
  ++plantedCalls;
  return rt::Value(0);
}

}  // namespace

class StoredKeysTest : public TablesTest {
 protected:
  void SetUp() override {
    TablesTest::SetUp();
    rt::registerProcedure("PLANTED", PLANTED);
    plantedCalls = 0;
    rt::declarePrivate("LIMIT", rt::Value(10));
    makePeople("people", {"Ana", "Bea", "Cid"});
  }
};

// Keys that name a procedure or a memory variable, at the top or deep
// inside.
const std::vector<std::string> kForeignKeys = {
    "PLANTED()", "STR(PLANTED())", "NAME + LEFT(STR(PLANTED()), 0)", "CODE = 'x' .OR. PLANTED() = 0", "STR(LIMIT)",
    "NAME + STR(AMOUNT * LIMIT)",
};

TEST_F(StoredKeysTest, OrdCreateRefusesKeysThatReachBeyondTheRecord) {
  ORDCREATE("people", "name", "UPPER(NAME)");
  for (const std::string& key : kForeignKeys) {
    expectError([&] { ORDCREATE("people", "evil", key); }, "Syntax error", rt::GenCode::Argument);
    EXPECT_EQ(ORDCOUNT(), 1) << key;
    EXPECT_EQ(ORDNAME(), "NAME") << key << ": the controlling order stays";
    EXPECT_FALSE(keyFitsTable(key)) << key;
  }
  EXPECT_EQ(plantedCalls, 0);
  const std::vector<TagDefinition> tags = *indexTags("people");
  ASSERT_EQ(tags.size(), 1u);
  EXPECT_EQ(tags[0].name, "NAME");
}

TEST_F(StoredKeysTest, AReceivedIndexWhoseKeyReachesBeyondTheRecordIsDamaged) {
  ORDCREATE("people", "name", "UPPER(NAME)");
  ORDCREATE("people", "code", "CODE");
  DBCLOSEALL();
  fs::create_directory("sent");
  for (const char* file : {"people.dbf", "people.cdx"}) fs::rename(file, fs::path("sent") / file);
  for (const std::string& key : kForeignKeys) {
    // Copies are new files, whose keys the open makes again.
    for (const char* file : {"people.dbf", "people.cdx"}) fs::copy_file(fs::path("sent") / file, file, fs::copy_options::overwrite_existing);
    storeKey("people.cdx", "CODE", key);
    try {
      DBUSEAREA(true, "people", "", true);
      ADD_FAILURE() << key << ": opened";
    } catch (const rt::Error& error) {
      EXPECT_NE(error.description.find("Damaged index file (tag CODE: "), std::string::npos) << key << ": " << error.description;
      EXPECT_EQ(error.fileName, "people.cdx") << key;
      EXPECT_EQ(error.genCode, rt::GenCode::Corruption) << key;
    }
    EXPECT_FALSE(USED()) << key;
  }
  EXPECT_EQ(plantedCalls, 0);
}

TEST_F(StoredKeysTest, ConditionsOfTheProgramStillReachItsProceduresAndVariables) {
  DBSETFILTER(Condition("PLANTED() = 0 .AND. AMOUNT < LIMIT"));
  EXPECT_EQ(visitForward(), (std::vector<long>{1, 2, 3}));
  EXPECT_GT(plantedCalls, 0);
  DBCLEARFILTER();
  EXPECT_TRUE(LOCATE(Condition("PLANTED() = 0 .AND. AMOUNT > LIMIT - 8")));
  EXPECT_EQ(RECNO(), 2);
}

TEST_F(StoredKeysTest, AKeyOfManyTermsIsMadeAgainWhenItsTableIsReceived) {
  std::string key = "NAME";
  for (int i = 0; i < 20000; ++i) key += "+NAME";
  ORDCREATE("people", "long", key);
  DBCLOSEALL();
  fs::create_directory("sent");
  for (const char* file : {"people.dbf", "people.cdx"}) {
    fs::rename(file, fs::path("sent") / file);
    fs::copy_file(fs::path("sent") / file, file);
  }
  ASSERT_TRUE(DBUSEAREA(true, "people", "", true));
  ASSERT_TRUE(ORDSETFOCUS(rt::Value("long")));
  EXPECT_EQ(ORDKEY(), key);
  EXPECT_TRUE(DBSEEK(rt::Value("Bea")));
  EXPECT_EQ(RECNO(), 2);
}
