// A clean run time and workspace for each table test, working in a
// temporary folder of its own. Errors that the standard handler would end
// the process for are thrown as rt::Error, so a test can look at them; the
// settled roads (refused open, refused append) behave as in the program.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/host.h"
#include "support/runtime_fixture.h"
#include "support/temp_folder.h"
#include "tables/tables.h"

class TablesTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    folder_.emplace();
  }

  void TearDown() override {
    try {
      tables::DBCLOSEALL();
    } catch (...) {
    }
    tables::DBSELECTAREA(1);
    folder_.reset();
    RuntimeTest::TearDown();
  }

  // A structure row for DBCREATE.
  static rt::Value field(const std::string& name, const std::string& type, int length, int decimals = 0) {
    return rt::Value::array({rt::Value(name), rt::Value(type), rt::Value(length), rt::Value(decimals)});
  }

  static rt::Value structure(std::vector<rt::Value> rows) { return rt::Value::array(std::move(rows)); }

  // Creates table `name` with fields CODE C(6), NAME C(20), AMOUNT N(10,2)
  // and fills it with `names` (codes "000001"...), opened exclusive in a new
  // work area under `alias`.
  static void makePeople(const std::string& name, const std::vector<std::string>& names, const std::string& alias = "") {
    tables::DBCREATE(name, structure({field("CODE", "C", 6), field("NAME", "C", 20), field("AMOUNT", "N", 10, 2)}));
    ASSERT_TRUE(tables::DBUSEAREA(true, name, alias, false));
    int n = 0;
    for (const std::string& person : names) {
      ASSERT_TRUE(tables::DBAPPEND());
      ++n;
      tables::fieldPut("CODE", rt::STRZERO(n, 6));
      tables::fieldPut("NAME", person);
      tables::fieldPut("AMOUNT", rt::Value::number(n * 1.5, 10, 2));
    }
  }

  // The records the current work area visits from its top down, and from
  // its bottom up.
  static std::vector<long> visitForward() {
    std::vector<long> seen;
    for (tables::DBGOTOP(); !tables::EOF_(); tables::DBSKIP()) seen.push_back(tables::RECNO());
    return seen;
  }
  static std::vector<long> visitBackward() {
    std::vector<long> seen;
    for (tables::DBGOBOTTOM(); !tables::BOF_(); tables::DBSKIP(-1)) seen.push_back(tables::RECNO());
    return seen;
  }

  // Expects `fn` to raise a run-time error whose description holds `part`.
  template <class Fn>
  static void expectError(Fn fn, const std::string& part, rt::GenCode code) {
    try {
      fn();
      ADD_FAILURE() << "no error; expected one about " << part;
    } catch (const rt::Error& error) {
      EXPECT_NE(error.description.find(part), std::string::npos) << error.description;
      EXPECT_EQ(error.genCode, code) << error.description;
    }
  }

  std::optional<TempFolder> folder_;
  // Errors allowing no default come back to the test; refusals are settled
  // by the standard handler.
  host::Override handler_{{.errorHandler = [](const rt::Error& error) {
    if (!error.canDefault) throw error;
    rt::standardErrorHandler(error);
  }}};
};
