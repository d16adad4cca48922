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

// The count as the caller gave it; NIL means no limit.
bool retryLimited(const rt::Args& args, const char* procedure, double& tries) {
  if (rt::missing(args, 0)) return false;
  tries = rt::arg(args, 0).num(procedure);
  return true;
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

rt::Value retryLock(const rt::Args& args, const char* procedure, const LockKind& kind) {
  double tries = 0;
  if (retryLimited(args, procedure, tries)) return lockWithCount(kind, tries);
  return lockWithoutLimit(kind);
}

// The file lock turns the alias to capitals itself; the record lock shows it
// as the engine reports it, which is in capitals already.
std::string upperAlias() { return rt::UPPER(tables::ALIAS()); }
std::string reportedAlias() { return tables::ALIAS(); }

const LockKind kFileLock{tables::FLOCK, "Archivo ", upperAlias};
const LockKind kRecordLock{tables::RLOCK, "Registro en ", reportedAlias};

// The count for the three-try forms: 3 unless the caller gave one.
rt::Args withDefaultTries(const rt::Args& args) {
  if (!rt::missing(args, 0)) return {args[0]};
  return {rt::Value(3)};
}

// NAPPEND's state lives in its private memory variables, read and written
// where the loop needs them, so that what runs while it asks sees them.
double numberVar(const char* name) { return rt::findVar(name).value_or(rt::Value()).num(name); }
bool logicalVar(const char* name) { return rt::findVar(name).value_or(rt::Value()).logical(name); }

void checkAppendArguments(const rt::Args& args) {
  const rt::Value& tries = rt::arg(args, 0);
  if (!tries.isNil() && !tries.isNumber()) rt::argumentError("NAPPEND", "tries not a number", args);
  const rt::Value& askMore = rt::arg(args, 1);
  if (!askMore.isNil() && !askMore.isLogical()) rt::argumentError("NAPPEND", "ask flag not a logical", args);
  const rt::Value& question = rt::arg(args, 2);
  if (!question.isNil() && !question.isText()) rt::argumentError("NAPPEND", "question not a text", args);
}

void declareAppendVariables(const rt::Args& args) {
  const rt::Value& tries = rt::arg(args, 0);
  const rt::Value& askMore = rt::arg(args, 1);
  const rt::Value& question = rt::arg(args, 2);
  rt::declarePrivate("INTENTOS", tries.empty() ? rt::Value(3) : tries);
  rt::declarePrivate("LASKMORE", askMore.isNil() ? rt::Value(true) : askMore);
  rt::declarePrivate("NMENSAJE", question.empty()
                                     ? rt::Value("ARCHIVO " + upperAlias() + " OCUPADO EN APPEND;REINTENTA ?")
                                     : question);
  rt::declarePrivate("NORIGTRIES", rt::findVar("INTENTOS").value());
  rt::declarePrivate("LRETURN", rt::Value(false));
}

}  // namespace

rt::Value LOCKFILE(const rt::Args& args) {
  return rt::procedure("LOCKFILE", args, [&](const rt::Arguments&) -> rt::Value {
    return retryLock(args, "LOCKFILE", kFileLock);
  });
}

rt::Value GETRLOCK(const rt::Args& args) {
  return rt::procedure("GETRLOCK", args, [&](const rt::Arguments&) -> rt::Value {
    return retryLock(args, "GETRLOCK", kRecordLock);
  });
}

rt::Value NFLOCK(const rt::Args& args) {
  return rt::procedure("NFLOCK", args, [&](const rt::Arguments&) -> rt::Value {
    return LOCKFILE(withDefaultTries(args));
  });
}

rt::Value NRLOCK(const rt::Args& args) {
  return rt::procedure("NRLOCK", args, [&](const rt::Arguments&) -> rt::Value {
    return GETRLOCK(withDefaultTries(args));
  });
}

rt::Value NAPPEND(const rt::Args& args) {
  return rt::procedure("NAPPEND", args, [&](const rt::Arguments&) -> rt::Value {
    checkAppendArguments(args);
    declareAppendVariables(args);
    while (numberVar("INTENTOS") > 0) {
      // Another user's refusal reaches us as the network-error flag, which the
      // error handler sets on the engine's settled append-lock error.
      tables::DBAPPEND();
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

RowSearch findOrLockForAppend(const std::function<bool()>& find) {
  if (find()) return RowSearch::Found;
  if (!NFLOCK({}).logical()) return RowSearch::LockRefused;
  // Another user may have added the row before the lock was granted.
  return find() ? RowSearch::Found : RowSearch::Missing;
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
