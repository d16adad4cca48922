#include <gtest/gtest.h>

#include "QZVLIBOO/tables.h"

namespace {

struct NameCase {
  const char* given;
  const char* dbf;
  const char* cdx;
  const char* defaultAlias;
};

// A dot anywhere, a folder's included, ends the base name: that is where
// the index file and the default alias come from.
const NameCase kNames[] = {
    {"param", "PARAM.dbf", "PARAM.cdx", "PARAM"},
    {"param.dbf", "PARAM.DBF", "PARAM.cdx", "PARAM"},
    {"  Param.DBF  ", "PARAM.DBF", "PARAM.cdx", "PARAM"},
    {"\t\r\nparam ", "PARAM.dbf", "PARAM.cdx", "PARAM"},
    {"tab_comp", "TAB_COMP.dbf", "TAB_COMP.cdx", "TAB_COMP"},
    {"C:\\DATOS\\cuit.dbf", "C:\\DATOS\\CUIT.DBF", "C:\\DATOS\\CUIT.cdx", "C:\\DATOS\\CUIT"},
    {"C:\\DATOS.2019\\cuit.dbf", "C:\\DATOS.2019\\CUIT.DBF", "C:\\DATOS.cdx", "C:\\DATOS"},
    {"C:\\DATOS.2019\\cuit", "C:\\DATOS.2019\\CUIT", "C:\\DATOS.cdx", "C:\\DATOS"},
    {"datos/cuit.bak.dbf", "DATOS/CUIT.BAK.DBF", "DATOS/CUIT.cdx", "DATOS/CUIT"},
    // Windows-1252 letters pair as Windows-1252 writes them: ñ F1 / Ñ D1,
    // é E9 / É C9; the multiplication sign D7 has no small letter.
    {"a\xF1o\xE9\xD7", "A\xD1O\xC9\xD7.dbf", "A\xD1O\xC9\xD7.cdx", "A\xD1O\xC9\xD7"},
};

TEST(TableFiles, DerivedFromTheCleanedName) {
  for (const NameCase& c : kNames) {
    SCOPED_TRACE(c.given);
    const qzv::TableFiles files = qzv::tableFiles(c.given);
    EXPECT_EQ(files.dbf, c.dbf);
    EXPECT_EQ(files.cdx, c.cdx);
    EXPECT_EQ(files.defaultAlias, c.defaultAlias);
  }
}

}  // namespace
