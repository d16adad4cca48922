/*
 * Opens the source table in a free work area and matches the target's fields to the source's by
 * name. It then walks the source from top to end, appending each accepted record to the target.
 * The current work area is switched back and forth so that the condition is tested against the
 * source while the append and puts go to the target.
 */
#include "tables/append_from.h"

#include <memory>
#include <utility>
#include <vector>

#include "runtime/text.h"
#include "tables/file_names.h"
#include "tables/table_error.h"

namespace tables {

void appendFrom(Workspace& ws, const std::string& file, const Condition& condition) {
  int targetNumber = ws.current;
  WorkArea& target = current();
  // A shared target must hold the file lock before any record is appended.
  if (target.shared() && !target.lockFile())
    throw tableError(rt::GenCode::Lock, "Table lock required to append from another table", target.fileName());
  std::string name = withDefaultExtension(rt::ALLTRIM(file), ".dbf");
  int sourceNumber = ws.lowestFree();
  ws.put(sourceNumber, nullptr);
  std::unique_ptr<WorkArea> opened;
  try {
    opened = std::make_unique<WorkArea>(name, "__DBAPP_SOURCE", true);
  } catch (const Refusal&) {
    // A source kept from us is not settled as a refused open would be:
    // DBAPP has no result to tell it by.
    throw tableError(rt::GenCode::Open, "Table to append from is in use by another user", name);
  }
  WorkArea& source = *opened;
  ws.put(sourceNumber, std::move(opened));
  struct Restore {
    Workspace& ws;
    int source, target;
    // Runs on every exit, including a throw from the loop, freeing the source's area and restoring
    // the current one.
    ~Restore() {
      ws.areas[size_t(source)].reset();
      ws.current = target;
    }
  } restore{ws, sourceNumber, targetNumber};

  std::vector<std::pair<int, int>> matched;  // target field, source field
  const auto& fields = target.layout().fields;
  for (size_t i = 0; i < fields.size(); ++i) {
    int from = source.record().fieldIndex(fields[i].name);
    if (from >= 0) matched.emplace_back(int(i), from);
  }
  // The condition is compiled and tested while the source is current, so that its field names
  // resolve to the source's fields.
  ws.current = sourceNumber;
  CompiledCondition accept(condition, source.record());
  for (source.goTop(); !source.eof(); source.skip(1)) {
    ws.current = sourceNumber;
    if (!accept.holds(source.record())) continue;
    ws.current = targetNumber;
    target.append();
    // Target fields with no same-named source field keep whatever append gave them.
    for (const auto& [to, from] : matched) target.put(to, source.get(from));
    // The deleted mark is carried over along with the fields.
    if (source.deleted()) target.setDeleted(true);
    target.flush();
  }
}

}  // namespace tables
