// A toolkit test over a small shared table: its own temporary working
// folder holding "people.dbf" (NAME C10, AGE N3, BORN D8, ACTIVE L1, RATE
// N5.2) with
// three rows (ANA 30, BETO 41, CARLA 25), opened shared under "PEOPLE" and
// current; every table closed afterwards.
#pragma once

#include <memory>
#include <string>

#include "gui_fixture.h"
#include "support/temp_folder.h"
#include "tables/tables.h"

class PeopleTableTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    folder_ = std::make_unique<TempFolder>();
    tables::DBCREATE("people", rt::Value::array({field("NAME", "C", 10), field("AGE", "N", 3),
                                                   field("BORN", "D", 8), field("ACTIVE", "L", 1),
                                                   field("RATE", "N", 5, 2)}));
    ASSERT_TRUE(tables::DBUSEAREA(true, "people", "PEOPLE", true));
    const std::pair<const char*, int> rows[] = {{"ANA", 30}, {"BETO", 41}, {"CARLA", 25}};
    for (const auto& [name, age] : rows) {
      ASSERT_TRUE(tables::DBAPPEND());
      tables::fieldPut("NAME", rt::Value(name));
      tables::fieldPut("AGE", rt::Value(age));
    }
    tables::DBUNLOCK();
    tables::DBGOTOP();
  }

  void TearDown() override {
    gui::resetWindows();
    tables::DBCLOSEALL();
    tables::DBSELECTAREA(1);
    folder_.reset();
    GuiTest::TearDown();
  }

  // A row of a structure as DBCREATE takes it.
  static rt::Value field(const char* name, const char* type, int length, int decimals = 0) {
    return rt::Value::array({rt::Value(name), rt::Value(type), rt::Value(length), rt::Value(decimals)});
  }

  // The field of record `recno` of PEOPLE; the current work area and the
  // record stay as they were.
  static rt::Value peopleField(long recno, const std::string& field) {
    const int current = tables::SELECT();
    tables::DBSELECTAREA("PEOPLE");
    const long standing = tables::RECNO();
    tables::DBGOTO(recno);
    rt::Value value = tables::fieldGet(field);
    tables::DBGOTO(standing);
    tables::DBSELECTAREA(current);
    return value;
  }

  // Opens people.dbf shared again under `alias`, as another user would;
  // the current work area stays as it was.
  static void openAsOtherUser(const std::string& alias) {
    const int current = tables::SELECT();
    ASSERT_TRUE(tables::DBUSEAREA(true, "people", alias, true));
    tables::DBSELECTAREA(current);
  }

  const TempFolder& folder() const { return *folder_; }

 private:
  std::unique_ptr<TempFolder> folder_;
};
