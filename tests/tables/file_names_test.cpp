/*
 * Checks how file names are resolved against the disk. fileExists and diskPath match each path
 * component without regard to case, including Windows-1252 letters against UTF-8 names on disk,
 * and accept backslashes. Only existing components take the disk's spelling. The extension and
 * base-name helpers treat both separators alike.
 */
#include "tables/file_names.h"

#include <filesystem>
#include <fstream>

#include "tables_fixture.h"

using namespace tables;

TEST_F(TablesTest, NamesAreFoundWithoutRegardToCaseAndWithBackslashes) {
  std::filesystem::create_directories("Datos/Sub");
  std::ofstream("Datos/Sub/Cuit.dbf") << "x";
  EXPECT_TRUE(fileExists("DATOS\\SUB\\CUIT.DBF"));
  EXPECT_TRUE(fileExists("datos/sub/cuit.dbf"));
  EXPECT_EQ(diskPath("datos\\SUB\\cuit.DBF"), "Datos/Sub/Cuit.dbf");
  // Only the existing directory takes its disk spelling; the missing file keeps the given name.
  EXPECT_EQ(diskPath("datos\\new.dbf"), "Datos/new.dbf") << "a new file keeps the name given";
  // A directory does not count as an existing file.
  EXPECT_FALSE(fileExists("datos\\sub"));
  EXPECT_FALSE(fileExists("nothing.dbf"));
  std::ofstream("\xC3\x91" "and\xC3\xBA.dbf") << "x";  // "Ñandú.dbf" on disk in UTF-8
  EXPECT_TRUE(fileExists("\xF1" "AND\xDA.DBF")) << "Windows-1252 names, case pairs beyond ASCII";
}

TEST(FileNames, ExtensionsAndBaseNames) {
  EXPECT_EQ(withDefaultExtension("param", ".dbf"), "param.dbf");
  EXPECT_EQ(withDefaultExtension("param.DBF", ".dbf"), "param.DBF");
  // A dot inside a directory name is not an extension, so the default is still added.
  EXPECT_EQ(withDefaultExtension("C:\\DATOS.2019\\cuit", ".dbf"), "C:\\DATOS.2019\\cuit.dbf");
  EXPECT_EQ(withExtension("C:\\DATOS\\cuit.dbf", ".cdx"), "C:\\DATOS\\cuit.cdx");
  EXPECT_EQ(withExtension("a.b/c", ".dbt"), "a.b/c.dbt");
  EXPECT_EQ(baseName("C:\\DATOS\\cuit.dbf"), "cuit");
  EXPECT_EQ(baseName("dir/param"), "param");
}
