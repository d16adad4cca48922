#include "QZVLIBOO/rebuild_files.h"

#include <vector>

#include "os/files.h"
#include "runtime/runtime.h"

namespace qzv {

namespace {

const char kTableExtension[] = ".DBF";

void eraseIndex(const std::string& index) {
  for (const char* side : {"", "-journal", "-wal", "-shm"}) os::fileErase(index + side);
}

// The memo and index files of each of the three, in step.
struct CompanionFiles {
  const std::string& table;
  const std::string& work;
  const std::string& backup;
};

std::vector<CompanionFiles> companions(const RebuildFiles& files) {
  return {{files.table.memo, files.work.memo, files.backup.memo},
          {files.table.index, files.work.index, files.backup.index}};
}

// Whether the table's file of a kind is still the old table's, which the
// backup keeps under its own name.
bool stillOld(const CompanionFiles& part) { return os::sameFile(part.table, part.backup); }

}  // namespace

RebuildFiles rebuildFiles(const std::string& base, bool workHasMemo) {
  const std::string workBase = workHasMemo ? base + "_NUE" : base;
  return {workBase + ".nue",
          {base + ".DBF", base + ".DBT", base + ".CDX"},
          {workBase + ".NUE", base + "_NUE.DBT", base + "_NUE.CDX"},
          {base + ".BAK", base + ".TBK", base + ".CBK"}};
}

namespace {

// The table's name without ".DBF" (in any case); none for another name.
std::optional<std::string> tableBase(const std::string& tableFile) {
  const size_t extension = sizeof kTableExtension - 1;
  if (tableFile.size() <= extension || rt::UPPER(tableFile.substr(tableFile.size() - extension)) != kTableExtension)
    return std::nullopt;
  return tableFile.substr(0, tableFile.size() - extension);
}

RebuildFiles leftFiles(const std::string& base) {
  const RebuildFiles plain = rebuildFiles(base, false);
  return os::fileExists(plain.work.dbf) ? plain : rebuildFiles(base, true);
}

}  // namespace

std::optional<RebuildFiles> leftRebuildFiles(const std::string& tableFile) {
  const std::optional<std::string> base = tableBase(tableFile);
  if (!base) return std::nullopt;
  return leftFiles(*base);
}

bool rebuildLeftBehind(const RebuildFiles& files) {
  return os::anyFileExists({files.work.dbf, files.work.memo, files.work.index});
}

std::optional<RebuildFiles> unfinishedRebuild(const std::string& tableFile) {
  const std::optional<std::string> base = tableBase(tableFile);
  if (!base) return std::nullopt;
  // One look for the work files of both kinds, since most opens find none.
  const RebuildFiles plain = rebuildFiles(*base, false);
  const RebuildFiles withMemo = rebuildFiles(*base, true);
  if (!os::anyFileExists({plain.work.dbf, withMemo.work.dbf, withMemo.work.memo, withMemo.work.index}))
    return std::nullopt;
  return leftFiles(*base);
}

bool linkBackup(const RebuildFiles& files) {
  os::fileErase(files.backup.dbf);
  for (const CompanionFiles& part : companions(files)) os::fileErase(part.backup);
  for (const CompanionFiles& part : companions(files))
    if (os::fileExists(part.table) && os::fileLink(part.table, part.backup) != 0) return false;
  return os::fileLink(files.table.dbf, files.backup.dbf) == 0 && os::syncFolderOf(files.table.dbf);
}

bool putNewTableInPlace(const RebuildFiles& files, int& renamed) {
  renamed = 0;
  for (const CompanionFiles& part : companions(files))
    if (os::fileExists(part.work) && (renamed = os::fileRename(part.work, part.table)) != 0) return false;
  // An old index that the new table lacks would be taken for its own; the
  // old table, still in place, does without it.
  const CompanionFiles index = companions(files)[1];
  if (!os::fileExists(index.work) && stillOld(index)) eraseIndex(index.table);
  if ((renamed = os::fileRename(files.work.dbf, files.table.dbf)) != 0) return false;
  // An old memo the new table lacks is never read by it; the old table
  // needed it until now.
  const CompanionFiles memo = companions(files)[0];
  if (stillOld(memo)) os::fileErase(memo.table);
  return os::syncFolderOf(files.table.dbf);
}

void rollBack(const RebuildFiles& files) {
  os::fileErase(files.work.dbf);
  os::fileErase(files.work.memo);
  eraseIndex(files.work.index);
  if (!os::fileExists(files.backup.dbf)) {
    os::fileErase(files.backup.memo);
    os::fileErase(files.backup.index);
  }
  os::syncFolderOf(files.table.dbf);
}

bool settleHeld(const RebuildFiles& files) {
  int renamed = 0;
  if (os::fileExists(files.work.dbf) && os::sameFile(files.backup.dbf, files.table.dbf))
    putNewTableInPlace(files, renamed);
  else
    rollBack(files);
  return !rebuildLeftBehind(files);
}

IndexAutoOpenOff::IndexAutoOpenOff() : previous_(rt::settings().autoOpen) { rt::settings().autoOpen = false; }

IndexAutoOpenOff::~IndexAutoOpenOff() { rt::settings().autoOpen = previous_; }

}  // namespace qzv
