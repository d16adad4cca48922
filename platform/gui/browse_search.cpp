#include "gui/browse_search.h"

#include <optional>
#include <utility>
#include <vector>

#include "gui/browse_model.h"
#include "runtime/settings.h"
#include "runtime/text.h"
#include "tables/tables.h"

namespace gui {

namespace {

// The exact setting off for the life of the object: a typed text is a
// beginning, never a whole key.
class BeginningsMatch {
 public:
  BeginningsMatch() : exact_(std::exchange(rt::settings().exact, false)) {}
  ~BeginningsMatch() { rt::settings().exact = exact_; }
  BeginningsMatch(const BeginningsMatch&) = delete;
  BeginningsMatch& operator=(const BeginningsMatch&) = delete;

 private:
  bool exact_;
};

// The terms of a key expression joined by "+" at its top level, trimmed
// and in capitals.
std::vector<std::string> keyTerms(const std::string& key) {
  std::vector<std::string> terms(1);
  int depth = 0;
  char quote = 0;
  for (char c : key) {
    if (quote) quote = c == quote ? 0 : quote;
    else if (c == '"' || c == '\'') quote = c;
    else if (c == '(') ++depth;
    else if (c == ')') --depth;
    else if (c == '+' && depth == 0) {
      terms.emplace_back();
      continue;
    }
    terms.back() += c;
  }
  for (std::string& term : terms) term = rt::UPPER(rt::ALLTRIM(term));
  return terms;
}

bool isTextField(const std::string& name) {
  return tables::FIELDPOS(name) != 0 && tables::fieldGet(name).isText();
}

bool beginsWith(const std::string& text, const std::string& upperTyped) {
  return rt::UPPER(text).starts_with(upperTyped);
}

// With the work area current: the fields of the key's terms before the
// searched field, when the key allows a seek; nothing otherwise.
std::optional<std::vector<std::string>> groupFields(const std::string& field) {
  if (tables::INDEXORD() == 0 || !isTextField(field)) return {};
  std::vector<std::string> before;
  for (const std::string& term : keyTerms(tables::ORDKEY())) {
    if (term == rt::UPPER(field)) return before;
    if (!isTextField(term)) return {};
    before.push_back(term);
  }
  return {};
}

class Search {
 public:
  Search(const TypedSearch& search, std::vector<std::string> group)
      : search_(search), upperTyped_(rt::UPPER(search.typed)), group_(std::move(group)) {}

  // With the work area current and standing on the highlighted row.
  long bySeeks() {
    for (const std::string& field : group_) groupKey_ += tables::fieldGet(field).text();
    std::string built;
    return seekFrom(built);
  }

  long byWalk() {
    for (tables::DBGOTOP(); !tables::EOF_(); tables::DBSKIP(1))
      if (beginsWith(rt::ALLTRIM(rt::TRANSFORM(tables::fieldGet(search_.field), "")), upperTyped_) && shown())
        return tables::RECNO();
    return 0;
  }

 private:
  // Extends `built` by each case of the next typed letter, capitals first
  // as the order has them, while some key begins with it.
  long seekFrom(std::string& built) {
    const unsigned char letter = static_cast<unsigned char>(search_.typed[built.size()]);
    std::vector<char> cases{char(rt::upperByte(letter))};
    if (rt::lowerByte(letter) != rt::upperByte(letter)) cases.push_back(char(rt::lowerByte(letter)));
    for (char c : cases) {
      built += c;
      if (tables::DBSEEK(rt::Value(groupKey_ + built), false)) {
        const long found = built.size() == search_.typed.size() ? firstShownInRange() : seekFrom(built);
        if (found) return found;
      }
      built.pop_back();
    }
    return 0;
  }

  // From the row a seek found, on through the rows that still match, the
  // first that the browse's own condition lets through.
  long firstShownInRange() {
    for (; !tables::EOF_() && inRange(); tables::DBSKIP(1))
      if (shown()) return tables::RECNO();
    return 0;
  }

  bool inRange() const {
    std::string group;
    for (const std::string& field : group_) group += tables::fieldGet(field).text();
    return group == groupKey_ && beginsWith(tables::fieldGet(search_.field).text(), upperTyped_);
  }

  bool shown() const { return !search_.rowFilter || search_.rowFilter(); }

  const TypedSearch& search_;
  const std::string upperTyped_;
  const std::vector<std::string> group_;
  std::string groupKey_;
};

}  // namespace

long firstRowBeginning(const TypedSearch& search) {
  if (search.typed.empty()) return 0;
  InWorkArea area(search.workArea);
  KeepPosition position;
  BeginningsMatch beginnings;
  std::optional<std::vector<std::string>> group = groupFields(search.field);
  if (group && search.highlighted == 0) return 0;
  Search searching(search, group.value_or(std::vector<std::string>{}));
  if (!group) return searching.byWalk();
  tables::DBGOTO(search.highlighted);
  return searching.bySeeks();
}

}  // namespace gui
