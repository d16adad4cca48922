// The files of a table's structure rebuild (ACTUESTRUC, structure.h) and
// the steps that move them, ordered so that a table's files of one
// generation (table, memo, index) are handed out together or not at all,
// whatever step a crash stops the rebuild at:
// - the new generation is made complete beside the table, in work files,
//   and reaches the disk; nothing of the table has changed, and a stop
//   here is undone by removing the work files;
// - the old table's files get the backup's names as second names, the
//   table file last: from then on the backup being the table file itself
//   marks a rebuild to be finished, never undone;
// - the work memo and index take the table's names, an old index the new
//   table lacks goes, and the work file takes the table file's name in one
//   step, which ends the rebuild; an old memo the new table lacks goes last.
// While a rebuild is unfinished its table is mixed on the disk, so every
// open through ABREBASE finishes or undoes it first (settleHeld), holding
// the table exclusive; a rebuild running holds the table exclusive itself.
//
// Files, all base + extension: the table ".DBF" (memo ".DBT", index
// ".CDX"); the work file ".nue" (".NUE"), or base + "_NUE.nue" when the
// wanted structure has memo fields, its memo and index files always base +
// "_NUE.DBT" and "_NUE.CDX"; the backup ".BAK", with the old memo file as
// ".TBK" and the old index file as ".CBK".
#pragma once

#include <optional>
#include <string>

namespace qzv {

// A table file with the memo and index files that go with it.
struct TableOnDisk {
  std::string dbf;
  std::string memo;
  std::string index;
};

struct RebuildFiles {
  std::string created;  // the work file as it is created
  TableOnDisk table;
  TableOnDisk work;
  TableOnDisk backup;
};

// The files of a rebuild of table `base` (its name without ".DBF") into a
// structure with memo fields (`workHasMemo`) or without.
RebuildFiles rebuildFiles(const std::string& base, bool workHasMemo);

// The files of a rebuild of table file `tableFile` that may have been left
// unfinished: the plain work file's when it exists, else those of a
// structure with memo fields. None when `tableFile` does not end in ".DBF"
// (in any case), as a work file does not.
std::optional<RebuildFiles> leftRebuildFiles(const std::string& tableFile);

// True when a work file of the rebuild is there: the rebuild is running or
// stopped unfinished.
bool rebuildLeftBehind(const RebuildFiles& files);

// leftRebuildFiles(tableFile) when a work file of it is there; none
// otherwise, found with one look through the folder.
std::optional<RebuildFiles> unfinishedRebuild(const std::string& tableFile);

// Gives the old table's files their backup names as second names (an
// earlier backup is deleted first), the table file last, and waits until
// that is on the disk. False when a name cannot be given.
bool linkBackup(const RebuildFiles& files);

// Puts the new table in place of the old one, whose files the backup
// keeps. Safe to repeat after a crash at any point once linkBackup is done.
// False when a rename (then `renamed` is -1) or the wait for the disk
// failed.
bool putNewTableInPlace(const RebuildFiles& files, int& renamed);

// Removes the work files of a rebuild that put nothing of the new table in
// place (and backup links that lost their backup table); the table is as
// it was.
void rollBack(const RebuildFiles& files);

// Finishes the unfinished rebuild of `files` (the backup is the table file
// itself) or undoes it. The caller holds the table exclusive. False when a
// file could not be renamed or deleted, so that the rebuild is still
// unfinished.
bool settleHeld(const RebuildFiles& files);

// Switches the automatic opening of index files off for its life: a
// table's index may belong to another generation while a rebuild is
// unfinished, and a work file's base name may be the table's.
class IndexAutoOpenOff {
 public:
  IndexAutoOpenOff();
  ~IndexAutoOpenOff();
  IndexAutoOpenOff(const IndexAutoOpenOff&) = delete;
  IndexAutoOpenOff& operator=(const IndexAutoOpenOff&) = delete;

 private:
  bool previous_;
};

}  // namespace qzv
