/*
 * Tests ABREBASE and NUSE, which open a table by a name given loosely. The name is trimmed and
 * upper-cased, the .dbf extension is added when missing, and the index file and default alias come
 * from the part before the first dot. Message boxes are scripted through the fixture's `answer`
 * and recorded in `boxes`. That lets the tests drive the retry question for a refused open and
 * check the "not found" box for a missing table. Other checks cover share modes, when an index is
 * opened and which order controls, replacement of an alias already open, argument-type errors, and
 * lookup of the procedures by name.
 */
#include <filesystem>

#include "QZVLIBOO/tables.h"
#include "table_fixture.h"

namespace {

using gui::Answer;
using gui::MessageBoxKind;

// The exact question shown on each refused open of param.dbf; the retry tests expect it verbatim.
const char kParamRefused[] = "Archivo PARAM.dbf Bloqueado por otro usuario, Reintenta (S/N)?";

// param.dbf holds codes 30, 10, 20 named B, C, A, so that natural order,
// code order and name order each put another record first.
class OpeningTest : public TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    // Record numbers 1, 2, 3 hold codes 30, 10, 20. So the first record is 1 in natural order, 2
    // in code order (code 10) and 3 in name order (name "A").
    makeTable("param.dbf", {{30, "B"}, {10, "C"}, {20, "A"}});
  }

  // Both tags go into one param.cdx, BYCODE first, so order 1 is BYCODE.
  static void indexParam() {
    makeIndex("param.dbf", "param.cdx", "BYCODE", "CODE");
    makeIndex("param.dbf", "param.cdx", "BYNAME", "NAME");
  }

  static bool open(const rt::Args& args) { return qzv::ABREBASE(args).logical(); }

  // The top record tells which order controls: 1 for natural order, 2 for BYCODE, 3 for BYNAME.
  static long firstRecord() {
    tables::DBGOTOP();
    return tables::RECNO();
  }

  void expectMissingBox(const std::string& dbf) {
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, MessageBoxKind::Info);
    EXPECT_EQ(boxes[0].title, "Error");
    EXPECT_EQ(boxes[0].text, "Archivo " + dbf + " no encontrado... no puede seguir el programa.");
  }
};

// ORDCOUNT 2 in both rounds shows the index is not opened a second time when the engine has
// already opened it. DBCLOSEALL lets the second round open afresh.
TEST_F(OpeningTest, NameAloneOpensSharedUnderItsBaseNameWithTheFirstOrderControlling) {
  indexParam();
  // The index opens the same way whether the engine opened it already.
  for (bool autoOpen : {true, false}) {
    SCOPED_TRACE(autoOpen ? "automatic index opening on" : "automatic index opening off");
    rt::settings().autoOpen = autoOpen;
    ASSERT_TRUE(open({"param"}));
    EXPECT_EQ(tables::ALIAS(), "PARAM");
    EXPECT_EQ(tables::ORDCOUNT(), 2);
    EXPECT_EQ(tables::INDEXORD(), 1);
    EXPECT_EQ(tables::ORDNAME(), "BYCODE");
    EXPECT_EQ(firstRecord(), 2);
    EXPECT_TRUE(othersCanShare("param.dbf"));
    EXPECT_FALSE(rt::netErr());
    tables::DBCLOSEALL();
  }
  EXPECT_TRUE(boxes.empty());
}

TEST_F(OpeningTest, CallerSeesTheFileNamesInItsOwnVariables) {
  indexParam();
  // The variables are declared private in a caller frame; ABREBASE is expected to fill these
  // rather than variables of its own.
  rt::Frame host("HOST");
  rt::declarePrivate("CDBF");
  rt::declarePrivate("CCDX");
  // The given extension is kept and upper-cased, while the index file always gets a lowercase
  // ".cdx".
  ASSERT_TRUE(open({"  param.DBF  "}));
  EXPECT_EQ(tables::ALIAS(), "PARAM");
  EXPECT_EQ(tables::INDEXORD(), 1);
  EXPECT_EQ(rt::findVar("CDBF")->text(), "PARAM.DBF");
  EXPECT_EQ(rt::findVar("CCDX")->text(), "PARAM.cdx");
}

