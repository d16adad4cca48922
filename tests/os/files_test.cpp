/*
 * Tests the file helpers of os/files.h and the procedures registered under their names, inside a
 * TempFolder that the relative names below resolve into. Each test makes its files with plain
 * std::ofstream or std::filesystem and then checks what the os:: calls see. The cases cover lookup
 * regardless of case and separator, a Windows-1252 name stored in UTF-8 on disk, MEMOWRIT's
 * trailing end-of-file byte, the 0 and -1 results of erase and rename, calls by procedure name,
 * and folders reported without a trailing separator.
 */
#include "os/files.h"

#include <fstream>

#include "os/procedures.h"
#include "support/runtime_fixture.h"
#include "support/temp_folder.h"
#include "support/throwing_handler.h"

namespace {

class FilesTest : public RuntimeTest {
 protected:
  TempFolder folder;

  static void write(const std::string& path, const std::string& bytes) {
    // The stream is a temporary, so its bytes are flushed and the file closed at the end of the
    // statement, before the test looks at the file.
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string contents(const std::string& name) {
    std::string bytes;
    // A failed read is reported as a test failure that names the file, but the test goes on with
    // whatever the string holds.
    EXPECT_TRUE(os::readFile(name, bytes)) << name;
    return bytes;
  }
};

TEST_F(FilesTest, NamesAreFoundWithoutRegardToCaseAndWithEitherSeparator) {
  std::filesystem::create_directory("Datos");
  write("Datos/Param.DBF", "x");
  struct Case {
    std::string name;
    bool exists;
  };
  for (const Case& c : std::vector<Case>{{"Datos\\Param.DBF", true},
                                         {"datos\\param.dbf", true},
                                         {"DATOS/PARAM.DBF", true},
                                         {".\\datos\\param.dbf", true},
                                         {"datos\\other.dbf", false},
                                         {"nodir\\param.dbf", false},
                                         {"", false}})
    EXPECT_EQ(os::fileExists(c.name), c.exists) << c.name;
  // diskPath resolves each component against the disk and gives back the spelling that exists,
  // with '/' separators.
  EXPECT_EQ(os::diskPath("datos\\param.dbf"), "Datos/Param.DBF");
  // Without a look at the disk, the name is only put in the disk's form.
  EXPECT_EQ(os::exactDiskPath("datos\\param.dbf"), "datos/param.dbf");
  // This folder does not exist, and the Windows-1252 byte in its name still comes back as its
  // UTF-8 pair.
  EXPECT_EQ(os::exactDiskPath("Acci\xF3n\\a.txt"), "Acci\xC3\xB3n/a.txt");
}

// Any of several names of one folder, each found as FILE finds it.
TEST_F(FilesTest, AnyOfSeveralNamesIsFoundAsEachAlone) {
  std::filesystem::create_directory("Datos");
  write("Datos/Param.NUE", "x");
  write("Datos/Acci\xC3\xB3n.dbt", "x");
  struct Case {
    std::vector<std::string> names;
    bool exists;
  };
  for (const Case& c : std::vector<Case>{{{"datos\\a.dbf", "Datos/Param.NUE"}, true},
                                         {{"datos\\a.dbf", "DATOS\\PARAM.nue"}, true},
                                         {{"datos\\ACCI\xD3N.DBT"}, true},
                                         {{"datos\\a.dbf", "datos\\param.dbf"}, false},
                                         {{"nodir\\param.nue"}, false},
                                         {{}, false},
                                         {{""}, false}}) {
    EXPECT_EQ(os::anyFileExists(c.names), c.exists) << ::testing::PrintToString(c.names);
    bool eachAlone = false;
    // eachAlone ORs single fileExists checks, so anyFileExists must agree with them in every case,
    // including the empty list and the empty name, which both give false.
    for (const std::string& name : c.names) eachAlone = eachAlone || os::fileExists(name);
    EXPECT_EQ(eachAlone, c.exists) << ::testing::PrintToString(c.names);
  }
}

TEST_F(FilesTest, AnExactMatchWinsOverACaseInsensitiveOne) {
  write("a.txt", "lower");
  write("A.txt", "upper");
  // With both spellings on disk, each name resolves to itself rather than to the first match found
  // without regard to case.
  EXPECT_EQ(os::diskPath("A.txt"), "A.txt");
  EXPECT_EQ(os::diskPath("a.txt"), "a.txt");
}

TEST_F(FilesTest, NamesAreUtf8OnDisk) {
  const std::string cp1252Name = "Acci\xF3n.txt";  // "Acción.txt"
  ASSERT_TRUE(os::memoWrit(cp1252Name, "x"));
  EXPECT_TRUE(std::filesystem::exists("Acci\xC3\xB3n.txt"));
  EXPECT_TRUE(os::fileExists("ACCI\xD3N.TXT"));  // "ACCIÓN.TXT" by the Windows-1252 pairs
}

TEST_F(FilesTest, MemoWritWritesTheTextAndAnEndOfFileByte) {
  write("movira.ini", "older and longer content");
  ASSERT_TRUE(os::memoWrit("MOVIRA.INI", "[VALORES]"));
  // The shorter text replaces the longer old content completely, and a single 0x1A byte follows
  // it.
  EXPECT_EQ(contents("movira.ini"), std::string("[VALORES]\x1A"));
  // When the folder is missing, memoWrit returns false and does not create the folder.
  EXPECT_FALSE(os::memoWrit("missing-folder\\x.txt", "x"));
}

TEST_F(FilesTest, EraseAndRenameReportZeroOrMinusOne) {
  write("fm.log", "log");
  EXPECT_EQ(os::fileErase("FM.LOG"), 0);
  EXPECT_FALSE(os::fileExists("fm.log"));
  // Erasing the same file a second time finds nothing and gives -1.
  EXPECT_EQ(os::fileErase("fm.log"), -1);

  write("old.txt", "data");
  EXPECT_EQ(os::fileRename("OLD.TXT", "new.txt"), 0);
  EXPECT_EQ(contents("new.txt"), "data");
  // old.txt is gone after the first rename, so renaming it again gives -1.
  EXPECT_EQ(os::fileRename("old.txt", "other.txt"), -1);
}

TEST_F(FilesTest, TheProceduresByName) {
  os::registerProcedures();
  // rt::call finds each procedure by name after registerProcedures, and its result comes back as a
  // runtime value that is read as logical, number or text.
  EXPECT_TRUE(rt::call("MEMOWRIT", {"fm.log", "x"}).logical());
  EXPECT_TRUE(rt::call("FILE", {"FM.LOG"}).logical());
  EXPECT_EQ(rt::call("FRENAME", {"fm.log", "old.log"}).num(), 0);
  EXPECT_EQ(rt::call("FERASE", {"OLD.LOG"}).num(), 0);
  EXPECT_FALSE(rt::call("FILE", {"old.log"}).logical());
  EXPECT_EQ(rt::call("GETCURRENTFOLDER").text(), os::currentFolder());

  ThrowingErrorHandler throwing;
  // With ThrowingErrorHandler in scope, a number given to FILE instead of a name comes out as a
  // thrown rt::Error.
  EXPECT_THROW(rt::call("FILE", {rt::Value(1)}), rt::Error);
}

TEST_F(FilesTest, FoldersHaveNoTrailingSeparator) {
  EXPECT_EQ(os::currentFolder(), std::filesystem::current_path().string());
  std::string temp = os::tempFolder();
  ASSERT_FALSE(temp.empty());
  // The root folder is the only case allowed to end in a separator.
  EXPECT_TRUE(temp == "/" || temp.back() != '/');
}

}  // namespace
