// Other DBF tools read what the engine writes, and the engine reads what
// they write: python3-dbf, python3-dbfread and GDAL (where installed).
#include <cstdio>
#include <fstream>

#include "tables_fixture.h"

using namespace tables;

namespace {

// Runs a shell command and gives what it printed; a failing command fails
// the test.
std::string run(const std::string& command) {
  std::string output;
  // Standard error is merged into the pipe, so a failing tool's messages land in the returned text
  // and in the failure message below.
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  // When the pipe cannot be opened, this text comes back in place of output, and the callers'
  // comparisons of the output fail on it.
  if (!pipe) return "popen failed";
  // The loop below reads in 4096-byte chunks until fread gives 0 at the end of the pipe, appending
  // only the bytes each call got.
  char buffer[4096];
  while (size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, got);
  // pclose waits for the shell and gives its exit status; a nonzero status fails the test, but the
  // output is still returned so the later checks report too.
  int status = ::pclose(pipe);
  EXPECT_EQ(status, 0) << command << "\n" << output;
  return output;
}

// Binary mode writes the bytes as given, with no newline translation; the temporary stream is
// flushed and closed at the end of the statement, before the file is used.
void writeFile(const std::string& name, const std::string& text) { std::ofstream(name, std::ios::binary) << text; }

// The shell's "command -v" exits with 0 only when the name resolves, which is how the GDAL tests
// decide to skip.
bool haveCommand(const std::string& name) { return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0; }

// The Debian package of the first Python module of python3-dbf and
// python3-dbfread that cannot be imported; empty when both can.
std::string missingPythonPackage() {
  // dbf is probed before dbfread, so when both are missing only python3-dbf is named.
  for (const char* module : {"dbf", "dbfread"}) {
    // The probe uses the same /usr/bin/python3 the tests later run, so an import that works here
    // works in their scripts.
    const std::string probe = std::string("/usr/bin/python3 -c 'import ") + module + "' >/dev/null 2>&1";
    if (std::system(probe.c_str()) != 0) return std::string("python3-") + module;
  }
  return "";
}

// 700 characters plus a marked tail, 704 in all; a reader that cut the memo short would lose the
// tail and fail the comparison.
const std::string kLongMemo = std::string(700, 'm') + " fin";

}  // namespace

class InteropTest : public TablesTest {
 protected:
  // Writes ours.dbf with every field type, memos and a deleted record. A
  // logical never written stays blank, which the other tools read as None.
  void writeOurs() {
    // The widths decide what the readers see: NAME holds 12 bytes, AMOUNT two decimals, and NOTES
    // is a memo whose text lives outside the record.
    DBCREATE("ours", structure({field("NAME", "C", 12), field("AMOUNT", "N", 9, 2), field("DAY", "D", 8), field("OK", "L", 1),
                                field("NOTES", "M", 10)}));
    // Exclusive open, so the writes and the delete below need no record locks.
    ASSERT_TRUE(DBUSEAREA(true, "ours", "", false));
    ASSERT_TRUE(DBAPPEND());
    // The non-ASCII characters are single cp1252 bytes, which is why each reader is told to decode
    // with cp1252.
    fieldPut("NAME", rt::Value("Pe\xF1" "a \xC1lvarez"));
    fieldPut("AMOUNT", rt::Value(-1234.5));
    fieldPut("DAY", rt::Value(rt::makeDate(2024, 2, 29)));
    fieldPut("OK", rt::Value(true));
    fieldPut("NOTES", rt::Value("una nota \xF1"));
    // Only NAME and NOTES are written in the second record; AMOUNT, DAY and OK stay blank and read
    // as None in both Python readers.
    ASSERT_TRUE(DBAPPEND());
    fieldPut("NAME", rt::Value("Zoe"));
    fieldPut("NOTES", rt::Value(kLongMemo));
    // The third record gets only a name and is marked deleted; its unwritten memo reads as an
    // empty string in python3-dbf.
    ASSERT_TRUE(DBAPPEND());
    fieldPut("NAME", rt::Value("Borrado"));
    DBDELETE();
    DBCLOSEAREA();
  }
};