TEST_F(OpeningTest, FileNamesAreVisibleToWhatItCallsAndGoneAfterwards) {
  std::string seenDbf, seenCdx;
  // This runs while ABREBASE shows its "not found" box, so it sees CDBF and CCDX as they are
  // during the call.
  answer = [&](const gui::MessageBoxRecord&) {
    seenDbf = rt::findVar("CDBF")->text();
    seenCdx = rt::findVar("CCDX")->text();
    return Answer::Ok;
  };
  rt::Frame host("HOST");
  EXPECT_FALSE(open({"nowhere"}));
  EXPECT_EQ(seenDbf, "NOWHERE.dbf");
  EXPECT_EQ(seenCdx, "NOWHERE.cdx");
  // No caller declared them, so whatever ABREBASE created does not outlive the call.
  EXPECT_FALSE(rt::isVisible("CDBF"));
  EXPECT_FALSE(rt::isVisible("CCDX"));
}

TEST_F(OpeningTest, IndexFileEndsAtTheFirstDotEvenInAFolder) {
  std::filesystem::create_directory("datos.2019");
  makeTable("datos.2019/cuit.dbf", {{2, "B"}, {1, "A"}});
  makeIndex("datos.2019/cuit.dbf", "datos.2019/cuit.cdx", "CUIT", "CODE");
  rt::settings().autoOpen = false;

  // The table's own index file is not the one looked for.
  ASSERT_TRUE(open({"DATOS.2019\\cuit.dbf", "cuit"}));
  EXPECT_EQ(tables::ALIAS(), "CUIT");
  EXPECT_EQ(tables::ORDCOUNT(), 0);
  EXPECT_EQ(firstRecord(), 1);
  tables::DBCLOSEAREA();

  // Creates the DATOS.cdx that ABREBASE looks for; BYNAME puts record 2 (name "A") first.
  makeIndex("datos.2019/cuit.dbf", "datos.cdx", "BYNAME", "NAME");
  ASSERT_TRUE(open({"DATOS.2019\\cuit.dbf", "cuit"}));
  EXPECT_EQ(tables::ORDNAME(), "BYNAME");
  EXPECT_EQ(firstRecord(), 2);
  tables::DBCLOSEAREA();

  // With automatic opening the table's own index file comes first, and
  // order 1 is its first order.
  rt::settings().autoOpen = true;
  // The engine opens cuit.cdx by itself, and ABREBASE then adds DATOS.cdx, giving 2 orders. Order
  // CUIT on CODE puts record 2 (code 1) first.
  ASSERT_TRUE(open({"DATOS.2019\\cuit.dbf", "cuit"}));
  EXPECT_EQ(tables::ORDCOUNT(), 2);
  EXPECT_EQ(tables::ORDNAME(), "CUIT");
  EXPECT_EQ(firstRecord(), 2);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(OpeningTest, DotOnlyInTheFolderAddsNoExtension) {
  std::filesystem::create_directory("datos.2019");
  makeTable("datos.2019/cuit.dbf", {{1, "A"}});
  // The folder's dot counts as the extension, so no .dbf is added and the file DATOS.2019\CUIT is
  // not found.
  EXPECT_FALSE(open({"datos.2019\\cuit", "cuit"}));
  expectMissingBox("DATOS.2019\\CUIT");
  EXPECT_EQ(tables::SELECT("CUIT"), 0);
}

TEST_F(OpeningTest, ModeOneAndExclusiveNuseAloneKeepOthersOut) {
  struct ModeCase {
    const char* call;
    rt::Procedure procedure;
    rt::Args args;
    bool exclusive;
  };
  const rt::Value nil;
  // Only 1 as ABREBASE's third argument, or .T. as NUSE's third, opens exclusive; 0, 2, -1 and NIL
  // open shared. NUSE's later arguments do not change the mode.
  const ModeCase cases[] = {
      {"ABREBASE(name)", qzv::ABREBASE, {"param"}, false},
      {"ABREBASE(name, NIL, NIL)", qzv::ABREBASE, {"param", nil, nil}, false},
      {"ABREBASE(name, NIL, 0)", qzv::ABREBASE, {"param", nil, 0}, false},
      {"ABREBASE(name, NIL, 1)", qzv::ABREBASE, {"param", nil, 1}, true},
      {"ABREBASE(name, NIL, 2)", qzv::ABREBASE, {"param", nil, 2}, false},
      {"ABREBASE(name, NIL, -1)", qzv::ABREBASE, {"param", nil, -1}, false},
      {"NUSE(name)", qzv::NUSE, {"param"}, false},
      {"NUSE(name, NIL, .F.)", qzv::NUSE, {"param", nil, false}, false},
      {"NUSE(name, NIL, .T.)", qzv::NUSE, {"param", nil, true}, true},
      {"NUSE(name, 'par', .T., 1, 'x', .F.)", qzv::NUSE, {"param", "par", true, 1, "x", false}, true},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.call);
    ASSERT_TRUE(c.procedure(c.args).logical());
    EXPECT_EQ(othersCanShare("param.dbf"), !c.exclusive);
    tables::DBCLOSEALL();
  }
}

