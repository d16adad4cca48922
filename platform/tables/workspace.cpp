/*
 * Keeps the process's work areas in a vector indexed by area number, with slot 0 left empty and
 * each slot owning its table or empty when free. Construction hooks the run time twice: a field
 * reader that looks a name up in the current area's record, and a fatal cleanup that closes every
 * area. A close takes the area out of its slot first, so a failing close still frees the number.
 */
#include "tables/workspace.h"

#include <exception>

#include "runtime/error.h"
#include "runtime/memvars.h"
#include "runtime/text.h"
#include "tables/table_error.h"

namespace tables {

Workspace::Workspace() {
  rt::setFieldReader([this](const std::string& name) -> std::optional<rt::Value> {
    WorkArea* area = at(current);
    if (!area) return std::nullopt;
    // Names are upper-cased before the lookup; a negative index (no such field) and a free current
    // area both give nullopt.
    int index = area->record().fieldIndex(rt::UPPER(name));
    if (index < 0) return std::nullopt;
    return area->get(index);
  });
  rt::addFatalCleanup([this] { closeAll(); });
}

WorkArea* Workspace::at(int number) {
  // With a vector of size 4, at(4) and at(0) are both nullptr.
  return number >= 1 && number < int(areas.size()) ? areas[size_t(number)].get() : nullptr;
}

int Workspace::lowestFree() {
  for (int n = 1; n < int(areas.size()); ++n)
    if (!areas[size_t(n)]) return n;
  // With areas 1 to 3 in use the vector has size 4, so 4 is returned and put grows the vector for
  // it.
  return int(areas.size());
}

void Workspace::put(int number, std::unique_ptr<WorkArea> area) {
  // put(5, ...) on a vector of size 2 makes it size 6, leaving slots 2 to 4 free.
  if (number >= int(areas.size())) areas.resize(size_t(number) + 1);
  areas[size_t(number)] = std::move(area);
}

int Workspace::find(const std::string& alias) {
  std::string wanted = rt::UPPER(rt::ALLTRIM(alias));
  for (int n = 1; n < int(areas.size()); ++n)
    if (areas[size_t(n)] && areas[size_t(n)]->alias() == wanted) return n;
  return 0;
}

void Workspace::close(int number) {
  WorkArea* area = at(number);
  if (!area) return;
  // The area goes even when writing its last change fails.
  std::unique_ptr<WorkArea> owned = std::move(areas[size_t(number)]);
  owned->close();
}

void Workspace::closeAll() {
  std::exception_ptr failure;
  for (int n = 1; n < int(areas.size()); ++n) {
    try {
      close(n);
    } catch (...) {
      // Only the first failure is kept; later ones are dropped so every remaining area still gets
      // closed.
      if (!failure) failure = std::current_exception();
    }
  }
  if (failure) std::rethrow_exception(failure);
}

Workspace& workspace() {
  static Workspace instance;
  return instance;
}

WorkArea& current() {
  WorkArea* area = workspace().at(workspace().current);
  if (!area) throw tableError(rt::GenCode::NoTable, "Work area not in use");
  return *area;
}

}  // namespace tables
