/*
 * Each procedure hands its run-time name and arguments to rt::procedure, reads the converted
 * arguments from the lambda's rt::Arguments by position, and returns one os service's result as an
 * rt::Value. registerProcedures gives the run time the table from those names to the functions.
 */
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
  return rt::procedure("WAITRUN", args, [&](const rt::Arguments& in) -> rt::Value {
    const std::string& program = in.text(0);
    std::vector<std::string> arguments;
    // A missing second argument leaves the vector empty; otherwise each element of the array must
    // convert to text.
    if (!in.missing(1))
      for (const rt::Value& argument : in.arr(1)) arguments.push_back(argument.text("WAITRUN"));
    // The int from waitRun, -1 when the program could not start, becomes the procedure's value.
    return waitRun(program, arguments);
  });
}

rt::Value FILE(const rt::Args& args) {
  return rt::procedure("FILE", args, [&](const rt::Arguments& in) -> rt::Value {
    return fileExists(in.text(0));
  });
}

rt::Value FERASE(const rt::Args& args) {
  return rt::procedure("FERASE", args, [&](const rt::Arguments& in) -> rt::Value {
    return fileErase(in.text(0));
  });
}

rt::Value FRENAME(const rt::Args& args) {
  return rt::procedure("FRENAME", args, [&](const rt::Arguments& in) -> rt::Value {
    return fileRename(in.text(0), in.text(1));
  });
}

rt::Value MEMOWRIT(const rt::Args& args) {
  return rt::procedure("MEMOWRIT", args, [&](const rt::Arguments& in) -> rt::Value {
    return memoWrit(in.text(0), in.text(1));
  });
}

// _SETINI(section, key, value): true when written.
rt::Value SETINI(const rt::Args& args) {
  return rt::procedure("_SETINI", args, [&](const rt::Arguments& in) -> rt::Value {
    // The result is false when the selected file could not be written.
    return setIni(in.text(0), in.text(1),
                  in.text(2));
  });
}

rt::Value ENDINI(const rt::Args& args) {
  // Any arguments are ignored; the result is a default-constructed rt::Value.
  return rt::procedure("_ENDINI", args, [&](const rt::Arguments&) -> rt::Value {
    endIni();
    return rt::Value();
  });
}

rt::Value GETCURRENTFOLDER(const rt::Args& args) {
  return rt::procedure("GETCURRENTFOLDER", args, [&](const rt::Arguments&) -> rt::Value {
    return currentFolder();
  });
}

rt::Value GETTEMPFOLDER(const rt::Args& args) {
  return rt::procedure("GETTEMPFOLDER", args, [&](const rt::Arguments&) -> rt::Value {
    return tempFolder();
  });
}

}  // namespace

void registerProcedures() {
  // The run-time names _SETINI and _ENDINI map to the C++ functions SETINI and ENDINI, because
  // identifiers that begin with an underscore and a capital letter are reserved in C++.
  rt::registerProcedures({
      {"WAITRUN", WAITRUN},
      {"FILE", FILE},
      {"FERASE", FERASE},
      {"FRENAME", FRENAME},
      {"MEMOWRIT", MEMOWRIT},
      {"_SETINI", SETINI},
      {"_ENDINI", ENDINI},
      {"GETCURRENTFOLDER", GETCURRENTFOLDER},
      {"GETTEMPFOLDER", GETTEMPFOLDER},
  });
}

}  // namespace os