TEST_F(OpeningTest, EmptyAliasLeavesTheAliasToTheEngine) {
  ASSERT_TRUE(open({"param", ""}));
  EXPECT_EQ(tables::ALIAS(), "PARAM");
}

// OTHER takes a lower work area first, so PARAM lands in a higher one. Freeing the lower area
// later lets the reopen be seen moving.
TEST_F(OpeningTest, OpenAliasIsClosedAndOpenedAfresh) {
  indexParam();
  makeTable("other.dbf", {{1, "X"}});
  hold("other.dbf", "OTHER", true);
  ASSERT_TRUE(open({"param"}));
  const int firstArea = tables::SELECT();
  tables::DBSETORDER(2);
  tables::DBSETFILTER("CODE > 10");
  tables::DBGOTO(3);
  closeAlias("OTHER");  // a lower work area is free now

  // The open PARAM area is closed and the table opened anew elsewhere. Order, filter and position
  // are reset: it sits on record 1, not on BYCODE's top record 2.
  ASSERT_TRUE(open({"param"}));
  EXPECT_EQ(tables::ALIAS(firstArea), "");
  EXPECT_EQ(tables::SELECT(), tables::SELECT("PARAM"));
  EXPECT_NE(tables::SELECT(), firstArea);
  EXPECT_EQ(tables::INDEXORD(), 1);
  EXPECT_EQ(tables::DBFILTER(), "");
  EXPECT_EQ(tables::RECNO(), 1);
}

TEST_F(OpeningTest, MissingTableLeavesEverythingAsItWas) {
  makeTable("other.dbf", {{1, "X"}});
  makeTable("own.dbf", {{1, "X"}});
  const rt::Value nil;
  // The fifth argument absent, .F. or NIL all make a missing table non-fatal.
  const rt::Args calls[] = {{"missing"}, {"missing", nil, nil, nil, false}, {"missing", nil, nil, nil, nil}};
  for (const rt::Args& args : calls) {
    hold("other.dbf", "MISSING", true);
    hold("own.dbf", "OWN", true);
    tables::DBSELECTAREA("OWN");

    EXPECT_FALSE(open(args));
    expectMissingBox("MISSING.dbf");
    EXPECT_EQ(tables::ALIAS(), "OWN");
    // The existing MISSING alias, open on another file, survives the failed open, and OWN stays
    // current.
    EXPECT_NE(tables::SELECT("MISSING"), 0);
    tables::DBCLOSEALL();
    boxes.clear();
  }
}