TEST_F(InteropTest, PythonDbfAndDbfreadReadWhatWeWrite) {
  if (const std::string missing = missingPythonPackage(); !missing.empty()) GTEST_SKIP() << missing << " is not installed";
  writeOurs();
  // is_deleted is printed because python3-dbf iterates deleted records too; rstrip drops the
  // padding of the 12-byte NAME.
  writeFile("read_dbf.py",
            "import dbf\n"
            "t = dbf.Table('ours.dbf', codepage='cp1252')\n"
            "t.open(dbf.READ_ONLY)\n"
            "for r in t:\n"
            "    print(repr((r.name.rstrip(), r.amount, r.day, r.ok, r.notes, dbf.is_deleted(r))))\n");
  std::string viaDbf = run("/usr/bin/python3 read_dbf.py");
  EXPECT_EQ(viaDbf,
            "('Peña Álvarez', -1234.5, datetime.date(2024, 2, 29), True, 'una nota ñ', False)\n"
            "('Zoe', None, None, None, '" + kLongMemo + "', False)\n"
            "('Borrado', None, None, None, '', True)\n");

  // dbfread's plain iteration leaves the deleted record out and its .deleted view yields only that
  // record, so the third record shows once, as a name.
  writeFile("read_dbfread.py",
            "from dbfread import DBF\n"
            "for r in DBF('ours.dbf', encoding='cp1252'):\n"
            "    print(repr(tuple(r.values())))\n"
            "for r in DBF('ours.dbf', encoding='cp1252').deleted:\n"
            "    print('deleted', r['NAME'])\n");
  std::string viaDbfread = run("/usr/bin/python3 read_dbfread.py");
  EXPECT_EQ(viaDbfread,
            "('Peña Álvarez', -1234.5, datetime.date(2024, 2, 29), True, 'una nota ñ')\n"
            "('Zoe', None, None, None, '" + kLongMemo + "')\n"
            "deleted Borrado\n");
}

TEST_F(InteropTest, GdalReadsWhatWeWrite) {
  if (!haveCommand("ogrinfo")) GTEST_SKIP() << "GDAL is not installed";
  writeOurs();
  // -q -al prints every feature of all layers; ENCODING=CP1252 makes GDAL decode the text fields
  // as the Python readers do.
  std::string info = run("ogrinfo -q -al -oo ENCODING=CP1252 ours.dbf");
  EXPECT_NE(info.find("NAME (String) = Peña Álvarez"), std::string::npos) << info;
  // GDAL shows the N(9,2) field as Real with both decimals, so -1234.5 prints as -1234.50.
  EXPECT_NE(info.find("AMOUNT (Real) = -1234.50"), std::string::npos) << info;
  EXPECT_NE(info.find("DAY (Date) = 2024/02/29"), std::string::npos) << info;
  EXPECT_NE(info.find("NAME (String) = Zoe"), std::string::npos) << info;
}

TEST_F(InteropTest, WeReadWhatPythonDbfWrites) {
  if (const std::string missing = missingPythonPackage(); !missing.empty()) GTEST_SKIP() << missing << " is not installed";
  writeFile("write_dbf.py",
            "import dbf, datetime\n"
            "t = dbf.Table('theirs.dbf', 'name C(10); amount N(8,2); day D; ok L; notes M', dbf_type='db3', codepage='cp1252')\n"
            "t.open(dbf.READ_WRITE)\n"
            "t.append(('Pe\\u00f1a', 1.5, datetime.date(2024, 2, 29), True, 'memo \\u00f1 ' + 'x' * 1000))\n"
            "t.append(('Zo', -3.25, None, False, ''))\n"
            "dbf.delete(t[1])\n"
            "t.close()\n");
  run("/usr/bin/python3 write_dbf.py");
  // THEIRS in capitals still opens theirs.dbf; it is opened exclusive, so the append below needs
  // no lock.
  ASSERT_TRUE(DBUSEAREA(true, "THEIRS", "", false));
  // LASTREC counts the deleted second record too.
  EXPECT_EQ(LASTREC(), 2);
  DBGOTOP();
  // NAME is C(10): four characters, one of them the single byte 0xF1, followed by six spaces of
  // padding that the engine keeps.
  EXPECT_EQ(fieldGet("NAME").text(), "Pe\xF1" "a      ");
  EXPECT_DOUBLE_EQ(fieldGet("AMOUNT").num(), 1.5);
  EXPECT_EQ(rt::DTOS(fieldGet("DAY").date()), "20240229");
  EXPECT_TRUE(fieldGet("OK").logical());
  EXPECT_EQ(fieldGet("NOTES").text(), "memo \xF1 " + std::string(1000, 'x'));
  DBSKIP();
  EXPECT_EQ(rt::RTRIM(fieldGet("NAME").text()), "Zo");
  EXPECT_DOUBLE_EQ(fieldGet("AMOUNT").num(), -3.25);
  // The None date written by python3-dbf reads as an empty date.
  EXPECT_TRUE(fieldGet("DAY").date().empty());
  EXPECT_EQ(fieldGet("NOTES").text(), "");
  // dbf.delete on t[1] marked the second record, the one now current.
  EXPECT_TRUE(DELETED());

  // And they read what we add to their table.
  ASSERT_TRUE(DBAPPEND());
  // AMOUNT, DAY and OK of the new record stay blank; only these two fields matter to the reader
  // below.
  fieldPut("NAME", rt::Value("Nuevo"));
  fieldPut("NOTES", rt::Value("nota nueva"));
  DBCLOSEAREA();
  writeFile("read_back.py",
            "from dbfread import DBF\n"
            "print([(r['NAME'], r['NOTES'][:6]) for r in DBF('theirs.dbf', encoding='cp1252')])\n");
  // dbfread skips the deleted "Zo", so only the first record and the new one appear, each memo cut
  // to its first six characters.
  EXPECT_EQ(run("/usr/bin/python3 read_back.py"), "[('Peña', 'memo ñ'), ('Nuevo', 'nota n')]\n");
}

