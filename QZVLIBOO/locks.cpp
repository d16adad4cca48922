#include "QZVLIBOO/locks.h"

#include "gui/application.h"
#include "gui/message_box.h"
#include "tables/tables.h"

namespace qzv {

namespace {

const char* const kQuestionTitle = "Pregunta";
const char* const kInformationTitle = "Informacion";

// What differs between the table lock and the record lock: the engine's try
// and how the user's texts name what is locked.
struct LockKind {
  bool (*tryLock)();
  const char* subject;  // "Archivo " or "Registro en "
  std::string (*alias)();
};

std::string lockedText(const LockKind& kind, const char* ending) {
  return kind.subject + kind.alias() + " bloqueado por otro usuario, " + ending;
}

// Messages are handled between tries so that the windows repaint and the
// actions they start run before the next try.
bool lockWithCount(const LockKind& kind, double tries) {
  for (double attempt = 1; attempt <= tries; ++attempt) {
    if (kind.tryLock()) return true;
    if (!gui::msgYesNo(lockedText(kind, "Reintenta (S/N)?"), kQuestionTitle)) return false;
    gui::processMessages();
  }
  return false;
}

bool lockWithoutLimit(const LockKind& kind) {
  while (!kind.tryLock()) {
    gui::msgInfo(lockedText(kind, "[ENTER] reintenta"), kInformationTitle);
    gui::processMessages();
  }
  return true;
}

// The count as the caller gave it; without one (NIL) there is no limit.
rt::Value retryLock(const rt::Arguments& in, const LockKind& kind) {
  if (in.missing(0)) return lockWithoutLimit(kind);
  return lockWithCount(kind, in.num(0));
}

// The file lock turns the alias to capitals itself; the record lock shows it
// as the engine reports it, which is in capitals already.
std::string upperAlias() { return rt::UPPER(tables::ALIAS()); }
std::string reportedAlias() { return tables::ALIAS(); }

const LockKind kFileLock{tables::FLOCK, "Archivo ", upperAlias};
const LockKind kRecordLock{tables::RLOCK, "Registro en ", reportedAlias};

// The count for the three-try forms: 3 unless the caller gave one.
rt::Args withDefaultTries(const rt::Arguments& in) {
  if (!in.missing(0)) return {in[0]};
  return {rt::Value(3)};
}

// NAPPEND's state lives in its private memory variables, read and written
// where the loop needs them, so that what runs while it asks sees them.
double numberVar(const char* name) { return rt::findVar(name).value_or(rt::Value()).num(name); }
bool logicalVar(const char* name) { return rt::findVar(name).value_or(rt::Value()).logical(name); }

void checkAppendArguments(const rt::Arguments& in) {
  if (!in.missing(0) && !in[0].isNumber()) in.error("tries not a number");
  if (!in.missing(1) && !in[1].isLogical()) in.error("ask flag not a logical");
  if (!in.missing(2) && !in[2].isText()) in.error("question not a text");
}

void declareAppendVariables(const rt::Arguments& in) {
  const rt::Value& tries = in[0];
  const rt::Value& askMore = in[1];
  const rt::Value& question = in[2];
  rt::declarePrivate("INTENTOS", tries.empty() ? rt::Value(3) : tries);
  rt::declarePrivate("LASKMORE", askMore.isNil() ? rt::Value(true) : askMore);
  rt::declarePrivate("NMENSAJE", question.empty()
                                     ? rt::Value("ARCHIVO " + upperAlias() + " OCUPADO EN APPEND;REINTENTA ?")
                                     : question);
  rt::declarePrivate("NORIGTRIES", rt::findVar("INTENTOS").value());
  rt::declarePrivate("LRETURN", rt::Value(false));
}

// NAPPEND's series of tries, pauses and questions around `tryOnce`, one
// try that leaves the network-error flag false when it succeeded.
rt::Value appendInSeries(const rt::Args& args, const std::function<void()>& tryOnce) {
  return rt::procedure("NAPPEND", args, [&](const rt::Arguments& in) -> rt::Value {
    checkAppendArguments(in);
    declareAppendVariables(in);
    while (numberVar("INTENTOS") > 0) {
      tryOnce();
      if (!rt::netErr()) {
        rt::assign("LRETURN", true);
        break;
      }
      rt::assign("INTENTOS", numberVar("INTENTOS") - 1);
      if (numberVar("INTENTOS") == 0 && logicalVar("LASKMORE")) {
        const rt::Value question = rt::findVar("NMENSAJE").value_or(rt::Value());
        if (!gui::msgYesNo(question.text("NAPPEND"), kQuestionTitle)) break;
        rt::assign("INTENTOS", rt::findVar("NORIGTRIES").value_or(rt::Value()));
      } else {
        // A busy table is usually freed within moments; the pause keeps the
        // tries from hammering the file.
        rt::pause(0.5);
      }
    }
    return rt::findVar("LRETURN").value_or(rt::Value(false));
  });
}

}  // namespace

rt::Value LOCKFILE(const rt::Args& args) {
  return rt::procedure("LOCKFILE", args, [&](const rt::Arguments& in) { return retryLock(in, kFileLock); });
}

rt::Value GETRLOCK(const rt::Args& args) {
  return rt::procedure("GETRLOCK", args, [&](const rt::Arguments& in) { return retryLock(in, kRecordLock); });
}

rt::Value NFLOCK(const rt::Args& args) {
  return rt::procedure("NFLOCK", args, [&](const rt::Arguments& in) { return LOCKFILE(withDefaultTries(in)); });
}

rt::Value NRLOCK(const rt::Args& args) {
  return rt::procedure("NRLOCK", args, [&](const rt::Arguments& in) { return GETRLOCK(withDefaultTries(in)); });
}

rt::Value NAPPEND(const rt::Args& args) {
  // Another user's refusal reaches us as the network-error flag, which the
  // error handler sets on the engine's settled append-lock error.
  return appendInSeries(args, [] { tables::DBAPPEND(); });
}

RowSearch findOrAppend(const std::function<bool()>& find, const std::function<void()>& fill) {
  if (find()) return RowSearch::Found;
  bool found = false;
  const bool appended = appendInSeries({}, [&] {
    if (!tables::lockAdditions()) {
      rt::setNetErr(true);
      return;
    }
    // Another user may have added the row since the first look.
    found = find();
    if (found) {
      rt::setNetErr(false);
    } else {
      tables::DBAPPEND();
      if (!rt::netErr()) return;
    }
    tables::unlockAdditions();
  }).logical();
  if (found) return RowSearch::Found;
  if (!appended) return RowSearch::Refused;
  fill();
  tables::DBCOMMIT();
  tables::unlockAdditions();
  return RowSearch::Appended;
}

void registerLockProcedures() {
  rt::registerProcedures({
      {"LOCKFILE", LOCKFILE},
      {"GETRLOCK", GETRLOCK},
      {"NFLOCK", NFLOCK},
      {"NRLOCK", NRLOCK},
      {"NAPPEND", NAPPEND},
  });
}

}  // namespace qzv