TEST_F(OpeningTest, MissingTableMarkedFatalEndsTheProgramAfterTheBox) {
  hold("param.dbf", "OWN", true);
  try {
    open({"missing", rt::Value(), rt::Value(), rt::Value(), true});
    FAIL() << "the program went on";
  } catch (const rt::ProcessEnded& ended) {
    EXPECT_EQ(ended.exitCode, 0);
  }
  expectMissingBox("MISSING.dbf");
  // Ending the program also closed the work area held as OWN.
  EXPECT_EQ(tables::SELECT("OWN"), 0);
}

TEST_F(OpeningTest, OpenRefusedThreeTimesThenFreedOpensOnTheFourthTry) {
  indexParam();
  hold("param.dbf", "HOLDER", false);
  // Freeing the table while the third question is answered lets the fourth try succeed, so exactly
  // 3 questions are shown.
  answer = [this](const gui::MessageBoxRecord&) {
    if (boxes.size() == 3) closeAlias("HOLDER");
    return Answer::Yes;
  };
  ASSERT_TRUE(open({"param"}));
  ASSERT_EQ(boxes.size(), 3u);
  for (const auto& box : boxes) {
    EXPECT_EQ(box.kind, MessageBoxKind::YesNo);
    EXPECT_EQ(box.title, "Pregunta");
    EXPECT_EQ(box.text, kParamRefused);
  }
  EXPECT_EQ(tables::ALIAS(), "PARAM");
  EXPECT_EQ(tables::INDEXORD(), 1);
  EXPECT_FALSE(rt::netErr());
}

TEST_F(OpeningTest, NoToAnyRetryLeavesAFreeWorkAreaAndTheAliasClosed) {
  makeTable("other.dbf", {{1, "X"}});
  makeTable("own.dbf", {{1, "X"}});
  for (size_t declinedAt : {1u, 2u, 3u}) {
    SCOPED_TRACE("No at question " + std::to_string(declinedAt));
    // PARAM is first held on another file to show the old alias is closed before the refused
    // tries.
    hold("other.dbf", "PARAM", true);
    hold("param.dbf", "HOLDER", false);
    hold("own.dbf", "OWN", true);
    tables::DBSELECTAREA("OWN");
    // Answers No at question `declinedAt`, Yes before it. The failure leaves a free current area
    // other than OWN, netErr set, no PARAM alias, and the exclusive holder still open.
    answer = [&](const gui::MessageBoxRecord&) {
      return boxes.size() == declinedAt ? Answer::No : Answer::Yes;
    };

    EXPECT_FALSE(open({"param"}));
    EXPECT_EQ(boxes.size(), declinedAt);
    EXPECT_EQ(shown(MessageBoxKind::YesNo).size(), declinedAt);
    EXPECT_FALSE(tables::USED());
    EXPECT_NE(tables::SELECT(), tables::SELECT("OWN"));
    EXPECT_TRUE(rt::netErr());
    EXPECT_EQ(tables::SELECT("PARAM"), 0);
    EXPECT_NE(tables::SELECT("HOLDER"), 0);

    tables::DBCLOSEALL();
    boxes.clear();
    // netErr is cleared so the next round starts from a known flag.
    rt::setNetErr(false);
  }
}

TEST_F(OpeningTest, IndexOnlyWhenWantedAndPresent) {
  indexParam();
  makeTable("plain.dbf", {{30, "B"}, {10, "C"}});
  struct IndexCase {
    const char* name;
    rt::Value wanted;
    bool autoOpen;
    int order;
  };
  // plain.dbf has no index file, so order 0 even when an index is wanted. For param, NIL or .T.
  // gives order 1 even with automatic opening off. .F. gives no controlling order even with it on.
  const IndexCase cases[] = {
      {"plain", rt::Value(), true, 0},  {"plain", true, false, 0},  {"param", true, false, 1},
      {"param", rt::Value(), false, 1}, {"param", false, false, 0}, {"param", false, true, 0},
  };
  for (const IndexCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) +
                 (c.wanted.isNil()     ? " NIL"
                  : c.wanted.logical() ? " .T."
                                       : " .F.") +
                 (c.autoOpen ? " autoopen" : ""));
    rt::settings().autoOpen = c.autoOpen;
    ASSERT_TRUE(open({c.name, rt::Value(), rt::Value(), c.wanted}));
    EXPECT_EQ(tables::INDEXORD(), c.order);
    EXPECT_EQ(firstRecord(), c.order == 0 ? 1 : 2);
    tables::DBCLOSEALL();
  }
  EXPECT_TRUE(boxes.empty());
}