TEST_F(InteropTest, WeReadWhatGdalWrites) {
  if (!haveCommand("ogr2ogr")) GTEST_SKIP() << "GDAL is not installed";
  // The CSV holds UTF-8, with the two bytes C3 B1 for one letter; ogr2ogr re-encodes it to CP1252
  // for the DBF.
  writeFile("input.csv", "name,amount,day\nPe\xC3\xB1" "a,1.5,2024-02-29\nZo,-3.25,2001-12-31\n");
  // AUTODETECT_TYPE lets the CSV driver type amount as a number and day as a date, which the
  // checks below read as such.
  run("ogr2ogr -f 'ESRI Shapefile' -lco ENCODING=CP1252 -oo AUTODETECT_TYPE=YES gdal.dbf input.csv");
  // Opened shared, with the extension given and the name in capitals.
  ASSERT_TRUE(DBUSEAREA(true, "GDAL.DBF", "", true));
  EXPECT_EQ(LASTREC(), 2);
  DBGOTOP();
  // The two UTF-8 bytes arrive as the single cp1252 byte 0xF1; RTRIM drops the field's padding.
  EXPECT_EQ(rt::RTRIM(fieldGet("name").text()), "Pe\xF1" "a");
  EXPECT_DOUBLE_EQ(fieldGet("amount").num(), 1.5);
  EXPECT_EQ(rt::DTOS(fieldGet("day").date()), "20240229");
  // With two records the bottom is the second one, "Zo".
  DBGOBOTTOM();
  EXPECT_DOUBLE_EQ(fieldGet("amount").num(), -3.25);
}

TEST_F(InteropTest, WeReadGdalFieldNamesThatAreNotIdentifiers) {
  if (!haveCommand("ogr2ogr")) GTEST_SKIP() << "GDAL is not installed";
  // The header row gives names with a non-ASCII letter, a space and a leading digit; only the
  // fourth is a plain identifier.
  writeFile("input.csv", "a\xC3\xB1o,my field,1st,name\nuno,dos,tres,cuatro\n");
  run("ogr2ogr -f 'ESRI Shapefile' -lco ENCODING=CP1252 names.dbf input.csv");
  ASSERT_TRUE(DBUSEAREA(true, "names", "", true));
  ASSERT_EQ(FCOUNT(), 4);
  // The name comes back as the raw cp1252 bytes of the header, unchanged.
  EXPECT_EQ(FIELDNAME(1), "a\xF1o");
  EXPECT_EQ(FIELDNAME(2), "my field");
  EXPECT_EQ(FIELDNAME(3), "1st");
  // These fields are read by position, since their names cannot appear in an expression.
  EXPECT_EQ(rt::RTRIM(FIELDGET(2).text()), "dos");
  EXPECT_EQ(rt::RTRIM(FIELDGET(3).text()), "tres");
  // Lookup by name ignores case: "NAME" finds the lowercase field GDAL wrote.
  EXPECT_EQ(rt::RTRIM(fieldGet("NAME").text()), "cuatro");
}
