// Names for temporary files of host programs: "Y", the seconds since local
// midnight in five digits, the two minute digits of the clock, ".", the
// extension in capitals ("Y3693015.TMP" at 10:15:30), by default in the
// system's folder for temporary files.
//
// The name is made by creating the file: NOMBREAZAR hands out only a name
// whose file it has just created, empty and exclusively, so that no other
// process (or a link planted beforehand) can own the file between the choice
// of the name and the host's use of it. When the clock's name is taken (two
// calls in one second, a name left from an earlier day), the seven
// characters after "Y" are drawn at random until a new file can be made.
#pragma once

#include <string>

#include "runtime/runtime.h"

namespace qzv {

// The clock's name for `seconds` since midnight (rounded, five digits with
// leading zeros) and the clock text `time` ("hh:mm:ss", whose characters 4
// and 5 are the minutes), with `extension` in capitals (Windows-1252 pairs):
// temporaryFileName(36930, "10:15:30", "tmp") is "Y3693015.TMP". No folder.
std::string temporaryFileName(double seconds, const std::string& time, const std::string& extension);

// NOMBREAZAR(cExtension, lTempFolder, lShow) -> text: a new temporary file's
// name. cExtension (NIL: "TMP") in capitals; lTempFolder (NIL: true) puts
// the folder for temporary files, with its trailing "/", in front, otherwise
// the name stands alone and the file is made in the working folder; lShow
// (NIL: false) shows the name, folder included, in a plain message box
// titled "FUNCION NOMBREAZAR" and goes on when the user closes it.
// Leaves behind: the empty file of that name, readable and writable by its
// owner only; the host writes, replaces or erases it.
// Raises a run-time argument error when an argument has the wrong type, and
// a Create error (with the operating system's code and the file name) when
// the file cannot be made (no such folder, no permission).
rt::Value NOMBREAZAR(const rt::Args& args);

// Registers NOMBREAZAR by name.
void registerTemporaryNameProcedures();

}  // namespace qzv
