// One workstation's program for the shared-folder tests: it works a table
// as the commands on its standard input say, one command a line, and
// answers each with one line on its standard output. Run on the data folder
// itself or through another computer's mount of it.
//
// Commands (the table is ws.dbf with its index ws.cdx: CODE C(10), N N(10),
// tags CODE on CODE and NUM on STR(N, 10)):
//   create                  makes the table and its index, empty
//   use shared|exclusive    opens it with its index   -> ok | refused
//   close
//   rlock RECNO | flock     one try                   -> 1 | 0
//   unlock
//   get RECNO               N of the record, read now -> the number
//   put RECNO N             writes N (record locked)  -> ok
//   append CODE N           one try                   -> RECNO | refused
//   seek CODE               in CODE order             -> RECNO N | missing
//   lastrec                                           -> the count
//   fill PREFIX COUNT       appends PREFIX0001... with N 0, each as soon as
//                           the append lock allows    -> ok
//   bump RECNO COUNT        COUNT times: locks the record as soon as it
//                           can, adds 1 to N, unlocks -> ok
//   bumpfor RECNO SECONDS   adds 1 to N of its record under its lock, again
//                           and again for SECONDS     -> the number of edits
//   check                   every record once in every order, every key
//                           found by a seek           -> ok COUNT | bad WHY
//   quit
// A run-time error answers "error" and its description.
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "host/host.h"
#include "runtime/runtime.h"
#include "tables/tables.h"

namespace {

using namespace tables;

void pause() {
  struct timespec brief = {0, 1000000};
  ::nanosleep(&brief, nullptr);
}

rt::Value row(const std::string& name, const std::string& type, int length) {
  return rt::Value::array({rt::Value(name), rt::Value(type), rt::Value(length), rt::Value(0)});
}

long numberOf(const rt::Value& value) { return long(value.num()); }

std::string codeOf() { return rt::ALLTRIM(fieldGet("CODE").text()); }

std::string create() {
  DBCREATE("ws", rt::Value::array({row("CODE", "C", 10), row("N", "N", 10)}));
  if (!DBUSEAREA(true, "ws", "", false)) return "refused";
  ORDCREATE("ws", "CODE", "CODE");
  ORDCREATE("ws", "NUM", "STR(N, 10)");
  DBCLOSEAREA();
  return "ok";
}

std::string use(const std::string& how) {
  if (!DBUSEAREA(true, "ws", "", how == "shared")) return "refused";
  DBSETINDEX("ws");
  ORDSETFOCUS(rt::Value("CODE"));
  return "ok";
}

void appendSoon(const std::string& code, long n) {
  while (!DBAPPEND()) pause();
  fieldPut("CODE", rt::Value(code));
  fieldPut("N", rt::Value(double(n)));
  DBUNLOCK();
}

void bumpOnce(long recno) {
  DBGOTO(recno);
  while (!RLOCK()) pause();
  fieldPut("N", rt::Value(double(numberOf(fieldGet("N")) + 1)));
  DBUNLOCK();
}

// Every record once in natural order and in each order, keys ascending,
// each code found by a seek at its record.
std::string check() {
  std::map<long, std::string> records;
  ORDSETFOCUS(rt::Value(0));
  for (DBGOTOP(); !EOF_(); DBSKIP()) records[RECNO()] = codeOf();
  if (long(records.size()) != LASTREC()) return "bad natural order holds " + std::to_string(records.size());
  for (int order = 1; order <= ORDCOUNT(); ++order) {
    ORDSETFOCUS(rt::Value(order));
    std::set<long> seen;
    for (DBGOTOP(); !EOF_(); DBSKIP())
      if (!seen.insert(RECNO()).second) return "bad record " + std::to_string(RECNO()) + " twice in " + ORDNAME(order);
    if (seen.size() != records.size()) return "bad " + ORDNAME(order) + " holds " + std::to_string(seen.size());
  }
  ORDSETFOCUS(rt::Value("CODE"));
  std::set<std::string> codes;
  for (const auto& [recno, code] : records) {
    if (!codes.insert(code).second) return "bad code " + code + " twice";
    if (!DBSEEK(rt::Value(code)) || RECNO() != recno) return "bad seek of " + code;
  }
  return "ok " + std::to_string(records.size());
}

std::string run(std::istringstream& in, const std::string& command) {
  std::string a, b;
  if (command == "create") return create();
  if (command == "use") return in >> a, use(a);
  if (command == "close") return DBCLOSEAREA(), "ok";
  if (command == "rlock") return in >> a, DBGOTO(std::stol(a)), RLOCK() ? "1" : "0";
  if (command == "flock") return FLOCK() ? "1" : "0";
  if (command == "unlock") return DBUNLOCK(), "ok";
  if (command == "get") return in >> a, DBGOTO(std::stol(a)), std::to_string(numberOf(fieldGet("N")));
  if (command == "put") {
    in >> a >> b;
    DBGOTO(std::stol(a));
    fieldPut("N", rt::Value(std::stod(b)));
    DBCOMMIT();
    return "ok";
  }
  if (command == "append") {
    in >> a >> b;
    if (!DBAPPEND()) return "refused";
    fieldPut("CODE", rt::Value(a));
    fieldPut("N", rt::Value(std::stod(b)));
    DBCOMMIT();
    return std::to_string(RECNO());
  }
  if (command == "seek") {
    in >> a;
    if (!DBSEEK(rt::Value(a))) return "missing";
    return std::to_string(RECNO()) + " " + std::to_string(numberOf(fieldGet("N")));
  }
  if (command == "lastrec") return std::to_string(LASTREC());
  if (command == "fill") {
    in >> a >> b;
    for (long i = 1; i <= std::stol(b); ++i) {
      std::string number = std::to_string(i);
      appendSoon(a + std::string(number.size() < 4 ? 4 - number.size() : 0, '0') + number, 0);
    }
    return "ok";
  }
  if (command == "bump") {
    in >> a >> b;
    for (long i = 0; i < std::stol(b); ++i) bumpOnce(std::stol(a));
    return "ok";
  }
  if (command == "bumpfor") {
    in >> a >> b;
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(long(std::stod(b) * 1000));
    long edits = 0;
    for (; std::chrono::steady_clock::now() < until; ++edits) bumpOnce(std::stol(a));
    return std::to_string(edits);
  }
  if (command == "check") return check();
  return "error unknown command " + command;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || ::chdir(argv[1]) != 0) {
    std::fprintf(stderr, "usage: table_session FOLDER\n");
    return 2;
  }
  // Refusals are settled as a program's standard handler settles them;
  // every other error comes back to the command that met it.
  host::Override throwing({.errorHandler = [](const rt::Error& error) {
    if (!error.canDefault) throw error;
    rt::standardErrorHandler(error);
  }});
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream in(line);
    std::string command;
    in >> command;
    if (command == "quit") break;
    std::string answer;
    try {
      answer = run(in, command);
    } catch (const rt::Error& error) {
      answer = "error " + error.description;
    } catch (const std::exception& error) {
      answer = std::string("error ") + error.what();
    }
    std::cout << answer << std::endl;
  }
  DBCLOSEALL();
  return 0;
}
