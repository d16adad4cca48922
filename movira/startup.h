// The start of the tool before any window exists: the process-wide
// settings that both the tool and the library rely on, and the checks of
// the working folder (a stale "fm.log", the OpenSSL tool, the settings
// file "movira.ini").
#pragma once

namespace movira {

// Makes the eleven start-up settings, in this order: language "ES", the
// toolkit's texts reloaded for it, code page "ES850", four-digit years,
// date format "dd/mm/yyyy", epoch 1930, deleted records hidden, browse
// synchronisation on, close box without a question (mode 1), soft seek off,
// Enter moving on as Tab does. They hold for the whole process.
void applyStartupSettings();

// Deletes "fm.log" of the working folder when present; a file that cannot
// be deleted is left and nothing is reported.
void removeStaleLog();

// True when "openssl.exe" is in the working folder.
bool openSslPresent();

// The stop box, titled "MOVIRA", that says the tool must run from the
// OpenSSL tool's folder. Returns when the box is closed.
void reportMissingOpenSsl();

// When "movira.ini" is missing from the working folder: writes it as
// "[VALORES]" and one byte 26, writes the key "camino" = " " of section
// "VALORES" through the INI writer and shows "Creando ini...". When the INI
// writer cannot open the file, an information box gives the system's error
// code and the key is not written; "Creando ini..." is shown all the same.
// An existing file is left untouched and nothing is shown.
void createSettingsFileWhenMissing();

}  // namespace movira
