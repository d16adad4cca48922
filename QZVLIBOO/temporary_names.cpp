/*
 * Hands out names of new temporary files by creating each file before returning its name.
 * NOMBREAZAR builds the folder prefix and the clock's name, then createFirstFree tries
 * os::createNewFile on that name and, while the name is taken, on random names from
 * randomFileName, which share one generator seeded once per process. A failed creation, or a
 * hundredth taken name, ends in the Create error that creationFailed throws.
 */
#include "QZVLIBOO/temporary_names.h"

#include <random>

#include "gui/message_box.h"
#include "os/files.h"
#include "os/new_file.h"

namespace qzv {

namespace {

// Enough draws that only a folder that refuses every new file exhausts them.
constexpr int kAttempts = 100;

std::string randomFileName(const std::string& extension) {
  static const char kCharacters[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  static std::mt19937 generator{std::random_device{}()};
  // sizeof counts the terminating zero, so the last index is sizeof - 2 (35, the 'Z'): draws span
  // all 36 digits and capitals.
  std::uniform_int_distribution<size_t> pick(0, sizeof kCharacters - 2);
  std::string name = "Y";
  // "Y" plus seven drawn characters keeps the eight-character base of the clock's name.
  for (int i = 0; i < 7; ++i) name += kCharacters[pick(generator)];
  return name + "." + rt::UPPER(extension);
}

[[noreturn]] void creationFailed(const std::string& name, int osCode) {
  rt::Error error("Create error", "NOMBREAZAR");
  error.genCode = rt::GenCode::Create;
  error.osCode = osCode;
  error.fileName = name;
  throw error;
}

// The clock's name in `folder` when its file could be made, else the first
// random name whose file could.
std::string createFirstFree(const std::string& folder, const std::string& clockName,
                            const std::string& extension) {
  std::string name = folder + clockName;
  for (int attempt = 1;; ++attempt) {
    const os::NewFile made = os::createNewFile(name);
    if (made.result == os::NewFileResult::Created) return name;
    // Failed stops at once with the operating system's code; a taken name draws again, and the
    // hundredth taken one throws, naming the last file tried.
    if (made.result == os::NewFileResult::Failed || attempt == kAttempts) creationFailed(name, made.osCode);
    name = folder + randomFileName(extension);
  }
}

}  // namespace

std::string temporaryFileName(double seconds, const std::string& time, const std::string& extension) {
  std::string name(1, 'Y');
  // Seconds 36930.4 round to 36930 and give "36930"; SUBSTR("10:15:30", 4, 2) then adds "15".
  name += rt::STRZERO(rt::ROUND(seconds, 0), 5);
  name += rt::SUBSTR(time, 4, 2);
  name += '.';
  name += rt::UPPER(extension);
  return name;
}

rt::Value NOMBREAZAR(const rt::Args& args) {
  return rt::procedure("NOMBREAZAR", args, [&](const rt::Arguments& in) -> rt::Value {
    const std::string extension = in.text(0, "TMP");
    const bool inTempFolder = in.logical(1, true);
    const bool show = in.logical(2, false);

    std::string folder = inTempFolder ? os::tempFolder() : "";
    if (inTempFolder && folder.back() != '/') folder += '/';
    const std::string name =
        createFirstFree(folder, temporaryFileName(rt::SECONDS(), rt::TIME(), extension), extension);
    if (show) gui::msgBox(name, "FUNCION NOMBREAZAR");
    return rt::Value(name);
  });
}

void registerTemporaryNameProcedures() { rt::registerProcedure("NOMBREAZAR", NOMBREAZAR); }

}  // namespace qzv
