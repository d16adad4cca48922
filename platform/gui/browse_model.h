// The rows of a table browse as a Qt item model: the records of one work
// area in its controlling order and within that order's scope, under its
// filter, the deleted setting and the browse's own row condition, read only
// as far as a view asks for them.
// Internal to the toolkit.
//
// Where nothing hides a record and no order rearranges them, row r is
// record r + 1 and the model knows its size at once; otherwise it learns its
// rows in steps as the view scrolls (Qt's canFetchMore/fetchMore), and a
// record is found by reading on from what it knows. A row's texts are read
// when first shown and kept for a while; a change reads again only what it
// touched. Reading never moves the work area's record pointer nor changes
// the current work area.
#pragma once

#include <QAbstractTableModel>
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

class BrowseModel : public QAbstractTableModel {
 public:
  // Resolves the columns' fields; a work area that is not open or a column
  // of no field is a run-time error.
  BrowseModel(const BrowseSpec& definition, QObject* parent);

  // Forgets every row and starts again under `rowFilter` (empty: every
  // row) and the work area's order, filter and deleted setting as they are
  // now.
  void reload(std::function<bool()> rowFilter);

  // Record `recno` changed, was added or was deleted: its row shows it
  // again, appears, moves or goes as the order and the conditions now say.
  void recordChanged(long recno);

  // The record of `row`; 0 when there is no such row.
  long recordAt(int row) const;
  // The row of record `recno`, reading on as far as needed; -1 when it is
  // not one of the rows.
  int rowOf(long recno);
  // Every row's record, top to bottom (reads them all).
  std::vector<long> allRecords();
  // Reads rows until every row is known.
  void fetchAll();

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
  // Appends up to `count` rows after the last known one; `announce` tells
  // the views (not inside a reset, which tells them itself).
  void readOn(int count, bool announce = true);
  void forget(long recno) const { rows_.erase(recno); }

  BrowseSpec spec_;
  std::vector<int> fields_;          // field positions of the columns
  std::vector<char> types_;          // their types
  std::function<bool()> rowFilter_;
  bool direct_ = false;              // row r is record r + 1
  long count_ = 0;                   // direct: the rows
  std::vector<long> records_;        // otherwise: the rows known so far
  bool complete_ = false;            // otherwise: the end was reached
  mutable std::map<long, Row> rows_; // texts read, by record
};

}  // namespace gui
