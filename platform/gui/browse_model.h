// The rows of a table browse as a Qt item model: the records of one work
// area in its controlling order and within that order's scope, under its
// filter, the deleted setting and the browse's own row condition, read only
// as far as a view asks for them.
// Internal to the toolkit.
//
// Where nothing hides a record and no order rearranges them, row r is
// record r + 1 and the model knows its size at once. Otherwise it holds a
// run of consecutive rows of the order, learnt in steps as the view scrolls
// down (Qt's canFetchMore/fetchMore) or up (readBack); the order's end, or a
// shown record beyond the run, starts a new run there instead of reading
// every row between, so no move costs more on a large table than on a small
// one. A row's texts are read when first shown and kept for a while; a
// change reads again only what it touched. Reading never moves the work
// area's record pointer nor changes the current work area.
#pragma once

#include <QAbstractTableModel>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "gui/table_browse.h"

namespace gui {

// Selects a work area for the life of the object and the caller's again
// afterwards, so that reading the browsed table never changes what the
// host has current.
class InWorkArea {
 public:
  explicit InWorkArea(const std::string& alias);
  ~InWorkArea();
  InWorkArea(const InWorkArea&) = delete;
  InWorkArea& operator=(const InWorkArea&) = delete;

 private:
  int caller_;
};

// Keeps the record pointer of the current work area where it stood.
class KeepPosition {
 public:
  KeepPosition();
  ~KeepPosition();
  KeepPosition(const KeepPosition&) = delete;
  KeepPosition& operator=(const KeepPosition&) = delete;

 private:
  bool atEnd_;
  long standing_;
};

class BrowseModel : public QAbstractTableModel {
 public:
  // Resolves the columns' fields; a work area that is not open or a column
  // of no field is a run-time error.
  BrowseModel(const BrowseSpec& definition, QObject* parent);

  // Forgets every row and starts again from the top under `rowFilter`
  // (empty: every row) and the work area's order, filter and deleted
  // setting as they are now.
  void reload(std::function<bool()> rowFilter);
  const std::function<bool()>& rowFilter() const { return rowFilter_; }

  // Starts the rows again from the last one, which the engine's DBGOBOTTOM
  // finds; the rows before it are learnt as the view scrolls up.
  void showEnd();
  // Whether rows before the first known one remain to be read.
  bool canReadBack() const { return !direct_ && !top_; }
  // Puts up to a step of rows before the first known one; returns how many.
  int readBack();

  // Record `recno` changed, was added or was deleted: its row shows it
  // again, appears, moves or goes as the order and the conditions now say.
  void recordChanged(long recno);

  // The record of `row`; 0 when there is no such row.
  long recordAt(int row) const;
  // The row of record `recno`; a shown record outside the known rows
  // starts the rows again around it. -1 when it is not one of the rows.
  int rowOf(long recno);
  // Every row's record, top to bottom, read from the table (all of them);
  // the known rows stay as they are.
  std::vector<long> allRecords() const;

  // The column whose field the controlling order's key names first; -1
  // when there is no order or it names no column's field.
  int orderColumn() const;

  std::string columnField(int column) const { return spec_.columns[size_t(column)].field; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;

 private:
  struct Row {
    std::vector<QString> cells;
    bool deleted = false;
  };

  const Row& row(long recno) const;
  // With the work area current: the next shown record after `recno` (0:
  // from the top); 0 at the end.
  long nextShown(long recno) const;
  // With the work area current: the shown record before `recno` (0: from
  // the bottom); 0 before the first.
  long previousShown(long recno) const;
  // Whether record `recno` is one of the rows.
  bool isShown(long recno) const;
  // Appends up to `count` rows after the last known one; `announce` tells
  // the views (not inside a reset, which tells them itself).
  void readOn(int count, bool announce = true);
  // Up to `count` shown records before `recno` (0: from the bottom), the
  // nearest last; notes when the top was reached.
  std::vector<long> readBefore(long recno, int count);
  // Starts the rows again around record `recno` (0: at the end), which the
  // caller knows to be shown.
  void restartAt(long recno);
  void forget(long recno) const { rows_.erase(recno); }

  BrowseSpec spec_;
  std::vector<int> fields_;          // field positions of the columns
  std::vector<char> types_;          // their types
  std::function<bool()> rowFilter_;
  bool direct_ = false;              // row r is record r + 1
  long count_ = 0;                   // direct: the rows
  std::deque<long> records_;         // otherwise: the run of rows known
  bool top_ = true;                  // otherwise: the run starts at the top
  bool complete_ = false;            // otherwise: the run reaches the end
  mutable std::map<long, Row> rows_; // texts read, by record
};

}  // namespace gui
