#include "os/procedures.h"

#include "os/files.h"
#include "os/ini.h"
#include "os/process.h"
#include "runtime/runtime.h"

namespace os {

namespace {

// WAITRUN(program, arguments): the arguments as an array of texts (NIL or
// missing: none); gives the exit code, -1 when it could not start.
rt::Value WAITRUN(const rt::Args& args) {
  rt::Frame frame("WAITRUN");
  const std::string& program = rt::arg(args, 0).text("WAITRUN");
  std::vector<std::string> arguments;
  if (!rt::missing(args, 1))
    for (const rt::Value& argument : rt::arg(args, 1).arr("WAITRUN")) arguments.push_back(argument.text("WAITRUN"));
  return waitRun(program, arguments);
}

rt::Value FILE(const rt::Args& args) {
  rt::Frame frame("FILE");
  return fileExists(rt::arg(args, 0).text("FILE"));
}

rt::Value FERASE(const rt::Args& args) {
  rt::Frame frame("FERASE");
  return fileErase(rt::arg(args, 0).text("FERASE"));
}

rt::Value FRENAME(const rt::Args& args) {
  rt::Frame frame("FRENAME");
  return fileRename(rt::arg(args, 0).text("FRENAME"), rt::arg(args, 1).text("FRENAME"));
}

rt::Value MEMOWRIT(const rt::Args& args) {
  rt::Frame frame("MEMOWRIT");
  return memoWrit(rt::arg(args, 0).text("MEMOWRIT"), rt::arg(args, 1).text("MEMOWRIT"));
}

// _SETINI(section, key, value): true when written.
rt::Value SETINI(const rt::Args& args) {
  rt::Frame frame("_SETINI");
  return setIni(rt::arg(args, 0).text("_SETINI"), rt::arg(args, 1).text("_SETINI"),
                rt::arg(args, 2).text("_SETINI"));
}

rt::Value ENDINI(const rt::Args&) {
  rt::Frame frame("_ENDINI");
  endIni();
  return rt::Value();
}

rt::Value GETCURRENTFOLDER(const rt::Args&) {
  rt::Frame frame("GETCURRENTFOLDER");
  return currentFolder();
}

rt::Value GETTEMPFOLDER(const rt::Args&) {
  rt::Frame frame("GETTEMPFOLDER");
  return tempFolder();
}

}  // namespace

void registerProcedures() {
  rt::registerProcedure("WAITRUN", WAITRUN);
  rt::registerProcedure("FILE", FILE);
  rt::registerProcedure("FERASE", FERASE);
  rt::registerProcedure("FRENAME", FRENAME);
  rt::registerProcedure("MEMOWRIT", MEMOWRIT);
  rt::registerProcedure("_SETINI", SETINI);
  rt::registerProcedure("_ENDINI", ENDINI);
  rt::registerProcedure("GETCURRENTFOLDER", GETCURRENTFOLDER);
  rt::registerProcedure("GETTEMPFOLDER", GETTEMPFOLDER);
}

}  // namespace os