TEST_F(OpeningTest, ArgumentsOfTheWrongTypeAreRunTimeErrors) {
  struct ArgumentCase {
    const char* call;
    rt::Procedure procedure;
    rt::Args args;
    const char* raisedBy;
  };
  const rt::Value nil;
  // A missing or wrong-typed name or alias passed to NUSE is reported by ABREBASE, but a
  // non-logical exclusive flag is reported by NUSE itself. No PARAM area is left and no box is
  // shown.
  const ArgumentCase cases[] = {
      {"ABREBASE()", qzv::ABREBASE, {}, "ABREBASE"},
      {"ABREBASE(5)", qzv::ABREBASE, {5}, "ABREBASE"},
      {"ABREBASE(name, 5)", qzv::ABREBASE, {"param", 5}, "ABREBASE"},
      {"ABREBASE(name, NIL, '1')", qzv::ABREBASE, {"param", nil, "1"}, "ABREBASE"},
      {"ABREBASE(name, NIL, NIL, 'S')", qzv::ABREBASE, {"param", nil, nil, "S"}, "ABREBASE"},
      {"ABREBASE(name, NIL, NIL, NIL, 1)", qzv::ABREBASE, {"param", nil, nil, nil, 1}, "ABREBASE"},
      {"NUSE()", qzv::NUSE, {}, "ABREBASE"},
      {"NUSE(name, .T.)", qzv::NUSE, {"param", true}, "ABREBASE"},
      {"NUSE(name, NIL, 1)", qzv::NUSE, {"param", nil, 1}, "NUSE"},
  };
  for (const ArgumentCase& c : cases) {
    SCOPED_TRACE(c.call);
    const rt::Error error = runtimeError([&] { c.procedure(c.args); });
    EXPECT_EQ(error.genCode, rt::GenCode::Argument);
    EXPECT_EQ(error.operation, c.raisedBy) << error.message();
    EXPECT_EQ(tables::SELECT("PARAM"), 0);
  }
  EXPECT_TRUE(boxes.empty());
}

TEST_F(OpeningTest, DefaultAliasOfANameWithAFolderIsARunTimeError) {
  std::filesystem::create_directory("datos");
  makeTable("datos/cuit.dbf", {{1, "A"}});
  // The default alias would be DATOS\CUIT. The error names it and comes before any box, leaving
  // netErr unset.
  const rt::Error error = runtimeError([] { open({"datos\\cuit.dbf"}); });
  EXPECT_NE(error.message().find("DATOS\\CUIT"), std::string::npos) << error.message();
  EXPECT_TRUE(boxes.empty());
  EXPECT_FALSE(rt::netErr());
}

TEST_F(OpeningTest, ProceduresAreCalledByName) {
  qzv::registerTableProcedures();
  // Names are given in mixed case, so the lookup must not depend on case.
  for (const char* name :
       {"abrebase", "NUSE", "Cierra", "ALVOLVER", "ALSALIR", "MYUNLOCK", "SAVESETDB", "RESTSETDB"})
    EXPECT_NE(rt::findProcedure(name), nullptr) << name;
  // NUSE's second argument is the alias, opened upper-cased as PAR.
  EXPECT_TRUE(rt::call("nuse", {"param", "par"}).logical());
  EXPECT_EQ(tables::ALIAS(), "PAR");
}

}  // namespace
