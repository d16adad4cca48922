// The profile writer (INI files) as the Windows profile functions behave
// for the system: one selected file at a time (BEGININI, _SETINI, _ENDINI),
// keys written into their section, the section added at the end when
// missing, and every byte before the written key kept as it was.
//
// Section and key names are compared without regard to case. Lines are
// written ending in carriage return and line feed; read, a line ends at CR
// LF, at LF or at a CR alone. Only regular files are read or written: a
// folder, a named pipe or a device is refused at once, never waited on. A
// section header is a line whose first non-blank character is "[", the name
// running to the next "]"; what follows the "]" on that line (an
// end-of-file byte 26, say) is kept.
#pragma once

#include <string>

namespace os {

// BEGININI: selects `fileName` for the next writes. A name without a "\"
// gets ".\" in front. An existing file is opened for reading and closed as
// a test; a missing one is created empty. Returns 0 on success; on failure
// the operating system's error code (errno; EISDIR for a folder, EINVAL
// for any other name that is no regular file), and no file is selected.
int beginIni(const std::string& fileName);

// _SETINI: writes `key`=`value` into `section` of the selected file,
// replacing the key's line when present, else adding it after the last line
// of the section, else adding the section at the end of the file. Writes
// nothing when no file is selected. False when the file could not be
// written. What would not read back as written raises a run-time argument
// error (operation "_SETINI") and writes nothing: a CR or LF in the section,
// key or value; blanks or tabs at either end of the section or key; "]" in
// the section; "=" in the key, or "[" at its start.
bool setIni(const std::string& section, const std::string& key, const std::string& value);

// _ENDINI: no file selected any more.
void endIni();

// The selected file's name as given to beginIni (with ".\"), or "".
std::string selectedIni();

// Reads a key of a section of a file: the text after "=" up to the line
// end, unchanged; `fallback` when the file, section or key is missing.
std::string readIni(const std::string& fileName, const std::string& section,
                    const std::string& key, const std::string& fallback = "");

// Writes one key into a file without selecting it (same rules as setIni).
bool writeIni(const std::string& fileName, const std::string& section,
              const std::string& key, const std::string& value);

}  // namespace os
