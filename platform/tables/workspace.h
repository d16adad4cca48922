// The workspace: the numbered work areas of this process and which one is
// current. The public operations of tables.h reach every work area through
// it; it lives as long as the process, closes every table on a fatal end,
// and lets the run time read a field of the current table by name.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tables/work_area.h"

namespace tables {

// The last work area number a program may select.
constexpr int kMaxAreas = 65534;

struct Workspace {
  std::vector<std::unique_ptr<WorkArea>> areas{1};  // [0] unused: areas count from 1
  int current = 1;

  // Installs the run time's field reader (a field of the current work area
  // by name) and the fatal cleanup that closes every table.
  Workspace();

  // The open table of work area `number`, nullptr when it is free or the
  // number names no work area.
  WorkArea* at(int number);
  // The lowest free work area number; one past the last area in use when
  // none below is free.
  int lowestFree();
  // Puts `area` (nullptr reserves the number) into work area `number`.
  void put(int number, std::unique_ptr<WorkArea> area);
  // The number of the work area open under `alias` (any case, blanks
  // around ignored), 0 when none.
  int find(const std::string& alias);
  // Writes the area's last change and closes it; the area is free
  // afterwards even when that write fails (the failure is thrown).
  void close(int number);
  // Closes every area even when writing one fails; the first failure is
  // thrown after all are closed.
  void closeAll();
};

// The process's one workspace.
Workspace& workspace();

// The current work area's table; a free one is a run-time error (NoTable).
WorkArea& current();

}  // namespace tables
