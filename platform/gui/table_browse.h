// The table browse of the toolkit: a control of a window that lists the rows
// of one work area's table in its controlling order, under its filter and
// the deleted setting, one column per field shown. The highlighted row is
// the browse's choice; while synchronisation is on (the browse's own
// setting, else the toolkit's SETBROWSESYNC) the table's record pointer
// follows the highlight, so that the host reads the chosen row from the
// table itself.
//
// The browse reads only the rows it shows, when it shows them: opening it
// on a million rows, going to its last row (Ctrl+End, the engine's
// DBGOBOTTOM) or back to its first (Ctrl+Home) costs what it does on a
// thousand. Cells show numbers (numeric and floating fields) right-aligned
// as the run time writes them, an empty date as nothing, a logical as a
// word of the interface's language (run-time language "ES": Sí/No, else
// Yes/No), a memo's first line. Rows are as high as the browse's font
// needs. Letters typed within the keyboard interval of one another
// (measured between key presses on the run time's clock) make one text,
// and the highlight goes to the first row whose column of the controlling
// order (else the current column) begins with it, without regard to case:
// sought through the index where the order's key allows (browse_search.h).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "gui/definitions.h"

namespace gui {

struct BrowseColumn {
  std::string header{};
  std::string field{};         // a field name of the browsed table
  int width = 100;
};

struct BrowseSpec {
  std::string name{};
  int col = 0;
  int row = 0;
  int width = 300;
  int height = 200;
  std::string workArea{};      // the alias of the browsed table
  std::vector<BrowseColumn> columns{};
  std::string tooltip{};
  Font font = Font();
  std::optional<Color> fontColor{};
  std::optional<Color> backColor{};
  // A column before the fields with each row's record number, followed by
  // "*" for a deleted record.
  bool recordNumbers = true;
  // Unset: the toolkit's SETBROWSESYNC at the time the highlight moves.
  std::optional<bool> sync{};
  // A double click on a row or Enter in the browse.
  Action onChoose{};
  // A click on a column header.
  Action onHeaderClick{};
};

// TOBROWSE: adds a browse to the window under definition and reads its
// rows. The highlight starts on the table's current record when it is one
// of the rows shown, else on the first row; with synchronisation on, the
// table then stands on the highlighted row (an empty browse leaves it where
// it was). The current work area stays as it was. A work area that is not
// open, or a column naming no field of its table, is a run-time error; so
// is a definition outside a window definition or a name already in use.
void defineBrowse(const BrowseSpec& definition);

// Reads the rows of the browse `control` of `window` again, keeping the
// highlight on the same record when it is still shown. Only rows for which
// `rowFilter` holds (called with the browsed table's work area current and
// the row's record current) are shown; an empty one shows every row. An
// unknown window or browse is a run-time error.
void refreshBrowse(const std::string& window, const std::string& control,
                   std::function<bool()> rowFilter = {});

// Record `recno` was changed, added or deleted: its row alone is read
// again and appears, moves or goes as the order, the filters and the
// deleted setting now say; the highlight stays on its record while that is
// shown. An unknown window or browse is a run-time error.
void refreshBrowseRecord(const std::string& window, const std::string& control, long recno);

// The record number of the highlighted row, 0 when the browse is empty.
long browseRecord(const std::string& window, const std::string& control);

// Highlights the row of record `recno` (nothing happens when it is not
// shown); with synchronisation on, the table follows.
void browseGoTo(const std::string& window, const std::string& control, long recno);

// The field of the column that holds the browse's current cell (the first
// column when none does).
std::string browseCurrentField(const std::string& window, const std::string& control);

// The record numbers of the rows shown, top to bottom (read to the end).
std::vector<long> browseRecords(const std::string& window, const std::string& control);

}  // namespace gui
