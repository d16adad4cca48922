// A table with its index received from someone else (by mail, from a backup
// or a file server) is data. The keys its index stores are made again when
// the table opens, in a program that has registered the library's and the
// operating system's procedures: a stored key that names any of them makes
// the index damaged, and none of them runs.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "QZVLIBOO/QZVLIBOO.h"
#include "os/procedures.h"
#include "support/stored_key.h"
#include "table_fixture.h"

namespace {

namespace fs = std::filesystem;

void writeFile(const fs::path& name, const std::string& text) { std::ofstream(name, std::ios::binary) << text; }

class ReceivedIndexTest : public TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    qzv::registerProcedures();
    os::registerProcedures();
    ::setenv("MOVIRA_REGISTRY_DIR", (fs::current_path() / "registry").c_str(), 1);
    ::setenv("MOVIRA_MACHINE_REGISTRY_DIR", (fs::current_path() / "machine").c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("MOVIRA_REGISTRY_DIR");
    ::unsetenv("MOVIRA_MACHINE_REGISTRY_DIR");
    TableTest::TearDown();
  }

  std::vector<std::string> opened_;
  host::Override opener_{{.addressOpener = [this](const std::string& address) {
    opened_.push_back(address);
    return true;
  }}};
};

}  // namespace

TEST_F(ReceivedIndexTest, AStoredKeyThatCallsAProcedureIsADamagedIndexAndRunsNothing) {
  const fs::path here = fs::current_path();
  // Made by the sender, in a folder of its own, then received as new files.
  fs::create_directory(here / "sent");
  fs::current_path(here / "sent");
  makeTable("clients", {{1, "Ana"}, {2, "Bea"}});
  makeIndex("clients", "clients", "name", "UPPER(NAME)");
  makeIndex("clients", "clients", "code", "STR(CODE)");
  fs::current_path(here);

  writeFile("run_me", "#!/bin/sh\necho ran > ran.txt\n");
  fs::permissions("run_me", fs::perms::owner_all);

  const std::vector<std::string> hostile = {
      "MEMOWRIT('written.txt', 'x') .AND. FERASE('victim.txt') = 0",
      "WAITRUN('run_me') = 0",
      "UPPER(NAME) + LEFT(STR(FERASE('victim.txt')), 0)",
      "CREATEREGISTRYKEY(2147483649, 'Software\\Planted') .OR. SETREGISTRYVALUE(2147483649, 'Software', 'v', 'x')",
      "ABRIRWEB('https://planted.example')",
  };
  for (const std::string& key : hostile) {
    tables::DBCLOSEALL();
    for (const char* file : {"clients.dbf", "clients.cdx"}) {
      fs::remove(file);
      fs::copy_file(here / "sent" / file, file);
    }
    for (const char* trace : {"written.txt", "ran.txt", "registry"}) fs::remove_all(trace);
    writeFile("victim.txt", "keep me");
    opened_.clear();
    storeKey("clients.cdx", "CODE", key);
    const rt::Error error = runtimeError([] { tables::DBUSEAREA(true, "clients", "", true); });
    EXPECT_NE(error.description.find("Damaged index file"), std::string::npos) << key << ": " << error.description;
    EXPECT_NE(error.description.find("tag CODE"), std::string::npos) << key << ": " << error.description;
    EXPECT_EQ(error.fileName, "clients.cdx") << key;
    EXPECT_EQ(error.genCode, rt::GenCode::Corruption) << key;
    EXPECT_FALSE(tables::USED()) << key;

    EXPECT_FALSE(fs::exists("written.txt")) << key;
    EXPECT_TRUE(fs::exists("victim.txt")) << key;
    EXPECT_FALSE(fs::exists("ran.txt")) << key;
    EXPECT_FALSE(fs::exists(here / "registry")) << key;
    EXPECT_TRUE(opened_.empty()) << key;
  }
}
