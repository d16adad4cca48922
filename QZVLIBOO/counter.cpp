#include "QZVLIBOO/counter.h"

#include <functional>

#include "QZVLIBOO/locks.h"
#include "QZVLIBOO/tables.h"
#include "tables/tables.h"

namespace qzv {

namespace {

// The procedure's name, which the type errors of the counters' table name too.
const char* const kProcedure = "TRATO_FORMUL";
const char* const kSharingCodes = "FA|FB|FC|DA|DB|DC|CA|CB|CC";
const char* const kDefaultDescription = "SIN DESCRIPCION";
const char* const kFirstNumberCode = "@@";
constexpr double kFirstNumber = 98765432;

struct Request {
  std::string code;
  rt::Value branch;
  bool write = false;
  rt::Value number;
  std::string description;
};

Request readRequest(const rt::Arguments& in) {
  if (in.count() < 2) in.error("a code and a branch are required");
  Request request;
  request.code = in.text(0);
  if (request.code.empty()) in.error("the document code is empty");
  request.branch = in[1];
  if (!request.branch.isText() && !request.branch.isNumber()) in.error("the branch is neither text nor number");
  request.write = in.count() > 2;
  if (request.write) {
    request.number = in[2];
    if (!request.number.isNumber()) in.error("the number to store is not a number");
    request.description = in.text(3, kDefaultDescription);
  }
  return request;
}

// A stored text matches when it begins with the given one. A blank branch
// is kept apart: by that rule it would match every row of the code.
bool branchMatches(const rt::Value& stored, const rt::Value& given) {
  if (stored.type() != given.type())
    rt::argumentError(kProcedure, "the branch is not of the type of COD_SUCUR", {stored, given});
  if (given.isNumber()) return stored.num() == given.num();
  if (rt::isEmptyText(given.text())) return rt::isEmptyText(stored.text());
  return rt::textEquals(stored.text(), given.text());
}

// Leaves the first matching row current; false at the end of the table.
bool findRow(const std::string& code, const rt::Value& branch) {
  for (tables::DBGOTOP(); !tables::EOF_(); tables::DBSKIP(1)) {
    if (rt::textEquals(tables::fieldGet("COD_COMP").text(kProcedure), code) &&
        branchMatches(tables::fieldGet("COD_SUCUR"), branch))
      return true;
  }
  return false;
}

bool sharesCounter(const std::string& code) {
  if (rt::AT(code, kSharingCodes) == 0) return false;
  return !rt::read("DP13").logical(kProcedure);
}

double storedNumber() { return tables::fieldGet("NRO_COMP").num(kProcedure); }

// Moves to the row of `code` and `branch`, adding it when there is none
// (locks.h: two users never both add it). `fill` writes the new row's
// fields. False when the user gave up the append.
bool findOrAppendRow(const std::string& code, const rt::Value& branch, const std::function<void()>& fill) {
  return findOrAppend([&] { return findRow(code, branch); }, fill) != RowSearch::Refused;
}

double readCounter(const Request& request, const std::string& counter) {
  const bool found = findRow(counter, request.branch);
  if (found && storedNumber() != 0) return storedNumber();
  if (rt::LEFT(request.code, 2) != kFirstNumberCode) return 1;
  // The row takes the code as asked, so that the next read finds it again.
  if (!found) findOrAppendRow(request.code, request.branch, [&] {
    tables::fieldPut("COD_COMP", rt::Value(request.code));
    tables::fieldPut("COD_SUCUR", request.branch);
    tables::fieldPut("NRO_COMP", rt::Value(kFirstNumber));
  });
  return kFirstNumber;
}

void writeCounter(const Request& request, const std::string& counter, bool shared) {
  if (!findOrAppendRow(counter, request.branch, [&] {
        tables::fieldPut("COD_COMP", rt::Value(counter));
        tables::fieldPut("COD_SUCUR", request.branch);
        if (!shared) tables::fieldPut("DESCRIP", rt::Value(request.description));
      }))
    return;
  const double number = request.number.num(kProcedure);
  if (shared && number <= storedNumber()) return;
  if (!NRLOCK({}).logical()) return;
  // The lock read the row again: another user may have raised it meanwhile.
  if (shared && number <= storedNumber()) return;
  tables::fieldPut("NRO_COMP", request.number);
  tables::DBCOMMIT();
}

}  // namespace

rt::Value TRATO_FORMUL(const rt::Args& args) {
  return rt::procedure(kProcedure, args, [&](const rt::Arguments& in) -> rt::Value {
    const Request request = readRequest(in);
    const std::string callerAlias = tables::ALIAS();
    rt::declarePrivate("AREA", rt::Value(callerAlias));
    tables::DBSELECTAREA(0);

    rt::Value result(1);
    if (ABREBASE({rt::Value("tab_comp"), rt::Value("co"), rt::Value(), rt::Value(false)}).logical()) {
      const bool shared = sharesCounter(request.code);
      std::string counter = request.code;
      if (shared) counter.assign(1, 'U').append(rt::RIGHT(request.code, 1));
      if (request.write) {
        writeCounter(request, counter, shared);
        result = request.number;
      } else {
        result = rt::Value(readCounter(request, counter));
      }
      tables::DBCLOSEAREA();
    }
    if (!callerAlias.empty()) tables::DBSELECTAREA(callerAlias);
    return result;
  });
}

void registerCounterProcedures() { rt::registerProcedure(kProcedure, TRATO_FORMUL); }

}  // namespace qzv
