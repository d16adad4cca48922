/*
 * Keeps memory variables in one process-wide store: a stack of frames, each holding its privates,
 * above one map of publics, all keyed by the upper-cased name. A lookup searches the frames from
 * the innermost outward and then the publics, so a private hides outer privates and publics of the
 * same name. A Frame pushes a level when made and cuts the stack back to its own depth when
 * destroyed, so privates die with their procedure. The same stack gives the call chain that errors
 * capture. A field reader, when one is installed, is asked before the variables whenever a name is
 * read.
 */
#include "runtime/memvars.h"

#include <unordered_map>
#include <utility>

#include "runtime/error.h"
#include "runtime/text.h"

namespace rt {

namespace {

// A level with an empty procedure name, such as the program's own, is left out of the call chain.
struct FrameVars {
  std::string procedure;
  std::unordered_map<std::string, Value> privates;
};

struct Store {
  // frames[0] is the program's own level, below every procedure; it is never
  // popped, so a private made outside any procedure lives until reset.
  std::vector<FrameVars> frames{FrameVars{"", {}}};
  std::unordered_map<std::string, Value> publics;
  FieldReader fieldReader;
};

Store& store() {
  static Store s;
  return s;
}

// Upper-casing every name on the way in makes "abc" and "ABC" the same variable.
std::string key(const std::string& name) { return UPPER(name); }

// The visible variable of that name, innermost private first, then public.
Value* visible(const std::string& upperName) {
  Store& s = store();
  // Searching from the back makes the innermost frame win: with X private in frames 0 and 2, frame
  // 2's X is found.
  for (auto frame = s.frames.rbegin(); frame != s.frames.rend(); ++frame) {
    auto found = frame->privates.find(upperName);
    if (found != frame->privates.end()) return &found->second;
  }
  auto found = s.publics.find(upperName);
  return found == s.publics.end() ? nullptr : &found->second;
}

void requireName(const std::string& name, const char* operation) {
  // An argument error allows no default, so a bad name is fatal at the boundary.
  if (!isValidName(name)) argumentError(operation, "not a variable name: " + name, {Value(name)});
}

}  // namespace

// depth_ is the index the new level takes: with only the program level present, it is 1 and the
// level sits at frames[1].
Frame::Frame(std::string procedureName) : name_(std::move(procedureName)), depth_(store().frames.size()) {
  store().frames.push_back(FrameVars{name_, {}});
}

Frame::~Frame() {
  auto& frames = store().frames;
  // Frames are scoped objects, so they end in the reverse order of their
  // making; resize also drops a frame that a reset left behind.
  if (frames.size() > depth_) frames.resize(depth_);
}

std::vector<std::string> callChain() {
  std::vector<std::string> chain;
  const auto& frames = store().frames;
  for (auto frame = frames.rbegin(); frame != frames.rend(); ++frame)
    if (!frame->procedure.empty()) chain.push_back(frame->procedure);
  return chain;
}

bool isValidName(const std::string& name) {
  if (name.empty()) return false;
  auto c0 = static_cast<unsigned char>(name[0]);
  if (c0 >= '0' && c0 <= '9') return false;
  for (char c : name)
    if (!(c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
      return false;
  return true;
}

void declarePrivate(const std::string& name, std::optional<Value> initial) {
  requireName(name, "PRIVATE");
  auto& privates = store().frames.back().privates;
  // try_emplace keeps an existing variable's value, so a second PRIVATE without `initial` leaves
  // it unchanged.
  auto [slot, inserted] = privates.try_emplace(key(name));
  if (initial) slot->second = std::move(*initial);
  else if (inserted) slot->second = Value();
}

void declarePublic(const std::string& name, std::optional<Value> initial) {
  requireName(name, "PUBLIC");
  std::string k = key(name);
  // A visible variable, even a caller's private, takes `initial` in place of a new public; without
  // `initial` it is left as it is.
  if (Value* existing = visible(k)) {
    if (initial) *existing = std::move(*initial);
    return;
  }
  // A new public holds false unless given a value, where a new private holds NIL.
  store().publics[k] = initial ? std::move(*initial) : Value(false);
}

void assign(const std::string& name, Value value) {
  requireName(name, "assignment");
  std::string k = key(name);
  if (Value* existing = visible(k)) {
    *existing = std::move(value);
    return;
  }
  // The new private dies with the innermost frame; made at the program level, it lives until the
  // reset.
  store().frames.back().privates[k] = std::move(value);
}

std::optional<Value> findVar(const std::string& name) {
  if (Value* v = visible(key(name))) return *v;
  return std::nullopt;
}

Value read(const std::string& name) {
  // The reader is asked first and gets the name as written, so a field shadows a memory variable
  // of the same name.
  if (store().fieldReader)
    if (auto field = store().fieldReader(name)) return *field;
  if (Value* v = visible(key(name))) return *v;
  Error error("Variable does not exist", name);
  error.genCode = GenCode::NoVar;
  throw error;
}

bool isVisible(const std::string& name) { return visible(key(name)) != nullptr; }

bool isPublic(const std::string& name) {
  std::string k = key(name);
  // Any private of that name, in any frame, hides the public, so finding one means the visible
  // variable is not public.
  for (const auto& frame : store().frames)
    if (frame.privates.count(k)) return false;
  return store().publics.count(k) != 0;
}

void release(const std::string& name) {
  std::string k = key(name);
  auto& frames = store().frames;
  for (auto frame = frames.rbegin(); frame != frames.rend(); ++frame) {
    auto found = frame->privates.find(k);
    if (found != frame->privates.end()) {
      // The entry stays in its frame as NIL, so it still hides outer variables of that name; only
      // the innermost private is touched.
      found->second = Value();
      return;
    }
  }
  store().publics.erase(k);
}

FieldReader setFieldReader(FieldReader reader) { return std::exchange(store().fieldReader, std::move(reader)); }

const FieldReader& fieldReader() { return store().fieldReader; }

void resetMemvars() {
  Store& s = store();
  // The program level is kept but emptied; live Frames later find the stack no deeper than their
  // depth and leave it alone.
  s.frames.resize(1);
  s.frames[0].privates.clear();
  s.publics.clear();
}

}  // namespace rt
