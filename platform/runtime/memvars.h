// Memory variables and procedure frames.
//
// A public variable is visible everywhere until released. A private one is
// visible to the procedure that made it and to everything that procedure
// calls, and it hides a variable of the same name while it lives; it dies
// when the procedure's Frame is destroyed. Names are not case-sensitive.
//
// Every procedure of the library and the tool opens a Frame first: the
// frame owns its privates and is one link of the chain of calls that an
// error reports.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/value.h"

namespace rt {

class Frame {
 public:
  explicit Frame(std::string procedureName);
  ~Frame();
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;

  const std::string& name() const { return name_; }

 private:
  std::string name_;
  size_t depth_;
};

// Procedure names of the live frames, innermost first.
std::vector<std::string> callChain();

// A name of letters, digits and underscores not beginning with a digit.
bool isValidName(const std::string& name);

// PRIVATE: a new variable (NIL, or `initial`) of the innermost frame, hiding
// any visible one of that name until the frame ends. Declaring it again in
// the same frame keeps the variable and assigns `initial` when given.
void declarePrivate(const std::string& name, std::optional<Value> initial = std::nullopt);

// PUBLIC: when a variable of that name is visible already (a caller's
// private, or a public), that one stays and receives `initial` when given;
// otherwise a new public is made, holding `initial` or false.
void declarePublic(const std::string& name, std::optional<Value> initial = std::nullopt);

// Assignment without declaration: to the visible variable of that name, else
// to a new private of the innermost frame.
void assign(const std::string& name, Value value);

// The visible memory variable, or nothing.
std::optional<Value> findVar(const std::string& name);

// A name read without declaration: a field of the current work area first,
// then the visible memory variable; neither is a run-time error (NoVar),
// thrown to the caller's boundary.
Value read(const std::string& name);

// True when a memory variable of that name is visible.
bool isVisible(const std::string& name);

// True when the visible variable of that name is a public one.
bool isPublic(const std::string& name);

// RELEASE: a visible private becomes NIL and goes on hiding what it hid
// until its frame ends; a visible public is removed. Releasing an unknown
// name does nothing.
void release(const std::string& name);

// The table engine plugs the current work area's field lookup in here as
// it starts; returns the previous lookup (empty: none, names are memory
// variables only). Anyone else goes through the host unit (host::Override):
// the run time's tests stand in for the engine there.
using FieldReader = std::function<std::optional<Value>(const std::string& name)>;
FieldReader setFieldReader(FieldReader reader);

// The lookup in force; empty when none is.
const FieldReader& fieldReader();

// Drops every variable and frame; for tests and the start of a program.
void resetMemvars();

}  // namespace rt
