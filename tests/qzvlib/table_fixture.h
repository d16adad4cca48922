// A test of the library's table procedures: its own temporary working
// folder for the few small tables it makes, message boxes answered by
// `answer` and recorded in `boxes`, and every work area closed afterwards.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "gui/message_box.h"
#include "host/host.h"
#include "support/runtime_fixture.h"
#include "support/temp_folder.h"
#include "support/throwing_handler.h"
#include "tables/child_process.h"
#include "tables/tables.h"

// Another program that opens `file` shared and holds the lock of record
// `recno`, as a user editing that record does, from the making of the
// object until it goes. Made while this process has the table closed, so
// that the program shares none of its open files.
class RecordLockHolder {
 public:
  RecordLockHolder(const std::string& file, long recno)
      : program_([file, recno](ChildProcess& self) {
          if (!tables::DBUSEAREA(true, file, "HOLDER", true)) throw std::runtime_error(file + " not opened");
          tables::DBGOTO(recno);
          if (!tables::RLOCK()) throw std::runtime_error("record not locked");
          self.tellParent();
          self.awaitParent();
        }) {
    program_.awaitChild();
  }
  ~RecordLockHolder() {
    program_.tellChild();
    EXPECT_EQ(program_.join(), 0) << program_.report();
  }
  RecordLockHolder(const RecordLockHolder&) = delete;
  RecordLockHolder& operator=(const RecordLockHolder&) = delete;

 private:
  ChildProcess program_;
};

class TableTest : public RuntimeTest {
 protected:
  struct Row {
    double code;
    std::string name;
  };

  void SetUp() override {
    RuntimeTest::SetUp();
    folder_ = std::make_unique<TempFolder>();
  }

  void TearDown() override {
    tables::DBCLOSEALL();
    tables::DBSELECTAREA(1);
    folder_.reset();
    RuntimeTest::TearDown();
  }

  // Creates `file` with the fields CODE (N 11) and NAME (C 10) holding
  // `rows` in this order. The current work area stays as it was.
  static void makeTable(const std::string& file, const std::vector<Row>& rows) {
    tables::DBCREATE(file, rt::Value::array({fieldRow("CODE", "N", 11), fieldRow("NAME", "C", 10)}));
    InOwnArea area(file);
    for (const Row& row : rows) {
      tables::DBAPPEND();
      tables::fieldPut("CODE", rt::Value(row.code));
      tables::fieldPut("NAME", rt::Value(row.name));
    }
  }

  // Adds tag `tag` with key `key` to index file `cdx` of table `file`. The
  // current work area stays as it was.
  static void makeIndex(const std::string& file, const std::string& cdx, const std::string& tag,
                        const std::string& key) {
    InOwnArea area(file);
    tables::ORDCREATE(cdx, tag, key);
  }

  // Marks record `recno` of `file` deleted.
  static void deleteRecord(const std::string& file, long recno) {
    InOwnArea area(file);
    tables::DBGOTO(recno);
    tables::DBDELETE();
  }

  // Opens `file` as another user would, in a new work area under `alias`;
  // the current work area stays as it was.
  static void hold(const std::string& file, const std::string& alias, bool shared) {
    const int current = tables::SELECT();
    ASSERT_TRUE(tables::DBUSEAREA(true, file, alias, shared));
    tables::DBSELECTAREA(current);
  }

  // What another user may hold that keeps a new row out: its table lock, or
  // its addition lock while it adds a row; each taken by a try in the
  // current work area.
  static std::vector<std::pair<const char*, bool (*)()>> appendObstacles() {
    return {{"table lock", tables::FLOCK}, {"addition in progress", tables::lockAdditions}};
  }

  // Closes the work area of `alias`; the current work area stays as it was.
  static void closeAlias(const std::string& alias) {
    const int current = tables::SELECT();
    tables::DBSELECTAREA(alias);
    tables::DBCLOSEAREA();
    tables::DBSELECTAREA(current);
  }

  // Opens `file` shared as another user would, in a work area of its own,
  // runs `look` there and closes it again. False, without running `look`,
  // when the open was refused. The current work area and the network-error
  // flag stay as they were.
  static bool asAnotherUser(const std::string& file, const std::function<void()>& look) {
    const int current = tables::SELECT();
    const bool netErr = rt::netErr();
    const bool opened = tables::DBUSEAREA(true, file, "OTHERUSER", true);
    if (opened) look();
    tables::DBCLOSEAREA();
    tables::DBSELECTAREA(current);
    rt::setNetErr(netErr);
    return opened;
  }

  // Whether another user could open `file` shared now, that is whether
  // nobody holds it exclusive.
  static bool othersCanShare(const std::string& file) {
    return asAnotherUser(file, [] {});
  }

  // Runs `call`, which must raise a run-time error, and returns the error.
  static rt::Error runtimeError(const std::function<void()>& call) {
    ThrowingErrorHandler throwing;
    try {
      call();
    } catch (const rt::Error& error) {
      return error;
    }
    ADD_FAILURE() << "no run-time error was raised";
    return rt::Error("none");
  }

  // The boxes of one kind that were shown.
  std::vector<gui::MessageBoxRecord> shown(gui::MessageBoxKind kind) const {
    std::vector<gui::MessageBoxRecord> found;
    for (const auto& box : boxes)
      if (box.kind == kind) found.push_back(box);
    return found;
  }

  std::vector<gui::MessageBoxRecord> boxes;
  std::function<gui::Answer(const gui::MessageBoxRecord&)> answer = [](const gui::MessageBoxRecord&) {
    return gui::Answer::Yes;
  };

 private:
  // A table opened exclusive in a work area of its own for the life of the
  // object, the caller's work area current again afterwards.
  class InOwnArea {
   public:
    explicit InOwnArea(const std::string& file) : caller_(tables::SELECT()) {
      if (!tables::DBUSEAREA(true, file, "MAKING", false)) ADD_FAILURE() << file << " is in use";
    }
    ~InOwnArea() {
      tables::DBCLOSEAREA();
      tables::DBSELECTAREA(caller_);
    }

   private:
    int caller_;
  };

  static rt::Value fieldRow(const char* name, const char* type, int length) {
    return rt::Value::array({rt::Value(name), rt::Value(type), rt::Value(length), rt::Value(0)});
  }

  std::unique_ptr<TempFolder> folder_;
  host::Override responder_{{.messageBoxResponder = [this](const gui::MessageBoxRecord& box) {
    boxes.push_back(box);
    return answer(box);
  }}};
};
